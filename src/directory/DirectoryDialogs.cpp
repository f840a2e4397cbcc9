// The dialogs of the block directory's commands.

#include "directory/DirectoryDialogs.h"

#include "framework/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QIntValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tarlon::directory {

namespace {

using framework::dialogText;

// These ids are the first argument of dialogText(); the second is the number of a control in that
// dialog, and number 0 gives the window title.
constexpr uint32_t kDb1DialogId = 211;
constexpr uint32_t kDx0FirstDialogId = 212;
constexpr uint32_t kDx0SecondDialogId = 213;
constexpr uint32_t kBlockNameDialogId = 146;
constexpr uint32_t kRenameDialogId = 165;
constexpr uint32_t kDeleteDialogId = 113;
constexpr uint32_t kAllButton = 1063;
// Unlike the ids above, this number goes straight to loadQString() and belongs to no dialog.
constexpr uint32_t kCancelCaption = 21502;
// The close button of every viewer: control 2 of the first viewer.
constexpr uint32_t kViewerDialogId = 216;
constexpr uint32_t kCloseControl = 2;

// Makes the OK and Cancel row as a child of the dialog, which then owns it. QDialog::accept is
// virtual, so the connection reaches the accept() overrides below, and these can refuse OK and
// keep the dialog open.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Object names are control numbers written as text, here and for most controls below, so a
    // control can be looked up by its number whatever its caption.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::loadQString(kCancelCaption));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Picks the dialog whose texts a viewer uses. A command without a case of its own falls to 215
// instead of failing.
uint32_t db254DialogId(int command)
{
    switch (command) {
    case cmd::kDb254Inputs: return 216;
    case cmd::kDb254Errors: return 217;
    case cmd::kDb254Restart: return 218;
    case cmd::kDb254Interrupts: return 207;
    default: return 215;
    }
}

// Pads with zeros to the width and writes capital digits, so hex(0x1a, 4) gives "001A". The width
// is a minimum: a longer number is not cut.
QString hex(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// ---- DB 1 ----

namespace {

constexpr uint32_t kDb1Hint = 1000; // how a list is typed
// Indexed in step with the lists of Db1Parameters. Each name serves as the object name of its
// field, as its label when no text is found, and as the name of the list in a refusal.
constexpr const char* kDb1ListNames[] = { "DA00", "DE00", "CA00", "CE00" };

// The line under the fields that says why an entry is refused.
QLabel* refusalLine(QDialog* dialog)
{
    auto* line = new QLabel(dialog);
    line->setObjectName(QStringLiteral("refusal"));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a reason of three lines, so that none is cut off when it comes.
    line->setMinimumHeight(line->fontMetrics().lineSpacing() * 3);
    // The palette is changed on a copy and then set, because the label hands out its own only for
    // reading.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    line->setPalette(palette);
    return line;
}

} // namespace

// Fills one line per list with its numbers separated by blanks, then runs the first check once the
// fields and the refusal line exist. Entries outside 0 to 255 are left out, so a list of 5, -1,
// 300 and 7 appears as "5 7", and OK hands back only what is shown.
Db1Dialog::Db1Dialog(const Db1Parameters& parameters, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("db1Parameters"));
    setWindowTitle(dialogText(kDb1DialogId, 0, QStringLiteral("DB 1")));
    auto* form = new QFormLayout;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        QStringList values;
        for (int32_t value : parameters.lists[i])
            if (value >= 0 && value < 256)
                values << QString::number(value);
        m_lists[i] = new QLineEdit(values.join(QLatin1Char(' ')), this);
        m_lists[i]->setObjectName(QString::fromLatin1(kDb1ListNames[i]));
        // Wide enough to show about twelve three-digit numbers with their blanks.
        m_lists[i]->setMinimumWidth(m_lists[i]->fontMetrics().horizontalAdvance(QStringLiteral("000 ")) * 12);
        // The labels are controls 1001 to 1004 in the order of the lists; BB follows with 1005.
        form->addRow(dialogText(kDb1DialogId, uint32_t(1001 + i), QString::fromLatin1(kDb1ListNames[i])), m_lists[i]);
        // The text went in through the constructor of the field, before this connection, so
        // check() does not run while later lists and the refusal line are still missing.
        connect(m_lists[i], &QLineEdit::textChanged, this, &Db1Dialog::check);
    }
    m_bb = new QSpinBox(this);
    m_bb->setObjectName(QStringLiteral("BB"));
    // 256 is allowed here, while an entry of a list ends at 255.
    m_bb->setRange(0, 256);
    m_bb->setValue(std::clamp(parameters.bb, 0, 256));
    form->addRow(dialogText(kDb1DialogId, 1005, QStringLiteral("BB")), m_bb);
    m_refusal = refusalLine(this);
    auto* layout = new QVBoxLayout(this);
    // The hint takes a row only when a text for it is found; otherwise the fields move up.
    if (const QString hint = dialogText(kDb1DialogId, kDb1Hint); !hint.isEmpty())
        layout->addWidget(new QLabel(hint, this));
    layout->addLayout(form);
    layout->addWidget(m_refusal);
    layout->addWidget(okCancel(this));
    // The lists passed in may themselves be refused, so the reason has to be there before anything
    // is typed.
    check();
}

