#include "framework/FileDialogs.h"
#include "support/FileDialogAnswer.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QHeaderView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

using namespace tarlon;
using tarlon::test::FileDialogSeen;
using tarlon::test::FileDialogWay;

// The packs write their filters as pairs of text and patterns; they reached
// Qt's dialog as they stood, so the type box showed the whole string and the
// list no file at all. Each pair is one type now, its text as written.
TEST(FileDialogs, PackFiltersBecomeOneTypeEach)
{
    struct Case
    {
        const char* filter;
        QStringList types;
    };
    const Case cases[] = {
        { "Symbolikdateien (*.seq)|*.seq|Alle Dateien (*.*)|*.*||",
            { "Symbolikdateien (*.seq)", "Alle Dateien (*)" } },
        { "Pfaddateien (*ap.ini)|*ap.ini|Alle Dateien (*.*)|*.*||", { "Pfaddateien (*ap.ini)", "Alle Dateien (*)" } },
        // Patterns parted by ';', a text without parentheses.
        { "Quellen|*.asc;*.awl||", { "Quellen (*.asc *.awl)" } },
        // Qt's own form stays as it is.
        { "S5-Programmdateien (*.s5d *.S5D)", { "S5-Programmdateien (*.s5d *.S5D)" } },
        { "ZIP (*.zip);;Alle Dateien (*)", { "ZIP (*.zip)", "Alle Dateien (*)" } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(framework::qtNameFilters(c.filter), c.types) << c.filter;
}

// A symbol file written in capitals (as the PG's tools write them) is
// listed under "*.seq" and chosen in the list as a person chooses it; a
// name typed into the save dialog gets the default extension.
TEST(FileDialogs, RealDialogListsFilesOfEveryCase)
{
    test::qtApp();
    test::TempDir dir;
    test::writeFile(dir / "DEMOZ0.SEQ", "x");
    test::writeFile(dir / "other.seq", "x");
    test::writeFile(dir / "notes.txt", "x");

    framework::FileDialogRequest request;
    request.filter = "Symbolikdateien (*.seq)|*.seq|Alle Dateien (*.*)|*.*||";
    request.defaultExtension = "seq";
    request.folder = dir.path().string();
    FileDialogSeen seen;
    std::optional<std::string> chosen;
    {
        test::DialogClicker answer({ test::answerFileDialog("DEMOZ0.SEQ", FileDialogWay::PickInList, &seen) });
        chosen = framework::chooseFile(nullptr, request);
    }
    EXPECT_EQ(seen.types, QStringList({ "Symbolikdateien (*.seq)", "Alle Dateien (*)" }));
    EXPECT_EQ(seen.type, "Symbolikdateien (*.seq)");
    EXPECT_TRUE(seen.listed.contains("DEMOZ0.SEQ")) << seen.listed.join(", ").toStdString();
    EXPECT_TRUE(seen.listed.contains("other.seq"));
    EXPECT_FALSE(seen.listed.contains("notes.txt"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(*chosen), dir / "DEMOZ0.SEQ");

    request.saving = true;
    {
        test::DialogClicker answer({ test::answerFileDialog("NEU", FileDialogWay::TypeName, &seen) });
        chosen = framework::chooseFile(nullptr, request);
    }
    EXPECT_TRUE(seen.accepted) << seen.title.toStdString();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(*chosen), dir / "NEU.seq");
}

// Qt's dialog opened too narrow for its list: the type and size columns
// stood beyond its right edge. Every column of the list is seen whole.
TEST(FileDialogs, TheListShowsEveryColumnWhole)
{
    test::qtApp();
    test::TempDir dir;
    test::writeFile(dir / "DEMOZ0.SEQ", "x");
    framework::FileDialogRequest request;
    request.filter = "Symbolikdateien (*.seq)|*.seq|Alle Dateien (*.*)|*.*||";
    request.folder = dir.path().string();
    int columns = 0;
    int cut = -1;
    test::DialogClicker answer({ [&](QWidget& dialog) {
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list || !list->isVisible())
            return false;
        QHeaderView* header = list->header();
        test::waitUntil([&] { return list->model() && list->model()->rowCount(list->rootIndex()) > 0; });
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            ++columns;
            const bool past = header->sectionViewportPosition(i) + header->sectionSize(i) > list->viewport()->width();
            // The first file's text of the column, with the cell's margins.
            const QString text = list->model()->index(0, i, list->rootIndex()).data().toString();
            const bool narrow = list->fontMetrics().horizontalAdvance(text) + 8 > header->sectionSize(i);
            if ((past || narrow) && cut < 0)
                cut = i;
        }
        dialog.grab().save(QString::fromStdString((dir / "file-dialog.png").string()));
        if (const char* shots = std::getenv("TARLON_SCREENSHOTS"))
            dialog.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/file-dialog.png"));
        return test::clickButton(test::buttonShowing(dialog, QStringLiteral("Cancel")))
            || test::clickButton(test::buttonShowing(dialog, QStringLiteral("Abbrechen")));
    } });
    EXPECT_FALSE(framework::chooseFile(nullptr, request));
    EXPECT_TRUE(answer.done());
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(cut, -1) << "column " << cut << " is cut";
}

// The first letters of a name typed at once into the save dialog were lost:
// the X server sent them to the main window, which the dialog blocks, until
// the window manager had given the dialog the focus. A key event of the X
// server for another window of the program goes to the dialog; the
// dialog's own windows (its combo box's list) and other events keep theirs.
TEST(FileDialogs, KeysTypedWhileTheDialogComesUpGoIntoIt)
{
    test::qtApp();
    QWidget main;
    main.show();
    QDialog dialog(&main);
    dialog.show();
    QWidget list(&dialog, Qt::Popup);
    list.show();
    framework::KeysIntoDialog keys(dialog);
    auto event = [](uint8_t kind, WId window) {
        std::array<uint8_t, 32> e {};
        e[0] = kind;
        const auto id = uint32_t(window);
        std::memcpy(e.data() + 12, &id, 4);
        return e;
    };
    auto windowOf = [](const std::array<uint8_t, 32>& e) {
        uint32_t id = 0;
        std::memcpy(&id, e.data() + 12, 4);
        return id;
    };
    const auto dialogId = uint32_t(dialog.winId());
    const struct
    {
        uint8_t kind;
        WId window;
        uint32_t after;
    } cases[] = {
        { 2, main.winId(), dialogId }, // a key pressed, for the main window
        { 3, main.winId(), dialogId }, // and released
        { 0x82, main.winId(), dialogId }, // sent by a client
        { 2, list.winId(), uint32_t(list.winId()) },
        { 2, dialog.winId(), dialogId },
        { 4, main.winId(), uint32_t(main.winId()) }, // a button press
        { 2, 0x7FFFFFF, 0x7FFFFFF }, // no window of the program
    };
    for (const auto& c : cases) {
        auto e = event(c.kind, c.window);
        EXPECT_FALSE(keys.nativeEventFilter("xcb_generic_event_t", e.data(), nullptr));
        EXPECT_EQ(windowOf(e), c.after) << int(c.kind);
    }
    auto other = event(2, main.winId());
    keys.nativeEventFilter("windows_generic_MSG", other.data(), nullptr);
    EXPECT_EQ(windowOf(other), uint32_t(main.winId()));
}
