// The PLC address and bus path dialog and the project files dialog the way
// a person uses them: the path file typed and left, a name typed into the
// entry box, the levels chosen with the keys, the fields typed, Apply,
// rename and delete through their buttons and the windows they bring up;
// the project files of the record; pictures in German and English.

#include "buspath/dialogs/S5ProjectWindow.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"
#include "platform/ResourcePack.h"
#include "settings/ProfileSettings.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace tarlon;
using namespace tarlon::buspath;
using namespace tarlon::test;

namespace {

class Pack
{
public:
    explicit Pack(const char* library)
    {
        EXPECT_EQ(m_pack.load(library), platform::ResourcePack::Status::Loaded);
        m_scope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
    }

private:
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_scope;
};

template <class W> W* control(QWidget& dialog, int id)
{
    W* w = dialog.findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab); // leaves the field
}

// A level chosen as a person does with the keys: Down until the option.
void choose(QWidget& dialog, int level, int option)
{
    static const int lists[] = { 2608, 2609, 2610, 2511, 2612, 2513, 2514, 2515 };
    auto* list = control<QComboBox>(dialog, lists[level - 1]);
    ASSERT_TRUE(list->isVisible()) << level;
    list->setFocus();
    while (list->currentIndex() < option)
        QTest::keyClick(list, Qt::Key_Down);
}

void shoot(QWidget& w, const std::string& name)
{
    const QImage shot = w.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    std::filesystem::create_directories(TARLON_BUSPATH_SHOTS);
    shot.save(QString::fromStdString(std::string(TARLON_BUSPATH_SHOTS "/") + name));
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class S5ProjectWindowTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { qtApp(); }
    TempDir m_dir;
    shell::ProfileSettings m_settings;
};

