// The block directory window over a program file, driven as a user does.

#include "directory/DirectoryView.h"
#include "directory/core/BlockOrder.h"
#include "directory/core/BlockSearch.h"
#include "directory/core/ChangeJump.h"
#include "directory/core/DirectoryRules.h"
#include "settings/ProfileSettings.h"
#include "framework/CommandIds.h"
#include "framework/FindReplaceDlg.h"
#include "framework/FrozenColumnsView.h"
#include "framework/MessageBoxes.h"
#include "stl/StlTestSupport.h"
#include "directory/ProgramTemplates.h"
#include "directory/core/DirectorySearch.h"
#include "directory/core/FunctionKeys.h"
#include "framework/FunctionKeys.h"
#include "program/ProgramDoc.h"
#include "framework/DocTemplate.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include "core/ProgramFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Records what a double click or Enter opens.
struct OpenedBlocks : ProgramEditors
{
    std::vector<BlockKey> opened;
    void editBlock(ProgramDoc&, const BlockKey& key) override { opened.push_back(key); }
};

struct DirectoryWindow
{
    QApplication& qt = qtApp();
    GermanPack pack;
    FakeAppContext app;
    TempDir dir;
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    std::unique_ptr<framework::Workspace> workspace;
    ProgramTemplates kinds;
    OpenedBlocks editors;

    DirectoryWindow()
    {
        setProgramEditors(&editors);
        window.setCentralWidget(area);
        workspace = std::make_unique<framework::Workspace>(&window, area);
        kinds = addProgramTemplates(*workspace);
        window.resize(900, 560);
        window.show();
    }
    ~DirectoryWindow()
    {
        workspace.reset();
        setProgramEditors(nullptr);
    }

    // A program file with a block of every S5 type and their companions.
    std::string writeS5Program()
    {
        ProgramFile program;
        const std::string path = (dir / "ANLAGEST.S5D").string();
        program.SetPath(path);
        const uint8_t types[] = { 1, 2, 4, 5, 8, 12, 16 };
        for (uint8_t type : types)
            for (uint16_t n = 1; n <= 3; ++n)
                putBlock(program, keyOf(type, uint16_t(n + (type == 16 ? 0 : 10))), 20 + 6 * n + type);
        putBlock(program, keyOf(65, 11), 40); // FB 11's comment block
        putBlock(program, keyOf(13, 11), 30); // FB 11's pre-header
        putBlock(program, namedKey("DOKU"), 120);
        EXPECT_EQ(program.Save(), 1);
        return path;
    }

    DirectoryView* open(const std::string& path)
    {
        framework::Document* doc = kinds.s5->OpenDocumentFile(path);
        if (!doc)
            return nullptr;
        const auto frames = kinds.s5->framesOf(doc);
        return frames.empty() ? nullptr : dynamic_cast<DirectoryView*>(frames.front()->view());
    }

    QPoint cellCentre(DirectoryView& view, int row, int column)
    {
        return view.table().visualRect(view.model().index(row, column)).center();
    }
};

std::vector<std::string> names(DirectoryView& view)
{
    std::vector<std::string> out;
    for (size_t row = 0; row < view.rows().rowCount(); ++row)
        out.push_back(view.rows().cellText(row, Column::Name));
    return out;
}

} // namespace

