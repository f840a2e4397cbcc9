/*
 * Runs the modal start dialog and the two dialogs that edit file names. Keys pressed in their
 * lists and choices are caught by event filters, turned into a ListKey and judged by the
 * start_dialogs functions, whose KeyAction the dialogs then carry out. The file dialogs show
 * m_files before exec and read the fields back on OK. The program-files dialog also does this
 * round trip after its program name was edited, so that the names of the companion files can
 * follow it.
 */
#include "shell/StartDialogs.h"

#include "framework/CommandIds.h"
#include "framework/FileDialogs.h"
#include "framework/FunctionKeys.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"
#include "shell/core/AppCommands.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "settings/widgets/OverwriteEdit.h"
#include "shell/frame/core/FrameCommandIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tarlon::shell {

namespace {

using start_dialogs::KeyAction;
using start_dialogs::ListKey;

constexpr uint32_t kStartLines = 20402; // 20402-20404
constexpr uint32_t kSymbolFilter = 10122;
constexpr uint32_t kFooterFilter = 20270;
constexpr int kEditLimit = 256;

// Keeps Qt's key codes out of the start_dialogs functions. A key without an entry becomes Other,
// and those functions decide what happens to it.
ListKey listKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return ListKey::Up;
    case Qt::Key_Down: return ListKey::Down;
    case Qt::Key_Insert: return ListKey::Insert;
    case Qt::Key_F1: return ListKey::F1;
    case Qt::Key_F3: return ListKey::F3;
    case Qt::Key_F4: return ListKey::F4;
    case Qt::Key_F5: return ListKey::F5;
    case Qt::Key_F6: return ListKey::F6;
    case Qt::Key_F7: return ListKey::F7;
    case Qt::Key_F8: return ListKey::F8;
    default: return ListKey::Other;
    }
}

// The object name is the id, and the program-files dialog finds some of its buttons again by that
// name. Auto-default is off so that focus alone does not make a button the one Enter presses.
QPushButton* buttonOf(QWidget* parent, uint32_t dialog, int id, const char* fallback)
{
    auto* b = new QPushButton(framework::dialogText(dialog, uint32_t(id), QString::fromLatin1(fallback)), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

COverwriteEdit* editOf(QWidget* parent, int id, const std::string& text)
{
    auto* e = new COverwriteEdit(parent);
    e->setObjectName(QString::number(id));
    // Set before the text, so a name longer than 256 characters is cut when it is filled in, not
    // just when it is typed.
    e->setMaxLength(kEditLimit);
    e->setText(framework::toQString(text));
    e->setMinimumWidth(320);
    return e;
}

// A choice whose entries are one dialog text, separated by "|".
QComboBox* choiceOf(QWidget* parent, uint32_t dialog, int id, const char* fallback, int index)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::number(id));
    // The position in the split text is the value the dialogs store: "STL|FBD|LAD" gives 0, 1 and
    // 2. A translated text must keep the order and the number of its parts.
    box->addItems(framework::dialogText(dialog, uint32_t(id), QString::fromLatin1(fallback)).split(QLatin1Char('|')));
    box->setCurrentIndex(index);
    return box;
}

std::optional<std::string> chooseCompanion(QWidget* parent, uint32_t filter, const char* extension)
{
    framework::FileDialogRequest request;
    request.filter = platform::LoadResString(filter);
    request.defaultExtension = extension;
    request.folder = WorkDirectory().string();
    return framework::chooseFile(parent, request);
}

QLabel* labelOf(QWidget* parent, uint32_t dialog, int id, const char* fallback)
{
    auto* l = new QLabel(framework::dialogText(dialog, uint32_t(id), QString::fromLatin1(fallback)), parent);
    l->setObjectName(QString::number(id));
    return l;
}

