#pragma once

// Small dialogs the application's services show: the question before a
// block that exists is replaced in the PLC (three answers and Cancel), the
// S7 CPU password, and the choice of one S7 program of a STEP 7 project.
// Each ends with its button id; tests answer through the message-box
// answerer or by clicking the button whose object name is its id.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tarlon::shell {

class CTransferAskDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 104;
    static constexpr int kCancel = 2;
    static constexpr int kYesToAll = 15017;
    static constexpr int kYes = 15069;
    static constexpr int kSkip = 15088;
    static constexpr uint32_t kQuestion = 1126; // the sentence around the block's name

    explicit CTransferAskDlg(QWidget* parent = nullptr);

    std::string m_text; // the block's name, Windows-1252

    // The id of the button, 2 when closed otherwise.
    int DoModal();
    // The question as the dialog shows it.
    QString question() const;

private:
    QLabel* m_message;
};

class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 187;
    static constexpr int kField = 1000;
    static constexpr size_t kMaxLength = 32;

    explicit CPasswordDlg(QWidget* parent = nullptr);

    std::string m_password; // after OK

    // 1 on OK, 2 on Cancel.
    int DoModal();

private:
    QLineEdit* m_field;
};

class CS7ProgramSelectDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 191;
    static constexpr int kList = 2550;
    // Where the id behind a program's path starts, in dialog units.
    static constexpr int kTabStop = 320;

    explicit CS7ProgramSelectDlg(QWidget* parent = nullptr);

    // A line per program: its path, a tab and its id in parentheses.
    std::vector<std::string> m_lines;

    // The index chosen, -1 when cancelled.
    int DoModal();

private:
    QListWidget* m_list;
};

} // namespace tarlon::shell
