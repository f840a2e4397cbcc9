#include "framework/Commands.h"
#include "framework/LongJob.h"
#include "support/QtTestApp.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tarlon::framework;

// The first target of the chain that knows a command decides its state and
// carries it out; a disabled command does not run.
TEST(Commands, RoutedAlongTheChain)
{
    tarlon::test::qtApp();
    bool busy = false;
    bool symbolic = true;
    std::vector<std::string> ran;
    CommandTable view;
    CommandTable frame;
    CommandTable app;
    view.add(15099, [&] { ran.push_back("view 15099"); });
    frame.add(15099, [&] { ran.push_back("frame 15099"); });
    frame.add(15003, [&] { ran.push_back("frame 15003"); }, [&] { return !busy; });
    app.add(15100, [&] { ran.push_back("app 15100"); }, {}, [&] { return symbolic; });
    app.addRule(57603, [&] { return !busy; });

    CommandRouter router;
    router.setChain([&] { return std::vector<CommandTarget*> { &view, nullptr, &frame, &app }; });
    EXPECT_TRUE(router.execute(15099));
    EXPECT_TRUE(router.execute(15003));
    busy = true;
    EXPECT_FALSE(router.state(15003).enabled);
    EXPECT_FALSE(router.execute(15003));
    EXPECT_FALSE(router.execute(57603)); // a rule without a handler
    EXPECT_FALSE(router.execute(4711)); // nobody knows it
    EXPECT_FALSE(router.state(4711).enabled); // nobody knows it: disabled
    EXPECT_EQ(router.state(15100).checked, true);
    EXPECT_FALSE(router.state(15003).checked.has_value());
    EXPECT_EQ(ran, (std::vector<std::string> { "view 15099", "frame 15003" }));

    // Actions follow the states when they are brought up to date.
    QAction save;
    QAction symbols;
    router.bind(57603, &save);
    router.bind(15100, &symbols);
    router.updateActions();
    EXPECT_FALSE(save.isEnabled());
    EXPECT_TRUE(symbols.isCheckable());
    EXPECT_TRUE(symbols.isChecked());
    busy = false;
    symbolic = false;
    router.updateActions();
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(symbols.isChecked());
    symbols.trigger();
    EXPECT_EQ(ran.back(), "app 15100");
}

// A posted command runs after what runs now, from the event queue.
TEST(Commands, PostedCommandsRunLater)
{
    tarlon::test::qtApp();
    int runs = 0;
    CommandTable table;
    table.add(15015, [&] { ++runs; });
    CommandRouter router;
    router.setChain([&] { return std::vector<CommandTarget*> { &table }; });
    router.post(15015);
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

// While a long job runs, Esc is latched instead of reaching the windows, and
// a window closed meanwhile lives until the job ends.
namespace {
// Counts the keys it is given.
struct KeyWatcher : QWidget
{
    int keys = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};
} // namespace

TEST(LongJob, LatchesEscAndDefersDeletion)
{
    tarlon::test::qtApp();
    KeyWatcher widget;
    QPointer<QObject> closed = new QObject;
    {
        LongJob job;
        EXPECT_TRUE(LongJob::isRunning());
        EXPECT_FALSE(job.escPressed());
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        job.pump();
        EXPECT_TRUE(job.escPressed());
        EXPECT_EQ(widget.keys, 1); // only the A
        {
            LongJob inner;
            EXPECT_TRUE(inner.takeEsc()); // one latch for nested jobs
            LongJob::deferDelete(closed.data());
        }
        EXPECT_FALSE(job.escPressed());
        EXPECT_FALSE(closed.isNull()); // the outer job still runs
    }
    EXPECT_TRUE(closed.isNull());
    EXPECT_FALSE(LongJob::isRunning());

    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.keys, 2); // no job: Esc reaches the window
}

// A job that pumps now and then (the driver asks for Esc on every exchange
// of a status table) leaves the program's own Esc alone: an Esc that the
// program's event loop dispatches between two pumps, or one for a dialog
// that came up while the job ran, reaches its window.
TEST(LongJob, LeavesTheEscOfOtherLoopsAndOfNewDialogs)
{
    tarlon::test::qtApp();
    KeyWatcher widget;
    LongJob job;
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.keys, 1) << "between two pumps";
    EXPECT_FALSE(job.escPressed());

    // A question of the job, answered with Esc from its own loop.
    QDialog question;
    bool rejected = false;
    QObject::connect(&question, &QDialog::rejected, [&] { rejected = true; });
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { QTest::keyClick(&question, Qt::Key_Escape); });
        QTimer::singleShot(2000, &question, &QDialog::accept);
        question.exec();
    });
    job.pump();
    EXPECT_TRUE(rejected) << "the dialog took its Esc";
    EXPECT_FALSE(job.escPressed());
}