// A key in a choice of the files dialogs; true when it was taken.
bool filesListKey(QDialog* dialog, QComboBox* box, QEvent* event, bool upDown, const std::function<void()>& take)
{
    // False hands the event on to the box's normal handling; true ends it here.
    if (event->type() != QEvent::KeyPress)
        return false;
    int selection = box->currentIndex();
    const ListKey key = listKeyOf(static_cast<QKeyEvent*>(event)->key());
    // selection goes in as the current row and is applied to the box when the answer is Moved.
    // upDown is passed on by the caller, and the two file dialogs differ in it.
    switch (start_dialogs::FilesListKey(key, selection, box->count(), upDown)) {
    case KeyAction::Moved:
        box->setCurrentIndex(selection);
        return true;
    case KeyAction::EndOk:
        // Runs before accept because this path does not pass through the OK button's handler;
        // without it a dialog that copies its fields there would return old values.
        take();
        dialog->accept();
        return true;
    case KeyAction::PostHelp:
        framework::functionKeyBar().PostFrameCommand(frame_command::kHelp);
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- the start dialog ----

CStartDlg::CStartDlg(QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(framework::dialogText(kTemplate, 0, QStringLiteral("Tarlon")));
    auto* layout = new QVBoxLayout(this);
    m_list->setObjectName(QString::number(kList));
    // Adds the texts 20402, 20403 and 20404 as rows 0, 1 and 2; m_selection later reports that
    // row.
    for (uint32_t id = kStartLines; id < kStartLines + 3; ++id)
        m_list->addItem(framework::loadQString(id));
    m_list->setCurrentRow(0);
    // With the filter the dialog sees each key before the list does, so it can end the dialog or
    // post a command instead of letting the list act.
    m_list->installEventFilter(this);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
    auto* row = new QHBoxLayout;
    QPushButton* ok = buttonOf(this, kTemplate, 1, "OK");
    // Enter presses OK when no key handler has taken it first; the other buttons cannot become the
    // default by focus.
    ok->setDefault(true);
    QPushButton* cancel = buttonOf(this, kTemplate, 2, "Cancel");
    QPushButton* exitButton = buttonOf(this, kTemplate, kStartEndExit, "Exit");
    QPushButton* hideBar = buttonOf(this, kTemplate, kStartEndHideFKeyBar, "Without function keys");
    for (QPushButton* b : { ok, cancel, exitButton, hideBar })
        row->addWidget(b);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(exitButton, &QPushButton::clicked, this, [this] { done(kStartEndExit); });
    connect(hideBar, &QPushButton::clicked, this, [this] { done(kStartEndHideFKeyBar); });
}

int CStartDlg::DoModal()
{
    const int result = exec();
    // Read after every ending, so the row is also available when the user chose Exit or the button
    // that hides the function keys.
    m_selection = m_list->currentRow();
    // Closed by the window's own means: as Cancel.
    return result == QDialog::Rejected ? 2 : result;
}

bool CStartDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Anything but a key press in the list takes the base class's way.
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    int selection = m_list->currentRow();
    switch (start_dialogs::StartListKey(listKeyOf(static_cast<QKeyEvent*>(event)->key()), selection, m_list->count())) {
    case KeyAction::Moved:
        m_list->setCurrentRow(selection);
        return true;
    case KeyAction::EndOk:
        done(1);
        return true;
    case KeyAction::EndCancel:
        done(2);
        return true;
    case KeyAction::ShowAbout:
        // Posted as a frame command and not handled here; the start dialog stays open.
        framework::functionKeyBar().PostFrameCommand(framework::command::kAppAbout);
        return true;
    case KeyAction::PostInterfaceSettings:
        framework::functionKeyBar().PostFrameCommand(frame_command::kInterfaceSettings);
        return true;
    default:
        // Up on the first and Down on the last line stay there.
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up
            || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down;
    }
}

// ---- the program-files dialog ----

CProjectFilesDlg::CProjectFilesDlg(QWidget* parent, uint16_t mask, TarlonAppCore* app)
    : QDialog(parent)
    , m_app(app)
{
    // These names stand in the fields at first unless m_files is changed before DoModal, which
    // copies it into the controls.
    m_files.program = "KEINNAME.S5D";
    m_files.reference = "KEINNAME.S5D";
    m_files.symbols = "KEINNAZ0.SEQ";
    m_files.footer = "KEINNAF1.INI";
    setObjectName(QString::number(kTemplate));
    setWindowTitle(framework::dialogText(kTemplate, 0, QStringLiteral("Program files")));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    m_presentation = choiceOf(this, kTemplate, kPresentation, "STL|FBD|LAD", 0);
    m_program = editOf(this, kProgram, {});
    m_reference = editOf(this, kReference, {});
    m_symbolChoice = choiceOf(this, kTemplate, kSymbolChoice, "With symbols|Without symbols", 0);
    m_symbols = editOf(this, kSymbols, {});
    m_footerChoice = choiceOf(this, kTemplate, kFooterChoice, "With footer|Without footer", 0);
    m_footer = editOf(this, kFooter, {});
    // Label, field and button of the reference are members because updateReferenceFields shows and
    // hides the three together.
    m_referenceLabel = labelOf(this, kTemplate, 1853, "Reference program");
    m_referenceButton = buttonOf(this, kTemplate, kChooseReference, "...");

    QLabel* presentationLabel = labelOf(this, kTemplate, 2393, "Presentation");
    grid->addWidget(presentationLabel, 0, 0);
    grid->addWidget(m_presentation, 0, 1);
    grid->addWidget(labelOf(this, kTemplate, 2396, "Program"), 1, 0);
    grid->addWidget(m_program, 1, 1);
    grid->addWidget(buttonOf(this, kTemplate, kChooseProgram, "..."), 1, 2);
    grid->addWidget(m_referenceLabel, 2, 0);
    grid->addWidget(m_reference, 2, 1);
    grid->addWidget(m_referenceButton, 2, 2);
    grid->addWidget(labelOf(this, kTemplate, 2394, "Symbols"), 3, 0);
    grid->addWidget(m_symbolChoice, 3, 1);
    grid->addWidget(labelOf(this, kTemplate, 2397, "Symbol file"), 4, 0);
    grid->addWidget(m_symbols, 4, 1);
    grid->addWidget(buttonOf(this, kTemplate, kChooseSymbols, "..."), 4, 2);
    grid->addWidget(labelOf(this, kTemplate, 2395, "Footer"), 5, 0);
    grid->addWidget(m_footerChoice, 5, 1);
    grid->addWidget(labelOf(this, kTemplate, 2398, "Footer file"), 6, 0);
    grid->addWidget(m_footer, 6, 1);
    grid->addWidget(buttonOf(this, kTemplate, kChooseFooter, "..."), 6, 2);
    // Bit 0 of the mask hides the presentation row: 1 and 3 hide it, 0 and 2 do not. The hidden
    // box keeps its index, and takeFields still reads it.
    if (mask & 1) {
        presentationLabel->hide();
        m_presentation->hide();
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    // The fields are copied while the dialog is still open, since DoModal does nothing more after
    // exec than translate the result.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        takeFields();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // textChanged comes with every change, typed or set by code, so the reference row follows the
    // program name letter by letter.
    connect(m_program, &QLineEdit::textChanged, this, [this] { updateReferenceFields(); });
    // Waits until the edit is finished, by Enter or by leaving the field, so companion names are
    // not built from half a name. The order matters: FillCompanions works on m_files, so the
    // fields are read into it first and shown again afterwards. This writes m_files while the
    // dialog is still open.
    connect(m_program, &QLineEdit::editingFinished, this, [this] {
        takeFields();
        start_dialogs::FillCompanions(m_files, m_symbolChoice->currentIndex(), m_footerChoice->currentIndex());
        showFields();
    });
    // The button was created inside the grid call without a variable, so it is looked up by its
    // id. The lookup works because buttonOf made it a child of this dialog under that name.
    connect(findChild<QPushButton*>(QString::number(kChooseProgram)), &QPushButton::clicked, this,
        [this] { chooseProgram(); });
    connect(m_referenceButton, &QPushButton::clicked, this, [this] { chooseProgramFile(m_reference); });
    connect(findChild<QPushButton*>(QString::number(kChooseSymbols)), &QPushButton::clicked, this, [this] {
        if (const auto path = chooseCompanion(this, kSymbolFilter, "SEQ")) {
            // The chosen path is turned into a project file name of the symbol kind before it is
            // shown. A cancelled choice leaves the field and the focus alone.
            m_symbols->setText(framework::toQString(MakeProjectFileName(*path, file_kind::kSymbolFile)));
            m_symbols->setFocus();
        }
    });
    connect(findChild<QPushButton*>(QString::number(kChooseFooter)), &QPushButton::clicked, this, [this] {
        if (const auto path = chooseCompanion(this, kFooterFilter, "INI")) {
            m_footer->setText(framework::toQString(start_dialogs::FooterFileName(*path)));
            m_footer->setFocus();
        }
    });
    // The choices need the filter because a combo box handles keys itself, before the dialog's
    // keyPressEvent could see them.
    for (QComboBox* box : { m_presentation, m_symbolChoice, m_footerChoice })
        box->installEventFilter(this);
}

void CProjectFilesDlg::showFields()
{
    const ProjectFiles& f = m_files;
    const std::pair<COverwriteEdit*, const std::string*> fields[] = {
        { m_program, &f.program }, { m_reference, &f.reference }, { m_symbols, &f.symbols }, { m_footer, &f.footer }
    };
    for (const auto& [edit, text] : fields) {
        const QString shown = framework::toQString(*text);
        // Setting an equal text again would move the cursor to the end and drop the selection and
        // the undo steps, so unchanged fields are left alone.
        if (edit->text() != shown)
            edit->setText(shown);
    }
    m_presentation->setCurrentIndex(f.presentation);
    // Entry 0 is the "With" choice and entry 1 the "Without" choice, so true maps to 0; takeFields
    // reads them back the same way.
    m_symbolChoice->setCurrentIndex(f.useSymbols ? 0 : 1);
    m_footerChoice->setCurrentIndex(f.printFooter ? 0 : 1);
    // Called directly because textChanged does not come when the program field already had the
    // right text.
    updateReferenceFields();
}

void CProjectFilesDlg::takeFields()
{
    m_files.program = framework::fromQString(m_program->text());
    m_files.reference = framework::fromQString(m_reference->text());
    m_files.symbols = framework::fromQString(m_symbols->text());
    m_files.footer = framework::fromQString(m_footer->text());
    // A box without a current entry reports -1, which is stored as 0.
    m_files.presentation = std::max(0, m_presentation->currentIndex());
    m_files.useSymbols = m_symbolChoice->currentIndex() == 0;
    m_files.printFooter = m_footerChoice->currentIndex() == 0;
}

int CProjectFilesDlg::DoModal()
{
    showFields();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CProjectFilesDlg::updateReferenceFields()
{
    // Judged by the text in the field and not by m_files, which lags behind while the user types.
    // Disabling the hidden controls as well keeps them out of use.
    const bool shown = start_dialogs::ReferenceShown(framework::fromQString(m_program->text()));
    for (QWidget* w : std::initializer_list<QWidget*> { m_referenceLabel, m_reference, m_referenceButton }) {
        w->setVisible(shown);
        w->setEnabled(shown);
    }
}

void CProjectFilesDlg::chooseProgramFile(COverwriteEdit* into)
{
    // Without an application object there is nobody to ask, so the field stays as it is; the same
    // goes for a cancelled choice.
    if (!m_app)
        return;
    // The mode is read once, so the path chooser and the file kind of the resulting name agree.
    const bool s7 = m_app->IsS7Mode() != 0;
    const auto path = m_app->ChooseProgramPath(s7 ? 1 : 0, false);
    if (!path)
        return;
    m_app->LoadProjectInterface(*path);
    into->setText(framework::toQString(MakeProjectFileName(*path, s7 ? file_kind::kS7Project : file_kind::kS5Program)));
}

void CProjectFilesDlg::chooseProgram()
{
    if (!m_app)
        return;
    // A file goes through the path chooser; the other sources put a fixed word in the program
    // field, the same one for PLC and modem. An unlisted answer returns without touching field or
    // focus.
    switch (m_app->ChooseSource(false)) {
    case app_command::kSourceFile:
        chooseProgramFile(m_program);
        break;
    case app_command::kSourcePlc:
    case app_command::kSourceModem:
        m_program->setText(QStringLiteral("AG"));
        break;
    case app_command::kSourceSimulator:
        m_program->setText(QStringLiteral("SIMUL"));
        break;
    case app_command::kSourceEprom:
        m_program->setText(QStringLiteral("EPROM"));
        break;
    default:
        // A STEP 5 project is opened from the source choice of File Open.
        return;
    }
    // Setting the text by code does not emit editingFinished, so the companion names have not been
    // refilled at this point. The focus goes to the program field even if the file choice was
    // cancelled.
    m_program->setFocus();
    updateReferenceFields();
}

void CProjectFilesDlg::keyPressEvent(QKeyEvent* event)
{
    // F3 in the dialog itself chooses the program file.
    if (event->key() == Qt::Key_F3) {
        // Skips the source choice that the button next to the field offers and goes straight to
        // the path chooser.
        chooseProgramFile(m_program);
        updateReferenceFields();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CProjectFilesDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(watched);
    // upDown is false here. The callback copies the fields, because ending by key bypasses the OK
    // handler that normally does so.
    if (box && filesListKey(this, box, event, false, [this] { takeFields(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---- the symbol-table dialog ----

CSymbolFooterDlg::CSymbolFooterDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(framework::dialogText(kTemplate, 0, QStringLiteral("Symbol table")));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The control ids are those of the program-files dialog, while label and button texts are
    // looked up under this dialog's own template.
    m_symbols = editOf(this, CProjectFilesDlg::kSymbols, {});
    m_footer = editOf(this, CProjectFilesDlg::kFooter, {});
    m_footerChoice = choiceOf(this, kTemplate, CProjectFilesDlg::kFooterChoice, "With footer|Without footer", 0);
    QPushButton* chooseSymbols = buttonOf(this, kTemplate, CProjectFilesDlg::kChooseSymbols, "...");
    QPushButton* chooseFooter = buttonOf(this, kTemplate, CProjectFilesDlg::kChooseFooter, "...");
    grid->addWidget(labelOf(this, kTemplate, 2397, "Symbol file"), 0, 0);
    grid->addWidget(m_symbols, 0, 1);
    grid->addWidget(chooseSymbols, 0, 2);
    grid->addWidget(labelOf(this, kTemplate, 2395, "Footer"), 1, 0);
    grid->addWidget(m_footerChoice, 1, 1);
    grid->addWidget(labelOf(this, kTemplate, 2398, "Footer file"), 2, 0);
    grid->addWidget(m_footer, 2, 1);
    grid->addWidget(chooseFooter, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    // OK needs no copying here, unlike in the program-files dialog: DoModal reads the fields
    // itself after exec.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chooseSymbols, &QPushButton::clicked, this, [this] {
        if (const auto path = chooseCompanion(this, kSymbolFilter, "SEQ"))
            m_symbols->setText(framework::toQString(MakeProjectFileName(*path, file_kind::kSymbolFile)));
    });
    connect(chooseFooter, &QPushButton::clicked, this, [this] {
        if (const auto path = chooseCompanion(this, kFooterFilter, "INI"))
            m_footer->setText(framework::toQString(start_dialogs::FooterFileName(*path)));
    });
    m_footerChoice->installEventFilter(this);
}

int CSymbolFooterDlg::DoModal()
{
    m_symbols->setText(framework::toQString(m_files.symbols));
    m_footer->setText(framework::toQString(m_files.footer));
    m_footerChoice->setCurrentIndex(m_files.printFooter ? 0 : 1);
    // On any ending but OK m_files keeps the values it came with, since the fields are copied back
    // below this line.
    if (exec() != QDialog::Accepted)
        return 2;
    m_files.symbols = framework::fromQString(m_symbols->text());
    m_files.footer = framework::fromQString(m_footer->text());
    m_files.printFooter = m_footerChoice->currentIndex() == 0;
    return 1;
}

bool CSymbolFooterDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(watched);
    // Here upDown is true, and the callback is empty because DoModal reads the fields after the
    // dialog was accepted.
    if (box && filesListKey(this, box, event, true, [] { }))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace tarlon::shell
