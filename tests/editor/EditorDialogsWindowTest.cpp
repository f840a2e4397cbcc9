// The editor's dialogs in the program, driven as a user does: find and
// replace with the question beside the found text, go to a line, the
// address display, the font and colours of the text windows, the status
// panes; the FB parameter, symbol and block choice dialogs with their
// pages, placement and characters.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "blocks/ProgramFile.h"
#include "editor/OptionDialogs.h"
#include "editor/core/EditorCommandIds.h"
#include "framework/CommandIds.h"
#include "framework/FindReplaceDlg.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "shell/MainFrame.h"
#include "stl/Engine.h"
#include "support/DialogClicker.h"
#include "platform/ResourcePack.h"
#include "platform/TextFormat.h"
#include "stl/DbFormatChooser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

// Fills in, in turn, each modal window that comes up, as a person would.
class ModalScript
{
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalScript(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_steps.empty() || modal->property("scripted").toBool())
                return;
            modal->setProperty("scripted", true);
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(modal);
        });
        m_timer.start(5);
    }
    bool done() const { return m_steps.empty(); }

private:
    std::deque<Step> m_steps;
    QTimer m_timer;
};

void click(QWidget* dialog, int id)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::number(id))) {
        // Check boxes and radio buttons by the keyboard, as a user tabbing
        // through the dialog does.
        if (button->isCheckable()) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    } else
        ADD_FAILURE() << "no control " << id << " in " << dialog->objectName().toStdString();
}

void typeInto(QWidget* dialog, int id, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
    if (!edit) {
        ADD_FAILURE() << "no edit " << id;
        return;
    }
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Types a text with letters beyond ASCII, each as the key a German
// keyboard sends for it.
void typeLetters(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        const int key = c == QChar(0xDF) ? int(Qt::Key_ssharp) : int(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), QString(c), Qt::NoModifier);
    }
}

// The German texts, for the dialogs made without the program.
struct GermanTexts
{
    GermanTexts()
    {
        tarlon::test::qtApp();
        EXPECT_EQ(pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
    }
    platform::ResourcePack pack;
    platform::ScopedResourcePack scope { &pack };
};

void save(QWidget* widget, const char* name)
{
    widget->grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / name).string()));
}

int lineOf(const TxtDoc& doc, const std::string& statement)
{
    for (int i = 0; i < doc.GetLineCount(); ++i)
        if (squeezed(statementOf(*doc.GetLineAt(i))) == statement)
            return i;
    return -1;
}

} // namespace

