/*
 * Shows the phone book and passes what the user does to PhonebookDialog, which holds the state and
 * calls back into the window for questions, files and messages. After a change the window reads
 * the core again through showTexts(), showRows() and showState(). Dialling runs on a worker thread
 * that posts its result back to dialEnded(). The core's Ending values decide when the window
 * closes, and m_syncing marks list changes made by the code, not by the user.
 */
#include "pelvar/PhonebookWindow.h"

#include "pelvar/DialogButtons.h"
#include "pelvar/DiallingPropertiesDialog.h"
#include "pelvar/EntryDialog.h"
#include "pelvar/LineConfigurationDialog.h"
#include "pelvar/PelvarPack.h"
#include "platform/Codepage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarlon::pelvar {

namespace {

// Control ids of the headers and columns: name, company, area code, number.
constexpr int kHeaderIds[4] = { 1027, 1028, 1029, 1030 };
constexpr int kColumnIds[4] = { 1005, 1021, 1022, 1023 };
constexpr int kModemList = 1007;
constexpr int kCallUsingLabel = 1026;
constexpr int kStatusLine = 1036;

QString shown(const std::string& cp1252)
{
    return QString::fromStdString(platform::cp1252ToUtf8(cp1252));
}

QPushButton* makeButton(QWidget* parent, int id)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::number(id));
    // No button is the default: Enter does not dial or close.
    button->setAutoDefault(false);
    button->setMinimumSize(96, 36);
    return button;
}

} // namespace

// Makes the widgets without captions or rows; run() fills them once the core is open. The four
// lists act as one table, so a row change in one is carried to the others by selectRow() and a
// double click in any of them dials.
PhonebookWindow::PhonebookWindow(PhonebookDialog& core, PelvarPack& pack, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_pack(pack)
{
    setObjectName(QStringLiteral("1002"));
    auto* layout = new QVBoxLayout(this);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    connect(m_menuBar, &QMenuBar::triggered, this, [this](QAction* action) { command(action->objectName().toInt()); });

    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_headers[i] = new QLabel(this);
        m_headers[i]->setObjectName(QString::number(kHeaderIds[i]));
        m_columns[i] = new QListWidget(this);
        m_columns[i]->setObjectName(QString::number(kColumnIds[i]));
        m_columns[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_columns[i]->setMinimumSize(140, 200);
        grid->addWidget(m_headers[i], 0, i);
        grid->addWidget(m_columns[i], 1, i);
        connect(m_columns[i], &QListWidget::currentRowChanged, this, [this](int row) { selectRow(row); });
        connect(m_columns[i], &QListWidget::itemDoubleClicked, this, [this] { dial(); });
    }
    layout->addLayout(grid);

    auto* device = new QHBoxLayout;
    m_callUsing = new QLabel(this);
    m_callUsing->setObjectName(QString::number(kCallUsingLabel));
    m_modems = new QComboBox(this);
    m_modems->setObjectName(QString::number(kModemList));
    m_modems->setMinimumWidth(260);
    connect(m_modems, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Rebuilding the box in showRows() moves its index too, to -1 on clear() and to 0 with the
        // first item. Without the flag these would reach the core as choices of the user.
        if (!m_syncing)
            m_core.SelectModem(index);
    });
    device->addWidget(m_callUsing);
    device->addWidget(m_modems);
    device->addStretch();
    layout->addLayout(device);

    auto* buttons = new QHBoxLayout;
    m_dial = makeButton(this, command::kDial);
    m_stop = makeButton(this, command::kStop);
    m_back = makeButton(this, command::kBack);
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(kStatusLine));
    buttons->addWidget(m_dial);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_status);
    buttons->addStretch();
    buttons->addWidget(m_back);
    layout->addLayout(buttons);
    connect(m_dial, &QPushButton::clicked, this, [this] { dial(); });
    // The worker is not joined here, so the window keeps responding; that happens in dialEnded().
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_core.Stop();
        showState();
    });
    connect(m_back, &QPushButton::clicked, this, [this] { end(m_core.Back(*this)); });
}

// Destroying a joinable std::thread ends the program, so the worker must be joined first. The flag
// is raised before the join because Dial() receives it as its signal to stop. Waiting also matters
// because the worker uses this window and the core's flag. A dialEnded() call still queued is
// dropped by Qt with the window.
PhonebookWindow::~PhonebookWindow()
{
    if (m_worker.joinable()) {
        m_core.stopFlag() = true;
        m_worker.join();
    }
}

// The core is opened first, because the language, texts and rows are all read from it. The result
// is the code given to done(): Accepted or Rejected.
int PhonebookWindow::run(int32_t port, int32_t language)
{
    m_core.Open(port, language, *this);
    setLanguage(m_core.language()[0]);
    showRows();
    return exec();
}

