#include "framework/DocTemplate.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/ResourcePack.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarlon::framework;
using tarlon::platform::ResourcePack;
using tarlon::platform::ScopedResourcePack;

namespace {

constexpr uint32_t kNoteKind = 900; // a kind with a menu of its own
constexpr uint32_t kPlainKind = 901; // a kind that shows the main menu
constexpr int kNoteCommand = 31001;
constexpr int kNew = 57600;

// A pack of the test's own: the main menu, the note kind's menu and the
// kinds' document strings, in two languages.
void writePack(const std::filesystem::path& folder, bool english)
{
    std::filesystem::create_directories(folder);
    tarlon::test::writeFile(folder / "strings.txt",
        english ? "900\t\\nNote\\n\\n\\n.NOTE\n901\t\\nPlain\\n\\n\\n.TXT\n"
                : "900\t\\nNotiz\\n\\n\\n.NOTE\n901\t\\nText\\n\\n\\n.TXT\n");
    tarlon::test::writeFile(folder / "menus-test.txt",
        std::string(english ? "2\tPOPUP &File\n2\tITEM 57600 &New\n2\tITEM 16201 Recent\n2\tEND\n"
                            : "2\tPOPUP &Datei\n2\tITEM 57600 &Neu\n2\tITEM 16201 Zuletzt\n2\tEND\n")
            + "2\tKEY 57600 Ctrl+N\n"
            + (english ? "900\tPOPUP &Note\n900\tITEM 31001 &Stamp\n900\tEND\n"
                       : "900\tPOPUP N&otiz\n900\tITEM 31001 &Stempeln\n900\tEND\n"));
}

class NoteDocument : public Document
{
public:
    int stamps = 0;
    bool OnOpenDocument(const std::string& path) override
    {
        return path.find("missing") == std::string::npos && Document::OnOpenDocument(path);
    }
};

class NoteView : public View
{
public:
    explicit NoteView(Document* d)
        : View(d)
    {
        // The rule reads the document, as the rules of the program's views
        // do.
        commands().add(
            kNoteCommand, [this] { note().stamps++; }, [this] { return note().stamps >= 0; });
    }
    NoteDocument& note() const { return *static_cast<NoteDocument*>(GetDocument()); }
};

class ScriptedHost : public DocumentHost
{
public:
    int answer = 0;
    int questions = 0;
    int askSaveChanges(const Document&) override
    {
        ++questions;
        return answer;
    }
    std::optional<std::string> choosePathToSave(const Document&) override { return std::nullopt; }
    void reportFileError(const Document&, const std::string&, bool, const std::string&) override { }
};

struct Fixture
{
    QApplication& qt = tarlon::test::qtApp(); // before the first widget
    tarlon::test::TempDir dir;
    ResourcePack german;
    ResourcePack english;
    std::unique_ptr<ScopedResourcePack> current;
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    std::unique_ptr<Workspace> workspace;
    CommandTable app;
    int newCommands = 0;
    DocTemplate* notes = nullptr;
    DocTemplate* plain = nullptr;

    Fixture()
    {
        writePack(dir / "de.pack", false);
        writePack(dir / "en.pack", true);
        EXPECT_EQ(german.loadFolder(dir / "de.pack"), ResourcePack::Status::Loaded) << german.error();
        EXPECT_EQ(english.loadFolder(dir / "en.pack"), ResourcePack::Status::Loaded) << english.error();
        current = std::make_unique<ScopedResourcePack>(&german);
        window.setCentralWidget(area);
        workspace = std::make_unique<Workspace>(&window, area);
        app.add(kNew, [this] { ++newCommands; });
        workspace->setTargets({ &app });
        auto makeNote = [] { return std::make_unique<NoteDocument>(); };
        auto makeView = [](Document* d) { return new NoteView(d); };
        auto makePlainView = [](Document* d) { return new View(d); };
        notes = workspace->addTemplate(std::make_unique<DocTemplate>(kNoteKind, *workspace, makeNote, makeView));
        plain = workspace->addTemplate(std::make_unique<DocTemplate>(kPlainKind, *workspace, makeNote, makePlainView));
        workspace->rebuildMenus();
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~Fixture()
    {
        workspace.reset();
        setDocumentHost(nullptr);
    }
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction* a : window.menuBar()->actions())
            titles << a->text();
        return titles;
    }
};

} // namespace

