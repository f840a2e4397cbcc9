#pragma once

// The footer editors: the dialog of the 80-column footer and the two pages
// of the 132-column footer, each text cell a fixed-width edit whose keys
// follow FooterFields (typing overwrites, Insert and Delete stay within
// their zone, reserved zones and pasting refused with a beep); Save, Save
// as and the page switch of the footer being edited.

#include "printing/FooterFields.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <vector>

namespace tarlon::lists {

class CFooterLineEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    CFooterLineEdit(FooterFields& fields, int field, QWidget* parent);
    // The field's rows shown again.
    void refresh();
    int field() const { return m_field; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData*) const override { return false; }
    void insertFromMimeData(const QMimeData*) override { }
    void contextMenuEvent(QContextMenuEvent*) override { }

private:
    void place(int row, int column);
    void RejectKey();

    FooterFields& m_fields;
    int m_field;
};

class CFooterDlg : public QDialog
{
    Q_OBJECT
public:
    // page 0: the 80-column footer; 1 and 2: the pages of 132 columns.
    CFooterDlg(FooterFields& fields, int page, QWidget* parent = nullptr);
    // The dialog's result: a command id (a page switch) or 0 (closed).
    int run();
    CFooterLineEdit* edit(int control) const;
    void Save();
    void SaveAs();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateCaption();

    FooterFields& m_fields;
    int m_page;
    std::vector<CFooterLineEdit*> m_edits;
};

// The width question before a new footer: 80 or 132; 0 when cancelled.
int AskFooterWidth(QWidget* parent);

// The editors on the program's editing footer.
void Edit80(QWidget* parent);
void Edit132(QWidget* parent);
void EditFooter(QWidget* parent, int width);

} // namespace tarlon::lists
