/*
 * Builds the Qt dialogs for the memory information, the display options and the memory display.
 * WindowMemoryHost creates each one on the stack and runs it modally, so the references the
 * dialogs keep stay valid while they are open. The options dialog moves values between its
 * controls and MemoryOptions with takeValues and showValues. The display dialog turns scroll bar
 * actions into calls on PlcMemoryView and refills both lists from its current page. Control
 * numbers serve as keys for the captions and as object names.
 */
#include "moduleinfo/dialogs/MemoryWindows.h"

#include "framework/Texts.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarlon::moduleinfo {

namespace {

constexpr uint32_t kOptionsDialog = 126;
constexpr uint32_t kInfoDialog = 159;
constexpr uint32_t kDisplayDialog = 160;
constexpr int kInfoList = 1558;
constexpr int kDataList = 2420;
constexpr int kAddressList = 1830;
constexpr int kScrollBar = 1832;
constexpr int kStartEdit = 1250;
constexpr int kScrollRange = 4095;

// The radio groups of dialog 126: the group's caption control and the
// button of each value.
struct RadioGroup {
    int caption;
    int buttons[5];
};
constexpr RadioGroup kAddressGroup { 1053, { 1054, 1055, 1056, 1057, 1058 } };
// The position in the list is the value, not the control number: button 1077 stands fourth and so
// means 3.
constexpr RadioGroup kLeftGroup { 1076, { 1078, 1079, 1080, 1077, 1081 } };
constexpr RadioGroup kRightGroup { 3581, { 3583, 3584, 3585, 3582, 3586 } };
constexpr RadioGroup kGroupingGroup { 1459, { 1460, 1461, 1462, 1463, 1464 } };

QButtonGroup* radioGroup(QDialog* dialog, QGridLayout* grid, int column, const RadioGroup& g)
{
    auto* box = new QGroupBox(framework::dialogText(kOptionsDialog, uint32_t(g.caption)), dialog);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(dialog);
    for (int value = 0; value < 5; ++value) {
        auto* button = new QRadioButton(framework::dialogText(kOptionsDialog, uint32_t(g.buttons[value])), box);
        button->setObjectName(QString::number(g.buttons[value]));
        // The button id is the value, so checkedId and button(value) need no translation table.
        group->addButton(button, value);
        layout->addWidget(button);
    }
    grid->addWidget(box, 0, column);
    return group;
}

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

void addOkButton(QDialog* dialog, QVBoxLayout* layout, bool withCancel)
{
    auto* buttons = new QDialogButtonBox(
        withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    if (withCancel)
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // Named through QDialog, but accept is virtual, so MemoryOptionsDialog::accept still runs and
    // stores the values.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace

// The loop adds a space before testing, so a tab gives at least one: with stop 4, ab and a tab
// become four characters, abcd and a tab become eight. stop must not be 0, since it divides.
std::string ExpandTabs(const std::string& text, size_t stop)
{
    std::string out;
    for (char c : text) {
        if (c != '\t') {
            out += c;
            continue;
        }
        do
            out += ' ';
        while (out.size() % stop != 0);
    }
    return out;
}

// options is held by reference and also changes when a left or right button is clicked, not only
// on OK.
MemoryOptionsDialog::MemoryOptionsDialog(MemoryOptions& options, QWidget* parent)
    : QDialog(parent)
    , m_options(options)
{
    setObjectName(QString::number(kOptionsDialog));
    setWindowTitle(framework::dialogText(kOptionsDialog, 0));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_address = radioGroup(this, grid, 0, kAddressGroup);
    m_left = radioGroup(this, grid, 1, kLeftGroup);
    m_right = radioGroup(this, grid, 2, kRightGroup);
    m_grouping = radioGroup(this, grid, 3, kGroupingGroup);
    auto* startRow = new QHBoxLayout;
    m_start = new QLineEdit(this);
    m_start->setObjectName(QString::number(kStartEdit));
    m_start->setMaxLength(10);
    auto* startLabel = new QLabel(framework::dialogText(kOptionsDialog, 1249), this);
    startLabel->setBuddy(m_start);
    startRow->addWidget(startLabel);
    startRow->addWidget(m_start);
    layout->addLayout(startRow);
    addOkButton(this, layout, true);
    // A form chosen for one column leaves the other column when it showed
    // the same one.
    connect(m_left, &QButtonGroup::idClicked, this, [this](int form) {
        // takeValues comes first because showValues rewrites every control and would otherwise
        // undo edits not yet stored, such as the start text. idClicked does not fire for
        // setChecked, so showValues starts no new round.
        takeValues();
        m_options.choose(true, form);
        showValues();
    });
    connect(m_right, &QButtonGroup::idClicked, this, [this](int form) {
        takeValues();
        m_options.choose(false, form);
        showValues();
    });
    showValues();
}

void MemoryOptionsDialog::takeValues()
{
    m_options.address = m_address->checkedId();
    m_options.left = m_left->checkedId();
    m_options.right = m_right->checkedId();
    m_options.grouping = m_grouping->checkedId();
    m_options.start = framework::fromQString(m_start->text());
}

void MemoryOptionsDialog::showValues()
{
    // button gives null for an unknown id, so these four options must lie between 0 and 4.
    // Checking one button in each group also means that checkedId has a value to return
    // afterwards.
    m_address->button(m_options.address)->setChecked(true);
    m_left->button(m_options.left)->setChecked(true);
    m_right->button(m_options.right)->setChecked(true);
    m_grouping->button(m_options.grouping)->setChecked(true);
    m_start->setText(framework::toQString(m_options.start));
}

// Stores the start text and the choices last made; Cancel goes through reject and skips this.
void MemoryOptionsDialog::accept()
{
    takeValues();
    QDialog::accept();
}

MemoryDisplayDialog::MemoryDisplayDialog(PlcMemoryView& view, QWidget* parent)
    : QDialog(parent)
    , m_view(view)
{
    setObjectName(QString::number(kDisplayDialog));
    setWindowTitle(framework::dialogText(kDisplayDialog, 0));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    m_addresses = new QListWidget(this);
    m_addresses->setObjectName(QString::number(kAddressList));
    m_data = new QListWidget(this);
    m_data->setObjectName(QString::number(kDataList));
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QString::number(kScrollBar));
    m_scroll->setRange(0, kScrollRange);
    m_scroll->setPageStep(16);
    // The lists take no focus, so the keys stay with m_scroll, which is the bar that pages through
    // the memory.
    for (QListWidget* list : { m_addresses, m_data }) {
        list->setFont(fixedFont());
        list->setFocusPolicy(Qt::NoFocus);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    const int charWidth = QFontMetrics(fixedFont()).horizontalAdvance(QLatin1Char('0'));
    m_addresses->setFixedWidth(charWidth * 8);
    m_data->setMinimumWidth(charWidth * 96);
    m_data->setMinimumHeight(QFontMetrics(fixedFont()).height() * (MemoryPage::kLines + 2));
    row->addWidget(m_addresses);
    row->addWidget(m_data, 1);
    row->addWidget(m_scroll);
    addOkButton(this, layout, false);
    connect(m_scroll, &QScrollBar::actionTriggered, this, &MemoryDisplayDialog::onAction);
    // Open comes before the first showPage, which reads the view's page and options.
    m_view.Open();
    showPage();
    m_scroll->setFocus();
}

void MemoryDisplayDialog::onAction(int action)
{
    using S = MemoryPage::Scroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: m_view.Scroll(S::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: m_view.Scroll(S::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: m_view.Scroll(S::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: m_view.Scroll(S::PageDown); break;
    case QAbstractSlider::SliderToMinimum: m_view.Scroll(S::Top); break;
    case QAbstractSlider::SliderToMaximum: m_view.Scroll(S::Bottom); break;
    // actionTriggered comes before the value is updated, so the dragged place is read from
    // sliderPosition.
    case QAbstractSlider::SliderMove: m_view.Scroll(S::Thumb, m_scroll->sliderPosition()); break;
    default: return;
    }
    showPage();
}

void MemoryDisplayDialog::showPage()
{
    m_addresses->clear();
    m_data->clear();
    // Wide columns where both data columns show (or bits), as the narrow
    // font did before.
    const MemoryOptions& o = m_view.options();
    // Stop 1 makes a tab a single space, stop 2 pads to the next even column. A binary column or
    // two visible columns give 1; one column in another form gives 2.
    const size_t stop = o.left == kBinary || o.right == kBinary || (o.left != kNone && o.right != kNone) ? 1 : 2;
    for (const MemoryPage::Line& line : m_view.page().FormatPage()) {
        m_addresses->addItem(framework::toQString(line.address));
        m_data->addItem(framework::toQString(ExpandTabs(line.data, stop)));
    }
    // Moving the slider can raise actionTriggered, which would re-enter onAction as a thumb move.
    // The page's own position replaces the one Qt gave the slider.
    const QSignalBlocker block(m_scroll);
    m_scroll->setSliderPosition(m_view.page().scrollPosition());
}

void WindowMemoryHost::ShowMemoryInfo(const std::vector<std::string>& lines)
{
    QDialog dialog(m_parent);
    dialog.setObjectName(QString::number(kInfoDialog));
    dialog.setWindowTitle(framework::dialogText(kInfoDialog, 0));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::number(kInfoList));
    list->setFont(fixedFont());
    // Tabs jump to columns 24, 48 and so on, which line up only in the fixed font set above.
    for (const std::string& line : lines)
        list->addItem(framework::toQString(ExpandTabs(line, 24)));
    list->setMinimumWidth(QFontMetrics(fixedFont()).horizontalAdvance(QLatin1Char('0')) * 64);
    layout->addWidget(list);
    addOkButton(&dialog, layout, false);
    dialog.exec();
}

bool WindowMemoryHost::AskMemoryOptions(MemoryOptions& options)
{
    // Changes land in options directly; the result only tells whether OK was pressed.
    MemoryOptionsDialog dialog(options, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void WindowMemoryHost::ShowMemoryDisplay(PlcMemoryView& view)
{
    // The constructor already opens the view and fills the first page, before exec shows the
    // window.
    MemoryDisplayDialog dialog(view, m_parent);
    dialog.exec();
}

} // namespace tarlon::moduleinfo