// One window per open path: opening it again brings its window forward;
// untitled documents are numbered; a path that cannot be read leaves no
// window and no document behind.
TEST(Workspace, OpensDocumentsInWindowsOfTheirKind)
{
    Fixture f;
    Document* a = f.notes->OpenDocumentFile("/w/a.note");
    Document* b = f.notes->OpenDocumentFile("/w/b.note");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f.workspace->activeDocument(), b);
    EXPECT_EQ(f.notes->OpenDocumentFile("/W/A.NOTE"), a);
    EXPECT_EQ(f.workspace->activeDocument(), a);
    EXPECT_EQ(f.workspace->frames().size(), 2u);
    EXPECT_EQ(f.notes->OpenDocumentFile("/w/missing.note"), nullptr);
    EXPECT_EQ(f.workspace->frames().size(), 2u);
    EXPECT_EQ(f.notes->documentCount(), 2u);

    Document* untitled = f.notes->OpenDocumentFile("");
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->GetTitle(), "Notiz1");
    EXPECT_EQ(f.workspace->activeFrame()->windowTitle(), QStringLiteral("Notiz1[*]"));

    // A second window on one document: both show their number.
    ChildFrame* second = f.notes->CreateNewFrame(a);
    f.notes->InitialUpdateFrame(second, a);
    const std::vector<ChildFrame*> frames = f.notes->framesOf(a);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("/w/a.note:1[*]"));
    EXPECT_EQ(frames[1]->windowTitle(), QStringLiteral("/w/a.note:2[*]"));
    a->SetModifiedFlag();
    EXPECT_TRUE(frames[0]->isWindowModified());
    EXPECT_TRUE(frames[1]->isWindowModified());
}

// Closing the last window of a changed document asks first; "cancel" keeps
// the window and the document, "discard" closes both. Closing one of two
// windows asks nothing.
TEST(Workspace, ClosingTheLastWindowAsksToSave)
{
    Fixture f;
    ScriptedHost host;
    setDocumentHost(&host);
    Document* a = f.notes->OpenDocumentFile("/w/a.note");
    ChildFrame* second = f.notes->CreateNewFrame(a);
    f.notes->InitialUpdateFrame(second, a);
    a->SetModifiedFlag();

    second->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.questions, 0);
    ChildFrame* last = f.notes->framesOf(a).at(0);
    EXPECT_EQ(last->windowTitle(), QStringLiteral("/w/a.note[*]"));

    host.answer = 0;
    EXPECT_FALSE(last->close());
    EXPECT_EQ(host.questions, 1);
    EXPECT_EQ(f.notes->documentCount(), 1u);
    EXPECT_TRUE(a->IsModified());

    EXPECT_FALSE(f.workspace->SaveAllModified());
    host.answer = 1;
    EXPECT_TRUE(last->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.notes->documentCount(), 0u);
    EXPECT_TRUE(f.workspace->frames().empty());
}

// Commands go to the active view first, then along the chain; a view's
// command is disabled while no window of its kind is active; the menu bar
// is the active kind's and a key of the main menu reaches the application.
TEST(Workspace, CommandsAndMenusFollowTheActiveWindow)
{
    Fixture f;
    EXPECT_EQ(f.menuTitles(), QStringList { QStringLiteral("&Datei") });
    QAction* stamp = f.workspace->router().actionFor(kNoteCommand);
    f.workspace->updateCommandStates();
    EXPECT_FALSE(stamp->isEnabled());

    auto* note = static_cast<NoteDocument*>(f.notes->OpenDocumentFile("/w/a.note"));
    EXPECT_EQ(f.workspace->currentMenuId(), kNoteKind);
    EXPECT_EQ(f.menuTitles(), QStringList { QStringLiteral("N&otiz") });
    EXPECT_TRUE(stamp->isEnabled());
    stamp->trigger();
    EXPECT_EQ(note->stamps, 1);

    f.plain->OpenDocumentFile("/w/b.txt");
    EXPECT_EQ(f.workspace->currentMenuId(), Workspace::kMainMenu);
    EXPECT_FALSE(stamp->isEnabled());
    EXPECT_FALSE(f.workspace->router().execute(kNoteCommand));

    f.window.activateWindow();
    QTest::keyClick(&f.window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f.newCommands, 1);
}

