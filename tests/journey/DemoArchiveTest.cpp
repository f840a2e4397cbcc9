// The demo archived and restored through Tarlon's own windows with the
// packer settings a new installation has (Debian's zip and unzip): File,
// Archive, the program and the archive's name chosen in Qt's file dialogs,
// the packer in its choice; then File, Restore into a new folder.

#include "JourneySupport.h"

#include "projects/Archiving.h"
#include "projects/dialogs/PackerDialogs.h"
#include "support/FileDialogAnswer.h"

#include <QListWidget>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::journey;

namespace {

// The packer choice answered as a person does: the row of the entry
// clicked, then OK.
test::DialogClicker::Answer choosePacker(const QString& name, bool* chosen)
{
    return [name, chosen](QWidget& modal) {
        auto* list = modal.findChild<QListWidget*>(QString::number(projects::CSelectPackerDlg::kList));
        if (!list)
            return false;
        const QList<QListWidgetItem*> rows = list->findItems(name, Qt::MatchExactly);
        if (!rows.isEmpty()) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
            *chosen = list->currentItem() == rows[0]
                && test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        }
        if (!*chosen)
            test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("2")));
        return true;
    };
}

std::vector<std::string> namesIn(const std::string& listing)
{
    std::vector<std::string> names;
    for (const char* name : { "DEMOST.S5D", "DEMOZ0.SEQ", "DEMOST.INI" })
        if (listing.find(name) != std::string::npos)
            names.push_back(name);
    return names;
}

} // namespace

// The default entry's file pattern had been the program's base name cut or
// padded to six characters ("DEMOST??.*"), which matched none of the
// demo's files: zip ended with "nothing to do" and no archive was written.
TEST(DemoArchive, DefaultPackerArchivesAndRestoresTheDemo)
{
    Journey journey(1);
    ASSERT_TRUE(journey.start()) << journey.failure;
    const fs::path archive = journey.programs() / "DEMOST.zip";
    const QString packer = QString::fromStdString(theSettings.packers.at(0).name);

    // The demo's directory is the window in front: Archive takes its program.
    bool chosen = false;
    test::FileDialogSeen archiveSeen;
    {
        test::DialogClicker person({ choosePacker(packer, &chosen),
            // The proposed name stands in the name box: Save.
            test::answerFileDialog(archive, test::FileDialogWay::TypeName, &archiveSeen) });
        ASSERT_TRUE(test::chooseCommand(*journey.app->mainFrame()->menuBar(), projects::kArchiveCommand));
        ASSERT_TRUE(test::waitUntil([&] { return person.done(); }, 20000));
    }
    EXPECT_TRUE(chosen);
    EXPECT_EQ(archiveSeen.types.value(0), packer + QStringLiteral(" (*.zip)"));
    EXPECT_TRUE(archiveSeen.accepted);
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(archive); }, 20000)) << journey.messages.size();

    // The archive tests clean and holds the program's own files.
    const fs::path listing = journey.programs() / "unzip-t.txt";
    ASSERT_EQ(std::system(("unzip -t '" + archive.string() + "' > '" + listing.string() + "'").c_str()), 0);
    EXPECT_EQ(namesIn(test::readFile(listing)), (std::vector<std::string> { "DEMOST.S5D", "DEMOZ0.SEQ", "DEMOST.INI" }));

    // Restored into a new folder through the folder browser, every file
    // comes back byte for byte. Restore is the main window's: the demo's
    // window closed first.
    ASSERT_TRUE(journey.closeWindow(journey.directoryOf(*journey.demo())));
    const fs::path restored = journey.programs() / "restored";
    chosen = false;
    test::FileDialogSeen restoreSeen;
    bool folderChosen = false;
    std::string openedIn;
    {
        test::DialogClicker person({ choosePacker(packer, &chosen),
            test::answerFileDialog(archive, test::FileDialogWay::PickInList, &restoreSeen),
            // The folder browser starts in the work folder; "New folder..."
            // makes "restored" below it and selects it.
            [](QWidget& modal) {
                return modal.objectName() == QString::number(projects::CFolderDlg::kTemplate)
                    && test::clickButton(modal.findChild<QAbstractButton*>(
                        QString::number(projects::CFolderDlg::kNewFolder)));
            },
            [](QWidget& modal) {
                auto* name = modal.findChild<QLineEdit*>(QStringLiteral("1612"));
                if (!name)
                    return false;
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("restored"));
                return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
            [&](QWidget& modal) {
                if (modal.objectName() != QString::number(projects::CFolderDlg::kTemplate))
                    return false;
                folderChosen = test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
                return true;
            } },
            // After the restore the message, then the program's open
            // dialog: cancelled.
            [&](QWidget& modal) {
                auto* dialog = qobject_cast<QFileDialog*>(&modal);
                if (!dialog)
                    return false;
                openedIn = dialog->directory().absolutePath().toStdString();
                dialog->reject();
                return true;
            });
        ASSERT_TRUE(test::chooseCommand(*journey.app->mainFrame()->menuBar(), projects::kRestoreCommand));
        ASSERT_TRUE(test::waitUntil([&] { return person.done() && !openedIn.empty(); }, 20000));
    }
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(restoreSeen.accepted);
    EXPECT_TRUE(folderChosen);
    for (const char* name : { "DEMOST.S5D", "DEMOZ0.SEQ", "DEMOST.INI" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(restored / name));
        EXPECT_EQ(test::readFile(restored / name), test::readFile(journey.programs() / name));
    }
    journey.stop();
}
