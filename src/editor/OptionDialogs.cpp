// The FB parameter, symbol and block choice dialogs.

#include "editor/OptionDialogs.h"

#include "editor/EditorDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/YesNoCancelDlg.h"
#include "settings/ProfileSettings.h"
#include "stl/DbFormatChooser.h"
#include "stl/Engine.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tarlon::editor {

namespace {

using framework::dialogText;

// The same number is text id, control id and dialog result, so the value given to done() is the
// one the caller compares with.
constexpr int kDeleteButton = SymbolEntryFields::kDeleteResult;

void name(QWidget* widget, int control)
{
    widget->setObjectName(QString::number(control));
}

} // namespace

// ---- the symbol edit ----

CSymbolTextEdit::CSymbolTextEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

// The key is first reduced to a code: 1 to 26 for Ctrl with a letter, 0 to 0xFF for a character,
// 0x100 for a character above that, -1 for a key without one. SymbolFieldChar then decides: an
// empty answer drops the key, the same character goes on to QLineEdit, anything else is inserted
// in its place.
void CSymbolTextEdit::keyPressEvent(QKeyEvent* event)
{
    int code = -1;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    // Tested before the event's text, so that a control combination gets its number whatever text
    // the event carries: Ctrl+C gives 67 - 65 + 1 = 3.
    if (control && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        code = event->key() - Qt::Key_A + 1;
    else if (event->key() == Qt::Key_Backspace)
        code = 8;
    else if (event->key() == Qt::Key_Tab)
        code = 9;
    else if (!event->text().isEmpty() && event->text().at(0).unicode() <= 0xFF)
        code = event->text().at(0).unicode();
    else if (!event->text().isEmpty())
        code = 0x100; // beyond the editors' code page
    if (code < 0) {
        // Keys without a character: cursor keys, Delete, Home, End.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The umlaut setting is read at each key, so a change of it counts from the next key on.
    const std::string made = SymbolFieldChar(code, shell::theSettings.allowUmlauts != 0);
    if (made.empty()) {
        event->accept();
        return;
    }
    // The cast matters where char is signed: 0xE4 would compare as -28 and never equal 228. The
    // code 0x100 equals no byte, so such a character never reaches QLineEdit as typed. Passing the
    // event on, instead of inserting the character, keeps editing keys such as Backspace working.
    if (made.size() == 1 && uint8_t(made[0]) == code) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    insert(framework::toQString(made));
}

// ---- the FB parameters ----

TxtOptionDlg1::TxtOptionDlg1(FbParamChoice& choice, bool s7Mode, QWidget* parent)
    : QDialog(parent)
    , m_choice(choice)
    , m_s7Mode(s7Mode)
{
    // The dialog works on the caller's FbParamChoice by reference. Names are written into it at
    // each change of page as well as at OK, so after Cancel it can already hold names typed on a
    // page that was left.
    setObjectName(QStringLiteral("fbParameters"));
    setWindowTitle(dialogText(kTemplate, 0));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(dialogText(kTemplate, 1000), this), 0, 0);
    grid->addWidget(new QLabel(dialogText(kTemplate, 1001), this), 0, 1);
    grid->addWidget(new QLabel(dialogText(kTemplate, 1002), this), 0, 2);
    for (int r = 0; r < FbParamChoice::kRowsPerPage; ++r) {
        m_names[size_t(r)] = new QLabel(this);
        name(m_names[size_t(r)], kFirstNameControl + r);
        m_types[size_t(r)] = new QLabel(this);
        name(m_types[size_t(r)], kFirstTypeControl + r);
        m_newNames[size_t(r)] = new QLineEdit(this);
        name(m_newNames[size_t(r)], kFirstNewNameControl + r);
        m_newNames[size_t(r)]->setMaxLength(4);
        grid->addWidget(m_names[size_t(r)], r + 1, 0);
        grid->addWidget(m_types[size_t(r)], r + 1, 1);
        grid->addWidget(m_newNames[size_t(r)], r + 1, 2);
    }
    auto* pages = new QHBoxLayout;
    pages->addWidget(new QLabel(dialogText(kTemplate, 1003), this));
    auto* group = new QButtonGroup(this);
    for (int p = 0; p < FbParamChoice::kPages; ++p) {
        m_pages[size_t(p)] = new QRadioButton(QString::number(p + 1), this);
        name(m_pages[size_t(p)], kFirstPageButton + p);
        m_pages[size_t(p)]->setEnabled(m_choice.pageEnabled(p));
        group->addButton(m_pages[size_t(p)], p);
        pages->addWidget(m_pages[size_t(p)]);
        // clicked comes from the user's choice and not from setChecked(), so the setChecked() in
        // showPage() does not start this handler again. The page is stored first, because the
        // choice counts rows on the page it currently shows.
        connect(m_pages[size_t(p)], &QRadioButton::clicked, this, [this, p] {
            storePage();
            showPage(p);
        });
    }
    pages->addStretch();
    m_blockName = new QLineEdit(framework::toQString(m_choice.blockName), this);
    name(m_blockName, kBlockNameControl);
    m_blockName->setMaxLength(12);
    auto* form = new QFormLayout;
    form->addRow(dialogText(kTemplate, 1004), m_blockName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(pages);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
    // Comes last, as it writes into the labels, edits and page buttons made above.
    showPage(m_choice.pageShown());
}

// Rows are counted within the page m_choice shows, so this must run before m_choice moves to
// another page; otherwise the names would land on the new page's parameters.
void TxtOptionDlg1::storePage()
{
    for (int r = 0; r < FbParamChoice::kRowsPerPage; ++r)
        m_choice.setNewName(r, framework::fromQString(m_newNames[size_t(r)]->text()));
    m_choice.blockName = framework::fromQString(m_blockName->text());
}

void TxtOptionDlg1::showPage(int page)
{
    // The choice moves first, since name(), typeText() and newName() answer for its current page.
    // The button to check is taken from pageShown(), so it follows the page the choice really
    // shows.
    m_choice.showPage(page);
    m_pages[size_t(m_choice.pageShown())]->setChecked(true);
    for (int r = 0; r < FbParamChoice::kRowsPerPage; ++r) {
        m_names[size_t(r)]->setText(framework::toQString(m_choice.name(r)));
        m_types[size_t(r)]->setText(framework::toQString(m_choice.typeText(r)));
        m_newNames[size_t(r)]->setText(framework::toQString(m_choice.newName(r)));
        // Rows past the last parameter take no name.
        m_newNames[size_t(r)]->setEnabled(!m_choice.name(r).empty());
    }
}

// The visible page is stored first because CheckOk judges m_choice and not the edits. A result
// other than 0 is the number of the message to report; the dialog then stays open with the focus
// in the block name.
void TxtOptionDlg1::accept()
{
    storePage();
    if (const int32_t refused = m_choice.CheckOk(m_s7Mode, m_called)) {
        stl::engine().ui().reportError(uint32_t(refused), std::string());
        m_blockName->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- the symbol entry ----

TxtOptionDlg2::TxtOptionDlg2(const SymbolEntryFields& fields, QWidget* parent)
    : QDialog(parent)
    , m_fields(fields)
{
    // m_fields is a copy, so the caller's entry stays as it is; the edited texts are read back
    // through fields().
    setObjectName(QStringLiteral("symbolEntry"));
    setWindowTitle(dialogText(kTemplate, 0));
    auto* operand = new QLabel(framework::toQString(fields.operand), this);
    name(operand, kOperandControl);
    m_symbol = new CSymbolTextEdit(this);
    name(m_symbol, kSymbolControl);
    m_symbol->setMaxLength(int(SymbolEntryFields::kSymbolLength));
    // setText() does not pass through keyPressEvent(), so a stored text appears unfiltered, only
    // cut to the permitted length.
    m_symbol->setText(framework::toQString(fields.symbol.substr(0, SymbolEntryFields::kSymbolLength)));
    m_comment = new CSymbolTextEdit(this);
    name(m_comment, kCommentControl);
    m_comment->setMaxLength(int(SymbolEntryFields::kCommentLength));
    m_comment->setText(framework::toQString(fields.comment.substr(0, SymbolEntryFields::kCommentLength)));
    // Half the width of forty capital Ms, so room for about twenty of the widest letters.
    m_comment->setMinimumWidth(m_comment->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))) / 2);
    auto* form = new QFormLayout;
    form->addRow(dialogText(kTemplate, 1000), operand);
    form->addRow(dialogText(kTemplate, 1001), m_symbol);
    form->addRow(dialogText(kTemplate, 1002), m_comment);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    // A button of the destructive role triggers neither accept nor reject of the button box, so it
    // needs its own connection, which ends the dialog with its own result.
    auto* remove = buttons->addButton(dialogText(kTemplate, kDeleteButton), QDialogButtonBox::DestructiveRole);
    name(remove, kDeleteButton);
    connect(remove, &QPushButton::clicked, this, [this] { done(kDeleteButton); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Starts from the entry given at construction, so whatever the dialog does not edit, such as the
// operand, comes back unchanged.
SymbolEntryFields TxtOptionDlg2::fields() const
{
    SymbolEntryFields f = m_fields;
    f.symbol = framework::fromQString(m_symbol->text()).substr(0, SymbolEntryFields::kSymbolLength);
    f.comment = framework::fromQString(m_comment->text()).substr(0, SymbolEntryFields::kCommentLength);
    return f;
}

void TxtOptionDlg2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the parent, then beside the caret line.
    // The window with its frame: move() places the frame.
    QRect frame = frameGeometry();
    if (QWidget* owner = parentWidget()) {
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        frame.moveCenter(area.center());
    }
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // QRect::right() and bottom() name the last pixel inside, while RectL is given the edge after
    // it: left 100 and width 300 give right() 399 and the edge 400.
    const RectL window { frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1 };
    // Only the top is replaced; the horizontal centring from above stays.
    frame.moveTop(framework::CYesNoCancelDlg::placedTop(window, m_lineRect, screenHeight));
    move(frame.topLeft());
}

// ---- the block choice ----

CBlockChoiceDlg::CBlockChoiceDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("blockChoice"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < kChoiceCount; ++i) {
        // The text ids equal the control ids, 2407 to 2416, while the button group counts the same
        // choices from 0 to 9.
        m_buttons[size_t(i)] = new QRadioButton(dialogText(kTemplate, uint32_t(kFirstChoice + i)), this);
        name(m_buttons[size_t(i)], kFirstChoice + i);
        group->addButton(m_buttons[size_t(i)], i);
        layout->addWidget(m_buttons[size_t(i)]);
    }
    layout->addWidget(OkCancelButtons(this));
}

// m_blockName and m_choice must be set before the call, as the caption and the preselection are
// made from them here. The result is 1 for OK and 2 for Cancel.
int CBlockChoiceDlg::DoModal()
{
    setWindowTitle(framework::toQString(
        BlockChoiceCaption(framework::fromQString(dialogText(kTemplate, 0, QStringLiteral("%s"))), m_blockName)));
    // A value outside 0 to 9, such as the initial -1, leaves every button unchecked.
    if (m_choice >= 0 && m_choice < kChoiceCount)
        m_buttons[size_t(m_choice)]->setChecked(true);
    const int result = exec();
    // Read back from the buttons after Cancel too, so the caller has to look at the result first;
    // -1 means that none was checked.
    m_choice = -1;
    for (int i = 0; i < kChoiceCount; ++i) {
        if (m_buttons[size_t(i)]->isChecked())
            m_choice = i;
    }
    return result == QDialog::Accepted ? 1 : 2;
}

void InstallEditorDialogs()
{
    // The chooser answers with the choice from 0 to 9, with -1 for Cancel and with -2 where no
    // choice was made.
    stl::setDbFormatChooser([](const std::string& blockName) {
        // A run whose boxes a test answers is not stopped by this window:
        // no choice, as without windows.
        if (framework::messageBoxAnswerer())
            return -2;
        // Kept for the next block.
        static int last = -1;
        CBlockChoiceDlg dialog(QApplication::activeWindow());
        dialog.m_blockName = blockName;
        dialog.m_choice = last;
        // Cancel leaves before `last` is written, so a cancelled choice is not offered the next
        // time.
        if (dialog.DoModal() != 1)
            return -1;
        if (dialog.m_choice < 0)
            return -2;
        last = dialog.m_choice;
        return dialog.m_choice;
    });
}

} // namespace tarlon::editor