// Cases that break may have changed the book, its name or the modem settings, so title and rows
// are read again below. Cases that return have refreshed the window themselves or changed nothing
// in it.
void PhonebookWindow::command(int id)
{
    switch (id) {
    case command::kNewBook:
        m_core.NewBook(*this);
        break;
    case command::kOpenBook:
        m_core.OpenBook(*this);
        break;
    case command::kSaveBook:
        m_core.SaveBook(*this);
        break;
    case command::kSaveBookAs:
        m_core.SaveBookAs(*this);
        break;
    case command::kAddEntry:
        m_core.AddEntry(*this);
        break;
    case command::kDeleteEntry:
        m_core.DeleteEntry();
        break;
    case command::kChangeEntry:
        m_core.ChangeEntry(*this);
        break;
    case command::kDiallingProperties: {
        DiallingPropertiesDialog dialog(m_core, m_pack, this);
        dialog.exec();
        break;
    }
    case command::kLineConfiguration:
        // LineConfigurationDialog needs a selected modem, as it indexes the modem list with this
        // value.
        if (m_core.selectedModem() < 0) {
            message(addedText(m_core.texts(), added::kNoModem), addedText(m_core.texts(), added::kInfoCaption), false);
        } else {
            LineConfigurationDialog dialog(m_core, m_pack, this);
            dialog.exec();
        }
        break;
    case command::kGerman:
    case command::kEnglish:
    case command::kFrench:
        // The ids must be consecutive: kGerman gives '1', the id after it '2' and the next '3'.
        setLanguage(char('1' + (id - command::kGerman)));
        return;
    case command::kHelp:
        help();
        return;
    default:
        return;
    }
    showTexts();
    showRows();
}

// The core changes language first, since the menu id and the captions come from its current texts.
// The status line is language dependent too and is renewed by showState().
void PhonebookWindow::setLanguage(char digit)
{
    m_core.SetLanguage(digit);
    m_pack.fillMenuBar(*m_menuBar, m_core.texts().menu);
    showTexts();
    showState();
}

void PhonebookWindow::showTexts()
{
    const LanguageTexts& texts = m_core.texts();
    setWindowTitle(QString::fromStdString(m_core.title(m_pack.text(texts.titlePrefix).toStdString())));
    for (int i = 0; i < 4; ++i)
        m_headers[i]->setText(m_pack.text(texts.headers[i]));
    m_callUsing->setText(m_pack.text(texts.callUsing));
    m_dial->setText(m_pack.text(texts.dial));
    m_back->setText(m_pack.text(texts.back));
    // Stop uses one fixed text id, while the other captions depend on the language.
    m_stop->setText(m_pack.text(kStopText));
}

// Rebuilds the lists and the modem box from the core. The flag is held throughout, because
// clear(), addItem() and the index changes emit signals that would otherwise overwrite the core's
// selection with intermediate values.
void PhonebookWindow::showRows()
{
    m_syncing = true;
    const Phonebook& book = m_core.book();
    for (QListWidget* column : m_columns)
        column->clear();
    for (int r = 0; r < book.rowCount(); ++r) {
        const PhonebookRecord& record = book.row(r);
        const std::string* fields[4] = { &record.name, &record.company, &record.areaCode, &record.number };
        for (int i = 0; i < 4; ++i)
            m_columns[i]->addItem(shown(*fields[i]));
    }
    // The selection comes from the book, not from the lists, which lost theirs when they were
    // cleared.
    for (QListWidget* column : m_columns)
        column->setCurrentRow(book.selectedRow());
    m_modems->clear();
    for (const ModemDevice& modem : m_core.modems())
        m_modems->addItem(QString::fromStdString(modem.name()));
    m_modems->setCurrentIndex(m_core.selectedModem());
    m_syncing = false;
    showState();
}

// Derives the enabled buttons and the status line from the core alone, so it can be called after
// any step. The menu bar is off while dialling, which keeps its commands from changing the book in
// the meantime.
void PhonebookWindow::showState()
{
    const LanguageTexts& texts = m_core.texts();
    m_dial->setEnabled(m_core.dialEnabled());
    m_stop->setEnabled(m_core.stopEnabled());
    m_back->setEnabled(m_core.backEnabled());
    m_menuBar->setEnabled(!m_core.dialling());
    switch (m_core.status()) {
    case PhonebookDialog::Status::Hidden:
        m_status->hide();
        break;
    case PhonebookDialog::Status::Dialling:
        m_status->setText(m_pack.text(texts.dialling));
        m_status->show();
        break;
    case PhonebookDialog::Status::Stopping:
        m_status->setText(m_pack.text(texts.stopping));
        m_status->show();
        break;
    }
}

// Setting the row in the other lists emits currentRowChanged again, and the flag ends that
// recursion. A click on row 3 of one list thus reaches the core once and moves all four lists to
// row 3.
void PhonebookWindow::selectRow(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    m_core.SelectRow(row);
    for (QListWidget* column : m_columns)
        column->setCurrentRow(row);
    m_syncing = false;
    showState();
}

