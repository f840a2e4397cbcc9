/*
 * Builds and evaluates the dialogs for a single table row, for the logger settings and for the
 * chart channels. Each constructor creates its widgets and fills them from the data passed in. The
 * row dialog returns what was entered through data(), while the two logger dialogs store their
 * input in accept(), after checking the number fields. The widgets carry numeric ids as object
 * names, and most captions are looked up by the same ids. ChannelDefaults fills the gaps of a
 * channel before it is shown.
 */
#include "status/StatusDialogs.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"
#include "settings/widgets/OverwriteEdit.h"
#include "status/ChartModel.h"
#include "status/StatusCommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarlon::status {

namespace {

// Numbers of the dialogs whose captions are looked up with dialogText; item 0 gives the window
// title.
constexpr uint32_t kVariableDialog = 185;
constexpr uint32_t kSettingsDialog = 122;
constexpr uint32_t kChannelsDialog = 123;

// Settings texts are single-byte strings, as the default colour "Wei\xDF" shows, and that is not
// valid UTF-8. Text therefore passes through this pair of helpers and not through Qt's own
// std::string conversions.
QString qt(const std::string& s)
{
    return framework::toQString(s);
}

std::string cp(const QString& s)
{
    return framework::fromQString(s);
}

// The dialogs' edit field: insert or overwrite mode as the settings say.
QLineEdit* edit(QWidget* parent, int id, int maxLength)
{
    auto* e = new shell::COverwriteEdit(parent);
    e->setObjectName(QString::number(id));
    // Zero or less keeps the default length of the Qt field.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    // Connecting to the virtual QDialog::accept still reaches the overrides in the derived
    // dialogs, so their checks run when OK is pressed.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QComboBox* namesBox(QWidget* parent, int id, const std::vector<std::string>& names, const std::string& current)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::number(id));
    for (const std::string& n : names)
        box->addItem(qt(n));
    // A stored text chooses the first entry that begins with it.
    int at = -1;
    // The comparison ignores case, and an empty text skips the search. With "Hell" stored, the
    // first entry starting with those letters is chosen.
    for (int i = 0; i < box->count() && !current.empty(); ++i) {
        if (box->itemText(i).startsWith(qt(current), Qt::CaseInsensitive)) {
            at = i;
            break;
        }
    }
    if (at < 0 && !current.empty()) {
        const int index = ColourIndexOfName(current);
        // The length of 16 is how a colour list is told from a style list; the index from
        // ColourIndexOfName is used for colours only.
        if (names.size() == 16)
            at = index;
    }
    // A text that matches nothing selects the first entry, so the box does not start without a
    // choice.
    box->setCurrentIndex(std::max(at, 0));
    return box;
}

} // namespace

// ---- the row dialog ----

VariableDialog::VariableDialog(const VariableDialogData& data, QWidget* parent)
    : QDialog(parent)
    , m_operand(edit(this, 2602, 24))
    , m_value(edit(this, 2419, 24))
    , m_range(edit(this, 2603, 24))
    , m_formats(new QButtonGroup(this))
{
    setWindowTitle(framework::dialogText(kVariableDialog, 0));
    auto* form = new QFormLayout;
    form->addRow(framework::dialogText(kVariableDialog, 2602), m_operand);
    // The group's caption uses 2407, which is also the id of its first button, KM.
    auto* group = new QGroupBox(framework::dialogText(kVariableDialog, 2407), this);
    auto* buttons = new QHBoxLayout(group);
    // The position in this list is the button's id in the group and therefore the meaning of
    // formatButton: 0 is KM and 7 is KG.
    static const char* kNames[8] = { "KM", "KH", "KY", "KC", "KF", "KT", "KZ", "KG" };
    for (int i = 0; i < 8; ++i) {
        auto* b = new QRadioButton(kNames[i], group);
        b->setObjectName(QString::number(2407 + i));
        m_formats->addButton(b, i);
        buttons->addWidget(b);
    }
    form->addRow(group);
    form->addRow(framework::dialogText(kVariableDialog, 2419), m_value);
    form->addRow(framework::dialogText(kVariableDialog, 2603), m_range);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    m_operand->setText(qt(data.operand));
    m_value->setText(qt(data.value));
    m_range->setText(qt(data.range));
    // A negative number leaves all buttons unchecked. Numbers above 7 have no button and must not
    // be passed.
    if (data.formatButton >= 0)
        m_formats->button(data.formatButton)->setChecked(true);
}

