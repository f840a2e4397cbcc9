// Dialog 106 as a user answers it: the ticked areas make the new sheet,
// Cancel makes none.

#include "emulator/frontend/sheet/NewSheetDlg.h"
#include "emulator/frontend/sheet/SheetWindowsHost.h"

#include "../core/QuorlTestEngine.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace tarlon::quorl::test {
namespace {

// Opens the dialog for a new sheet, first directly to look at its boxes and then through the
// document, which asks its host for the choice. A clicker answers by control id, and the sheet's
// rows show what the answer led to. The Qt application must exist before the first widget is made.
TEST(NewSheetDlg, boxesStartUntickedWithTheirTexts)
{
    tarlon::test::qtApp();
    QuorlPack pack;
    CNewSheetDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neues Statusblatt"));
    const char* texts[] = { "&Eingänge", "&Ausgänge", "&Merker", "&Zeiten", "&Zähler" };
    for (int box = 0; box < NewSheetChoice::BoxCount; ++box) {
        QCheckBox* check = dialog.box(NewSheetChoice::Box(box));
        ASSERT_TRUE(check);
        EXPECT_EQ(check->objectName().toUInt(), NewSheetChoice::kControlIds[size_t(box)]);
        EXPECT_EQ(check->text(), QString::fromUtf8(texts[box]));
        EXPECT_FALSE(check->isChecked());
    }
}

TEST(NewSheetDlg, okMakesTheSheetOfTheTickedAreasCancelNone)
{
    tarlon::test::qtApp();
    QuorlPack pack;
    SheetWindowsHost host;
    CQuorl32Doc doc;
    doc.setHost(&host);
    {
        // Boxes 114 and 123 are ticked before 1 closes the dialog. Each area takes 32 rows: inputs
        // 0 to 31, counters 32 to 63, so row 64 is empty.
        tarlon::test::DialogClicker clicker({ { 114, 123, 1 } });
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_TRUE(clicker.done());
    }
    EXPECT_EQ(doc.sheet().AddressText(0), "EB 0");
    EXPECT_EQ(doc.sheet().AddressText(32), "Z  0");
    EXPECT_EQ(doc.sheet().row(64).area, 0);
    {
        // A box is ticked before Cancel, yet the old sheet stays.
        tarlon::test::DialogClicker clicker({ { 116, 2 } });
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_TRUE(clicker.done());
    }
    EXPECT_EQ(doc.sheet().AddressText(0), "EB 0");
}

} // namespace
} // namespace tarlon::quorl::test
