/*
 * Supplies the windows of a diagnosis and ties a run to the application. The operand dialog leaves
 * its logic to the rules object: an edit or list choice goes into m_rules first, and the widgets
 * are then refreshed from it. The sample dialog shows readings taken beforehand and returns the
 * wanted state; the result dialog lists the finished lines. WindowDiagnosisHost turns the
 * application object's functions into the host calls CDiagnosis makes, and InstallDiagnosisCommand
 * stores a function that builds host and diagnosis afresh for each run.
 */
#include "diagnostics/DiagnosisDialogs.h"

#include "diagnostics/Diagnosis.h"
#include "services/DiagnosisCommand.h"
#include "document/CS5Doc.h"
#include "framework/Texts.h"
#include "services/AppCore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarlon::diagnostics {

namespace {

constexpr uint32_t kCancelCaption = 21502;
constexpr uint32_t kHelpCaption = 57670;
// The control numbers become Qt object names, the edit field's being "1676", so that a widget can
// be looked up by its number.
constexpr int kEdit = 1676;
constexpr int kToggle = 3077;
constexpr int kOperandField = 3078;
constexpr int kSymbolField = 3079;
constexpr int kCommentField = 3080;
constexpr int kSymbolList = 3081;
constexpr int kBars = 3083;
constexpr int kChoiceGroup = 1761;
constexpr int kResultList = 3087;
constexpr int kHelp = 57670;
constexpr int kMaxOperandLength = 80;
constexpr uint32_t kHelpContext = 0x20000 + dialog_id::kOperand;

// The bars' field: its corner, a bar's width and step, its two heights.
constexpr int kFieldX = 20;
constexpr int kFieldWidth = 320;
constexpr int kFieldHeight = 50;
// Each bar takes 18 of its 20 pixels, which leaves a gap of 2; the field's 320 pixels have room
// for 16 bars.
constexpr int kBarStep = 20;
constexpr int kBarWidth = 18;
constexpr int kTallBar = 40;
// Not zero, so that a sample of 0 still shows as a mark above the base line.
constexpr int kShortBar = 2;

QString q(const std::string& text)
{
    return framework::toQString(text);
}

QWidget* dialogParent()
{
    // Null when no window of the application is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// The list's tab stops as blanks in a fixed font.
QString listText(const std::string& text)
{
    QString shown = q(text);
    shown.replace(QLatin1Char('\t'), QStringLiteral("  "));
    return shown;
}

QDialogButtonBox* okCancel(QDialog* dialog, bool withHelp)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::loadQString(kCancelCaption));
    if (withHelp) {
        // The help role neither accepts nor rejects, so the dialog stays open behind the help.
        QPushButton* help = buttons->addButton(framework::loadQString(kHelpCaption), QDialogButtonBox::HelpRole);
        help->setObjectName(QString::number(kHelp));
        // The application is looked up at the click, and without one the button does nothing.
        QObject::connect(help, &QPushButton::clicked, dialog, [] {
            if (shell::TarlonAppCore* app = shell::tarlonApp())
                app->ShowHelp(kHelpContext, 1);
        });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLabel* field(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// ---- the operand dialog ----

CDiagOperandDlg::CDiagOperandDlg(const symbols::SymbolList* symbols, const std::string& initialText, QWidget* parent)
    : QDialog(parent)
    , m_rules(symbols, initialText)
{
    using namespace dialog_id;
    setObjectName(QStringLiteral("diagnosisOperand"));
    setWindowTitle(framework::dialogText(kOperand, 0, QStringLiteral("Online diagnosis")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEdit));
    m_edit->setMaxLength(kMaxOperandLength);
    m_edit->setFont(fixedFont());
    form->addRow(framework::dialogText(kOperand, 1001, QStringLiteral("Operand")), m_edit);
    m_operand = field(this, kOperandField);
    m_symbol = field(this, kSymbolField);
    m_comment = field(this, kCommentField);
    form->addRow(framework::dialogText(kOperand, 1002, QStringLiteral("Absolute")), m_operand);
    form->addRow(framework::dialogText(kOperand, 1003, QStringLiteral("Symbol")), m_symbol);
    form->addRow(framework::dialogText(kOperand, 1004, QStringLiteral("Comment")), m_comment);
    layout->addLayout(form);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kSymbolList));
    m_list->setFont(fixedFont());
    m_list->setMinimumWidth(QFontMetrics(fixedFont()).horizontalAdvance(QLatin1Char('0')) * 82);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QString::number(kToggle));
    // A push button in a QDialog is an auto-default one; switched off so that Enter does not open
    // or close the list.
    m_toggle->setAutoDefault(false);
    row->addWidget(m_toggle);
    row->addStretch(1);
    row->addWidget(okCancel(this, true));
    layout->addLayout(row);

    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_rules.toggleList();
        relayout();
    });
    // textEdited reports typing only, not setText, so the text written back by itemChosen and
    // operandLeft does not come round as a new edit.
    connect(m_edit, &QLineEdit::textEdited, this, &CDiagOperandDlg::operandEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, &CDiagOperandDlg::operandLeft);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDiagOperandDlg::itemChosen);
    // A double click on the row that is already current changes no row, so it needs its own way to
    // itemChosen.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { itemChosen(m_list->row(item)); });

    // The rules already hold the initial text from the initializer list; the widgets are filled
    // from them here, once they all exist.
    fillListBox();
    m_edit->setText(q(m_rules.operandText()));
    relayout();
    m_edit->setFocus();
}

