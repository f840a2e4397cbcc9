#pragma once

// The single-line edit field of the dialogs: the program-wide insert or
// overwrite mode (setting "Eingabemodus", switched by the Insert key in
// any such field and shown in the status bar), umlauts typed as two
// letters unless "Verwendung von Umlauten" allows them, and Ctrl+Q, which
// runs command 15187 in the active editor. The rules are
// OverwriteEditRules; this widget forwards the keys to them.

#include <QLineEdit>

namespace tarlon::shell {

class COverwriteEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit COverwriteEdit(QWidget* parent = nullptr);

    bool insertMode() const { return m_insert; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_insert;
};

} // namespace tarlon::shell