TEST_P(S5ProjectWindowTest, APathIsBuiltSavedRenamedAndDeletedThroughTheDialog)
{
    Pack pack(GetParam());
    const bool german = std::string(GetParam()) == "tarlonger.dll";
    AddressFields fields;
    fields.busPath = true;
    m_settings.busPathSelect = 1;
    S5ProjectDlg core(m_settings, fields, [](uint32_t id) { return framework::loadString(id); });
    const std::filesystem::path file = m_dir / "ANLAGEAP.INI";
    bool filesShown = false;
    DialogClicker person({ [&](QWidget& d) {
                              typeInto(control<QLineEdit>(d, 2664), QString::fromStdString((m_dir / "ANLAGE.S5D").string()));
                              EXPECT_EQ(control<QLineEdit>(d, 2664)->text().toStdString(), file.string());
                              auto* entry = control<QComboBox>(d, 2663);
                              typeInto(entry->lineEdit(), QStringLiteral("Ofen H1"));
                              // H1 access, then an H1 CP with its station address and TSAP.
                              choose(d, 1, 1);
                              choose(d, 2, 1);
                              typeInto(control<QLineEdit>(d, 2517), QStringLiteral("08-00-06-01-02-03"));
                              typeInto(control<QLineEdit>(d, 2526), QStringLiteral("OFEN0001"));
                              choose(d, 3, 1); // a KORMUX with its station 15
                              typeInto(control<QLineEdit>(d, 2518), QStringLiteral("15"));
                              QTest::mouseClick(control<QPushButton>(d, 6), Qt::LeftButton);
                              // Type 40: the H1 hop's address and TSAP stored, the KORMUX
                              // station not (the path type has no place for it).
                              const std::string rec = fileBytes(file);
                              EXPECT_EQ(rec.size(), 256u);
                              EXPECT_EQ(uint8_t(rec.at(1)), 40);
                              EXPECT_EQ(rec.substr(155, 6), std::string("\x08\x00\x06\x01\x02\x03", 6));
                              EXPECT_EQ(rec.substr(173, 8), "OFEN0001");
                              EXPECT_EQ(uint8_t(rec.at(188)), 0x80);
                              shoot(d, german ? "address-de.png" : "address-en.png");
                              QTest::mouseClick(control<QPushButton>(d, 2997), Qt::LeftButton);
                              QTest::mouseClick(control<QPushButton>(d, 2900), Qt::LeftButton);
                              QTest::mouseClick(control<QPushButton>(d, 2901), Qt::LeftButton);
                              QTest::mouseClick(control<QPushButton>(d, 2), Qt::LeftButton);
                              return true;
                          },
        [&](QWidget& files) { // dialog 226
            filesShown = files.objectName() == QStringLiteral("226");
            EXPECT_EQ(control<QLineEdit>(files, 3003)->text().toStdString(), "ANLAGEAP.INI");
            EXPECT_EQ(control<QLineEdit>(files, 3004)->text().toStdString(), ""); // no program file in the folder
            shoot(files, german ? "files-de.png" : "files-en.png");
            QTest::mouseClick(control<QPushButton>(files, 1), Qt::LeftButton);
            return true;
        },
        [&](QWidget& rename) {
            auto* name = rename.findChild<QLineEdit*>();
            EXPECT_EQ(name->text(), QStringLiteral("Ofen H1"));
            typeInto(name, QStringLiteral("Ofen 2"));
            QTest::mouseClick(control<QPushButton>(rename, 1), Qt::LeftButton);
            return true;
        },
        [&](QWidget& question) {
            EXPECT_TRUE(modalText(question).contains(QStringLiteral("Ofen 2"))) << modalText(question).toStdString() << " " << question.metaObject()->className();
            auto* box = qobject_cast<QMessageBox*>(&question);
            EXPECT_NE(box, nullptr);
            if (box)
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            return true;
        } });
    EXPECT_FALSE(runS5ProjectDialog(nullptr, core, {}));
    EXPECT_TRUE(person.done());
    EXPECT_TRUE(filesShown);
    // Applied: the hops in the settings; deleted: the file is gone with its
    // only record.
    EXPECT_EQ(m_settings.busPaths[0].type, 0x0004);
    EXPECT_EQ(m_settings.busPaths[1].type, 0x1820);
    EXPECT_EQ(m_settings.busPaths[1].address, (std::array<uint8_t, 6> { 8, 0, 6, 1, 2, 3 }));
    EXPECT_EQ(m_settings.busPaths[2].type, 0x8010);
    EXPECT_EQ(m_settings.busPaths[2].address[0], 15);
    EXPECT_FALSE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Languages, S5ProjectWindowTest, testing::Values("tarloneng.dll", "tarlonger.dll"));

// The helper that answers these windows: while a window's answer still runs
// (here it opens a question over its window and waits after it), the
// window is never answered again by the next step, though the question
// came in front of it meanwhile. It had been, when a slow run let the
// clicker's timer see the window again before its answer ended.
TEST(DialogClickerTest, AWindowIsNotAnsweredAgainWhileItsAnswerRuns)
{
    qtApp();
    QDialog outer;
    outer.setWindowTitle(QStringLiteral("outer"));
    int extra = 0;
    DialogClicker person(
        { [&](QWidget& window) {
             QMessageBox question(QMessageBox::Question, QStringLiteral("question"), QStringLiteral("?"),
                 QMessageBox::Yes | QMessageBox::No, &window);
             question.open();
             waitUntil([&] { return !question.isVisible(); });
             // The outer window is the active one again while its answer
             // still waits.
             QTest::qWait(60);
             qobject_cast<QDialog*>(&window)->accept();
             return true;
         },
            [](QWidget& question) {
                auto* box = qobject_cast<QMessageBox*>(&question);
                if (box)
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                return box != nullptr;
            } },
        [&](QWidget& window) {
            ++extra;
            if (auto* dialog = qobject_cast<QDialog*>(&window))
                dialog->reject();
            return true;
        });
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_TRUE(person.done());
    EXPECT_EQ(extra, 0) << "the outer window was answered again";
    ASSERT_EQ(person.seen.size(), 2u);
    EXPECT_TRUE(person.seen[0].startsWith(QStringLiteral("outer")));
    EXPECT_TRUE(person.seen[1].startsWith(QStringLiteral("question")));
}

} // namespace
