// Every kind of window of the program, opened, used and closed by a
// scripted person, many times in a random order: Tarlon as "./tarlon.sh run"
// starts it, with the demo and the emulated PLC; each step opens a kind of
// window by its route, chooses a random enabled entry of the active
// window's menus through the menu bar, presses a function key, clicks a
// row, brings another window to the front or closes one by its close
// button. The modal windows that come up are answered by a seeded choice of
// a person's answers (Esc, Cancel, OK, Yes, No; a file dialog cancelled or
// given a file of the sandbox). Then each kind is opened once more, every
// entry its menus show enabled is chosen through the menu bar (the window
// opened again when an entry closed it) and the window is closed by its
// close button. The run fails when a kind was not opened, an enabled entry
// could not be chosen, a window stayed after its close button, or the
// program crashed, hung or told of an internal fault.
//
// The seed is printed; TARLON_WINDOWS_SEED repeats a run, TARLON_WINDOWS_STEPS
// makes it longer (a soak) than the bounded run of the suite.

#include "JourneySupport.h"

#include "framework/Texts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <utility>

using namespace tarlon;
using namespace tarlon::journey;

namespace {

// Entries the scripted person leaves alone, and why.
struct Skipped
{
    int command;
    const char* why;
};
const Skipped kSkipped[] = {
    { 57665, "Exit ends the program the run is walking through" },
    { 57666, "the help index opens the desktop's help viewer" },
    { 57667, "the help opens the desktop's help viewer" },
    { 57668, "the help opens the desktop's help viewer" },
    { 57669, "the help opens the desktop's help viewer" },
    { 57670, "the help opens the desktop's help viewer" },
};
const char* skipReason(const QAction& entry)
{
    bool number = false;
    const int command = entry.objectName().toInt(&number);
    for (const Skipped& s : kSkipped)
        if (number && s.command == command)
            return s.why;
    return nullptr;
}

// The kinds of window a person opens, by the command of the entry that
// opens them (the first one the active window's menus have); the editor
// opens from a directory row instead, the emulated PLC's directory from the
// tool bar's Open button.
struct Kind
{
    const char* name;
    std::vector<int> entries;
};
const std::vector<Kind> kKinds = {
    // File, its recent entry, or File, Open from, Program file.
    { "block directory", {} },
    { "statement-list editor", {} },
    { "emulated PLC's directory", {} },
    { "status table", { 15013 } },
    { "data logger", { 15015 } },
    { "cross-reference", { 15031 } },
    { "comparison", { 15490 } }, // Block, Compare with, Program file
    { "symbol editor", { 15193 } },
    { "footer editor", { 15171 } },
};

// Stops the run with its seed when no step ends for a long while.
class Watchdog
{
public:
    Watchdog(uint32_t seed, std::chrono::seconds patience)
        : m_seed(seed)
        , m_thread([this, patience] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (std::chrono::steady_clock::now() - std::chrono::steady_clock::time_point(
                        std::chrono::steady_clock::duration(m_beat.load())) > patience) {
                    std::fprintf(stderr, "\nHANG: no step ended for %lld s; seed %u, step %d: %s\n",
                        static_cast<long long>(patience.count()), m_seed, m_step.load(), m_what);
                    std::fflush(stderr);
                    std::abort();
                }
            }
        })
    {
        beat(0, "the start");
    }
    ~Watchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    void beat(int step, const char* what)
    {
        m_step = step;
        std::snprintf(m_what, sizeof m_what, "%s", what);
        m_beat = std::chrono::steady_clock::now().time_since_epoch().count();
    }

private:
    uint32_t m_seed;
    std::atomic<bool> m_stop { false };
    std::atomic<std::chrono::steady_clock::rep> m_beat { 0 };
    std::atomic<int> m_step { 0 };
    char m_what[200] = {};
    std::thread m_thread;
};