TEST(DirectoryView, ShowsEveryS5BlockTypeOfAProgramFile)
{
    DirectoryWindow w;
    DirectoryView* view = w.open(w.writeS5Program());
    ASSERT_TRUE(view);
    w.area->subWindowList().front()->showMaximized();
    QTest::qWait(20);
    // 21 blocks of the seven PLC types; named, comment and pre-header
    // blocks hidden by the default filter.
    EXPECT_EQ(view->model().rowCount(), 21);
    EXPECT_EQ(view->model().headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Baustein"));
    std::set<std::string> prefixes;
    for (const std::string& name : names(*view))
        prefixes.insert(name.substr(0, 2));
    EXPECT_EQ(prefixes, (std::set<std::string> { "DB", "SB", "PB", "FX", "FB", "DX", "OB" }));
    EXPECT_EQ(view->model().data(view->model().index(0, 2)).toString().trimmed().right(1), QStringLiteral("W"));

    // Named, comment and pre-header blocks shown by their filter commands,
    // each with its check mark.
    framework::CommandState state;
    ASSERT_TRUE(view->onUpdateCommand(15132, state));
    EXPECT_EQ(state.checked, std::optional<bool>(false));
    EXPECT_TRUE(view->onCommand(15132));
    EXPECT_TRUE(view->onCommand(15136));
    view->onUpdateCommand(15132, state);
    EXPECT_EQ(state.checked, std::optional<bool>(true));
    EXPECT_EQ(view->model().rowCount(), 24);
    const std::vector<std::string> all = names(*view);
    EXPECT_NE(std::find(all.begin(), all.end(), "DOKU     "), all.end());

    // A click marks a row, a second click unmarks it.
    QWidget* cells = view->table().viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, w.cellCentre(*view, 2, 1));
    EXPECT_EQ(view->model().data(view->model().index(2, 0)).toString(), QString::fromUtf8("»"));
    EXPECT_EQ(view->rows().selectedCount(), 1u);
    QTest::mouseClick(cells, Qt::LeftButton, {}, w.cellCentre(*view, 2, 1));
    EXPECT_EQ(view->rows().selectedCount(), 0u);

    // Space marks the current row and goes down; Enter opens the current
    // block; Ctrl+End goes to the last row.
    view->setCurrentRow(0);
    QTest::keyClick(&view->table(), Qt::Key_Space);
    QTest::keyClick(&view->table(), Qt::Key_Space);
    EXPECT_EQ(view->rows().selectedCount(), 2u);
    EXPECT_EQ(view->currentRow(), std::optional<size_t>(2));
    QTest::keyClick(&view->table(), Qt::Key_Return);
    ASSERT_EQ(w.editors.opened.size(), 1u);
    EXPECT_TRUE(BlockKeyEquals(w.editors.opened[0], *view->rows().GetRowKey(2)));
    QTest::keyClick(&view->table(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->currentRow(), std::optional<size_t>(23));

    // A click on the length header sorts by length; the current block stays
    // current, the marks stay.
    const BlockKey current = *view->rows().GetRowKey(23);
    QHeaderView* header = view->table().horizontalHeader();
    const QPoint lengthHeader(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lengthHeader);
    uint16_t last = 0;
    for (size_t row = 0; row < view->rows().rowCount(); ++row) {
        EXPECT_GE(view->rows().GetRowKey(row)->length, last);
        last = view->rows().GetRowKey(row)->length;
    }
    EXPECT_TRUE(BlockKeyEquals(*view->rows().GetRowKey(*view->currentRow()), current));
    EXPECT_EQ(view->rows().selectedCount(), 2u);

    // Selected blocks and the current block survive a refresh of the
    // document's views.
    view->GetDocument()->UpdateAllViews(nullptr, 0);
    EXPECT_EQ(view->rows().selectedCount(), 2u);
    EXPECT_TRUE(BlockKeyEquals(*view->rows().GetRowKey(*view->currentRow()), current));

    // What the user sees.
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/directory-s5.png");
    EXPECT_TRUE(w.window.grab().save(shot));
}

TEST(DirectoryView, OpensAnS7ProgramFile)
{
    DirectoryWindow w;
    w.app.s7Mode = true;
    ProgramFile program;
    const std::string path = (w.dir / "ANLAGE.S7D").string();
    program.SetPath(path);
    for (uint8_t type : { uint8_t(16), uint8_t(8), uint8_t(244), uint8_t(1), uint8_t(247) })
        putBlock(program, keyOf(type, 1), 60);
    ASSERT_EQ(program.Save(), 1);
    framework::Document* doc = w.kinds.s7->OpenDocumentFile(path);
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<DirectoryView*>(w.kinds.s7->framesOf(doc).front()->view());
    ASSERT_TRUE(view);
    std::set<std::string> prefixes;
    for (const std::string& name : names(*view))
        prefixes.insert(name.substr(0, name.find(' ')));
    EXPECT_EQ(prefixes, (std::set<std::string> { "OB", "FB", "FC", "DB", "SDB" }));
    // The bar's filter buttons of S7 programs.
    EXPECT_TRUE(view->bar().findChild<QToolButton*>(QStringLiteral("40004"))); // FC
    EXPECT_FALSE(view->bar().findChild<QToolButton*>(QStringLiteral("15129"))); // no DX
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/directory-s7.png");
    EXPECT_TRUE(w.window.grab().save(shot));
}

// A new program's directory opens without blocks, its columns as wide as
// their headers; the first FCs stored into it show their whole names and
// lengths, as the blocks of a program opened with them do (the columns
// stayed as they were: "FC …" under the English header "Block", "30 …"
// under "Länge").
TEST(DirectoryView, TheBlockColumnHasRoomForTheFirstBlocksOfANewProgram)
{
    DirectoryWindow w;
    w.app.s7Mode = true;
    ProgramFile empty;
    const std::string path = (w.dir / "NEU.S7D").string();
    empty.SetPath(path);
    ASSERT_EQ(empty.Save(), 1);
    framework::Document* doc = w.kinds.s7->OpenDocumentFile(path);
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<DirectoryView*>(w.kinds.s7->framesOf(doc).front()->view());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->model().rowCount(), 0);
    // The block stored as the editor's save stores it.
    auto* program = dynamic_cast<ProgramDoc*>(doc);
    ASSERT_TRUE(program);
    for (uint16_t n : { 1, 2 }) {
        BlockKey key = keyOf(244, n);
        SetFormattedKeyName(key);
        putBlock(program->program().GetProgramFile(), key, 60);
    }
    program->program().RebuildKeyLists();
    program->UpdateAllViews(nullptr);
    ASSERT_EQ(view->model().rowCount(), 2);
    QTableView& table = view->table();
    const QString name = view->model().index(0, int(Column::Name)).data().toString().trimmed();
    EXPECT_TRUE(name.startsWith(QStringLiteral("FC")) && name.endsWith(QStringLiteral("001"))) << name.toStdString();
    // Every column has room for its texts (its width at least what its
    // cells ask for).
    auto& cells = static_cast<QAbstractItemView&>(table);
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_GE(table.columnWidth(column), cells.sizeHintForColumn(column)) << "column " << column;
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/directory-new-s7.png");
    EXPECT_TRUE(w.window.grab().save(shot));
}