TEST(EditorDialogsWindow, FindReplaceGotoAndAddressDisplayInTheEditor)
{
    preparedStart();
    std::vector<framework::MessageBoxRequest> boxes;
    framework::ScopedMessageBoxAnswerer answerer([&](const framework::MessageBoxRequest& r) {
        boxes.push_back(r);
        return r.kind == framework::MessageBoxRequest::Kind::YesNoCancel ? framework::answer::kYes
                                                                          : framework::answer::kOk;
    });
    tarlon::test::TempDir dir;
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    writeProgram(path, ob1Code());
    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    StlEditorView* view = openOb1(app, path);
    ASSERT_NE(view, nullptr);
    framework::CommandRouter& router = app.workspace()->router();
    StlEditor& ed = view->editor();
    const TxtDoc& doc = view->txtDoc();
    // What the start told (no driver in the test folder) is not the editor's.
    boxes.clear();

    // Find: the text typed into the dialog, the caret on the match.
    {
        ModalScript script({ [](QWidget* d) {
            save(d, "tarlon-editor-find.png");
            typeInto(d, framework::CFindReplaceDlg::kSearchEdit, QStringLiteral("2.0"));
            click(d, 1);
        } });
        ASSERT_TRUE(router.execute(command::kFind));
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(ed.caretLine(), lineOf(doc, "= A 2.0"));
    ASSERT_TRUE(router.execute(command::kFindAgain));
    EXPECT_EQ(ed.caretLine(), lineOf(doc, "U E 2.0"));
    // Find again: nothing more, and the message says so.
    ASSERT_TRUE(router.execute(command::kFindAgain));
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find(framework::loadString(msg::kNotFound)), std::string::npos) << boxes.back().text;

    // Replace from the first line with the question at each place: the
    // question keeps clear of the found text.
    boxes.clear();
    {
        ModalScript script({ [](QWidget* d) {
            typeInto(d, framework::CFindReplaceDlg::kSearchEdit, QStringLiteral("A "));
            typeInto(d, framework::CFindReplaceDlg::kReplaceEdit, QStringLiteral("M "));
            click(d, 1399); // the operand search off: the text as typed
            click(d, 1778); // from the first line
            click(d, 1367); // all
            if (auto* confirm = d->findChild<QAbstractButton*>(QStringLiteral("1408")); confirm && !confirm->isChecked())
                click(d, 1408); // confirm each
            save(d, "tarlon-editor-replace.png");
            click(d, 1);
        } });
        ASSERT_TRUE(router.execute(command::kReplace));
        EXPECT_TRUE(script.done());
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, framework::MessageBoxRequest::Kind::YesNoCancel);
    EXPECT_NE(boxes[0].text.find("M "), std::string::npos);
    EXPECT_GT(boxes[0].placement.bottom, boxes[0].placement.top);
    EXPECT_EQ(squeezedStatements(doc), (std::vector<std::string> { "U E 1.0", "= M 2.0", "***", "U E 2.0", "= M 3.0", "BE" }));
    EXPECT_TRUE(doc.IsModified());

    // Go to line 2, then the address display with hexadecimal words.
    {
        ModalScript script({ [](QWidget* d) {
                                auto* spin = d->findChild<QSpinBox*>(QStringLiteral("1001"));
                                ASSERT_NE(spin, nullptr);
                                spin->selectAll();
                                QTest::keyClicks(spin, QStringLiteral("2"));
                                click(d, 1);
                            },
            [](QWidget* d) {
                click(d, 1011);
                save(d, "tarlon-editor-address-mode.png");
                click(d, 1);
            } });
        ASSERT_TRUE(router.execute(command::kGotoLine));
        EXPECT_EQ(ed.caretLine(), 1);
        ASSERT_TRUE(router.execute(command::kAddressMode));
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(ed.addressMode(), 1);
    EXPECT_EQ(ed.prefixWidth(), 6);
    EXPECT_EQ(app.addressOutput(), 1);

    // The panes of the main window follow the caret.
    QTest::keyClick(&view->grid(), Qt::Key_Down);
    EXPECT_EQ(view->statusPaneText(command::kPaneLine).toStdString(), platform::formatWithInt(framework::loadString(15261), 3));
    EXPECT_EQ(view->statusPaneText(command::kPaneNetwork).toStdString(), " 1/ 2");
    EXPECT_EQ(view->statusPaneText(command::kPaneBlockLength).toStdString(), "  11W");
    QTest::qWait(shell::CMainFrame::kTimerMs * 2);
    EXPECT_EQ(app.mainFrame()->paneText(command::kPaneLine), view->statusPaneText(command::kPaneLine));
    EXPECT_EQ(app.mainFrame()->paneText(command::kPaneBlockName), view->statusPaneText(command::kPaneBlockName));
    save(app.mainFrame(), "tarlon-editor-panes.png");

    // Go to network: the list names both networks; the number typed
    // selects its entry, OK goes there.
    {
        ModalScript script({ [](QWidget* d) {
            auto* list = d->findChild<QListWidget*>(QStringLiteral("1576"));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Netzwerk 2:"))) << list->item(1)->text().toStdString();
            auto* spin = d->findChild<QSpinBox*>(QStringLiteral("1001"));
            ASSERT_NE(spin, nullptr);
            spin->selectAll();
            QTest::keyClicks(spin, QStringLiteral("2"));
            EXPECT_EQ(list->currentRow(), 1); // the number typed selects its entry
            save(d, "tarlon-editor-network.png");
            click(d, 1);
        } });
        ASSERT_TRUE(router.execute(command::kGotoNetwork));
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(doc.GetLineAt(ed.caretLine())->network, 2);

    // Font and colours: what OK takes goes into the settings.
    {
        tarlon::test::DialogClicker clicker({ std::vector<int> { 1 } });
        ASSERT_TRUE(router.execute(command::kChooseFont));
        EXPECT_TRUE(clicker.done());
    }
    EXPECT_FALSE(shell::theSettings.txtFont.face().empty());
    {
        ModalScript script({ [](QWidget* d) {
            auto* colours = qobject_cast<TextColoursDialog*>(d);
            ASSERT_NE(colours, nullptr);
            colours->setColour(0, QColor(10, 20, 30));
            save(d, "tarlon-editor-colours.png");
            click(d, 1);
        } });
        ASSERT_TRUE(router.execute(command::kChooseColours));
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(shell::theSettings.txtColors[0], shell::makeColorRef(10, 20, 30));
    EXPECT_EQ(view->grid().colours()[0], QColor(10, 20, 30));
    EXPECT_TRUE(router.execute(framework::command::kFileSave));
    app.ExitInstance();
}

namespace {

std::vector<stl::FbParamDecl> fbParams(int count)
{
    std::vector<stl::FbParamDecl> out;
    for (int i = 0; i < count; ++i) {
        stl::FbParamDecl d;
        d.name = "PA" + std::to_string(i + 1);
        d.typeText = "E BI";
        out.push_back(d);
    }
    return out;
}

} // namespace

// Nine parameters: two pages; the second shows the ninth in its first row.
// A new name typed on one page survives the other page; OK with a name
// that is no FB stays open with message 5632.
TEST(EditorDialogsWindow, FbParameterPages)
{
    GermanTexts texts;
    std::vector<std::string> messages;
    struct Log : stl::EngineUi
    {
        std::vector<std::string>* out;
        void reportError(uint32_t id, const std::string&) override { out->push_back(std::to_string(id)); }
    } log;
    log.out = &messages;
    stl::engine().setUi(&log);
    FbParamChoice choice(fbParams(9));
    TxtOptionDlg1 dialog(choice, false);
    dialog.show();
    EXPECT_TRUE(dialog.pageButton(0)->isEnabled());
    EXPECT_TRUE(dialog.pageButton(1)->isEnabled());
    EXPECT_FALSE(dialog.pageButton(2)->isEnabled());
    QTest::keyClicks(dialog.newNameEdit(3), QStringLiteral("NEU"));
    QTest::mouseClick(dialog.pageButton(1), Qt::LeftButton);
    EXPECT_EQ(dialog.nameLabel(0)->text(), QStringLiteral("PA9"));
    EXPECT_EQ(dialog.nameLabel(1)->text(), QString());
    EXPECT_FALSE(dialog.newNameEdit(1)->isEnabled());
    QTest::keyClicks(dialog.newNameEdit(0), QStringLiteral("LAST"));
    save(&dialog, "tarlon-editor-fb-parameters.png");
    QTest::mouseClick(dialog.pageButton(0), Qt::LeftButton);
    EXPECT_EQ(dialog.newNameEdit(3)->text(), QStringLiteral("NEU"));

    QTest::keyClicks(dialog.blockNameEdit(), QStringLiteral("OB 1"));
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages, std::vector<std::string> { std::to_string(msg::kNoFunctionBlock) });
    dialog.blockNameEdit()->selectAll();
    QTest::keyClicks(dialog.blockNameEdit(), QStringLiteral("FB 10"));
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.calledBlock().type, 8);
    EXPECT_EQ(dialog.calledBlock().number, 10);
    const std::vector<std::string> names = choice.newNames();
    EXPECT_EQ(names[3], "NEU");
    EXPECT_EQ(names[8], "LAST");
    stl::engine().setUi(nullptr);
}

// The symbol dialog for a caret line near the bottom of the screen stands
// above the line; with umlauts off ß goes in as "ss", Ctrl+X is dropped,
// and the delete button ends it with its own result.
TEST(EditorDialogsWindow, SymbolDialogPlacementAndCharacters)
{
    GermanTexts texts;
    shell::theSettings.allowUmlauts = 0;
    SymbolEntryFields fields;
    fields.operand = "E 1.0";
    fields.symbol = "START";
    TxtOptionDlg2 dialog(fields);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int lineTop = screen.height() - 30;
    dialog.setLineRect(RectL { 0, lineTop, 400, lineTop + 16 });
    dialog.show();
    EXPECT_LE(dialog.frameGeometry().bottom(), lineTop - 10 + 1);

    CSymbolTextEdit* symbol = dialog.symbolEdit();
    symbol->setFocus();
    symbol->end(false);
    typeLetters(symbol, QString::fromUtf8("_ß"));
    EXPECT_EQ(symbol->text(), QStringLiteral("START_ss"));
    symbol->selectAll();
    QTest::keyClick(symbol, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(symbol->text(), QStringLiteral("START_ss"));
    typeLetters(dialog.commentEdit(), QString::fromUtf8("Förderband"));
    EXPECT_EQ(dialog.fields().comment, "Foerderband");
    save(&dialog, "tarlon-editor-symbol.png");

    // A line high on the screen: the dialog goes below it.
    TxtOptionDlg2 below(fields);
    below.setLineRect(RectL { 0, 40, 400, 56 });
    below.show();
    EXPECT_GE(below.geometry().top(), 56 + 10 - 1);

    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::number(SymbolEntryFields::kDeleteResult)), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), SymbolEntryFields::kDeleteResult);
}