// The comparison's result windows shown now (modeless windows of their
// own beside the main window).
std::vector<QDialog*> comparisonWindows()
{
    std::vector<QDialog*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == QStringLiteral("compareResult"))
            shown.push_back(d);
    return shown;
}

uint32_t envNumber(const char* name, uint32_t otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? uint32_t(std::strtoul(text, nullptr, 10)) : otherwise;
}

class ScriptedPerson
{
public:
    ScriptedPerson(Journey& j, uint32_t seed)
        : m_j(j)
        , m_seed(seed)
        , m_rng(seed)
    {
        m_internalFault = framework::toQString(framework::loadString(21323));
    }

    void newStep() { m_tries.clear(); }

    int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // ---- the answers to modal windows ----
    bool answer(QWidget& modal)
    {
        const QString text = test::modalText(modal);
        // Counted for this window (another one may come up where an
        // earlier one was).
        Tries& tries = m_tries[&modal];
        if (tries.window != &modal) {
            tries.window = &modal;
            tries.count = 0;
        }
        if (++tries.count > 40) {
            // Esc, Cancel and OK did not end it: a person is stuck too.
            std::fprintf(stderr, "\nSTUCK: the window \"%s\" stays after Esc, Cancel and OK; seed %u, after %s\n",
                text.toUtf8().constData(), m_seed, m_last.c_str());
            std::fflush(stderr);
            std::abort();
        }
        m_seen.push_back(text);
        ++modalsOfStep;
        if (!m_internalFault.isEmpty() && text.contains(m_internalFault))
            faults.push_back(text.toStdString() + " (after " + m_last + ")");
        note("  answers \"" + text.left(80).toStdString() + "\"");
        if (m_next) {
            // The answer the step itself has in mind for its window.
            const test::DialogClicker::Answer next = std::exchange(m_next, {});
            return next(modal);
        }
        return respond(modal);
    }
    // The seeded choice of an answer.
    bool respond(QWidget& modal)
    {
        // A print dialog is always cancelled: its OK would print on a real
        // printer.
        if (qobject_cast<QAbstractPrintDialog*>(&modal) || qobject_cast<QPageSetupDialog*>(&modal))
            return escape(modal);
        if (auto* files = qobject_cast<QFileDialog*>(&modal))
            return answerFiles(*files);
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            if (agreeing && box->defaultButton())
                return test::clickButton(box->defaultButton()) || escape(modal);
            if (buttons.isEmpty() || pick(5) == 0)
                return escape(modal);
            return test::clickButton(buttons[pick(int(buttons.size()))]) || escape(modal);
        }
        // A dialog: Esc, Cancel or OK (their control ids 2 and 1), by the
        // seeded choice; Esc when the chosen button is not there. A dialog
        // that stays (its input refused) is answered again.
        const int choice = m_tries[&modal].count > 3 ? 1 : agreeing ? 2 : pick(3);
        if (choice > 0) {
            const bool cancel = choice == 1;
            auto* button = modal.findChild<QAbstractButton*>(QString::number(cancel ? 2 : 1));
            if (!button)
                for (QDialogButtonBox* box : modal.findChildren<QDialogButtonBox*>())
                    if (QAbstractButton* b = box->button(cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok))
                        button = b;
            if (test::clickButton(button))
                return !modal.isVisible();
        }
        return escape(modal);
    }
    bool escape(QWidget& modal)
    {
        QTest::keyClick(&modal, Qt::Key_Escape);
        QCoreApplication::processEvents();
        return !modal.isVisible();
    }
    // A file dialog: cancelled, or given a file of the sandbox (one of the
    // program folder's files to open; a new name there to save).
    bool answerFiles(QFileDialog& dialog)
    {
        if (pick(3) == 0)
            return escape(dialog);
        QString file;
        if (dialog.acceptMode() == QFileDialog::AcceptSave) {
            file = QString::fromStdString((m_j.programs() / ("saved" + std::to_string(m_saved++))).string());
            if (!dialog.defaultSuffix().isEmpty())
                file += QStringLiteral(".") + dialog.defaultSuffix();
        } else {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(m_j.programs()))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            if (files.empty())
                return escape(dialog);
            file = QString::fromStdString(files[size_t(pick(int(files.size())))].string());
        }
        return giveFile(dialog, file.toStdString());
    }
    // The file's path typed into the name field of a file dialog, Enter.
    bool giveFile(QFileDialog& dialog, const std::string& file)
    {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return escape(dialog);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(file));
        QTest::keyClick(name, Qt::Key_Return);
        QCoreApplication::processEvents();
        return !dialog.isVisible() || escape(dialog);
    }

    // ---- the steps ----

    // The program's directory window, brought to the front (its title
    // clicked, the windows cascaded first when it is hidden behind a
    // maximized one); false when it is not open.
    bool frontDirectory(bool emulated)
    {
        CS5Doc* doc = m_j.program(emulated);
        directory::DirectoryView* view = doc ? m_j.directoryOf(*doc) : nullptr;
        return view && m_j.front(view);
    }
    // A click on a row of the active directory: its block is the one the
    // block commands work on.
    directory::DirectoryView* clickBlockRow()
    {
        auto* view = dynamic_cast<directory::DirectoryView*>(m_j.workspace().activeView());
        static const QStringList kCode = { QStringLiteral("OB"), QStringLiteral("PB"), QStringLiteral("FB"),
            QStringLiteral("SB"), QStringLiteral("FX") };
        auto codeShown = [&] {
            for (int k = 0; view && k < view->model().rowCount(); ++k)
                if (kCode.contains(view->model().data(view->model().index(k, 1)).toString().left(2)))
                    return true;
            return false;
        };
        // The View menu's entries of the program and organisation blocks
        // turned on, when the window is to open for sure and an entry
        // chosen before left only other kinds shown (each entry turns its
        // kind on or off).
        for (int command : { 15134, 15133 }) {
            if (!agreeing || codeShown())
                break;
            test::Person person(*m_j.app->mainFrame());
            note("chooses the View entry " + std::to_string(command));
            person.chooseCommand(command);
            if (!codeShown())
                person.chooseCommand(command);
        }
        if (!view || view->model().rowCount() == 0)
            return nullptr;
        int row = pick(view->model().rowCount());
        // A block of code, when the window is to open for sure (the entries
        // chosen before may have changed the program).
        for (int k = 0; agreeing && k < view->model().rowCount(); ++k)
            if (kCode.contains(view->model().data(view->model().index(k, 1)).toString().left(2)))
                row = k;
        note("clicks the row of " + view->model().data(view->model().index(row, 1)).toString().toStdString());
        test::Person::clickCell(view->table(), view->model().index(row, 1));
        return view;
    }
    // Chooses the entry of a command through the menu bar, a file dialog it
    // opens given the demo program.
    bool chooseWithTheDemo(int command)
    {
        const QStringList path = test::routeTo(*m_j.app->mainFrame()->menuBar(), command);
        if (path.isEmpty())
            return false;
        note("chooses " + path.join(QStringLiteral(", ")).toStdString());
        m_next = [this](QWidget& modal) {
            auto* files = qobject_cast<QFileDialog*>(&modal);
            return files ? giveFile(*files, m_j.demoPath().string()) : respond(modal);
        };
        const bool chosen = test::Person(*m_j.app->mainFrame()).choose(path);
        m_next = {};
        return chosen;
    }

    // Opens a kind of window by its route; false when there is none from
    // here.
    bool open(const Kind& kind)
    {
        note(std::string("opens the ") + kind.name);
        const std::string name = kind.name;
        test::Person person(*m_j.app->mainFrame());
        if (name == "emulated PLC's directory") {
            m_next = [](QWidget& modal) {
                return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("15452")));
            };
            const bool clicked = person.clickToolButton(*m_j.app->mainFrame()->toolBar(), q(m_j.words.openTip));
            m_next = {};
            return clicked;
        }
        if (name == "block directory") {
            // Closed first (its close button), to be opened again from the
            // recent programs of the File menu (the entry that shows its
            // name), or through File, Open from, Program file.
            if (m_j.demo() && (!frontDirectory(false) || !m_j.closeWindow(m_j.directoryOf(*m_j.demo()))))
                return false;
            if (QMenu* file = person.openMenu(test::shownText(m_j.app->mainFrame()->menuBar()->actions().value(0)->text()))) {
                for (QAction* entry : file->actions())
                    if (!entry->menu() && entry->isEnabled() && test::shownText(entry->text()).endsWith(QStringLiteral("DEMOST.S5D"), Qt::CaseInsensitive)) {
                        note("chooses File, " + test::shownText(entry->text()).toStdString());
                        test::Person::clickEntry(*file, *entry);
                        return true;
                    }
                test::Person::closeMenus();
            }
            return chooseWithTheDemo(15470);
        }
        if (name == "statement-list editor") {
            // From the emulated PLC's directory now and then (the demo's
            // when the window is to open for sure).
            if (!frontDirectory(!agreeing && pick(3) == 0))
                return false;
            directory::DirectoryView* view = clickBlockRow();
            if (!view)
                return false;
            QTest::keyClick(&view->table(), Qt::Key_Return);
            QCoreApplication::processEvents();
            return true;
        }
        if (name == "comparison") {
            // The blocks of a row compared with the demo file.
            if (!frontDirectory(false) || !clickBlockRow())
                return false;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (int command : kind.entries)
                if (chooseWithTheDemo(command))
                    return true;
            // From the program's directory, which has the block commands.
            if (!frontDirectory(false))
                break;
        }
        note("  no route from here");
        return false;
    }

    // The enabled entries of the menus the menu bar shows now, as a person
    // reads them: each menu opened by a click on its title, each submenu by
    // a click on its entry; the routes of the entries left alone are not
    // given.
    std::vector<QStringList> readMenus()
    {
        std::vector<QStringList> routes;
        test::Person person(*m_j.app->mainFrame());
        for (QAction* top : m_j.app->mainFrame()->menuBar()->actions()) {
            if (!top->menu() || !top->isVisible())
                continue;
            const QString title = test::shownText(top->text());
            if (QMenu* menu = person.openMenu(title))
                readMenu(*menu, { title }, routes, 0);
            test::Person::closeMenus();
        }
        return routes;
    }
    static void readMenu(QMenu& menu, const QStringList& path, std::vector<QStringList>& routes, int depth)
    {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || skipReason(*a))
                continue;
            QStringList route = path;
            route << test::shownText(a->text());
            if (!a->menu()) {
                routes.push_back(route);
                continue;
            }
            if (depth >= 3)
                continue;
            if (QMenu* sub = test::Person::clickEntry(menu, *a)) {
                readMenu(*sub, route, routes, depth + 1);
                QTest::keyClick(sub, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
        }
    }
    // An entry chosen through the menu bar by its route; false when the
    // menus do not show it enabled now.
    bool choose(const QStringList& route)
    {
        note("chooses " + route.join(QStringLiteral(", ")).toStdString());
        test::Person person(*m_j.app->mainFrame());
        return person.choose(route);
    }

    // A random enabled entry of the active window's menus, chosen through
    // the menu bar.
    void randomEntry()
    {
        QMenuBar* bar = m_j.app->mainFrame()->menuBar();
        std::vector<QAction*> tops;
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible())
                tops.push_back(a);
        if (tops.empty())
            return;
        test::Person person(*m_j.app->mainFrame());
        QString route = test::shownText(tops[size_t(pick(int(tops.size())))]->text());
        QMenu* menu = person.openMenu(route);
        for (int depth = 0; menu && depth < 4; ++depth) {
            std::vector<QAction*> entries;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !skipReason(*a))
                    entries.push_back(a);
            if (entries.empty())
                break;
            QAction* entry = entries[size_t(pick(int(entries.size())))];
            route += QStringLiteral(", ") + test::shownText(entry->text());
            if (!entry->menu()) {
                note("chooses " + route.toStdString());
                test::Person::clickEntry(*menu, *entry);
                return;
            }
            menu = test::Person::clickEntry(*menu, *entry);
        }
        note("finds nothing to choose in " + route.toStdString());
        test::Person::closeMenus();
    }

    // One of the windows a person sees, by chance; null when none is open.
    framework::ChildFrame* randomWindow()
    {
        std::vector<framework::ChildFrame*> frames = m_j.workspace().frames();
        std::erase_if(frames, [](framework::ChildFrame* f) { return !f->isVisible(); });
        return frames.empty() ? nullptr : frames[size_t(pick(int(frames.size())))];
    }
    void closeRandomWindow()
    {
        framework::ChildFrame* frame = randomWindow();
        if (!frame)
            return;
        note("closes " + frame->windowTitle().toStdString() + " by its close button");
        // A window that fills the area shows its buttons only while active.
        if (frame->isMaximized() && m_j.workspace().activeFrame() != frame)
            return;
        test::Person::clickCloseButton(*frame);
    }
    // The windows other than those kept, closed by their close buttons
    // (each brought to the front first); a window whose question to save
    // was answered with Cancel stays.
    void closeOtherWindow(const std::vector<QMdiSubWindow*>& kept)
    {
        for (int k = 0; k < 20; ++k) {
            QPointer<framework::ChildFrame> other;
            for (framework::ChildFrame* frame : m_j.workspace().frames())
                if (frame->isVisible() && std::find(kept.begin(), kept.end(), frame) == kept.end() && !m_stayed.count(frame))
                    other = frame;
            if (!other)
                break;
            note("closes " + other->windowTitle().toStdString() + " by its close button");
            if (!m_j.front(other.data()) || !test::Person::clickCloseButton(*other))
                break;
            test::waitUntil([&] { return other.isNull() || !other->isVisible(); }, 200);
            if (other && other->isVisible()) {
                note(std::string("  it stays (") + (other->isMaximized() ? "maximized, " : "")
                    + (m_j.workspace().activeFrame() == other ? "active" : "not active")
                    + (QApplication::activeModalWidget() ? ", behind the modal " + test::modalText(*QApplication::activeModalWidget()).toStdString() : std::string())
                    + (QApplication::activePopupWidget() ? ", a menu open" : "")
                    + (QWidget::mouseGrabber() ? std::string(", the mouse grabbed by ") + QWidget::mouseGrabber()->metaObject()->className() : std::string())
                    + ", state " + std::to_string(int(other->windowState())) + ", app-active " + (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") + ")");
                m_stayed.insert(other.data());
            }
        }
        m_stayed.clear();
    }
    void frontRandomWindow()
    {
        if (framework::ChildFrame* frame = randomWindow()) {
            note("clicks the title of " + frame->windowTitle().toStdString());
            test::Person::clickTitle(*frame);
        }
    }

    // F2 to F12 on the widget with the focus (F1 opens the desktop's help
    // viewer).
    void functionKey()
    {
        const int key = 1 + pick(11);
        note("presses F" + std::to_string(key + 1));
        test::Person(*m_j.app->mainFrame()).press(Qt::Key(Qt::Key_F1 + key));
    }

    // What is open now, by the kind of window.
    void looksAtTheWindows()
    {
        for (framework::ChildFrame* frame : m_j.workspace().frames()) {
            framework::View* view = frame->view();
            std::string kind = view ? view->metaObject()->className() : "?";
            kind += " " + std::to_string(frame->docTemplate() ? frame->docTemplate()->resourceId() : 0);
            if (auto* dir = dynamic_cast<directory::DirectoryView*>(view))
                kind += dir->program().program().IsSimulator() ? " emulated PLC" : "";
            seenKinds.insert(kind);
        }
        for (const QString& text : m_seen)
            seenModals.insert(text.section(QLatin1Char('|'), 0, 0).trimmed().toStdString());
        m_seen.clear();
    }

    void note(const std::string& what)
    {
        m_last = what;
        log.push_back(what);
        std::printf("  %s\n", what.c_str());
        std::fflush(stdout);
    }

    std::vector<std::string> log;
    std::vector<std::string> faults;
    // While set, the person goes on where a window asks: OK, the default
    // button of a message.
    bool agreeing = false;
    int modalsOfStep = 0;
    std::set<std::string> seenKinds;
    std::set<std::string> seenModals;

private:
    Journey& m_j;
    uint32_t m_seed;
    std::mt19937 m_rng;
    QString m_internalFault;
    test::DialogClicker::Answer m_next;
    std::vector<QString> m_seen;
    struct Tries
    {
        QPointer<QWidget> window;
        int count = 0;
    };
    std::map<QWidget*, Tries> m_tries;
    std::set<QWidget*> m_stayed;
    std::string m_last;
    int m_saved = 0;
};

} // namespace