// The mark and the block name stay at the left edge while the Right key
// walks a narrow directory to its last column; every cell the keys reach
// lies beside them, none beneath. A double click on a name drawn there
// opens that block, and Right from there brings the length back beside the
// name; a click on their column header sorts by it.
TEST(DirectoryView, MarkAndNameStayInViewWhenTheTableScrollsSideways)
{
    DirectoryWindow w;
    DirectoryView* view = w.open(w.writeS5Program());
    ASSERT_TRUE(view);
    QMdiSubWindow* frame = w.area->subWindowList().front();
    frame->showNormal();
    frame->resize(360, 400);
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    auto& table = dynamic_cast<framework::FrozenColumnsView&>(view->table());
    QTableView& frozen = table.frozenStrip();
    ASSERT_TRUE(frozen.isVisible());
    EXPECT_EQ(frozen.width(), table.columnWidth(0) + table.columnWidth(1));
    view->setCurrentRow(0);
    table.setFocus();
    // The rows below the current one look the same however far it scrolls.
    const int below = table.rowViewportPosition(1);
    const QRect strip(table.viewport()->pos() + QPoint(0, below),
        QSize(frozen.width(), table.viewport()->height() - below));
    const QImage before = table.grab(strip).toImage();

    QScrollBar& across = *table.horizontalScrollBar();
    const int lastColumn = view->model().columnCount() - 1;
    for (int column = 1; column <= lastColumn; ++column) {
        QTest::keyClick(&table, Qt::Key_Right);
        ASSERT_EQ(table.currentIndex().column(), column);
        if (column >= 2) {
            EXPECT_GE(table.visualRect(table.currentIndex()).left(), frozen.width()) << "column " << column;
        }
    }
    EXPECT_GT(across.value(), 0);
    const QModelIndex name = view->model().index(3, 1);
    EXPECT_LT(table.visualRect(name).right(), frozen.width()) << "the table's own name column went under";
    const QPoint shown = frozen.visualRect(name).center();
    EXPECT_TRUE(frozen.viewport()->rect().contains(shown));
    EXPECT_EQ(table.indexAt(shown), name);
    EXPECT_EQ(table.grab(strip).toImage(), before) << "mark and name are drawn at the left as before";
    EXPECT_TRUE(w.window.grab().save(
        QStringLiteral(TARLON_DIRECTORY_SHOTS "/directory-scrolled.png")));

    const int scrolled = across.value();
    EXPECT_EQ(Person::clickShown(*table.viewport(), shown, true), frozen.viewport());
    ASSERT_EQ(w.editors.opened.size(), 1u);
    EXPECT_TRUE(BlockKeyEquals(w.editors.opened[0], *view->rows().GetRowKey(3)));
    EXPECT_EQ(view->rows().selectedCount(), 0u) << "the double click leaves the mark as it was";
    EXPECT_EQ(table.currentIndex(), name);
    EXPECT_EQ(across.value(), scrolled) << "a frozen cell needs no scrolling";
    // From the name, the length column comes out beside it.
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.currentIndex(), view->model().index(3, 2));
    EXPECT_EQ(table.visualRect(table.currentIndex()).left(), frozen.width());

    QHeaderView* heads = frozen.horizontalHeader();
    const QPoint nameHead(heads->sectionViewportPosition(1) + heads->sectionSize(1) / 2, heads->height() / 2);
    EXPECT_EQ(Person::clickShown(*heads->viewport(), nameHead), heads->viewport());
    EXPECT_EQ(view->rows().sortColumn(), std::optional<Column>(Column::Name));
    EXPECT_EQ(table.horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(heads->sortIndicatorSection(), 1);
}