void PhonebookWindow::dial()
{
    const std::optional<std::string> number = m_core.StartDial(*this);
    // Refreshes before the early return too, as StartDial may change the state even when it gives
    // no number.
    showState();
    if (!number)
        return;
    // Port and timings are copied here, so the worker reads nothing from the core but the atomic
    // stop flag.
    const int32_t port = m_core.port();
    const DialTimings timings = m_core.dialTimings();
    std::atomic<bool>& stop = m_core.stopFlag();
    m_worker = std::thread([this, port, timings, &stop, number = *number] {
        FdModemPort line(port);
        Dialler dialler(line, timings);
        const int32_t result = dialler.Dial(number, stop);
        // Widgets may be used only in the GUI thread, so the result is queued to run there. The
        // line and the dialler are local to the worker and are gone once it has been joined.
        QMetaObject::invokeMethod(this, [this, result] { dialEnded(result); }, Qt::QueuedConnection);
    });
}

// The join comes first: it waits until the worker has released its objects and leaves m_worker
// free for the next dial(), as assigning to a joinable thread would end the program.
void PhonebookWindow::dialEnded(int32_t result)
{
    if (m_worker.joinable())
        m_worker.join();
    showState();
    // A window that stays (its book could not be saved) works again.
    const PhonebookDialog::Ending ending = m_core.DialEnded(result, *this);
    showState();
    end(ending);
}

// Ending::None leaves the window open. It calls done() and not reject(), because reject() is
// overridden below and would ask the core again.
void PhonebookWindow::end(PhonebookDialog::Ending ending)
{
    if (ending == PhonebookDialog::Ending::Ok)
        done(QDialog::Accepted);
    else if (ending == PhonebookDialog::Ending::Cancel)
        done(QDialog::Rejected);
}

// QDialog calls this for the Escape key, so the core decides whether the window may close.
void PhonebookWindow::reject()
{
    end(m_core.Escape(*this));
}

// Replaces QDialog's handling, which would go through reject() and so ask Escape() where
// CloseBox() is meant.
void PhonebookWindow::closeEvent(QCloseEvent* event)
{
    const PhonebookDialog::Ending ending = m_core.CloseBox(*this);
    if (ending == PhonebookDialog::Ending::None) {
        event->ignore();
        return;
    }
    event->accept();
    end(ending);
}

void PhonebookWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        help();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PhonebookWindow::help()
{
    const std::filesystem::path page = m_core.helpPath();
    std::error_code ec;
    // With the error code a path that cannot be examined gives false and leads to the message,
    // where the other overload would throw.
    if (!std::filesystem::is_regular_file(page, ec)) {
        message(addedText(m_core.texts(), added::kHelpMissing), addedText(m_core.texts(), added::kInfoCaption), false);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

// A cause is appended after a blank line. It is decoded from the locale's encoding, unlike the
// pack's texts, which text() has already converted.
void PhonebookWindow::message(uint32_t text, uint32_t caption, bool warning, const std::string& cause)
{
    QString shown = m_pack.text(text);
    if (!cause.empty())
        shown += QStringLiteral("\n\n") + QString::fromLocal8Bit(cause);
    showMessage(this, warning ? QMessageBox::Warning : QMessageBox::Information, m_pack.text(caption), shown);
}

// Only the Yes button gives true; closing the box with Escape counts as No.
bool PhonebookWindow::AskYesNo(uint32_t text, uint32_t caption)
{
    const LanguageTexts& texts = m_core.texts();
    QMessageBox box(QMessageBox::Question, m_pack.text(caption), m_pack.text(text), QMessageBox::Yes | QMessageBox::No,
        this);
    box.button(QMessageBox::Yes)->setText(m_pack.text(addedText(texts, added::kYes)));
    box.button(QMessageBox::No)->setText(m_pack.text(addedText(texts, added::kNo)));
    return box.exec() == QMessageBox::Yes;
}

void PhonebookWindow::ShowMessage(uint32_t text, uint32_t caption, const std::string& cause)
{
    message(text, caption, true, cause);
}

std::optional<std::filesystem::path> PhonebookWindow::ChooseFile(FileChoice choice)
{
    const LanguageTexts& texts = m_core.texts();
    const QString filters = m_pack.text(addedText(texts, added::kFileFilter)) + QStringLiteral(";;")
        + m_pack.text(addedText(texts, added::kAllFiles));
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filters);
    // A name typed without a suffix gets this one, so "mine" becomes "mine.tel".
    dialog.setDefaultSuffix(QStringLiteral("tel"));
    if (!m_core.lastPath().empty())
        dialog.setDirectory(QString::fromStdString(m_core.lastPath().parent_path().string()));
    if (choice == FileChoice::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // An existing file is replaced only after the dialog's question.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// The entry is copied into the result before the dialog goes out of scope; Cancel gives an empty
// optional.
std::optional<PhonebookRecord> PhonebookWindow::EditEntry(const PhonebookRecord& preset)
{
    EntryDialog dialog(m_pack, m_core.texts(), preset, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

} // namespace tarlon::pelvar