// Returns the texts as typed, without checking operand, value or range; that is up to the caller.
// With no format chosen, checkedId() gives -1, matching the negative number the constructor
// accepts.
VariableDialogData VariableDialog::data() const
{
    VariableDialogData d;
    d.operand = cp(m_operand->text());
    d.value = cp(m_value->text());
    d.range = cp(m_range->text());
    d.formatButton = m_formats->checkedId();
    return d;
}

// ---- the logger settings ----

LoggerSettingsDialog::LoggerSettingsDialog(LoggerSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_interval(new QButtonGroup(this))
    , m_path(edit(this, 1466, int(kLogPathLength)))
    , m_browse(new QPushButton(framework::dialogText(kSettingsDialog, 2418), this))
    , m_custom(edit(this, 1829, 10))
    , m_columnText(edit(this, 1831, int(kSeparatorLength)))
    , m_lineText(edit(this, 2436, int(kSeparatorLength)))
{
    setWindowTitle(framework::dialogText(kSettingsDialog, 0));
    m_browse->setObjectName("2418");
    // The upper bound is the largest value of an int32_t; its ten digits match the length limit of
    // the field.
    m_custom->setValidator(new QIntValidator(0, 2147483647, m_custom));
    auto* grid = new QGridLayout;
    // Creates a box and records it together with its settings field. accept() writes back whatever
    // is recorded in m_checks, so a new option needs only one more call here. The object name
    // matters too, because updateDependents finds boxes by it.
    auto check = [&](int id, int32_t LoggerSettings::*field, int row, int column) {
        auto* box = new QCheckBox(framework::dialogText(kSettingsDialog, uint32_t(id)), this);
        box->setObjectName(QString::number(id));
        box->setChecked(settings.*field != 0);
        m_checks.emplace_back(box, field);
        grid->addWidget(box, row, column);
        return box;
    };
    // Where the lines go.
    QCheckBox* toFile = check(1833, &LoggerSettings::toFile, 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(m_browse, 0, 2);
    check(1487, &LoggerSettings::toPrinter, 1, 0);
    check(1817, &LoggerSettings::toChart, 2, 0);
    check(1818, &LoggerSettings::showTableValues, 2, 1);
    check(2907, &LoggerSettings::oneLine, 1, 1);
    // What a line holds.
    check(1890, &LoggerSettings::headerLine, 3, 0);
    check(1611, &LoggerSettings::numberColumn, 4, 0);
    check(1469, &LoggerSettings::dateColumn, 5, 0);
    check(1927, &LoggerSettings::timeColumn, 6, 0);
    check(2756, &LoggerSettings::leadingZeros, 7, 0);
    check(1881, &LoggerSettings::columnTab, 3, 1);
    QCheckBox* columns = check(1839, &LoggerSettings::useColumnText, 4, 1);
    grid->addWidget(m_columnText, 4, 2);
    QCheckBox* lines = check(2442, &LoggerSettings::useLineText, 5, 1);
    grid->addWidget(m_lineText, 5, 2);
    check(1572, &LoggerSettings::appendLf, 6, 1);
    check(1447, &LoggerSettings::appendCr, 7, 1);
    // How often.
    auto* intervals = new QGroupBox(framework::dialogText(kSettingsDialog, 1551), this);
    auto* ilayout = new QGridLayout(intervals);
    // The position in this list is the intervalIndex that gets stored; the last one, 10, stands
    // for the custom interval. Reordering the entries would change the meaning of saved settings.
    static constexpr int kButtons[11] = { 1551, 1000, 1001, 1002, 1003, 1014, 1015, 1016, 1017, 1018, 1828 };
    for (int i = 0; i < 11; ++i) {
        // 1551 is already the caption of the group box, so the first button takes its text from
        // 11551.
        auto* b = new QRadioButton(framework::dialogText(kSettingsDialog, uint32_t(kButtons[i] + (i == 0 ? 10000 : 0))),
            intervals);
        b->setObjectName(QString::number(kButtons[i]));
        m_interval->addButton(b, i);
        ilayout->addWidget(b, i / 4, i % 4);
    }
    // With four buttons to a row, button 10 sits in row 2, column 2, so the field for the custom
    // interval lands right beside it.
    ilayout->addWidget(m_custom, 2, 3);
    // An index outside 0 to 10 means never sample and has no button, so none is checked.
    if (QAbstractButton* b = m_interval->button(settings.intervalIndex))
        b->setChecked(true);
    m_path->setText(qt(settings.logFilePath));
    m_custom->setText(QString::number(settings.customIntervalMs));
    m_columnText->setText(qt(settings.columnText));
    m_lineText->setText(qt(settings.lineText));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(intervals);
    layout->addWidget(okCancel(this));
    // Connected after the boxes have their initial states, so setting those triggers nothing; the
    // call at the end of the constructor sets the first visibility.
    connect(toFile, &QCheckBox::toggled, this, &LoggerSettingsDialog::updateDependents);
    connect(columns, &QCheckBox::toggled, this, &LoggerSettingsDialog::updateDependents);
    connect(lines, &QCheckBox::toggled, this, &LoggerSettingsDialog::updateDependents);
    connect(m_interval, &QButtonGroup::idClicked, this, &LoggerSettingsDialog::updateDependents);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        framework::FileDialogRequest request;
        request.saving = true;
        request.filter = platform::LoadResString(text::kLogFilter);
        request.defaultExtension = "LOG";
        // A cancelled file dialog gives no value and leaves the path as it was.
        if (const std::optional<std::string> path = framework::chooseFile(this, request))
            m_path->setText(qt(*path));
    });
    updateDependents();
}

