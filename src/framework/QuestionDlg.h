#pragma once

// A question with four answers, ended by the id of the button chosen (26,
// 2556, 27 or 7), or 2 when it is closed otherwise. The result is the raw
// id; the caller tells the answers apart.

#include <QDialog>

#include <string>

class QLabel;

namespace tarlon::framework {

class CQuestionDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 200;
    static constexpr int kMessageControl = 2558;
    static constexpr int kButtons[4] = { 26, 2556, 27, 7 };

    explicit CQuestionDlg(QWidget* parent = nullptr);

    std::string m_text; // Windows-1252

    int DoModal();

private:
    QLabel* m_message;
};

} // namespace tarlon::framework