// Reads the typed text anew on each call; the fields are the only store. One refused list voids
// the whole result, so a caller never gets some of the lists without the others.
std::optional<Db1Parameters> Db1Dialog::parameters() const
{
    Db1Parameters out;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const Db1TypedList list = ReadDb1List(m_lists[i]->text().toStdString());
        if (list.refusal != Db1TypedList::Refusal::None)
            return std::nullopt;
        out.lists[i] = list.entries;
    }
    out.bb = m_bb->value();
    return out;
}

// Shows the reason for the first refused list in field order, and clears the line when none is
// refused. With errors in the second and fourth list, the fourth is named only after the second is
// put right.
void Db1Dialog::check()
{
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const std::string why = Db1RefusalText(ReadDb1List(m_lists[i]->text().toStdString()), kDb1ListNames[i]);
        if (!why.empty()) {
            m_refusal->setText(framework::toQString(why));
            return;
        }
    }
    m_refusal->clear();
}

// Lets the dialog close only when no list is refused. Otherwise the cursor goes to the first
// refused field, which is the one check() has just named because both go through the lists in the
// same order.
void Db1Dialog::accept()
{
    check();
    for (QLineEdit* list : m_lists)
        if (ReadDb1List(list->text().toStdString()).refusal != Db1TypedList::Refusal::None) {
            list->setFocus();
            return;
        }
    QDialog::accept();
}

// ---- DX 0 ----

namespace {

// The label formats of the DX 0 fields that have no text of their own: a
// check by its group and the words it writes set and clear (a third for
// three states), a number by its group, the word it stands behind and its
// range, the selection by its group and the numbers it takes.
constexpr uint32_t kCheckLabel = 1000;
constexpr uint32_t kTriStateLabel = 1001;
constexpr uint32_t kNumberLabel = 1002;
constexpr uint32_t kSelectionLabel = 1003;

// Builds a label from the properties of the field and hands it to dialogText() as the fallback, so
// a text kept for the control itself comes first. The formats are taken from the first dialog for
// both dialogs; only the control's own text is looked up in the dialog that shows it.
QString dx0Label(Dx0Dialog which, const Dx0FieldInfo& info)
{
    const uint32_t dialogId = which == Dx0Dialog::First ? kDx0FirstDialogId : kDx0SecondDialogId;
    const QString group = hex(info.group, 2);
    QString generic;
    switch (info.kind) {
    case Dx0FieldInfo::Kind::Check:
        // The parts go into one arg() call, which fills the places in a single pass. A state for
        // which Dx0CheckWord() has no word is written as 0000.
        generic = dialogText(kDx0FirstDialogId, kCheckLabel, QStringLiteral("%1: %2 / %3"))
                      .arg(group, hex(Dx0CheckWord(which, info.control, 1).value_or(0), 4),
                          hex(Dx0CheckWord(which, info.control, 0).value_or(0), 4));
        break;
    case Dx0FieldInfo::Kind::TriState:
        // The order is set, third state, clear, that is the values 1, 2, 0, and not the numerical
        // order.
        generic = dialogText(kDx0FirstDialogId, kTriStateLabel, QStringLiteral("%1: %2 / %3 / %4"))
                      .arg(group, hex(Dx0CheckWord(which, info.control, 1).value_or(0), 4),
                          hex(Dx0CheckWord(which, info.control, 2).value_or(0), 4),
                          hex(Dx0CheckWord(which, info.control, 0).value_or(0), 4));
        break;
    case Dx0FieldInfo::Kind::Number:
        // With the fallback format, group 0x0A, word 0x1234 and a range of 0 to 255 give "0A,
        // 1234: 0-255".
        generic = dialogText(kDx0FirstDialogId, kNumberLabel, QStringLiteral("%1, %2: %3-%4"))
                      .arg(group, hex(info.word, 4), QString::number(info.minimum), QString::number(info.maximum));
        break;
    case Dx0FieldInfo::Kind::Selection: {
        QStringList numbers;
        for (int number : Dx0SelectionNumbers())
            numbers << QString::number(number);
        generic = dialogText(kDx0FirstDialogId, kSelectionLabel, QStringLiteral("%1: %2"))
                      .arg(group, numbers.join(QStringLiteral(", ")));
        break;
    }
    }
    return dialogText(dialogId, uint32_t(info.control), generic);
}

} // namespace