// Shows the input fields only while the option they belong to is chosen. Hidden fields keep their
// text, and accept() still stores it, so switching an option off and on again loses nothing.
void LoggerSettingsDialog::updateDependents()
{
    auto checked = [this](int id) {
        for (auto& [box, field] : m_checks) {
            if (box->objectName() == QString::number(id))
                return box->isChecked();
        }
        // An id that was never recorded counts as unchecked.
        return false;
    };
    const bool toFile = checked(1833);
    m_path->setVisible(toFile);
    m_browse->setVisible(toFile);
    m_custom->setVisible(m_interval->checkedId() == 10);
    m_columnText->setVisible(checked(1839));
    m_lineText->setVisible(checked(2442));
}

// Stores the input and closes the dialog. Nothing is written to m_settings before the check has
// passed, so a refused OK leaves the record whole, and Cancel does not come through here at all.
void LoggerSettingsDialog::accept()
{
    bool ok = false;
    const int custom = m_custom->text().toInt(&ok);
    // The number matters only for the custom interval. There an empty field or one such as
    // 9999999999, too large for an int, moves the focus back and keeps the dialog open; with
    // another interval it is ignored.
    if (!ok && m_interval->checkedId() == 10) {
        m_custom->setFocus();
        return;
    }
    for (auto& [box, field] : m_checks)
        m_settings.*field = box->isChecked() ? 1 : 0;
    // With no button checked the old index stays, which preserves a stored value that means never
    // sample.
    if (m_interval->checkedId() >= 0)
        m_settings.intervalIndex = m_interval->checkedId();
    // Text that is not a number ends up as 0 when another interval is chosen.
    m_settings.customIntervalMs = ok ? custom : 0;
    m_settings.logFilePath = cp(m_path->text());
    m_settings.columnText = cp(m_columnText->text());
    m_settings.lineText = cp(m_lineText->text());
    QDialog::accept();
}

// ---- the chart channels ----

LoggerChannel ChannelDefaults(const StatusVariable& row, const LoggerChannel& c)
{
    // Starts from the stored channel. The label is always replaced by the current operand, whereas
    // the other texts are filled in only where they are empty, so earlier choices survive.
    LoggerChannel out = c;
    out.label = row.OperandText();
    const bool bit = row.IsBit();
    const std::vector<std::string> styles = StyleNames();
    const std::vector<std::string> colours = ColourNames();
    if (out.style.empty())
        out.style = styles[bit ? 2 : 0];
    if (out.colour.empty())
        out.colour = colours[bit ? 1 : 0];
    // The limits are written in the row's own format, so without one they stay as they are.
    if (row.Format() == format::kNone)
        return out;
    // These values hold for bits and for operands that match none of the sizes below.
    double lower = 0;
    double upper = 1;
    double step = 1;
    if (row.IsByte()) {
        upper = 255;
        // The steps divide the range into 16 parts: 256 / 16 = 16 for a byte, 65536 / 16 = 4096
        // for a word and 2^32 / 16 = 268435456 for a double word.
        step = 16;
    } else if (row.IsWord()) {
        const bool kf = row.Format() == format::kKF;
        // KF is the signed word format, so its range is centred on zero; the other word formats
        // start at 0.
        lower = kf ? -32767 : 0;
        upper = kf ? 32767 : 65535;
        step = 4096;
    } else if (row.IsDoubleWord()) {
        upper = 4294967295.0;
        step = 268435456.0;
    }
    if (out.gridStep.empty())
        out.gridStep = row.FormatFloatValue(step);
    if (out.upperLimit.empty())
        out.upperLimit = row.FormatFloatValue(upper);
    if (out.lowerLimit.empty())
        out.lowerLimit = row.FormatFloatValue(lower);
    return out;
}