void CDiagOperandDlg::relayout()
{
    const bool shown = m_rules.listShown();
    m_list->setVisible(shown);
    m_toggle->setText(framework::buttonText(framework::loadString(
        shown ? operand_text::kHideList : operand_text::kShowList)));
    // With no items the list cannot be opened, but one already open can still be closed.
    m_toggle->setEnabled(!m_rules.items().empty() || shown);
    layout()->activate();
    // Opening makes the dialog at least 200 pixels higher than its hint and keeps a greater
    // height: a hint of 250 and a height of 300 give 450. Closing shrinks it to the minimum.
    resize(width(), shown ? std::max(height(), sizeHint().height() + 200) : minimumSizeHint().height());
}

void CDiagOperandDlg::fillListBox()
{
    // Clearing may report a new current row, and itemChosen would then overwrite the text the user
    // is typing.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const OperandChoiceRules::Item& item : m_rules.items())
        m_list->addItem(listText(item.text));
    showFields();
}

void CDiagOperandDlg::showFields()
{
    m_operand->setText(q(m_rules.shownOperand()));
    m_symbol->setText(q(m_rules.shownSymbol()));
    m_comment->setText(q(m_rules.shownComment()));
}

void CDiagOperandDlg::operandEdited(const QString& text)
{
    m_rules.operandChanged(framework::fromQString(text));
    fillListBox();
}

void CDiagOperandDlg::operandLeft()
{
    m_rules.operandLeft();
    // setText moves the cursor to the end and drops the undo history, so it runs only when the
    // rules changed the text.
    if (framework::fromQString(m_edit->text()) != m_rules.operandText())
        m_edit->setText(q(m_rules.operandText()));
}

void CDiagOperandDlg::itemChosen(int row)
{
    // The row is -1 when the list has no current item; it is passed on as it comes.
    m_rules.itemChosen(row);
    m_edit->setText(q(m_rules.operandText()));
    showFields();
}

// ---- the sampling dialog ----

SampleBars::SampleBars(const std::optional<Samples>& samples, QWidget* parent)
    : QWidget(parent)
    , m_samples(samples)
{
    setObjectName(QString::number(kBars));
}

QSize SampleBars::sizeHint() const
{
    // The field's left margin appears on both sides, and its 5 pixels at the top again below: 360
    // by 60.
    return { kFieldX * 2 + kFieldWidth, kFieldHeight + 10 };
}

void SampleBars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect field(kFieldX, 5, kFieldWidth, kFieldHeight);
    p.fillRect(field, Qt::white);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(field.topLeft(), field.bottomLeft());
    p.drawLine(field.bottomLeft(), field.bottomRight());
    // Without samples the empty field with its two axes remains.
    if (!m_samples)
        return;
    for (int i = 0; i < kSampleCount; ++i) {
        const int height = (*m_samples)[size_t(i)] ? kTallBar : kShortBar;
        // Bars grow upward from the bottom line: the field ends at y 54, so a tall bar covers 14
        // to 53 and leaves the line visible. Bar 3 starts at x 81.
        p.fillRect(QRect(kFieldX + kBarStep * i + 1, field.bottom() - height, kBarWidth, height), Qt::black);
    }
}

