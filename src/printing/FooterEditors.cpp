// The footer editors.

#include "printing/FooterEditors.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <filesystem>
#include <map>

namespace tarlon::lists {

namespace {

// Lets the user edit a print footer in dialogs made of fixed-size overwrite fields. FooterFields
// holds the text: a key typed in a CFooterLineEdit changes the fields first, and the widget is
// then filled again from them. CFooterDlg lays out the fields of one page, and its save commands
// bring them into editingFooter() and its file. EditFooter opens one page for 80 columns or
// switches between two for 132, and the fields must outlive the dialogs that work on them.
constexpr uint32_t kWidthDialog = 158;
constexpr int kWidthChoice = 1822;

struct PageCommands
{
    int save;
    int saveAs;
    int other; // the page switch; 0 none
    uint32_t caption;
};

// Page 0 is the 80-column footer, 1 and 2 are the left and right parts of the 132-column one. The
// page switch number doubles as the dialog's result code.
PageCommands commandsOf(int page)
{
    using namespace footer_cmd;
    switch (page) {
    case 1:
        return { kSave132Left, kSaveAs132Left, kToRight, uint32_t(kCaption132Left) };
    case 2:
        return { kSave132Right, kSaveAs132Right, kToLeft, uint32_t(kCaption132Right) };
    default:
        return { kSave80, kSaveAs80, 0, uint32_t(kCaption80) };
    }
}

QPushButton* commandButton(QDialogButtonBox* box, int id, const QString& text)
{
    auto* button = box->addButton(text, QDialogButtonBox::ActionRole);
    button->setObjectName(QString::number(id));
    return button;
}

} // namespace

CFooterLineEdit::CFooterLineEdit(FooterFields& fields, int field, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_fields(fields)
    , m_field(field)
{
    const FooterField& f = fields.fields()[size_t(field)];
    setObjectName(QString::number(f.control));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setOverwriteMode(true);
    setTabChangesFocus(true);
    setAcceptDrops(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(font());
    // Both scroll bars are off, so the size itself must show the whole field: its rows, one
    // character more than its width and 12 pixels extra each way.
    setFixedSize(metrics.horizontalAdvance(QString(f.width + 1, QLatin1Char('M'))) + 12,
        metrics.lineSpacing() * f.rows + 12);
    refresh();
}

void CFooterLineEdit::refresh()
{
    const QTextCursor cursor = textCursor();
    const int position = cursor.position();
    setPlainText(framework::toQString(m_fields.text(m_field)));
    QTextCursor again = textCursor();
    // Replacing the text sends the cursor to the start, so its position is put back.
    // characterCount() includes the closing paragraph separator: "ABC" counts 4 and its last valid
    // position is 3.
    again.setPosition(std::min(position, document()->characterCount() - 1));
    setTextCursor(again);
}

void CFooterLineEdit::place(int row, int column)
{
    const QTextBlock block = document()->findBlockByNumber(row);
    // A row the text does not have leaves the cursor where it is.
    if (!block.isValid())
        return;
    QTextCursor cursor = textCursor();
    // The block length includes the separator, so length - 1 is the place behind the last
    // character; larger columns are pulled back to it.
    cursor.setPosition(block.position() + std::min(column, block.length() - 1));
    setTextCursor(cursor);
}

void CFooterLineEdit::RejectKey()
{
    QApplication::beep();
}

void CFooterLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Editing keys go to m_fields, and only a successful change redraws the text through
    // changed(). Keys that would alter the widget alone must not reach the base class, or the
    // display and the fields would differ.
    const QTextCursor cursor = textCursor();
    const int row = cursor.blockNumber();
    int column = cursor.positionInBlock();
    const bool selection = cursor.hasSelection();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    auto changed = [&](int newColumn) {
        refresh();
        place(row, newColumn);
    };
    switch (event->key()) {
    case Qt::Key_Backspace:
        // At column 0 nothing happens, so a row is not joined to the one above.
        if (!selection && column > 0 && m_fields.backspace(m_field, row, column))
            changed(column);
        return;
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier && !selection && m_fields.deleteChar(m_field, row, column))
            changed(column);
        return;
    case Qt::Key_Insert:
        // Ctrl+Insert goes to the base class, where it copies. Plain Insert puts in a blank
        // instead of switching the overwrite mode, and with Shift, which would paste, the key is
        // swallowed.
        if (mods == Qt::ControlModifier) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        if (mods == Qt::NoModifier && !selection && m_fields.insertBlank(m_field, row, column))
            changed(column);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A field has its rows; Enter makes no new one.
        event->ignore();
        return;
    default:
        break;
    }
    // These commands would change the widget's text without going through m_fields, so they are
    // swallowed.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        const std::string typed = framework::fromQString(text.left(1));
        const bool settingUmlauts = shell::theSettings.allowUmlauts != 0;
        // The order of the tests matters: a selection or an empty conversion is refused before
        // typed[0] is read and before the fields are touched.
        if (selection || typed.empty() || !m_fields.typeChar(m_field, row, column, uint8_t(typed[0]), settingUmlauts)) {
            RejectKey();
            // The column is read from the saved cursor, so after a refused key it stands where it
            // was.
            changed(cursor.positionInBlock());
            return;
        }
        changed(column);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CFooterLineEdit::focusInEvent(QFocusEvent* event)
{
    // The base class handles the focus first; afterwards the cursor goes to the position the
    // fields name for this field.
    QPlainTextEdit::focusInEvent(event);
    int row = 0;
    int column = 0;
    m_fields.focusPosition(m_field, row, column);
    place(row, column);
}

CFooterDlg::CFooterDlg(FooterFields& fields, int page, QWidget* parent)
    : QDialog(parent)
    , m_fields(fields)
    , m_page(page)
{
    // The object name is the number of the dialog resource and is read back below to look up the
    // button texts.
    setObjectName(QString::number(page == 0 ? 157 : page == 1 ? 155 : 156));
    auto* grid = new QGridLayout;
    std::map<int, int> columns;
    for (const FooterField& f : fields.fields())
        if (f.page == page)
            columns.emplace(f.firstColumn, 0);
    int index = 0;
    // The distinct first columns become consecutive grid columns. The map is sorted, so starts of
    // 0, 30 and 60 would become 0, 1 and 2.
    for (auto& [first, at] : columns)
        at = index++;
    for (size_t i = 0; i < fields.fields().size(); ++i) {
        const FooterField& f = fields.fields()[i];
        if (f.page != page)
            continue;
        auto* edit = new CFooterLineEdit(fields, int(i), this);
        m_edits.push_back(edit);
        grid->addWidget(edit, f.firstRow, columns[f.firstColumn], f.rows, 1, Qt::AlignTop | Qt::AlignLeft);
    }
    const PageCommands commands = commandsOf(page);
    const uint32_t dialog = uint32_t(objectName().toInt());
    auto* buttons = new QDialogButtonBox(this);
    connect(commandButton(buttons, commands.save, framework::dialogText(dialog, uint32_t(commands.save), tr("&Save"))),
        &QPushButton::clicked, this, &CFooterDlg::Save);
    connect(commandButton(buttons, commands.saveAs,
                framework::dialogText(dialog, uint32_t(commands.saveAs), tr("Save &as..."))),
        &QPushButton::clicked, this, &CFooterDlg::SaveAs);
    if (commands.other) {
        const QString text = framework::dialogText(
            dialog, uint32_t(commands.other), page == 1 ? tr("&Right part >>") : tr("<< &Left part"));
        // The switch button closes the dialog with its command number as result, which Edit132
        // uses to choose the next page. commands is captured by value because it is a local of the
        // constructor.
        connect(commandButton(buttons, commands.other, text), &QPushButton::clicked, this,
            [this, commands] { done(commands.other); });
    }
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    updateCaption();
}

int CFooterDlg::run()
{
    // The fields may have changed on the other page since this one was last shown, so every edit
    // is filled again before the dialog opens.
    for (CFooterLineEdit* edit : m_edits)
        edit->refresh();
    const int result = exec();
    return result == QDialog::Rejected ? 0 : result;
}

CFooterLineEdit* CFooterDlg::edit(int control) const
{
    // Finds the edit by the control number stored as its object name; null when this page has no
    // such field.
    for (CFooterLineEdit* e : m_edits)
        if (e->objectName() == QString::number(control))
            return e;
    return nullptr;
}

void CFooterDlg::Save()
{
    CPrintFooter& footer = editingFooter();
    // A footer that cannot be saved under its present name takes the other route, and SaveAs then
    // does all the work. Neither command closes the dialog.
    if (NeedsSaveAs(footer, m_fields.width())) {
        SaveAs();
        return;
    }
    SaveFooter(footer, m_fields);
}

void CFooterDlg::SaveAs()
{
    CPrintFooter& footer = editingFooter();
    // The edits are stored before the file is chosen, so the current footer keeps them even when
    // the file dialog is cancelled.
    m_fields.store(footer);
    framework::FileDialogRequest request;
    request.saving = true;
    request.filter = platform::LoadResString(m_fields.width() == 80 ? 20270 : 20271);
    request.defaultExtension = platform::LoadResString(20275);
    request.folder = FooterStartFolder();
    const std::optional<std::string> path = framework::chooseFile(this, request);
    if (!path)
        return;
    SaveFooterAs(footer, m_fields, *path);
    updateCaption();
}

void CFooterDlg::showEvent(QShowEvent* event)
{
    // Edit132 creates both pages before showing either, so a name given by "Save as" on one page
    // reaches the other's caption here.
    updateCaption();
    QDialog::showEvent(event);
}

void CFooterDlg::updateCaption()
{
    setWindowTitle(framework::loadQString(commandsOf(m_page).caption)
        + framework::toQString(shell::MakeDocTitle(editingFooter().fileName)));
}

int AskFooterWidth(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kWidthDialog));
    dialog.setWindowTitle(framework::dialogText(kWidthDialog, 0, QStringLiteral("Footer")));
    auto* narrow = new QRadioButton(framework::dialogText(kWidthDialog, 1822, QStringLiteral("&80 columns")), &dialog);
    auto* wide = new QRadioButton(framework::dialogText(kWidthDialog, 1823, QStringLiteral("&132 columns")), &dialog);
    narrow->setObjectName(QString::number(kWidthChoice));
    wide->setObjectName(QString::number(kWidthChoice + 1));
    narrow->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(narrow);
    layout->addWidget(wide);
    layout->addWidget(buttons);
    // Returns 0 on cancel, otherwise 80 or 132; 80 is preselected.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return wide->isChecked() ? 132 : 80;
}

void Edit80(QWidget* parent)
{
    FooterFields fields(80);
    fields.load(editingFooter());
    CFooterDlg dialog(fields, 0, parent);
    dialog.run();
}

void Edit132(QWidget* parent)
{
    // Both pages work on the one set of fields: a switch keeps every edit.
    FooterFields fields(132);
    fields.load(editingFooter());
    CFooterDlg left(fields, 1, parent);
    CFooterDlg right(fields, 2, parent);
    // Starting with kToLeft opens the left part first. Each run names the page to show next, and
    // any other result, such as 0 for cancel, ends the loop.
    int result = footer_cmd::kToLeft;
    while (result == footer_cmd::kToLeft || result == footer_cmd::kToRight)
        result = result == footer_cmd::kToLeft ? left.run() : right.run();
}

void EditFooter(QWidget* parent, int width)
{
    // Widths other than 80 and 132 open no editor.
    if (width == 80)
        Edit80(parent);
    else if (width == 132)
        Edit132(parent);
}

} // namespace tarlon::lists
