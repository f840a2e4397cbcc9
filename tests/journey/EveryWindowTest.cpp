// Every kind of window of the program, opened, used and closed by a
// scripted person, many times in a random order: Tarlon as "./tarlon.sh run"
// starts it, with the demo and the emulated PLC; each step opens a kind of
// window by its route, chooses a random enabled entry of the active
// window's menus through the menu bar, presses a function key, clicks a
// row, brings another window to the front or closes one by its close
// button. The modal windows that come up are answered by a seeded choice of
// a person's answers (Esc, Cancel, OK, Yes, No; a file dialog cancelled or
// given a file of the sandbox). The run must not crash, hang or tell of an
// internal fault.
//
// The seed is printed; TARLON_WINDOWS_SEED repeats a run, TARLON_WINDOWS_STEPS
// makes it longer (a soak) than the bounded run of the suite.

#include "JourneySupport.h"

#include "framework/Texts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QPageSetupDialog>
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
    { "block directory", { 16201 } }, // File, the newest recent program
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
        if (++m_tries[&modal] > 40) {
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
        // A print dialog is always cancelled: its OK would print on a real
        // printer.
        if (qobject_cast<QAbstractPrintDialog*>(&modal) || qobject_cast<QPageSetupDialog*>(&modal))
            return escape(modal);
        if (auto* files = qobject_cast<QFileDialog*>(&modal))
            return answerFiles(*files);
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            if (buttons.isEmpty() || pick(5) == 0)
                return escape(modal);
            return test::clickButton(buttons[pick(int(buttons.size()))]) || escape(modal);
        }
        // A dialog: Esc, Cancel or OK (their control ids 2 and 1), by the
        // seeded choice; Esc when the chosen button is not there. A dialog
        // that stays (its input refused) is answered again.
        const int choice = m_tries[&modal] > 3 ? 1 : pick(3);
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

    // Finds the menu-bar route to an entry by its command: the texts of the
    // menus down to it.
    static bool routeTo(QMenu& menu, int command, QStringList& path)
    {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            path << test::shownText(a->text());
            if (a->menu() ? routeTo(*a->menu(), command, path) : a->objectName() == QString::number(command))
                return true;
            path.removeLast();
        }
        return false;
    }
    QStringList routeTo(int command)
    {
        QStringList path;
        for (QAction* top : m_j.app->mainFrame()->menuBar()->actions()) {
            if (!top->menu())
                continue;
            path = { test::shownText(top->text()) };
            if (routeTo(*top->menu(), command, path))
                return path;
        }
        return {};
    }

    // The program's directory window, brought to the front by a click on
    // its title; false when it is not open.
    bool frontDirectory(bool emulated)
    {
        CS5Doc* doc = m_j.program(emulated);
        QMdiSubWindow* window = Journey::windowOf(doc ? m_j.directoryOf(*doc) : nullptr);
        if (!window)
            return false;
        if (m_j.workspace().activeFrame() != window)
            test::Person::clickTitle(*window);
        return m_j.workspace().activeFrame() == window;
    }

    // Opens a kind of window by its route; false when there is none from
    // here.
    bool open(const Kind& kind)
    {
        note(std::string("opens the ") + kind.name);
        const std::string name = kind.name;
        if (name == "emulated PLC's directory") {
            m_next = [](QWidget& modal) {
                return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("15452")));
            };
            test::Person person(*m_j.app->mainFrame());
            return person.clickToolButton(*m_j.app->mainFrame()->toolBar(), q(m_j.words.openTip));
        }
        if (name == "block directory" && m_j.demo()) {
            // Closed first (its close button), to be opened again from the
            // recent programs.
            QMdiSubWindow* window = Journey::windowOf(m_j.directoryOf(*m_j.demo()));
            if (!window || !test::Person::clickCloseButton(*window))
                return false;
            test::waitUntil([] { return false; }, 20);
        }
        if (name == "statement-list editor") {
            const bool emulated = pick(3) == 0;
            if (!frontDirectory(emulated))
                return false;
            auto* view = dynamic_cast<directory::DirectoryView*>(m_j.workspace().activeView());
            if (!view || view->model().rowCount() == 0)
                return false;
            const int row = pick(view->model().rowCount());
            test::Person::clickCell(view->table(), view->model().index(row, 1));
            QTest::keyClick(&view->table(), Qt::Key_Return);
            QCoreApplication::processEvents();
            return true;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (int command : kind.entries) {
                const QStringList path = routeTo(command);
                if (path.isEmpty())
                    continue;
                // A file the entry asks for: the demo program.
                m_next = [this](QWidget& modal) {
                    auto* files = qobject_cast<QFileDialog*>(&modal);
                    return files ? giveFile(*files, m_j.demoPath().string()) : answer(modal);
                };
                test::Person person(*m_j.app->mainFrame());
                const bool chosen = person.choose(path);
                m_next = {};
                if (chosen)
                    return true;
            }
            // From the program's directory, which has the block commands.
            if (!frontDirectory(false))
                break;
        }
        note("  no route from here");
        return false;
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
    std::map<QWidget*, int> m_tries;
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

    // Each kind once, in a random order, then random steps.
    std::vector<const Kind*> order;
    for (const Kind& kind : kKinds)
        order.push_back(&kind);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    std::set<std::string> opened;
    int restarts = 0;
    for (int step = 0; step < int(order.size()) + steps; ++step) {
        dog.beat(step, person.log.empty() ? "" : person.log.back().c_str());
        person.newStep();
        std::printf("step %d\n", step);
        // A kind counts as opened when its route brought up a new window
        // (the footer editor is a dialog).
        auto open = [&](const Kind& kind) {
            const std::vector<framework::ChildFrame*> before = j.workspace().frames();
            person.modalsOfStep = 0;
            if (!person.open(kind))
                return;
            test::waitUntil([] { return false; }, 20);
            bool added = person.modalsOfStep > 0 && std::string(kind.name) == "footer editor";
            if (j.app->mainFrame())
                for (framework::ChildFrame* frame : j.workspace().frames())
                    added = added || std::find(before.begin(), before.end(), frame) == before.end();
            if (added)
                opened.insert(kind.name);
        };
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
        if (!j.app->mainFrame() || !j.app->mainFrame()->isVisible()) {
            // An entry that ends the program to start another one (the
            // hardware configuration, the EPROM programmer): started again.
            person.note("the program ended; started again");
            j.stop();
            ASSERT_LT(++restarts, 1 + steps / 4) << "seed " << seed;
            ASSERT_TRUE(j.start()) << j.failure;
        }
        person.looksAtTheWindows();
        ASSERT_TRUE(person.faults.empty()) << "seed " << seed << ": " << person.faults.front();
    }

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
    // The kinds this run's routes did not reach (a route can be missing
    // from the window that was in front, or the answers closed it).
    for (const Kind& kind : kKinds)
        if (!opened.count(kind.name))
            std::printf("not opened in this run: the %s\n", kind.name);
}