// A changed program asks before its window closes; Cancel keeps the window
// and the changes.
TEST(DirectoryView, ClosingAChangedProgramCanBeCancelled)
{
    DirectoryWindow w;
    DirectoryView* view = w.open(w.writeS5Program());
    ASSERT_TRUE(view);
    auto* doc = static_cast<ProgramDoc*>(view->GetDocument());
    doc->SetContentChanged();
    w.app.answer(msg::kSaveFileChanges, 0);
    w.area->subWindowList().front()->close();
    EXPECT_EQ(w.kinds.s5->documentCount(), 1u);
    EXPECT_TRUE(doc->IsModified());
    w.app.answer(msg::kSaveFileChanges, 1);
    w.area->subWindowList().front()->close();
    EXPECT_EQ(w.kinds.s5->documentCount(), 0u);
}

// The search bar: a letter typed in the grid starts a new search text in
// the bar's edit, the row of the typed name becomes current, Enter returns
// to the grid; the selection's length and the length panes.
TEST(DirectoryView, TypeToFindAndTheLengthPanes)
{
    DirectoryWindow w;
    DirectoryView* view = w.open(w.writeS5Program());
    ASSERT_TRUE(view);
    w.area->subWindowList().front()->showMaximized();
    view->table().setFocus();
    QTest::qWait(10);
    QLineEdit& search = view->searchEdit();
    search.setText(QStringLiteral("old text"));
    QTest::keyClick(&view->table(), Qt::Key_P);
    EXPECT_EQ(search.text(), QStringLiteral("p"));
    EXPECT_TRUE(search.hasFocus());
    QTest::keyClicks(&search, QStringLiteral("b 1 2"));
    ASSERT_TRUE(view->currentRow());
    EXPECT_EQ(view->rows().cellText(*view->currentRow(), Column::Name), "PB   012 ");
    // The find command only while the edit has the focus.
    framework::CommandState state;
    view->onUpdateCommand(cmd::kFindTyped, state);
    EXPECT_TRUE(state.enabled);
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_TRUE(view->table().hasFocus());
    view->onUpdateCommand(cmd::kFindTyped, state);
    EXPECT_FALSE(state.enabled);

    // Two rows marked: their words into the status line (they went into
    // the search edit, in bytes), and in the pane.
    QTest::keyClick(&view->table(), Qt::Key_Space);
    QTest::keyClick(&view->table(), Qt::Key_Space);
    uint32_t words = 0;
    for (size_t row = 0; row < view->rows().rowCount(); ++row)
        if (view->rows().GetRowKey(row)->selected)
            words += view->rows().GetRowKey(row)->length / 2;
    const QString searched = search.text();
    auto* lengthButton = view->bar().findChild<QToolButton*>(QStringLiteral("15145"));
    ASSERT_TRUE(lengthButton);
    QTest::mouseClick(lengthButton, Qt::LeftButton);
    EXPECT_EQ(search.text(), searched);
    ASSERT_FALSE(w.app.progressTexts.empty());
    EXPECT_EQ(w.app.progressTexts.back(), "Markierte Bausteine: 2, zusammen " + std::to_string(words) + " W.");
    auto* selectedPane = view->bar().findChild<QLabel*>(QStringLiteral("15043"));
    ASSERT_TRUE(selectedPane);
    EXPECT_EQ(selectedPane->text(), view->paneText(cmd::kPaneSelectedLength));
    EXPECT_TRUE(selectedPane->text().endsWith(QLatin1Char('W')));

    // A filter button flips its group and shows its state.
    auto* dbButton = view->bar().findChild<QToolButton*>(QStringLiteral("15128"));
    ASSERT_TRUE(dbButton);
    EXPECT_TRUE(dbButton->isChecked());
    const size_t before = view->rows().rowCount();
    QTest::mouseClick(dbButton, Qt::LeftButton);
    EXPECT_FALSE(dbButton->isChecked());
    EXPECT_EQ(view->rows().rowCount(), before - 3);

    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/directory-search.png");
    EXPECT_TRUE(w.window.grab().save(shot));
}