// The data block format asked while a block is listed: the caption names
// the block, the choice comes back and is offered for the next block;
// Cancel cancels.
TEST(EditorDialogsWindow, BlockChoiceForADataBlockFormat)
{
    GermanTexts texts;
    InstallEditorDialogs();
    QString caption;
    {
        ModalScript script({ [&](QWidget* d) {
            caption = d->windowTitle();
            click(d, CBlockChoiceDlg::kFirstChoice + 2);
            save(d, "tarlon-editor-block-choice.png");
            click(d, 1);
        } });
        EXPECT_EQ(stl::engine().ui().chooseDbFormat("DB  10"), 2);
    }
    EXPECT_TRUE(caption.contains(QStringLiteral("DB  10"))) << caption.toStdString();
    {
        bool preset = false;
        ModalScript script({ [&](QWidget* d) {
            auto* kept = d->findChild<QRadioButton*>(QString::number(CBlockChoiceDlg::kFirstChoice + 2));
            preset = kept && kept->isChecked();
            click(d, 1);
        } });
        EXPECT_EQ(stl::engine().ui().chooseDbFormat("DB  11"), 2);
        EXPECT_TRUE(preset);
    }
    {
        tarlon::test::DialogClicker clicker({ std::vector<int> { 2 } });
        EXPECT_EQ(stl::engine().ui().chooseDbFormat("DB  12"), -1);
    }
    stl::setDbFormatChooser({});
}