CDiagSampleDlg::CDiagSampleDlg(const std::string& operand, const std::string& symbol, const std::string& comment,
    const std::optional<Samples>& samples, QWidget* parent)
    : QDialog(parent)
{
    using namespace dialog_id;
    setObjectName(QStringLiteral("diagnosisSample"));
    setWindowTitle(framework::dialogText(kSample, 0, QStringLiteral("Online diagnosis")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QLabel* op = field(this, kOperandField);
    op->setText(q(operand));
    QLabel* sym = field(this, kSymbolField);
    sym->setText(q(symbol));
    QLabel* com = field(this, kCommentField);
    com->setText(q(comment));
    form->addRow(framework::dialogText(kSample, 1002, QStringLiteral("Operand")), op);
    form->addRow(framework::dialogText(kSample, 1003, QStringLiteral("Symbol")), sym);
    form->addRow(framework::dialogText(kSample, 1004, QStringLiteral("Comment")), com);
    layout->addLayout(form);
    auto* group = new QGroupBox(framework::dialogText(kSample, 1005, QStringLiteral("Samples")), this);
    auto* bars = new QVBoxLayout(group);
    bars->addWidget(new SampleBars(samples, group));
    layout->addWidget(group);
    m_choice = new QButtonGroup(this);
    // The button ids are the states themselves, so choice() can return the checked id without a
    // table.
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(
            framework::dialogText(kSample, uint32_t(kChoiceGroup + i), i ? QStringLiteral("1") : QStringLiteral("0")),
            this);
        button->setObjectName(QString::number(kChoiceGroup + i));
        m_choice->addButton(button, i);
        layout->addWidget(button);
    }
    // A negative preset leaves both buttons unchecked, and choice() gives -1 until one is picked.
    if (const int preset = PreselectedChoice(samples); preset >= 0)
        m_choice->button(preset)->setChecked(true);
    layout->addWidget(okCancel(this, false));
}

int CDiagSampleDlg::choice() const
{
    return m_choice->checkedId();
}

// ---- the result dialog ----

CDiagResultDlg::CDiagResultDlg(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("diagnosisResult"));
    setWindowTitle(framework::dialogText(dialog_id::kResult, 0, QStringLiteral("Online diagnosis")));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kResultList));
    m_list->setFont(fixedFont());
    for (const std::string& line : lines)
        m_list->addItem(q(line));
    m_list->setMinimumSize(QFontMetrics(fixedFont()).horizontalAdvance(QLatin1Char('0')) * 90, 300);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// ---- the host ----

WindowDiagnosisHost::WindowDiagnosisHost(shell::TarlonAppCore& app)
    : m_app(app)
{
}

CS5Doc* WindowDiagnosisHost::OpenPlcDocument()
{
    // Opened as the source "PLC" opens it: the program is read from the
    // PLC.
    const int32_t loading = m_app.m_bTransferLoad;
    m_app.m_bTransferLoad = 1;
    CS5Doc* document = m_app.OpenDocumentFile("AG");
    m_app.m_bTransferLoad = loading;
    return document;
}

S7& WindowDiagnosisHost::Record()
{
    return m_app.AG;
}

const DriverApi& WindowDiagnosisHost::Driver()
{
    return m_app.Driver();
}

bool WindowDiagnosisHost::IsS7Mode() const
{
    return m_app.IsS7Mode() != 0;
}

bool WindowDiagnosisHost::TryEnterBusy()
{
    // The application reports success as 0, the host interface as true.
    return m_app.TryEnterBusy() == 0;
}

void WindowDiagnosisHost::LeaveBusy()
{
    m_app.LeaveBusy();
}

bool WindowDiagnosisHost::OpenConnection(S7& record)
{
    // Any answer but 1 counts as a failed opening.
    return m_app.OpenPlcConnection(record, true) == 1;
}

bool WindowDiagnosisHost::CloseConnection(S7& record)
{
    return m_app.ClosePlcConnection(record) == 1;
}

void WindowDiagnosisHost::ShowProgress(uint32_t textId)
{
    m_app.ShowProgress(textId, 100, 0);
}

void WindowDiagnosisHost::EndProgress()
{
    m_app.EndProgress();
}

void WindowDiagnosisHost::Pause(int milliseconds)
{
    m_app.Pause(milliseconds);
}

std::optional<OperandChoice> WindowDiagnosisHost::AskOperand(CS5Doc* context, const std::string& text)
{
    // Symbols come from the program document when the run has one, otherwise from the
    // application's global list. The dialog gets a pointer, so the list must stay alive while it
    // is open.
    const symbols::SymbolList* symbols = context ? &context->Symbols() : &m_app.m_globalSymbols.list;
    CDiagOperandDlg dialog(symbols, text, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<int> WindowDiagnosisHost::AskWantedState(
    const std::string& operand, const std::string& symbol, const std::string& comment)
{
    // Sampled before the dialog is built, so the bars show a finished series and do not follow the
    // operand while the user decides.
    const std::optional<Samples> samples = SampleOperand(Driver(), Record(), operand);
    CDiagSampleDlg dialog(operand, symbol, comment, samples, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void WindowDiagnosisHost::ShowResult(const std::vector<std::string>& lines)
{
    CDiagResultDlg dialog(lines, dialogParent());
    // Blocks until the user closes the window, which is why Run leaves the busy state first.
    dialog.exec();
}

void InstallDiagnosisCommand(shell::TarlonAppCore& app, std::function<bool()> allowed)
{
    DiagnosisCommand& command = diagnosisCommand();
    command.allowed = std::move(allowed);
    // The application is captured by reference, so it has to outlive the command. Host and
    // diagnosis live for one run; the operand kept in CDiagnosis::LastOperand carries over to the
    // next.
    command.run = [&app](CS5Doc* document, const std::optional<std::string>& operand) {
        WindowDiagnosisHost host(app);
        CDiagnosis diagnosis(host);
        diagnosis.Run(document, operand);
    };
}

} // namespace tarlon::diagnostics