namespace {

// The main frame's function-key bar as the directory sees it.
struct FakeBar : framework::FunctionKeyBar
{
    int level = 1;
    std::map<std::pair<int, int>, framework::FKeyEntry> entries;
    framework::FKeyEntry none;
    std::vector<int> posted;
    bool IsFKeyBarVisible() const override { return true; }
    int GetFKeyLevel() const override { return level; }
    void SetFKeyLevel(int l) override { level = l; }
    const framework::FKeyEntry& entry(int l, int key) const override
    {
        const auto at = entries.find({ l, key });
        return at == entries.end() ? none : at->second;
    }
    bool IsFKeyEnabled(int) const override { return true; }
    bool IsStatusRunning() const override { return false; }
    uint8_t GetFKeyState(int, int) const override { return 1; }
    void EnableFKeyLevel(int, int) override { }
    void SetCommandState(int, int, int) override { }
    void ShowKeyHelp() override { }
    void SwallowHelpRequest() override { }
    void PostFrameCommand(int id) override { posted.push_back(id); }
    void action(int l, int key)
    {
        framework::FKeyEntry e;
        e.defined = 1;
        e.action = -128;
        entries[{ l, key }] = e;
    }
};

struct NoName : BlockNameQuestion
{
    int asked = 0;
    bool ask(std::string&) override
    {
        ++asked;
        return false;
    }
};

} // namespace

TEST(DirectoryView, FunctionKeysRunTheDirectorysActions)
{
    DirectoryWindow w;
    FakeBar bar;
    framework::ScopedFunctionKeyBar scope(&bar);
    DirectoryView* view = w.open(w.writeS5Program());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->functionKeyLevel(7), 1);
    NoName names;
    view->setQuestions(&names, nullptr, nullptr);

    // Level 10, F1: open a block by name, asking.
    bar.action(10, 0);
    bar.level = 10;
    EXPECT_TRUE(view->onCommand(1803));
    EXPECT_EQ(names.asked, 1);

    // Level 8, F3 on an offline program: the block status needs the PLC.
    bar.action(8, 2);
    bar.level = 8;
    view->setCurrentRow(0);
    view->onCommand(1805);
    EXPECT_EQ(w.app.asked(msg::kStatusNeedsPlc), 1);

    // Level 1, F8: the window closes, the start dialog is posted.
    bar.action(1, 7);
    bar.level = 1;
    view->onCommand(1810);
    EXPECT_EQ(bar.level, 9);
    EXPECT_EQ(bar.posted, (std::vector<int> { 15103 }));
    EXPECT_EQ(w.kinds.s5->documentCount(), 0u);
}