// An FB's parameters changed from its editor: the dialog offers them, and
// OK opens OB 1, which calls the FB, in an editor of its own with the call
// rebuilt and marked changed.
TEST(EditorDialogsWindow, FbParameterChangeOpensTheCallingBlocks)
{
    preparedStart();
    framework::ScopedMessageBoxAnswerer answerer([](const framework::MessageBoxRequest&) { return framework::answer::kOk; });
    tarlon::test::TempDir dir;
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    {
        ProgramFile program;
        program.SetPath(path.string());
        putCode(program, keyOf(8, 5),
            { 0x2D, 0x0E, 'T', 'E', 'S', 'T', 'F', 'B', ' ', ' ', 0x02, 0x80, 'E', 'I', 'N', '1', 0x04, 0x08, 'W', 'E',
                'R', 'T', 0x08, 0x40, 'A', 'U', 'S', '1', 0x65, 0x00 });
        putCode(program, keyOf(16, 1), { 0x3D, 0x05, 0x2D, 0x05, 0xC0, 0x01, 0x01, 0x40, 0x00, 0x00, 0x4A, 0x04, 0x65, 0x00 });
        ASSERT_EQ(program.Save(), 1);
    }
    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    StlEditorView* fb = openBlock(app, path, 8, 5);
    ASSERT_NE(fb, nullptr);
    QString firstName;
    {
        ModalScript script({ [&](QWidget* d) {
            if (auto* name = d->findChild<QLabel*>(QString::number(TxtOptionDlg1::kFirstNameControl)))
                firstName = name->text();
            click(d, 1);
        } });
        ASSERT_TRUE(app.workspace()->router().execute(command::kFbParameters));
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(firstName, QStringLiteral("EIN1"));
    StlEditorView* ob1 = nullptr;
    for (framework::ChildFrame* frame : app.workspace()->frames()) {
        auto* view = dynamic_cast<StlEditorView*>(frame->view());
        if (view && view->txtDoc().GetEditorKey().block.type == 16)
            ob1 = view;
    }
    ASSERT_NE(ob1, nullptr);
    EXPECT_TRUE(ob1->txtDoc().IsModified());
    app.ExitInstance();
}