LoggerChannelsDialog::LoggerChannelsDialog(LoggerSettings& settings, StatusTable& table, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_work(settings)
    , m_arrangement(new QButtonGroup(this))
    , m_direction(new QButtonGroup(this))
    , m_background(nullptr)
    , m_border(nullptr)
    , m_scroll(edit(this, 3043, 3))
    , m_fixed(new QCheckBox(framework::dialogText(kChannelsDialog, 2907), this))
{
    setWindowTitle(framework::dialogText(kChannelsDialog, 0));
    // One line per channel, in the order label, style, colour, grid step, upper limit, lower
    // limit. The ids do not rise evenly from channel to channel, which is why they are listed and
    // not computed. The first line also supplies the column headings.
    static constexpr int kIds[20][6] = { { 1034, 1098, 1420, 1471, 1660, 1911 }, { 1042, 1106, 1428, 1479, 1668, 1919 },
        { 1043, 1107, 1429, 1480, 1669, 1910 }, { 1044, 1108, 1430, 1481, 1670, 1921 },
        { 1045, 1109, 1431, 1482, 1671, 1922 }, { 1046, 1110, 1432, 1483, 1672, 1923 },
        { 1047, 1111, 1433, 1484, 1673, 1924 }, { 1048, 1112, 1434, 1485, 1674, 1925 },
        { 1049, 1113, 1435, 1486, 1675, 1926 }, { 1035, 1099, 1421, 1472, 1661, 1912 },
        { 1036, 1100, 1422, 1473, 1662, 1913 }, { 1037, 1101, 1423, 1474, 1663, 1914 },
        { 1038, 1102, 1424, 1475, 1664, 1915 }, { 1039, 1103, 1425, 1476, 1665, 1916 },
        { 1040, 1104, 1426, 1477, 1666, 1917 }, { 1041, 1105, 1427, 1478, 1667, 1918 },
        { 1050, 1114, 1436, 1487, 1676, 1920 }, { 1051, 1115, 1437, 1488, 1677, 1927 },
        { 1052, 1116, 1438, 1489, 1678, 1928 }, { 1053, 1117, 1439, 1490, 1679, 1929 } };
    // The channels: the rows with an operand, at most 20.
    std::vector<const StatusVariable*> variables;
    // Channels are matched to rows by position alone: the third row that qualifies gets the third
    // stored channel. Inserting or removing a row above therefore moves the stored styles and
    // limits to other operands.
    for (const auto& row : table.rows) {
        if (variables.size() == size_t(kLoggerChannels))
            break;
        if (row->Area() != area::kNone && !row->IsSelectRow())
            variables.push_back(row.get());
    }
    auto* grid = new QGridLayout;
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(framework::dialogText(kChannelsDialog, uint32_t(kIds[0][c])), this), 0, c);
    for (size_t i = 0; i < variables.size(); ++i) {
        LoggerChannel& ch = m_work.channels[i];
        // Defaults go into the working copy, so they reach the settings only when the dialog is
        // accepted.
        ch = ChannelDefaults(*variables[i], ch);
        Row& r = m_rows[i];
        r.label = edit(this, kIds[i][0], int(kChannelTextLength));
        r.style = namesBox(this, kIds[i][1], StyleNames(), ch.style);
        r.colour = namesBox(this, kIds[i][2], ColourNames(), ch.colour);
        r.gridStep = edit(this, kIds[i][3], int(kChannelTextLength));
        r.upper = edit(this, kIds[i][4], int(kChannelTextLength));
        r.lower = edit(this, kIds[i][5], int(kChannelTextLength));
        r.label->setText(qt(ch.label));
        r.gridStep->setText(qt(ch.gridStep));
        r.upper->setText(qt(ch.upperLimit));
        r.lower->setText(qt(ch.lowerLimit));
        QWidget* cells[6] = { r.label, r.style, r.colour, r.gridStep, r.upper, r.lower };
        for (int c = 0; c < 6; ++c)
            grid->addWidget(cells[c], int(i) + 1, c);
    }
    auto* chart = new QGridLayout;
    // Builds a group of radio buttons whose ids count up from first, with the group's caption
    // found at first + 10000. For 1790 that means 11790 for the caption and 1790 to 1793 for the
    // buttons. The number within the group is the value that is stored.
    auto radios = [&](QButtonGroup* group, int first, int count, int selected, int row) {
        auto* box = new QGroupBox(framework::dialogText(kChannelsDialog, uint32_t(first + 10000)), this);
        auto* l = new QHBoxLayout(box);
        for (int i = 0; i < count; ++i) {
            auto* b = new QRadioButton(framework::dialogText(kChannelsDialog, uint32_t(first + i)), box);
            b->setObjectName(QString::number(first + i));
            group->addButton(b, i);
            l->addWidget(b);
        }
        // Clamping makes sure that a button exists for the number, so one is always checked at the
        // start.
        if (QAbstractButton* b = group->button(std::clamp(selected, 0, count - 1)))
            b->setChecked(true);
        chart->addWidget(box, row, 0, 1, 2);
    };
    radios(m_arrangement, 1076, 2, settings.chartArrangement ? 1 : 0, 0);
    radios(m_direction, 1790, 4, settings.chartDirection, 1);
    m_background = namesBox(this, 1557, ColourNames(), settings.chartBackground);
    m_border = namesBox(this, 1786, ColourNames(), settings.chartBorderColour);
    chart->addWidget(new QLabel(framework::dialogText(kChannelsDialog, 1557), this), 2, 0);
    chart->addWidget(m_background, 2, 1);
    chart->addWidget(new QLabel(framework::dialogText(kChannelsDialog, 1786), this), 3, 0);
    chart->addWidget(m_border, 3, 1);
    chart->addWidget(new QLabel(framework::dialogText(kChannelsDialog, 3043), this), 4, 0);
    m_scroll->setValidator(new QIntValidator(1, 256, m_scroll));
    // Set by the program, so the validator does not correct it; the range is checked again in
    // accept().
    m_scroll->setText(QString::number(settings.chartScrollCount));
    chart->addWidget(m_scroll, 4, 1);
    // The logger settings dialog uses the same id for another option; ids are distinct only within
    // one dialog.
    m_fixed->setObjectName("2907");
    m_fixed->setChecked(settings.chartFixItem != 0);
    chart->addWidget(m_fixed, 5, 0, 1, 2);

    auto* inner = new QWidget(this);
    inner->setLayout(grid);
    auto* scroll = new QScrollArea(this);
    // The scroll area takes over ownership of the inner widget, whose layout is already in place
    // at this point.
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    // The stretch factor gives spare height to the channel list and not to the chart options.
    layout->addWidget(scroll, 1);
    layout->addLayout(chart);
    layout->addWidget(okCancel(this));
}

