// The windows of a program comparison.

#include "lists/compare/dialogs/CompareWindows.h"

#include "framework/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::compare {

namespace {

using framework::dialogText;

// One counter for the process: the constructor of CompareResultDialog raises it, the destructor
// lowers it and openCount() reads it.
int& openResults()
{
    static int count = 0;
    return count;
}

// Holds the printer that PrintList() calls. It stays in its default state until SetListPrinter()
// assigns one.
ListPrinter& listPrinter()
{
    static ListPrinter printer;
    return printer;
}

// Blanks at the end are dropped, including those a closing tab produced, so a line of tabs alone
// gives an empty text. Columns are counted in the bytes of the line, before the conversion to
// QString.
QString shownText(std::string_view line)
{
    // The result lines keep their columns with tabs; the list shows them as
    // blanks to the next multiple of eight.
    std::string text;
    for (char c : line) {
        // A NUL ends the line even when the view is longer, so padding behind it does not reach
        // the list.
        if (c == '\0')
            break;
        if (c == '\t') {
            // The body runs before the test, so a tab gives at least one blank: after 3 characters
            // it adds 5 and reaches column 8, after 8 characters it adds 8 and reaches column 16.
            do
                text += ' ';
            while (text.size() % 8);
        } else {
            text += c;
        }
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return framework::toQString(text);
}

// The program's marks: the list shows them highlighted, the user cannot
// change them; a click or a key only moves the current line.
QListWidget* markList(QWidget* parent, int control)
{
    auto* list = new QListWidget(parent);
    // The control number serves as the object name, so the widget can be looked up by number,
    // independent of language.
    list->setObjectName(QString::number(control));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The view may then take the size of one item for all rows, which holds because they share one
    // font and are single lines of text.
    list->setUniformItemSizes(true);
    return list;
}

void addLine(QListWidget* list, const QString& text, bool marked)
{
    // Constructing the item with the list as parent appends it and hands it to the list, so
    // nothing here deletes it.
    auto* item = new QListWidgetItem(text, list);
    if (marked) {
        // The brushes are copied from the palette as it is now; a later palette change does not
        // recolour rows already added.
        const QPalette& palette = list->palette();
        item->setBackground(palette.brush(QPalette::Highlight));
        item->setForeground(palette.brush(QPalette::HighlightedText));
        // Keeps the mark readable from the item itself, without comparing colours. Unmarked rows
        // carry no value, which reads as false.
        item->setData(Qt::UserRole, true);
    }
}

QPushButton* button(QWidget* parent, uint32_t dialog, int control, const QString& fallback)
{
    auto* b = new QPushButton(dialogText(dialog, uint32_t(control), fallback), parent);
    b->setObjectName(QString::number(control));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press the
    // one that has the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

void SetListPrinter(ListPrinter printer)
{
    listPrinter() = std::move(printer);
}

// Without a printer set, the request is dropped silently and the caller is not told.
void PrintList(const ListPrintRequest& request)
{
    if (listPrinter())
        listPrinter()(request);
}

// The dialog keeps a reference to the detail, so the detail must outlive it. The result code tells
// the caller how it ended: kOpenedEditor after a jump to the editor, Accepted for Ok, Rejected for
// Cancel.
CompareDetailDialog::CompareDetailDialog(CompareDetail& detail, QWidget* parent)
    : QDialog(parent)
    , m_detail(detail)
{
    constexpr uint32_t id = control::kDetailDialog;
    setObjectName(QStringLiteral("compareDetail"));
    setWindowTitle(dialogText(id, 0, QStringLiteral("Block comparison")));
    auto* heads = new QGridLayout;
    const QString label = framework::toQString(detail.blockLabel());
    auto addHead = [&](int column, int labelId, int titleId, const std::string& title) {
        auto* name = new QLabel(label, this);
        name->setObjectName(QString::number(labelId));
        auto* program = new QLabel(framework::toQString(title), this);
        program->setObjectName(QString::number(titleId));
        heads->addWidget(name, 0, column);
        heads->addWidget(program, 1, column);
    };
    addHead(0, control::kSourceBlock, control::kSourceTitle, detail.sourceTitle());
    addHead(1, control::kTargetBlock, control::kTargetTitle, detail.targetTitle());
    m_list = markList(this, control::kLines);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows are added in the order of the shown lines, so a list row and a caret position of the
    // detail are the same number.
    for (size_t row = 0; row < detail.shownCount(); ++row)
        addLine(m_list, shownText(detail.shownLine(row).line()), detail.isMarked(row));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports row -1 when there is no current item; converted to size_t it would become a
        // huge caret position.
        if (row >= 0)
            m_detail.setCaret(size_t(row));
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        m_detail.openInEditor();
        done(kOpenedEditor);
    });

    auto* next = button(this, id, control::kNextDifference, QStringLiteral("&Next difference"));
    auto* previous = button(this, id, control::kPreviousDifference, QStringLiteral("&Previous difference"));
    auto* editor = button(this, id, control::kOpenInEditor, QStringLiteral("Open in &editor"));
    auto* print = button(this, id, control::kPrint, QStringLiteral("&Print..."));
    connect(next, &QPushButton::clicked, this, [this] { step(true); });
    connect(previous, &QPushButton::clicked, this, [this] { step(false); });
    connect(editor, &QPushButton::clicked, this, [this] {
        m_detail.openInEditor();
        done(kOpenedEditor);
    });
    connect(print, &QPushButton::clicked, this, [this] {
        ListPrintRequest request;
        request.list = m_list;
        request.owner = this;
        request.titles = m_detail.printTitles();
        // Only a wide detail sets the widths; otherwise the request keeps its defaults.
        if (m_detail.wide()) {
            request.lineWidth = 74;
            request.secondColumn = 75;
        }
        PrintList(request);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(dialogText(id, 2, QStringLiteral("Cancel")));
    // Both buttons close the detail before the dialog ends. They differ in the result code: after
    // Ok the result list stays open, after Cancel openDetail() closes it too.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_detail.close();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_detail.close();
        reject();
    });
    auto* row = new QHBoxLayout;
    for (QPushButton* b : { previous, next, editor, print })
        row->addWidget(b);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heads);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
    const int columns = detail.wide() ? 150 : 116;
    // The width follows the fixed font: at 8 pixels per character, 116 columns give 928 pixels and
    // 150 give 1200.
    resize(QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('M')) * columns, 480);
    showCaret();
}

