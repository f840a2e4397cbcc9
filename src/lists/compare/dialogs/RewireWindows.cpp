// The windows of the rewiring.

#include "lists/compare/dialogs/RewireWindows.h"

#include "blocks/AppContext.h"
#include "framework/Texts.h"
#include "lists/compare/dialogs/CompareWindows.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarlon::compare {

namespace {

using framework::dialogText;

// Also bounds what the fields can show: QLineEdit cuts longer text on setText, so an operand of 12
// characters in the core would lose its last one here and come back shortened with take().
constexpr int kOperandWidth = 11;

} // namespace

// The dialog edits the core in place through a reference, so the core must outlive it. Row 0 of
// the grid holds the headings, and the pair with index n stands in row n + 1.
RewireDialog::RewireDialog(RewireDialogCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
{
    constexpr uint32_t id = rewire_control::kTableDialog;
    setObjectName(QStringLiteral("rewireTable"));
    setWindowTitle(dialogText(id, 0, QStringLiteral("Rewire operands")));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(dialogText(id, 1000, QStringLiteral("Old operand")), this), 0, 1);
    grid->addWidget(new QLabel(dialogText(id, 1001, QStringLiteral("New operand")), this), 0, 2);
    for (size_t pair = 0; pair < kRewirePairs; ++pair) {
        grid->addWidget(new QLabel(QString::number(pair + 1), this), int(pair) + 1, 0);
        for (size_t side = 0; side < 2; ++side) {
            auto* edit = new QLineEdit(this);
            // The ids count up by pair within each column: pair 2 gets 1066 for the old operand
            // and 1599 for the new one, stored at m_edits[4] and m_edits[5].
            const int control = (side ? rewire_control::kFirstNew : rewire_control::kFirstOld) + int(pair);
            edit->setObjectName(QString::number(control));
            edit->setMaxLength(kOperandWidth);
            edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            // Lets eventFilter() see when the field loses the focus.
            edit->installEventFilter(this);
            grid->addWidget(edit, int(pair) + 1, int(side) + 1);
            m_edits[2 * pair + side] = edit;
        }
    }
    auto* clear = new QPushButton(dialogText(id, rewire_control::kClearAll, QStringLiteral("&Empty all")), this);
    clear->setObjectName(QString::number(rewire_control::kClearAll));
    // An auto-default button could answer the Enter key, and Enter in a field would then empty the
    // table.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] {
        // The core is emptied first because showTexts() fills the fields from it.
        m_core.clearAll();
        showTexts();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(dialogText(id, 2, QStringLiteral("Cancel")));
    buttons->addButton(clear, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The core checks its own texts, so the fields must be copied before firstRefused() is
        // asked. The index it returns counts like m_edits, and the dialog stays open with the
        // focus in that field.
        take();
        if (const std::optional<size_t> refused = m_core.firstRefused()) {
            m_edits[*refused]->setFocus();
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        // Cancel copies the fields too, so the core holds the last typed texts after either
        // button; only the dialog's result tells the two apart.
        take();
        reject();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    showTexts();
}

// Field i belongs to the core's text i, here and in showTexts(); a change to the order of m_edits
// must be made in the core as well.
void RewireDialog::take()
{
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_core.text(i) = framework::fromQString(m_edits[i]->text());
}

void RewireDialog::showTexts()
{
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(framework::toQString(m_core.text(i)));
}

bool RewireDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The message box can move the focus while it is up. The flag keeps such a FocusOut from
    // starting a second check and a second message.
    if (event->type() == QEvent::FocusOut && !m_checking) {
        for (size_t i = 0; i < m_edits.size(); ++i) {
            if (m_edits[i] != watched)
                continue;
            // Copies all fields, not only the one being left, but just the one being left is
            // checked below.
            take();
            if (!RewireDialogCore::isValidOperand(m_core.text(i))) {
                m_checking = true;
                appContext().ShowMessageId(rewire_text::kInvalidOperand);
                m_checking = false;
                QLineEdit* edit = m_edits[i];
                // The focus change is still under way here, so the field takes the focus back only
                // once the event loop runs again. Passing the field as context drops the call if
                // the field is deleted before that.
                QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
            }
            break;
        }
    }
    // The event is only watched, not consumed, so the field still does its own work on losing the
    // focus.
    return QDialog::eventFilter(watched, event);
}

RewireLogDialog::RewireLogDialog(QWidget* parent)
    : QDialog(parent)
{
    constexpr uint32_t id = rewire_control::kLogDialog;
    setObjectName(QStringLiteral("rewireLog"));
    setWindowTitle(dialogText(id, 0, QStringLiteral("Rewiring log")));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(rewire_control::kLog));
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const std::string& line : TakeRewireLog())
        m_list->addItem(framework::toQString(line));
    // A run without log lines leaves the list empty and without a current row.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    auto* print = new QPushButton(dialogText(id, rewire_control::kPrint, QStringLiteral("&Print...")), this);
    print->setObjectName(QString::number(rewire_control::kPrint));
    // Leaves the Enter key to the OK button.
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] {
        ListPrintRequest request;
        request.list = m_list;
        request.owner = this;
        // The title stands in the middle of three lines, with an empty one before and after it; a
        // missing resource string leaves that line empty as well.
        request.titles = { std::string(), appContext().LoadString(rewire_text::kLogTitle).value_or(std::string()),
            std::string() };
        PrintList(request);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->addButton(print, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    // Wide enough for about 84 characters, as each has the same width in the fixed font.
    resize(QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('M')) * 84, 420);
}

} // namespace tarlon::compare