// Makes one row per field of the chosen dialog, with a control that suits the kind of the field,
// and files it in m_controls under its number. fields() later reads the values back from that map,
// so a field must be entered there to be part of the result.
Dx0ParameterDialog::Dx0ParameterDialog(Dx0Dialog which, const Dx0Fields& fields, QWidget* parent)
    : QDialog(parent)
    , m_which(which)
{
    const uint32_t dialogId = which == Dx0Dialog::First ? kDx0FirstDialogId : kDx0SecondDialogId;
    setObjectName(QStringLiteral("dx0Parameters"));
    setWindowTitle(dialogText(dialogId, 0, QStringLiteral("DX 0")));
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Dx0FieldInfo& info : Dx0FieldsOf(which)) {
        const auto at = fields.find(info.control);
        // A field missing from the map starts with its default, so the caller may pass an
        // incomplete map; fields() hands back a value for it as well.
        const int value = at == fields.end() ? info.defaultValue : at->second;
        const QString label = dx0Label(which, info);
        QWidget* widget = nullptr;
        switch (info.kind) {
        case Dx0FieldInfo::Kind::Check:
        case Dx0FieldInfo::Kind::TriState: {
            auto* box = new QCheckBox(label, this);
            box->setTristate(info.kind == Dx0FieldInfo::Kind::TriState);
            // 2 is the third state, any other value but 0 is a tick. fields() turns this round, so
            // a stored 5 would come back as 1.
            box->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
            grid->addWidget(box, row, 0, 1, 2);
            widget = box;
            break;
        }
        case Dx0FieldInfo::Kind::Number: {
            auto* spin = new QSpinBox(this);
            spin->setRange(info.minimum, info.maximum);
            // A stored number outside the range is drawn to the nearer limit; with a range of 1 to
            // 10, 0 becomes 1 and 40 becomes 10.
            spin->setValue(std::clamp(value, info.minimum, info.maximum));
            grid->addWidget(new QLabel(label, this), row, 0);
            grid->addWidget(spin, row, 1);
            widget = spin;
            break;
        }
        case Dx0FieldInfo::Kind::Selection: {
            auto* combo = new QComboBox(this);
            for (int number : Dx0SelectionNumbers())
                combo->addItem(QString::number(number), number);
            // The first item added to a combo box becomes the current one by itself. A value that
            // is not among the numbers gives index -1 here, which leaves the box blank instead of
            // showing a number that was not stored.
            combo->setCurrentIndex(combo->findData(value));
            // Connected after the index is set, since check() needs the refusal line, which is
            // made only after the loop. Of the controls here only the selection renews the line at
            // once; the others are looked at again in accept().
            connect(combo, &QComboBox::currentIndexChanged, this, &Dx0ParameterDialog::check);
            grid->addWidget(new QLabel(label, this), row, 0);
            grid->addWidget(combo, row, 1);
            // Kept so that check() can name the field in its refusal the way the user sees it.
            m_selectionLabel = label;
            widget = combo;
            break;
        }
        }
        widget->setObjectName(QString::number(info.control));
        m_controls[info.control] = widget;
        ++row;
    }
    m_refusal = refusalLine(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_refusal);
    layout->addWidget(okCancel(this));
    check();
}

