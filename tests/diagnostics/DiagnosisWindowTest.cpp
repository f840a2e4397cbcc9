// The online diagnosis in the program, against the emulated PLC: started
// from the statement-list editor's caret line, its operand dialog preset
// with the line's operand, the sampling dialog, and the result listing the
// flags that keep the output off.

#include "editor/EditorWindowFixture.h"

#include "blocks/AppContext.h"
#include "services/DiagnosisCommand.h"
#include "diagnostics/DiagnosisDialogs.h"
#include "framework/CommandIds.h"
#include "framework/Commands.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"
#include "shell/core/AppCommands.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tarlon::diagnostics::test {
namespace {

using namespace tarlon::editor::test;

std::filesystem::path shotPath(const char* name)
{
    return std::filesystem::temp_directory_path() / name;
}

// Answers the diagnosis dialogs as they come: the operand dialog and the
// sampling dialog with OK, the result after its lines were taken.
struct DialogAnswers
{
    DialogAnswers()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            const QString name = modal->objectName();
            if (name == QStringLiteral("diagnosisOperand")) {
                operandText = modal->findChild<QLineEdit*>(QStringLiteral("1676"))->text().toStdString();
                modal->grab().save(QString::fromStdString(shotPath("tarlon-diagnosis-operand.png").string()));
            } else if (name == QStringLiteral("diagnosisSample")) {
                modal->grab().save(QString::fromStdString(shotPath("tarlon-diagnosis-sample.png").string()));
            } else if (name == QStringLiteral("diagnosisResult")) {
                auto* list = modal->findChild<QListWidget*>(QStringLiteral("3087"));
                for (int i = 0; list && i < list->count(); ++i)
                    result.push_back(framework::fromQString(list->item(i)->text()));
                modal->grab().save(QString::fromStdString(shotPath("tarlon-diagnosis-result.png").string()));
            } else {
                return;
            }
            dialogs.push_back(name.toStdString());
            if (auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("1")))
                ok->click();
        });
        timer.start(5);
    }
    QTimer timer;
    std::vector<std::string> dialogs;
    std::string operandText;
    std::vector<std::string> result;
};

// OB 1: U M 0.0, U M 0.1, = A 4.0, BE. Neither flag is ever set, so both
// keep A 4.0 off; neither has a writer, so the trace ends at them.
TEST(DiagnosisWindow, TheEditorsCaretLineIsTracedInTheEmulatedPlc)
{
    preparedStart();
    std::vector<std::string> boxes;
    framework::ScopedMessageBoxAnswerer answerer([&](const framework::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return framework::answer::kOk;
    });
    tarlon::test::TempDir dir;
    tarlon::test::TempDir plc;
    tarlon::test::ScopedEnvironment shm("TARLON_EMULATOR_SHM", "/tarlon-test-diagnosis-" + std::to_string(::getpid()));
    tarlon::test::ScopedEnvironment image("TARLON_EMULATOR_DIR", plc.path().string());
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    writeProgram(path, { 0x80, 0x00, 0x81, 0x00, 0xD8, 0x84, 0x65, 0x00 });

    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({ "-DIAGNOSE" }), 1);
    editor::StlEditorView* view = openOb1(app, path);
    ASSERT_NE(view, nullptr);
    // The PLC of this workbench is the emulated one; OB 1 goes into it.
    shell::theSettings.interfaceType = 2;
    app.SelectDriver(0, 0);
    ASSERT_TRUE(app.SaveEditorBlockAs(view->txtDoc().GetEditorKey(), 0, shell::app_command::kSourcePlc))
        << (boxes.empty() ? std::string() : boxes.back());

    framework::CommandRouter& router = app.workspace()->router();
    view->editor().GotoLine(3);
    ASSERT_EQ(squeezed(statementOf(*view->txtDoc().GetLineAt(view->editor().caretLine()))), "= A 4.0");
    EXPECT_TRUE(router.state(kOnlineDiagnosisCommand).enabled);

    DialogAnswers answers;
    ASSERT_TRUE(router.execute(kOnlineDiagnosisCommand));
    EXPECT_EQ(answers.dialogs, (std::vector<std::string> { "diagnosisOperand", "diagnosisSample", "diagnosisResult" }));
    EXPECT_EQ(answers.operandText, "A4.0");
    std::string told;
    for (const std::string& b : boxes)
        told += b + "\n";
    ASSERT_FALSE(answers.result.empty()) << told;
    EXPECT_EQ(answers.result.front(), platform::LoadResString(25002)) << told;
    const auto has = [&](const std::string& line) {
        return std::find(answers.result.begin(), answers.result.end(), line) != answers.result.end();
    };
    EXPECT_TRUE(has("M  0.1 soll 1 sein"));
    EXPECT_TRUE(has("M  0.0 soll 1 sein"));
    EXPECT_FALSE(appContext().IsBusy());

    // With the PLC out of reach the result says so alone, and no other
    // dialog comes.
    shell::theSettings.interfaceType = 0;
    app.SelectDriver(0, 0);
    answers.dialogs.clear();
    answers.result.clear();
    ASSERT_TRUE(router.execute(kOnlineDiagnosisCommand));
    EXPECT_EQ(answers.dialogs, (std::vector<std::string> { "diagnosisResult" }));
    EXPECT_EQ(answers.result, (std::vector<std::string> { platform::LoadResString(25000) }));
    EXPECT_FALSE(appContext().IsBusy());
    app.ExitInstance();
}

} // namespace
} // namespace tarlon::diagnostics::test