// Brings the list to the detail's caret. Setting the row fires currentRowChanged, which writes the
// same position back to the detail. With no shown lines there is no row to go to.
void CompareDetailDialog::showCaret()
{
    if (m_detail.shownCount() == 0)
        return;
    m_list->setCurrentRow(int(m_detail.caret()));
    m_list->scrollToItem(m_list->currentItem());
}

void CompareDetailDialog::step(bool forward)
{
    if (forward)
        m_detail.nextDifference();
    else
        m_detail.previousDifference();
    showCaret();
    // The click left the focus on the button; returning it lets the arrow keys continue from the
    // new row.
    m_list->setFocus();
}

CompareResultDialog::CompareResultDialog(std::unique_ptr<CompareResultCore> core, QWidget* parent)
    : QDialog(parent)
    , m_core(std::move(core))
{
    constexpr uint32_t id = control::kResultDialog;
    setObjectName(QStringLiteral("compareResult"));
    // Closing the window deletes it, so it must be created with new, and pointers to it are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(dialogText(id, 0, QStringLiteral("Program comparison")));
    m_titles = new QLineEdit(framework::toQString(m_core->titleText()), this);
    m_titles->setObjectName(QString::number(control::kTitles));
    m_titles->setReadOnly(true);
    m_list = markList(this, control::kEntries);
    const std::vector<CompareEntry>& entries = m_core->entries();
    for (size_t row = 0; row < entries.size(); ++row)
        addLine(m_list, shownText(entries[row].line()), m_core->isMarked(row));
    if (!entries.empty())
        m_list->setCurrentRow(int(m_core->initialCaret()));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { openDetail(); });
    m_only = new QCheckBox(dialogText(id, control::kOnlyDifferences, QStringLiteral("Only the differences")), this);
    m_only->setObjectName(QString::number(control::kOnlyDifferences));
    auto* details = button(this, id, control::kOpenDetail, QStringLiteral("&Details"));
    auto* print = button(this, id, control::kPrint, QStringLiteral("&Print..."));
    auto* close = button(this, id, 2, QStringLiteral("&Close"));
    connect(details, &QPushButton::clicked, this, [this] { openDetail(); });
    connect(print, &QPushButton::clicked, this, [this] {
        ListPrintRequest request;
        request.list = m_list;
        request.owner = this;
        request.titles = m_core->printTitles();
        request.lineWidth = 99;
        PrintList(request);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(m_only);
    row->addStretch();
    for (QPushButton* b : { details, print, close })
        row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titles);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
    resize(QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('M')) * 90, 360);
    // Counted as the last step, so a constructor that throws earlier leaves the count unchanged,
    // as no destructor runs then.
    ++openResults();
}

CompareResultDialog::~CompareResultDialog()
{
    --openResults();
}

int CompareResultDialog::openCount()
{
    return openResults();
}

// Opens the comparison of the current row in a modal dialog and lets its result code decide what
// happens to this window.
void CompareResultDialog::openDetail()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // The check box is read only here, so toggling it takes effect with the next detail opened.
    m_core->onlyDifferences = m_only->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<CompareDetail> detail = m_core->openDetail(size_t(row));
    // Override cursors stack, so this one is taken off before the early return below.
    QApplication::restoreOverrideCursor();
    if (!detail)
        return;
    // Declared after the detail it refers to, so it is destroyed first.
    CompareDetailDialog dialog(*detail, this);
    const int code = dialog.exec();
    // The window makes room for the editor but keeps its results. Closing on Rejected leads to
    // deletion, so no member is used after it; Ok matches neither case.
    if (code == CompareDetailDialog::kOpenedEditor)
        showMinimized();
    else if (code == QDialog::Rejected)
        close();
}

// Takes over the result and reads the comparison settings once, at opening. The window is
// modeless, so this returns at once; the pointer is valid only until the user closes the window.
CompareResultDialog* ShowCompareResult(directory::ProgramDoc& source, CompareResult result, QWidget* parent)
{
    auto core = std::make_unique<CompareResultCore>(source, std::move(result), CurrentCompareSettings());
    auto* dialog = new CompareResultDialog(std::move(core), parent);
    dialog->show();
    return dialog;
}

} // namespace tarlon::compare