// Gives null for a number this dialog has no control for.
QWidget* Dx0ParameterDialog::control(int id) const
{
    const auto at = m_controls.find(id);
    return at == m_controls.end() ? nullptr : at->second;
}

// Finds the kind of each control by its widget class and turns its state back into a number: 0, 1
// or 2 for a check box, 0 for a selection with nothing chosen. A new kind of control needs a
// branch here, or its field is missing from the result.
Dx0Fields Dx0ParameterDialog::fields() const
{
    Dx0Fields out;
    for (const auto& [id, widget] : m_controls) {
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            out[id] = box->checkState() == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked ? 1 : 0;
        else if (auto* spin = qobject_cast<QSpinBox*>(widget))
            out[id] = spin->value();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            out[id] = combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
    }
    return out;
}

// Tries to write the fields and keeps only whether that worked, so the dialog accepts by the same
// rules as the writing.
bool Dx0ParameterDialog::acceptable() const
{
    return WriteDx0(m_which, fields()).has_value();
}

// The text is set whatever it is, so an empty answer clears an earlier reason.
void Dx0ParameterDialog::check()
{
    m_refusal->setText(framework::toQString(Dx0RefusalText(m_which, fields(), framework::fromQString(m_selectionLabel))));
}

// Keeps the dialog open while the fields cannot be written. The cursor then goes to the selection,
// the control whose label the refusal is given.
void Dx0ParameterDialog::accept()
{
    check();
    if (!acceptable()) {
        for (const auto& [id, widget] : m_controls)
            if (qobject_cast<QComboBox*>(widget))
                widget->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- DB 254 ----

Db254Viewer::Db254Viewer(int command, const Db254Values& values, QWidget* parent)
    : QDialog(parent)
{
    const uint32_t dialogId = db254DialogId(command);
    setObjectName(QStringLiteral("db254Viewer"));
    setWindowTitle(dialogText(dialogId, 0, QStringLiteral("DB 254")));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    // Runs on across the groups, because the flags are one flat list while the labels come in
    // groups. If the first group has 8 labels, the first box of the second group shows flag 8.
    size_t flag = 0;
    const auto labels = Db254FlagLabels(command);
    for (size_t g = 0; g < labels.size(); ++g) {
        auto* group = new QGroupBox(dialogText(dialogId, uint32_t(1001 + g)), this);
        auto* grid = new QGridLayout(group);
        const int perColumn = 8;
        for (size_t i = 0; i < labels[g].size(); ++i, ++flag) {
            auto* box = new QCheckBox(QString::fromStdString(labels[g][i]), group);
            // A flag beyond the end of the list is shown clear.
            const bool set = flag < values.flags.size() && values.flags[flag];
            box->setChecked(set);
            // Without focus the box cannot be switched from the keyboard; clicks are undone by the
            // handler below, which does not call itself because setChecked() sends no clicked
            // signal.
            box->setFocusPolicy(Qt::NoFocus);
            // The viewer shows the block; a click changes nothing.
            connect(box, &QCheckBox::clicked, box, [box, set] { box->setChecked(set); });
            // Fills downwards, eight to a column: label 10 stands in row 2 of column 1, both
            // counted from 0.
            grid->addWidget(box, int(i) % perColumn, int(i) / perColumn);
            m_marks.push_back(box);
        }
        groups->addWidget(group);
    }
    layout->addLayout(groups);
    // The form is made only if at least one of the two values is there, and each brings its own
    // row.
    if (values.selection || values.dw1) {
        auto* form = new QFormLayout;
        if (values.selection)
            form->addRow(dialogText(dialogId, 1010, QStringLiteral("#")), new QLabel(QString::number(*values.selection)));
        if (values.dw1)
            form->addRow(dialogText(dialogId, 1011, QStringLiteral("DW 1")),
                new QLabel(QStringLiteral("%1").arg(*values.dw1, 4, 16, QLatin1Char('0')).toUpper()));
        layout->addLayout(form);
    }
    // The entries, their definitions and the walk must be in place before addEntryGroup(), which
    // ends by showing the first entry. Without entries the walk stays empty, and the controls that
    // would use it are not made.
    if (!values.entries.empty()) {
        m_entries = values.entries;
        m_definitions = LoadDb254Definitions();
        m_walk.emplace(values.position);
        addEntryGroup(layout, dialogId);
    }
    // Close has the reject role in a button box, so it arrives as rejected and not as accepted.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("2"));
    // The caption comes from the first viewer for every command, not from dialogId.
    buttons->button(QDialogButtonBox::Close)->setText(dialogText(kViewerDialogId, kCloseControl));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Builds the controls for one entry at a time and links them to the walk. Runs once, from the
// constructor, after m_walk has its position.
void Db254Viewer::addEntryGroup(QVBoxLayout* layout, uint32_t dialogId)
{
    // Controls of the entry: index, the two buttons, date, time,
    // description, and the six flags of its byte 0.
    static constexpr int kFlagControls[6] = { 2925, 2926, 2927, 2928, 2930, 2929 };
    // Matched by place with the control numbers above, so bit 2 belongs to 2930 and bit 3 to 2929.
    // showEntry() fills the boxes from its flags in this same order; all three must be changed
    // together.
    static constexpr const char* kFlagBits[6] = { "7", "6", "0", "1", "2", "3" };
    auto* group = new QGroupBox(dialogText(dialogId, 1012, QStringLiteral("#")), this);
    auto* form = new QFormLayout(group);
    // Adds a line to the form and returns it; a control without a text is labelled with its
    // number.
    auto field = [&](int control, bool editable) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::number(control));
        edit->setReadOnly(!editable);
        form->addRow(dialogText(dialogId, uint32_t(control), QString::number(control)), edit);
        return edit;
    };
    auto* steps = new QHBoxLayout;
    for (int control : { 2964, 2965 }) {
        const QString fallback = control == 2964 ? QStringLiteral("<") : QStringLiteral(">");
        auto* button = new QPushButton(dialogText(dialogId, uint32_t(control), fallback), group);
        button->setObjectName(QString::number(control));
        // Push buttons in a dialog are auto-default, so Enter in the index field could otherwise
        // press a step button.
        button->setAutoDefault(false);
        // The control number is captured by value because the loop variable is gone by the time of
        // the click.
        connect(button, &QPushButton::clicked, this, [this, control] { step(control == 2964 ? -1 : 1); });
        steps->addWidget(button);
    }
    m_index = field(1505, true);
    // The validator limits what can be typed, but typing alone shows nothing; the number is taken
    // up by the next step.
    m_index->setValidator(new QIntValidator(0, 255, m_index));
    form->addRow(steps);
    m_date = field(1469, false);
    m_time = field(1927, false);
    m_description = field(2968, false);
    auto* flags = new QHBoxLayout;
    for (size_t k = 0; k < 6; ++k) {
        auto* box = new QCheckBox(QStringLiteral("0.") + QLatin1String(kFlagBits[k]), group);
        box->setObjectName(QString::number(kFlagControls[k]));
        box->setFocusPolicy(Qt::NoFocus);
        // The viewer shows the entry; a click changes nothing.
        connect(box, &QCheckBox::clicked, this, [this] { showEntry(); });
        flags->addWidget(box);
        m_entryFlags.push_back(box);
    }
    form->addRow(flags);
    layout->addWidget(group);
    showEntry();
}

// Starts from the number in the index field and not from the entry on show: after typing 20, the
// next button moves on from 20. An empty field counts as 0.
void Db254Viewer::step(int direction)
{
    m_walk->setIndex(m_index->text().toInt());
    if (direction < 0)
        m_walk->previous();
    else
        m_walk->next();
    showEntry();
}

// Brings the walk's current entry into the controls. An index past the last entry changes nothing,
// so the former entry stays on show; a negative one becomes a huge size_t and is caught by the
// same test.
void Db254Viewer::showEntry()
{
    const size_t index = size_t(m_walk->index());
    if (index >= m_entries.size())
        return;
    const Db254EntryText shown = ShowDb254Entry(m_entries[index], m_definitions);
    m_index->setText(QString::number(index));
    m_date->setText(QString::fromStdString(shown.date));
    m_time->setText(QString::fromStdString(shown.time));
    m_description->setText(framework::toQString(shown.description));
    for (size_t k = 0; k < m_entryFlags.size(); ++k)
        m_entryFlags[k]->setChecked(shown.flags[k] != 0);
}

// ---- modal runs ----

bool WindowParameterDialogs::editDb1(Db1Parameters& parameters)
{
    // The caller's parameters are replaced only after OK and a full reading of the lists; on the
    // other ways out they stay as they were and the answer is false.
    Db1Dialog dialog(parameters, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::optional<Db1Parameters> typed = dialog.parameters();
    if (!typed)
        return false;
    parameters = *typed;
    return true;
}

// Needs no second test after OK, because the dialog's accept() lets only writable fields through.
bool WindowParameterDialogs::editDx0(Dx0Dialog which, Dx0Fields& fields)
{
    Dx0ParameterDialog dialog(which, fields, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fields = dialog.fields();
    return true;
}

void WindowParameterDialogs::showDb254(int command, const Db254Values& values)
{
    Db254Viewer viewer(command, values, m_parent);
    viewer.exec();
}

namespace {

// A dialog with one line of text and, when asked, one check box.
bool askLine(QWidget* parent, uint32_t dialogId, std::string& text, bool* box)
{
    // Both questions below share this dialog. A null box means there is no check box; text and box
    // are written only after OK, so Cancel leaves the caller's values alone.
    QDialog dialog(parent);
    dialog.setWindowTitle(dialogText(dialogId, 0));
    auto* layout = new QFormLayout(&dialog);
    auto* edit = new QLineEdit(framework::toQString(text), &dialog);
    edit->setObjectName(QStringLiteral("name"));
    // A renamed block gets at most 9 characters. The limit also cuts the text already in the
    // field.
    edit->setMaxLength(dialogId == kRenameDialogId ? 9 : 255);
    // The old name is selected, so typing replaces it at once.
    edit->selectAll();
    layout->addRow(dialogText(dialogId, 1), edit);
    QCheckBox* check = nullptr;
    if (box) {
        check = new QCheckBox(dialogText(dialogId, 2), &dialog);
        check->setChecked(*box);
        layout->addRow(check);
    }
    layout->addRow(okCancel(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = framework::fromQString(edit->text());
    if (box)
        *box = check->isChecked();
    return true;
}

} // namespace

bool WindowBlockQuestions::ask(std::string& text)
{
    return askLine(m_parent, kBlockNameDialogId, text, nullptr);
}

bool WindowBlockQuestions::ask(std::string& text, bool& withCompanions)
{
    return askLine(m_parent, kRenameDialogId, text, &withCompanions);
}

// Asks before a block is deleted, with three choices of what goes along. The key is not used; the
// question names the block by its name alone.
DeleteQuestion::Answer WindowBlockQuestions::ask(const BlockKey&, const std::string& name, DeleteOptions& options)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(dialogText(kDeleteDialogId, 0));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(dialogText(kDeleteDialogId, 1).arg(framework::toQString(name)), &dialog));
    auto* comment = new QCheckBox(dialogText(kDeleteDialogId, 2), &dialog);
    auto* preHeader = new QCheckBox(dialogText(kDeleteDialogId, 3), &dialog);
    auto* commentBlock = new QCheckBox(dialogText(kDeleteDialogId, 4), &dialog);
    comment->setChecked(options.withComment);
    preHeader->setChecked(options.withPreHeader);
    commentBlock->setChecked(options.withCommentBlock);
    for (QCheckBox* box : { comment, preHeader, commentBlock })
        layout->addWidget(box);
    QDialogButtonBox* buttons = okCancel(&dialog);
    // With the accept role this button closes the dialog just as OK does, so the result of exec()
    // cannot tell the two apart; allChosen does.
    QPushButton* all = buttons->addButton(dialogText(kDeleteDialogId, kAllButton), QDialogButtonBox::AcceptRole);
    all->setObjectName(QString::number(kAllButton));
    bool allChosen = false;
    // exec() returns only after the click has been handled, so the mark is set in time whichever
    // of the connected slots runs first.
    QObject::connect(all, &QPushButton::clicked, &dialog, [&] { allChosen = true; });
    layout->addWidget(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Written back before the answer is looked at, so the caller gets the ticks after Cancel too.
    options.withComment = comment->isChecked();
    options.withPreHeader = preHeader->isChecked();
    options.withCommentBlock = commentBlock->isChecked();
    if (!accepted)
        return Answer::Cancel;
    return allChosen ? Answer::DeleteAll : Answer::Delete;
}

} // namespace tarlon::directory

namespace tarlon::directory {

using framework::dialogText;

// ---- SDB 0 ----

Sdb0Dialog::Sdb0Dialog(const Sdb0Numbers& numbers, QWidget* parent)
    : QDialog(parent)
    , m_cpu(new QSpinBox(this))
    , m_highest(new QComboBox(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("sdb0Dialog"));
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("SDB 0")));
    m_cpu->setObjectName(QString::number(kCpuControl));
    m_cpu->setRange(1, int(kSdb0MaxCpuAddress));
    // Clamped as unsigned before the cast, so a huge stored address becomes the maximum and not a
    // negative int.
    m_cpu->setValue(int(std::clamp(numbers.cpuAddress, 1u, kSdb0MaxCpuAddress)));
    m_highest->setObjectName(QString::number(kHighestControl));
    // The numbers in the list are only offers; another one can be typed, up to the maximum of the
    // validator.
    m_highest->setEditable(true);
    for (int usual : { 15, 31, 63, 126 })
        m_highest->addItem(QString::number(usual));
    m_highest->lineEdit()->setMaxLength(3);
    m_highest->lineEdit()->setValidator(new QIntValidator(0, int(kSdb0MaxHighestAddress), m_highest));
    // Sets the text and not an index, so a stored number that is not in the list is shown as well.
    m_highest->setEditText(QString::number(numbers.highestAddress));
    auto* form = new QFormLayout;
    form->addRow(dialogText(kTemplate, uint32_t(kCpuControl), QStringLiteral("CPU")), m_cpu);
    form->addRow(dialogText(kTemplate, uint32_t(kHighestControl), QStringLiteral("Max")), m_highest);
    // For a button with the action role the box sends neither accepted nor rejected, so it needs
    // the handler of its own below.
    auto* handOver = m_buttons->addButton(
        dialogText(kTemplate, uint32_t(cmd::kHandOverToHardwareConfiguration)), QDialogButtonBox::ActionRole);
    handOver->setObjectName(QString::number(cmd::kHandOverToHardwareConfiguration));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // The answer is set before the dialog closes, since editSdb0() goes by it and not by the
        // result of exec().
        m_answer = SystemDataHost::Answer::Ok;
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(handOver, &QPushButton::clicked, this, [this] {
        // Closes by way of reject() although it is an answer of its own, so a rejected dialog does
        // not by itself mean Cancel.
        m_answer = SystemDataHost::Answer::HardwareConfiguration;
        reject();
    });
    connect(m_highest, &QComboBox::editTextChanged, this, [this] { check(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    check();
}

// Gives nothing while the highest address is not a number in range. The test is needed beside the
// validator, which lets the field be empty in the middle of typing.
std::optional<Sdb0Numbers> Sdb0Dialog::numbers() const
{
    bool ok = false;
    const int highest = m_highest->currentText().toInt(&ok);
    if (!ok || highest < 0 || highest > int(kSdb0MaxHighestAddress))
        return std::nullopt;
    return Sdb0Numbers { unsigned(m_cpu->value()), unsigned(highest) };
}

// OK can be pressed only while numbers() has a result, so the check comes before the click here
// and not in accept().
void Sdb0Dialog::check()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(numbers().has_value());
}

// The typed numbers are handed over only for OK. With the hardware configuration as the answer the
// caller's numbers stay unchanged, and what was typed is dropped.
SystemDataHost::Answer WindowSystemDataHost::editSdb0(Sdb0Numbers& numbers, ProgramDoc&)
{
    Sdb0Dialog dialog(numbers, m_parent);
    dialog.exec();
    if (dialog.answer() == Answer::Ok) {
        const std::optional<Sdb0Numbers> typed = dialog.numbers();
        if (!typed)
            return Answer::Cancel;
        numbers = *typed;
    }
    return dialog.answer();
}

// ---- the order of the directory ----

namespace {

// The label of a group's row: control 1000 + its bit index; the positions'
// caption control 1000 + 20.
constexpr uint32_t kGroupLabel = 1000;
// The labels of the groups count up from 1000, group 3 having 1003, so a group of index 20 would
// meet this number.
constexpr uint32_t kPositionsCaption = 1020;
constexpr uint32_t kSortCaption = 1760;

} // namespace

// Works on its own copy of the matrix, which clicks change at once and the caller fetches after
// OK. In the grid, row 0 is the caption, row 1 the position numbers, and group g stands in row g +
// 2; positions count from 1 because column 0 holds the labels.
BlockOrderDialog::BlockOrderDialog(const BlockOrderMatrix& matrix, QWidget* parent)
    : QDialog(parent)
    , m_matrix(matrix)
{
    setObjectName(QStringLiteral("blockOrderDialog"));
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("Order")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->addWidget(new QLabel(dialogText(kTemplate, kPositionsCaption), this), 0, 1, 1, BlockOrderMatrix::kPositions,
        Qt::AlignHCenter);
    for (int p = 1; p <= BlockOrderMatrix::kPositions; ++p)
        grid->addWidget(new QLabel(QString::number(p), this), 1, p, Qt::AlignHCenter);
    for (int g = 0; g < BlockOrderMatrix::kGroups; ++g) {
        grid->addWidget(new QLabel(dialogText(kTemplate, kGroupLabel + uint32_t(g)), this), g + 2, 0);
        for (int p = 1; p <= BlockOrderMatrix::kPositions; ++p) {
            auto* box = new QCheckBox(this);
            const int id = BlockOrderMatrix::CellId(g, p);
            box->setObjectName(QString::number(id));
            // The matrix decides what a click means, and the cells are then drawn from it again,
            // so the box's own switching does not count. The clicked signal comes only from the
            // user, so setChecked() in showCells() does not lead back here.
            connect(box, &QCheckBox::clicked, this, [this, g, p] {
                m_matrix.Click(g, p);
                showCells();
            });
            grid->addWidget(box, g + 2, p, Qt::AlignHCenter);
            m_cells[id] = box;
        }
    }
    auto* sorting = new QGroupBox(dialogText(kTemplate, kSortCaption), this);
    auto* sortLayout = new QVBoxLayout(sorting);
    for (int choice = 0; choice < 2; ++choice) {
        // The index of the button is the value kept in sortChoice: 0 by groups, 1 beside the
        // blocks.
        const int id = choice ? kSortBesideBlocks : kSortByGroups;
        m_sort[size_t(choice)] = new QRadioButton(dialogText(kTemplate, uint32_t(id)), sorting);
        m_sort[size_t(choice)]->setObjectName(QString::number(id));
        connect(m_sort[size_t(choice)], &QRadioButton::clicked, this, [this, choice] { m_matrix.sortChoice = choice; });
        sortLayout->addWidget(m_sort[size_t(choice)]);
    }
    QDialogButtonBox* buttons = okCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sorting);
    layout->addWidget(buttons);
    showCells();
}

// Gives null for a group or position outside the grid. showCells() uses the result untested, which
// holds as long as its loops have the same limits as those that built the cells.
QCheckBox* BlockOrderDialog::cell(int group, int position) const
{
    const auto at = m_cells.find(BlockOrderMatrix::CellId(group, position));
    return at == m_cells.end() ? nullptr : at->second;
}

// Draws the boxes and the sort choice from the matrix, which is the only store; nothing is read
// back from the controls.
void BlockOrderDialog::showCells()
{
    for (int g = 0; g < BlockOrderMatrix::kGroups; ++g)
        for (int p = 1; p <= BlockOrderMatrix::kPositions; ++p)
            cell(g, p)->setChecked(m_matrix.IsSet(g, p));
    // A stored value other than 0 and 1 leaves both unchosen.
    for (int choice = 0; choice < 2; ++choice)
        m_sort[size_t(choice)]->setChecked(m_matrix.sortChoice == choice);
}

// The caller's matrix is replaced only after OK, so Cancel drops the clicks together with the
// dialog's copy.
bool WindowBlockOrderHost::runOrderDialog(BlockOrderMatrix& matrix)
{
    BlockOrderDialog dialog(matrix, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    matrix = dialog.matrix();
    return true;
}

} // namespace tarlon::directory