// The directory's own menu bar while its window is active, with the
// commands it carries enabled by their rules.
TEST(DirectoryView, ItsMenuAndCommands)
{
    DirectoryWindow w;
    DirectoryView* view = w.open(w.writeS5Program());
    ASSERT_TRUE(view);
    w.area->subWindowList().front()->showMaximized();
    QTest::qWait(20);
    EXPECT_EQ(w.workspace->currentMenuId(), 3u);
    const QList<QAction*> menus = w.window.menuBar()->actions();
    QStringList titles;
    for (QAction* menu : menus)
        titles << menu->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("&Baustein"))) << titles.join(QLatin1Char(',')).toStdString();
    for (int id : { 15022, 15029, 15032, 15028, 15460, 15480, 15024, 57607, 15025, 40014, 40031, 15097 }) {
        framework::CommandState state;
        EXPECT_TRUE(view->onUpdateCommand(id, state)) << id;
        EXPECT_TRUE(state.enabled) << id;
    }
    // STL source files only in S7 mode.
    framework::CommandState state;
    ASSERT_TRUE(view->onUpdateCommand(40017, state));
    EXPECT_FALSE(state.enabled);
}

namespace {

// A block's editor that the search opens: its lines and the matches shown.
struct ShownEditor : SearchedEditor
{
    stl::LineListPtr list;
    std::vector<int>* shownLines;
    explicit ShownEditor(stl::LineListPtr lines, std::vector<int>* shown)
        : list(std::move(lines))
        , shownLines(shown)
    {
    }
    stl::LineList* lines() override { return list.get(); }
    bool isStatementList() const override { return true; }
    bool commitCaretLine() override { return true; }
    int caretLine() const override { return 0; }
    void activate() override { }
    void showMatch(int line, int, int) override { shownLines->push_back(line); }
    void hideMatch() override { }
    bool replaceMatch(int, int, int, std::string_view) override { return false; }
    void close() override { }
};

struct SearchEditors : OpenedBlocks
{
    std::vector<BlockKey> searched;
    std::vector<int> shown;
    std::unique_ptr<SearchedEditor> openSearchEditor(ProgramDoc&, const BlockKey& key, stl::LineListPtr lines) override
    {
        searched.push_back(key);
        return std::make_unique<ShownEditor>(std::move(lines), &shown);
    }
};

} // namespace

// Find in the marked blocks from the window's menu command: the find
// dialog as a user fills it, then the question beside each match.
TEST(DirectoryView, FindsInTheMarkedBlocksThroughItsDialogs)
{
    stl::test::S5Engine engine;
    DirectoryWindow w;
    SearchEditors editors;
    setProgramEditors(&editors);
    ProgramFile program;
    const std::string path = (w.dir / "SUCHENST.S5D").string();
    program.SetPath(path);
    // OB 1: U E 0.0 / = A 4.0 / BE; PB 3: U E 0.1 / = A 4.1 / BE.
    const std::pair<BlockKey, std::vector<uint8_t>> blocks[] = {
        { keyOf(16, 1), { 0xC0, 0x00, 0xC8, 0x04, 0x65, 0x00 } },
        { keyOf(4, 3), { 0xC1, 0x00, 0xC9, 0x04, 0x65, 0x00 } },
    };
    for (const auto& [key, body] : blocks) {
        std::vector<uint8_t> image(10, 0);
        image.insert(image.end(), body.begin(), body.end());
        putImage(program, key, image);
    }
    ASSERT_EQ(program.Save(), 1);
    DirectoryView* view = w.open(path);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->onCommand(cmd::kSelectAll));

    std::vector<std::string> questions;
    framework::ScopedMessageBoxAnswerer answers([&](const framework::MessageBoxRequest& request) {
        questions.push_back(request.text);
        return framework::answer::kYes;
    });
    bool typed = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<framework::CFindReplaceDlg*>(QApplication::activeModalWidget());
        if (!dialog || typed)
            return;
        typed = true;
        auto* text = qobject_cast<QLineEdit*>(dialog->control(framework::CFindReplaceDlg::kSearchEdit));
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("E 0.0"));
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(1)), Qt::LeftButton);
    });
    typist.start(5);
    w.app.answer(msg::kKeepSearchEditor, 1);
    EXPECT_TRUE(view->onCommand(cmd::kFindInBlocks));
    EXPECT_TRUE(typed);
    setProgramEditors(&w.editors);
    // Only OB 1 holds the text; its one match was asked about.
    ASSERT_EQ(editors.searched.size(), 1u);
    EXPECT_EQ(editors.searched[0].type, 16);
    EXPECT_EQ(editors.shown.size(), 1u);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(w.app.asked(msg::kFindEnded), 1);
    EXPECT_EQ(stl::searchState().searchText, "E 0.0");
    stl::searchState() = stl::SearchState {};
}