// Each window brought to the front made its menus anew, and the old ones
// stayed behind holding the shared actions: every change of an action's
// state went to every menu ever made, and opening a block from the
// directory grew from 4 to 22 ms and on over a session. The menus are
// made once per window kind and shown again.
TEST(Workspace, WindowsBroughtToTheFrontReuseTheirMenus)
{
    Fixture f;
    f.notes->OpenDocumentFile("/w/a.note");
    f.plain->OpenDocumentFile("/w/b.txt");
    QAction* stamp = f.workspace->router().actionFor(kNoteCommand);
    QAction* fresh = f.workspace->router().actionFor(kNew);
    const std::vector<ChildFrame*> frames = f.workspace->frames();
    ASSERT_EQ(frames.size(), 2u);
    auto switches = [&] {
        for (int i = 0; i < 40; ++i)
            frames[size_t(i % 2)]->ActivateFrame();
    };
    switches();
    const qsizetype menus = f.window.menuBar()->findChildren<QMenu*>().size();
    const qsizetype stampShown = stamp->associatedObjects().size();
    const qsizetype newShown = fresh->associatedObjects().size();
    switches();
    EXPECT_EQ(f.window.menuBar()->findChildren<QMenu*>().size(), menus);
    EXPECT_EQ(stamp->associatedObjects().size(), stampShown);
    EXPECT_EQ(fresh->associatedObjects().size(), newShown);
    // Still the menus of the window in front, with their texts.
    frames[0]->ActivateFrame();
    EXPECT_EQ(f.menuTitles(), QStringList { QStringLiteral("N&otiz") });
    frames[1]->ActivateFrame();
    EXPECT_EQ(f.menuTitles(), QStringList { QStringLiteral("&Datei") });
    EXPECT_EQ(fresh->text(), QStringLiteral("&Neu"));
}

// A language change reads the menus again: the same commands under the
// other language's texts; a run of numbered entries is filled when its
// menu opens.
TEST(Workspace, MenusFollowTheLanguageAndNumberedRuns)
{
    Fixture f;
    std::vector<std::string> recent = { "&1 /w/a.note", "&2 /w/b.note" };
    f.workspace->setNumberedItems(16201, 10, [&] { return recent; });
    f.workspace->rebuildMenus();
    QMenu* file = f.window.menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* a : file->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList { "&Neu", "&1 /w/a.note", "&2 /w/b.note" }));

    recent.clear();
    emit file->aboutToShow();
    texts.clear();
    for (QAction* a : file->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList { "&Neu", "Zuletzt" }));

    f.current.reset();
    f.current = std::make_unique<ScopedResourcePack>(&f.english);
    f.workspace->rebuildMenus();
    EXPECT_EQ(f.menuTitles(), QStringList { QStringLiteral("&File") });
    f.window.activateWindow();
    QTest::keyClick(&f.window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f.newCommands, 1);
}

// Closing a window by its close button used to crash the program: the
// window waits in the event queue to be deleted after its document is
// gone, and the idle pass of the command states still asked its view's
// rules, which read the gone document. A closed window is no target from
// the moment its close is accepted: the menus are the main frame's until
// the window that stays becomes active.
TEST(Workspace, ClosedWindowWaitingToBeDeletedIsAskedNothing)
{
    Fixture f;
    Document* a = f.notes->OpenDocumentFile("/w/a.note");
    f.notes->OpenDocumentFile("/w/b.note");
    ChildFrame* closing = f.workspace->activeFrame();
    ASSERT_NE(closing, nullptr);
    QPointer<ChildFrame> gone(closing);
    ASSERT_TRUE(tarlon::test::clickCloseButton(closing));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isClosing());
    EXPECT_EQ(f.notes->documentCount(), 1u);
    // The idle pass runs while the window waits to be deleted.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(f.workspace->activeFrame(), nullptr);
    EXPECT_EQ(f.workspace->currentMenuId(), Workspace::kMainMenu);
    EXPECT_FALSE(f.workspace->router().action(kNoteCommand)->isEnabled());
    EXPECT_EQ(f.workspace->frames().size(), 1u);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(gone);
    EXPECT_EQ(f.workspace->activeDocument(), a);
    EXPECT_EQ(f.workspace->currentMenuId(), kNoteKind);
    EXPECT_TRUE(f.workspace->router().action(kNoteCommand)->isEnabled());
}
