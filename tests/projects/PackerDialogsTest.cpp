// The packer settings, the packer choice and the folder browser driven
// through their widgets.

#include "projects/dialogs/PackerDialogs.h"

#include "platform/ResourcePack.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace tarlon;
using namespace tarlon::projects;
using namespace tarlon::test;
namespace fs = std::filesystem;

namespace {

class EnglishPack
{
public:
    // Uses EXPECT_EQ because GoogleTest's ASSERT macros return from the enclosing function and
    // cannot be used in a constructor; a failed load is therefore reported while the test goes on.
    EnglishPack()
    {
        EXPECT_EQ(m_pack.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
        m_scope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
    }

private:
    platform::ResourcePack m_pack;
    // Declared after m_pack so that it is destroyed first: the scope holds a pointer to the pack.
    std::unique_ptr<platform::ScopedResourcePack> m_scope;
};

// Finds a child widget by its control id, relying on the dialogs giving each such widget the
// decimal id as object name. The result is null when no child has both that name and the type W.
template <class W>
W* control(QWidget& dialog, int id)
{
    return dialog.findChild<W*>(QString::number(id));
}

PackerEntry entry(const char* name, const char* packer, const char* unpacker)
{
    PackerEntry e;
    e.name = name;
    e.packer = packer;
    e.unpacker = unpacker;
    // Shown by the settings dialog as "STEP 5 project files", one of its four S5 pack types.
    e.s5PackType = 2;
    return e;
}

} // namespace

TEST(PackerDialogs, SettingsStoreEachFieldAsItIsLeft)
{
    qtApp();
    EnglishPack pack;
    // The dialog edits this vector directly, so the checks read it without closing the dialog
    // first. It is declared before the dialog and so outlives it.
    std::vector<PackerEntry> packers = { entry("ZIP", "/usr/bin/zip", "/usr/bin/unzip"), entry("ARJ", "", "/usr/bin/arj") };
    CPackerDlg dialog(packers);
    dialog.show();
    // Keyboard focus belongs to the active window, and the edited name below is stored when its
    // field loses the focus.
    QApplication::setActiveWindow(&dialog);
    auto* list = control<QListWidget>(dialog, kPackerListControl);
    auto* name = control<QLineEdit>(dialog, 2988);
    auto* params = control<QLineEdit>(dialog, 2984);
    auto* s5Type = control<QComboBox>(dialog, kS5PackTypeControl);
    ASSERT_TRUE(list && name && params && s5Type);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(name->text(), QStringLiteral("ZIP"));
    EXPECT_EQ(s5Type->count(), 4);
    EXPECT_EQ(s5Type->currentText(), QStringLiteral("STEP 5 project files"));

    list->setCurrentRow(1);
    EXPECT_EQ(name->text(), QStringLiteral("ARJ"));
    name->setFocus();
    // With the old name selected, the typed text replaces "ARJ" instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("ARJ archive"));
    params->setFocus(); // leaving the name stores it and renames the row
    EXPECT_EQ(packers[1].name, "ARJ archive");
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("ARJ archive"));
    EXPECT_EQ(list->currentRow(), 1);

    // A new entry goes to the end of the list and becomes the selected row, so its name is in the
    // field at once.
    QTest::mouseClick(control<QPushButton>(dialog, kNewPackerControl), Qt::LeftButton);
    ASSERT_EQ(packers.size(), 3u);
    EXPECT_EQ(packers[2].name, "New packer type");
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(name->text() == QStringLiteral("New packer type"));

    const QImage shot = dialog.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/packers.png"));

    // Removes the new entry at row 2; the selection moves up to row 1.
    QTest::mouseClick(control<QPushButton>(dialog, kDeletePackerControl), Qt::LeftButton);
    EXPECT_EQ(packers.size(), 2u);
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(0);
    QTest::mouseClick(control<QPushButton>(dialog, kDeletePackerControl), Qt::LeftButton);
    EXPECT_EQ(packers.size(), 2u); // the first entry stays
}

TEST(PackerDialogs, ChoiceYieldsTheEntryOfTheRow)
{
    qtApp();
    EnglishPack pack;
    const std::vector<PackerEntry> packers = { entry("A", "a", "a"), entry("B", "", "b"), entry("C", "c", "") };
    CSelectPackerDlg dialog(packers);
    dialog.SetMode(1);
    // DoModal blocks until the dialog closes, so the clicks are queued beforehand and run inside
    // its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        auto* list = control<QListWidget>(dialog, CSelectPackerDlg::kList);
        ASSERT_EQ(list->count(), 2);
        // Mode 1 lists entries that have a packer, here A and C. Row 1 is therefore C, and
        // m_chosen must be 2, its index in the full list, not the row.
        list->setCurrentRow(1);
        control<QPushButton>(dialog, 1)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_chosen, 2);

    CSelectPackerDlg restore(packers);
    // Mode 0 lists entries that have an unpacker, here A and B, so row 1 is entry 1.
    restore.SetMode(0);
    QTimer::singleShot(0, &restore, [&] {
        auto* list = control<QListWidget>(restore, CSelectPackerDlg::kList);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        // A double click on a row closes the dialog like the button with id 1.
        emit list->itemDoubleClicked(list->item(1));
    });
    EXPECT_EQ(restore.DoModal(), 1);
    EXPECT_EQ(restore.m_chosen, 1);
}

TEST(PackerDialogs, FolderBrowserCreatesAndYieldsFolders)
{
    qtApp();
    EnglishPack pack;
    TempDir dir;
    fs::create_directory(dir / "PROJ");
    CFolderDlg dialog(dir.path().string());
    EXPECT_EQ(dialog.selectedPath(), dir.path().string());
    EXPECT_TRUE(dialog.createFolder("NEU"));
    EXPECT_TRUE(fs::is_directory(dir / "NEU"));
    // The new folder becomes the selection, so PROJ has to be selected explicitly before the
    // dialog is run.
    EXPECT_EQ(dialog.selectedPath(), (dir / "NEU").string());
    EXPECT_FALSE(dialog.createFolder("a/b"));

    dialog.selectPath((dir / "PROJ").string());
    // Set up before DoModal, which does not return until the dialog is closed.
    DialogClicker clicker(std::deque<std::vector<int>> { { 1 } });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_path, (dir / "PROJ").string());
}
