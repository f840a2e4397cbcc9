#pragma once

// The three dialogs of the online diagnosis: the operand dialog (dialog
// 231: an operand typed or picked from the symbol list), the sampling
// dialog (232: the operand's sixteen samples as bars, and the state it
// ought to have) and the result dialog (30735: the lines of the result).
// Their rules live in OperandChoiceRules; the dialogs show them. Each
// button's object name is its control id.

#include "diagnostics/DiagnosisHost.h"
#include "diagnostics/OperandChoiceRules.h"

#include <QDialog>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarlon::shell {
class TarlonAppCore;
}

namespace tarlon::diagnostics {

namespace dialog_id {
inline constexpr uint32_t kOperand = 231;
inline constexpr uint32_t kSample = 232;
inline constexpr uint32_t kResult = 30735;
} // namespace dialog_id

class CDiagOperandDlg : public QDialog
{
public:
    CDiagOperandDlg(const symbols::SymbolList* symbols, const std::string& initialText, QWidget* parent = nullptr);

    // The typed text and the display fields as they stood at OK.
    OperandChoice choice() const { return m_rules.choice(); }
    const OperandChoiceRules& rules() const { return m_rules; }

private:
    void relayout();
    void fillListBox();
    void showFields();
    void operandEdited(const QString& text);
    void operandLeft();
    void itemChosen(int row);

    OperandChoiceRules m_rules;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_toggle = nullptr;
    QLabel* m_operand = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_comment = nullptr;
    QListWidget* m_list = nullptr;
};

// The sixteen samples as bars: a white field, black bars, tall for a set
// sample; nothing for an operand that was not sampled.
class SampleBars : public QWidget
{
public:
    explicit SampleBars(const std::optional<Samples>& samples, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Samples> m_samples;
};

class CDiagSampleDlg : public QDialog
{
public:
    CDiagSampleDlg(const std::string& operand, const std::string& symbol, const std::string& comment,
        const std::optional<Samples>& samples, QWidget* parent = nullptr);

    // 0 the first button (ought to be 0), 1 the second (ought to be 1), -1
    // none.
    int choice() const;

private:
    QButtonGroup* m_choice = nullptr;
};

class CDiagResultDlg : public QDialog
{
public:
    CDiagResultDlg(const std::vector<std::string>& lines, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};

// The diagnosis in the windows of the application: its PLC document, the
// connection record and driver, the busy flag, the status bar, and the
// dialogs above.
class WindowDiagnosisHost : public DiagnosisHost
{
public:
    explicit WindowDiagnosisHost(shell::TarlonAppCore& app);

    CS5Doc* OpenPlcDocument() override;
    S7& Record() override;
    const DriverApi& Driver() override;
    bool IsS7Mode() const override;
    bool TryEnterBusy() override;
    void LeaveBusy() override;
    bool OpenConnection(S7& record) override;
    bool CloseConnection(S7& record) override;
    void ShowProgress(uint32_t textId) override;
    void EndProgress() override;
    void Pause(int milliseconds) override;
    std::optional<OperandChoice> AskOperand(CS5Doc* context, const std::string& text) override;
    std::optional<int> AskWantedState(
        const std::string& operand, const std::string& symbol, const std::string& comment) override;
    void ShowResult(const std::vector<std::string>& lines) override;

private:
    shell::TarlonAppCore& m_app;
};

// Installs the command for the windows that offer it: allowed says whether
// the program was started with "-DIAGNOSE".
void InstallDiagnosisCommand(shell::TarlonAppCore& app, std::function<bool()> allowed);

} // namespace tarlon::diagnostics