namespace {

struct ScriptedChanges : ChangeJumpHost
{
    std::optional<ChangePlace> undo;
    std::vector<std::string> programs;
    std::optional<ChangePlace> newestChange(bool redo) override { return redo ? std::nullopt : undo; }
    void openSymbolFile(CS5Doc&, const std::string&) override { }
    void openProgram(const std::string& path) override { programs.push_back(path); }
};

struct ScriptedOrderDialog : BlockOrderHost
{
    int runs = 0;
    bool runOrderDialog(BlockOrderMatrix& matrix) override
    {
        ++runs;
        matrix.Click(7, 1);
        return true;
    }
};

bool enabledIn(DirectoryView& view, int id)
{
    framework::CommandState state;
    EXPECT_TRUE(view.onUpdateCommand(id, state)) << id;
    return state.enabled;
}

} // namespace

// Undo and redo from the directory open the place of the newest change;
// the order command stores the order; save, close and the reference choice
// follow the directory's rules; the status bar's panes are the directory's.
TEST(DirectoryView, UndoOrderAndTheFramesCommands)
{
    DirectoryWindow w;
    FakeBar bar;
    framework::ScopedFunctionKeyBar scope(&bar);
    const std::string path = w.writeS5Program();
    DirectoryView* view = w.open(path);
    ASSERT_TRUE(view);

    ScriptedChanges changes;
    directoryEnvironment().changeHost = [&changes] { return static_cast<ChangeJumpHost*>(&changes); };
    EXPECT_FALSE(enabledIn(*view, cmd::kUndo)); // nothing to undo
    EXPECT_FALSE(enabledIn(*view, cmd::kRedo));
    changes.undo = ChangePlace { 'A', view->program().program().GetPathName(), keyOf(4, 12) };
    EXPECT_TRUE(enabledIn(*view, cmd::kUndo));
    EXPECT_FALSE(enabledIn(*view, cmd::kRedo));
    EXPECT_TRUE(view->onCommand(cmd::kUndo));
    ASSERT_EQ(w.editors.opened.size(), 1u);
    EXPECT_EQ(w.editors.opened[0].type, 4);
    EXPECT_EQ(w.editors.opened[0].number, 12);
    changes.undo->file = (w.dir / "ANDERS.S5D").string();
    view->onCommand(cmd::kUndo);
    EXPECT_EQ(changes.programs, (std::vector<std::string> { (w.dir / "ANDERS.S5D").string() }));
    EXPECT_TRUE(w.app.TryEnterBusy());
    EXPECT_FALSE(enabledIn(*view, cmd::kUndo));
    EXPECT_FALSE(enabledIn(*view, cmd::kSave));
    EXPECT_FALSE(enabledIn(*view, cmd::kClose));
    w.app.LeaveBusy();
    directoryEnvironment().changeHost = {};

    EXPECT_TRUE(enabledIn(*view, cmd::kSave));
    EXPECT_TRUE(enabledIn(*view, cmd::kClose));
    EXPECT_FALSE(enabledIn(*view, cmd::kChooseReference)); // an offline program
    {
        ProgramDoc::JobGuard job(view->program());
        EXPECT_FALSE(enabledIn(*view, cmd::kSave));
    }

    const shell::ProfileSettings saved = shell::theSettings;
    ScriptedOrderDialog order;
    view->setOrderHost(&order);
    EXPECT_TRUE(enabledIn(*view, cmd::kBlockOrder));
    EXPECT_TRUE(view->onCommand(cmd::kBlockOrder));
    EXPECT_EQ(order.runs, 1);
    EXPECT_EQ(shell::theSettings.blockDirOrder[0], 0x080);
    shell::theSettings = saved;

    EXPECT_EQ(view->statusPaneText(cmd::kPaneInsert), QStringLiteral("EINF"));
    EXPECT_TRUE(view->statusPaneText(cmd::kPaneLine).isEmpty());
    EXPECT_FALSE(view->statusPaneText(cmd::kPaneLine).isNull());
    EXPECT_FALSE(view->statusPaneText(cmd::kPaneColumn).isNull());
    EXPECT_EQ(view->statusPaneText(cmd::kPaneAllLength), view->paneText(cmd::kPaneAllLength));
    EXPECT_TRUE(view->statusPaneText(15199).isNull());
}