TEST(EveryWindow, OpensUsesAndClosesEachKindInRandomOrderWithoutAFault)
{
    const uint32_t seed = envNumber("TARLON_WINDOWS_SEED", uint32_t(std::random_device {}()));
    const int steps = int(envNumber("TARLON_WINDOWS_STEPS", 80));
    std::printf("seed %u (TARLON_WINDOWS_SEED=%u repeats this run), %d steps\n", seed, seed, steps);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    Watchdog dog(seed, std::chrono::seconds(60));

    Journey j(int(seed % 3));
    ScriptedPerson person(j, seed);
    j.everyModal = [&](QWidget& modal) { return person.answer(modal); };
    ASSERT_TRUE(j.start()) << j.failure;

    int restarts = 0;
    // An entry that ends the program to start another one (the hardware
    // configuration, the EPROM programmer): started again.
    auto startAgainWhenEnded = [&]() -> bool {
        if (j.app->mainFrame() && j.app->mainFrame()->isVisible())
            return true;
        person.note("the program ended; started again");
        j.stop();
        if (++restarts > 10 + steps / 4)
            return false;
        return j.start();
    };
    // Opens a kind by its route; the window it brought up (null when none
    // came; the footer editor is a dialog, answered when it came).
    std::set<std::string> opened;
    auto open = [&](const Kind& kind) -> framework::ChildFrame* {
        const std::vector<framework::ChildFrame*> before = j.workspace().frames();
        const std::vector<QDialog*> comparisonsBefore = comparisonWindows();
        person.modalsOfStep = 0;
        if (!person.open(kind))
            return nullptr;
        test::waitUntil([] { return false; }, 20);
        if (!startAgainWhenEnded())
            return nullptr;
        if (person.modalsOfStep > 0 && std::string(kind.name) == "footer editor")
            opened.insert(kind.name);
        if (comparisonWindows().size() > comparisonsBefore.size())
            opened.insert("comparison");
        for (framework::ChildFrame* frame : j.workspace().frames())
            if (std::find(before.begin(), before.end(), frame) == before.end() && frame->isVisible()) {
                opened.insert(kind.name);
                return frame;
            }
        return nullptr;
    };

    // Each kind once, in a random order, then random steps.
    std::vector<const Kind*> order;
    for (const Kind& kind : kKinds)
        order.push_back(&kind);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    for (int step = 0; step < int(order.size()) + steps; ++step) {
        dog.beat(step, person.log.empty() ? "" : person.log.back().c_str());
        person.newStep();
        std::printf("step %d\n", step);
        if (step < int(order.size())) {
            open(*order[size_t(step)]);
        } else {
            switch (person.pick(10)) {
            case 0:
            case 1:
                open(kKinds[size_t(person.pick(int(kKinds.size())))]);
                break;
            case 2:
            case 3:
            case 4:
            case 5:
                person.randomEntry();
                break;
            case 6:
            case 7:
                person.closeRandomWindow();
                break;
            case 8:
                person.frontRandomWindow();
                break;
            default:
                person.functionKey();
                break;
            }
        }
        test::waitUntil([] { return false; }, 20);
        ASSERT_TRUE(startAgainWhenEnded()) << "seed " << seed << ": " << j.failure;
        person.looksAtTheWindows();
        ASSERT_TRUE(person.faults.empty()) << "seed " << seed << ": " << person.faults.front();
    }

    // Then each kind in turn, from a screen with the demo's directory alone
    // (the other kinds open from it): opened, every entry its menus show
    // enabled chosen once through the menu bar, and closed by its close
    // button. An entry that closed the window (or ended the program) is
    // followed by the window opened afresh; an entry the menus no longer
    // show enabled (an earlier entry changed the state) is tried again in a
    // window opened afresh, and fails the run when it cannot be chosen there
    // either.
    std::map<std::string, std::vector<std::string>> untaken;
    int entriesTaken = 0;
    int reopened = 0;
    const Kind& demoDirectory = kKinds.front();
    // A window opened afresh: the person goes on where its route asks. The
    // emulated PLC's directory opens from the tool bar alone (with the demo
    // open it is refused while an entry made the demo the PLC's reference
    // program).
    auto freshWindow = [&](const Kind& kind) -> framework::ChildFrame* {
        dog.beat(-1, (std::string("opening the ") + kind.name).c_str());
        person.newStep();
        for (int k = 0; k < 40 && !j.workspace().frames().empty(); ++k)
            person.closeOtherWindow({});
        person.agreeing = true;
        if (&kind != &demoDirectory && std::string(kind.name) != "emulated PLC's directory")
            open(demoDirectory);
        framework::ChildFrame* frame = open(kind);
        person.agreeing = false;
        return frame;
    };
    // The comparison's result shows in a window of its own, without menus:
    // each of its buttons clicked (what they open answered), then its Close
    // button.
    auto useComparison = [&] {
        std::vector<QDialog*> shown = comparisonWindows();
        ASSERT_FALSE(shown.empty()) << "seed " << seed << ": the comparison showed no result";
        for (QDialog* window : shown) {
            QPointer<QDialog> result = window;
            const QList<QAbstractButton*> buttons = result->findChildren<QAbstractButton*>();
            QPushButton* close = result->findChild<QPushButton*>(QStringLiteral("2"));
            ASSERT_TRUE(close) << "the comparison shows no Close button";
            for (QAbstractButton* button : buttons)
                if (result && button != close && button->isEnabled()) {
                    person.note("clicks " + test::shownText(button->text()).toStdString() + " in the comparison");
                    test::clickButton(button);
                    ++entriesTaken;
                    test::waitUntil([] { return false; }, 20);
                }
            ASSERT_TRUE(result) << "seed " << seed << ": the comparison went before its Close button";
            person.note("clicks Close in the comparison");
            test::clickButton(close);
            test::waitUntil([&] { return result.isNull() || !result->isVisible(); });
            EXPECT_TRUE(result.isNull() || !result->isVisible()) << "seed " << seed << ": the comparison stayed after Close";
        }
    };
    // The demo's directory window (the windows of its program close with
    // it).
    auto demoWindow = [&] { return Journey::windowOf(j.demo() ? j.directoryOf(*j.demo()) : nullptr); };
    std::shuffle(order.begin(), order.end(), std::mt19937(seed + 1));
    for (const Kind* kind : order) {
        opened.erase(kind->name);
        QPointer<framework::ChildFrame> frame = freshWindow(*kind);
        if (!frame) {
            // The footer editor is a dialog, answered as it came; the
            // comparison's result a window beside the main window.
            EXPECT_TRUE(opened.count(kind->name)) << "seed " << seed << ": no route opened the " << kind->name;
            if (std::string(kind->name) == "comparison" && opened.count(kind->name))
                useComparison();
            continue;
        }
        // The entry chosen in the window of the kind, brought to the front;
        // what the entry opened besides closed again.
        auto take = [&](const QStringList& route) -> bool {
            person.newStep();
            person.closeOtherWindow({ frame.data(), demoWindow() });
            if (!frame || !j.front(frame.data()))
                return false;
            if (!person.choose(route))
                return false;
            ++entriesTaken;
            test::waitUntil([] { return false; }, 20);
            return true;
        };
        std::vector<QStringList> retry;
        const std::vector<QStringList> routes = person.readMenus();
        for (size_t n = 0; n < routes.size(); ++n) {
            dog.beat(int(n), (std::string("the entries of the ") + kind->name).c_str());
            if (!frame || !frame->isVisible()) {
                ++reopened;
                frame = freshWindow(*kind);
                ASSERT_TRUE(frame) << "seed " << seed << ": the " << kind->name << " did not open again";
            }
            if (!take(routes[n]))
                retry.push_back(routes[n]);
            ASSERT_TRUE(startAgainWhenEnded()) << "seed " << seed << ": " << j.failure;
            person.looksAtTheWindows();
            ASSERT_TRUE(person.faults.empty()) << "seed " << seed << ": " << person.faults.front();
        }
        for (const QStringList& route : retry) {
            dog.beat(-1, (std::string("once more in the ") + kind->name).c_str());
            ++reopened;
            frame = freshWindow(*kind);
            ASSERT_TRUE(frame) << "seed " << seed << ": the " << kind->name << " did not open again";
            // Shown enabled in the fresh window, it must be chosen.
            bool shown = false;
            for (const QStringList& now : person.readMenus())
                shown = shown || now == route;
            if (shown && !take(route))
                untaken[kind->name].push_back(route.join(QStringLiteral(", ")).toStdString());
            ASSERT_TRUE(startAgainWhenEnded()) << "seed " << seed << ": " << j.failure;
            ASSERT_TRUE(person.faults.empty()) << "seed " << seed << ": " << person.faults.front();
        }
        // Closed by its close button (again, when the answer to its
        // question to save was Cancel).
        for (int k = 0; k < 8 && frame && frame->isVisible(); ++k) {
            person.closeOtherWindow({ frame.data(), demoWindow() });
            ASSERT_TRUE(frame && j.front(frame.data())) << "seed " << seed << ": the " << kind->name << " went before its close button " << j.failure;
            EXPECT_TRUE(test::Person::clickCloseButton(*frame)) << kind->name << " shows no close button";
            test::waitUntil([&] { return frame.isNull() || !frame->isVisible(); });
        }
        EXPECT_TRUE(frame.isNull() || !frame->isVisible())
            << "seed " << seed << ": the " << kind->name << " stayed after its close button";
    }
    std::printf("%d entries chosen in the windows of each kind, %d windows opened afresh for them\n", entriesTaken,
        reopened);

    for (const auto& [kind, routes] : untaken)
        for (const std::string& route : routes)
            ADD_FAILURE() << "seed " << seed << ": the " << kind << " showed " << route
                          << " enabled, and it could not be chosen";

    // Every window closed by its close button, the program ended through
    // its menu.
    for (int k = 0; k < 40 && !j.workspace().frames().empty(); ++k) {
        dog.beat(-1, "closing the windows");
        person.closeRandomWindow();
        test::waitUntil([] { return false; }, 20);
    }
    EXPECT_TRUE(j.workspace().frames().empty()) << "seed " << seed << ": windows stayed open";
    std::printf("windows seen:\n");
    for (const std::string& kind : person.seenKinds)
        std::printf("  %s\n", kind.c_str());
    std::printf("modal windows seen:\n");
    for (const std::string& modal : person.seenModals)
        std::printf("  %s\n", modal.c_str());
    for (const Kind& kind : kKinds)
        EXPECT_TRUE(opened.count(kind.name)) << "seed " << seed << ": the " << kind.name << " was never opened";
    EXPECT_TRUE(person.faults.empty());
}