// Collects the input in the working copy and hands it over in one step at the end. The scroll
// count is checked first, so a refused OK changes neither the copy nor the settings.
void LoggerChannelsDialog::accept()
{
    bool ok = false;
    const int scroll = m_scroll->text().toInt(&ok);
    // The validator lets unfinished input stand, such as an empty field or 0, so the range has to
    // be checked here as well.
    if (!ok || scroll < 1 || scroll > 256) {
        m_scroll->setFocus();
        return;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // Rows without a logged variable have no widgets; their stored channels stay in the copy
        // and are given back unchanged.
        if (!r.label)
            continue;
        LoggerChannel& ch = m_work.channels[i];
        ch.label = cp(r.label->text());
        ch.style = cp(r.style->currentText());
        ch.colour = cp(r.colour->currentText());
        ch.gridStep = cp(r.gridStep->text());
        ch.upperLimit = cp(r.upper->text());
        ch.lowerLimit = cp(r.lower->text());
    }
    // checkedId() gives -1 if no button is checked; that is stored as choice 0.
    m_work.chartArrangement = std::max(0, m_arrangement->checkedId());
    m_work.chartDirection = std::max(0, m_direction->checkedId());
    m_work.chartBackground = cp(m_background->currentText());
    m_work.chartBorderColour = cp(m_border->currentText());
    m_work.chartScrollCount = uint16_t(scroll);
    m_work.chartFixItem = m_fixed->isChecked() ? 1 : 0;
    // Replaces the whole record, including the fields this dialog does not show. Those return to
    // their values from when the dialog was opened, so changes made to them in the meantime are
    // lost.
    m_settings = m_work;
    QDialog::accept();
}

} // namespace tarlon::status
