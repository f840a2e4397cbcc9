/*
 * Builds a modal window from a ModuleDialog description: the text fields come first in a form, the
 * check boxes beside them in a grid, Ok and Cancel below. The three label functions compose
 * wording from string resources, and the constructor hands it to dialogText together with the
 * dialog and control numbers. WindowModuleInfoHost runs the window and reduces its result to a
 * bool. The description is read only while the window is being built.
 */
#include "moduleinfo/dialogs/ModuleInfoWindows.h"

#include "framework/Texts.h"
#include "moduleinfo/dialogs/ReadOnlyCheck.h"
#include "platform/ResourceStrings.h"
#include "settings/widgets/OverwriteEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tarlon::moduleinfo {

namespace {

// The labels made from a field's kind and source.
constexpr uint32_t kFieldKindTexts = 24100;
// A bit whose meaning depends on the CPU ("Bit %1 ..."), and a bit named
// ("Bit %1: %2").
constexpr uint32_t kBitOfTheCpu = 24121;
constexpr uint32_t kNamedBit = 24122;
// The names of the groups of bits (by BitGroup, from ControlBits on), and
// of the bits of the condition codes and of the S7 status word (by bit).
constexpr uint32_t kGroupNames = 24140;
// CheckLabel uses these ids for bits 0 to 7 only, 24130 to 24137, so they end before the group
// names at 24140.
constexpr uint32_t kConditionCodeNames = 24130;
constexpr uint32_t kS7StatusNames = 24150;

QString packText(uint32_t id)
{
    return framework::toQString(platform::LoadResString(id));
}

} // namespace

// A check of the group Word gets the bare word as its heading. For other groups the distance from
// ControlBits picks the name, so ControlBits itself reads text 24140 and the next group 24141; the
// order of the enum must match the order of the texts.
QString WordHeading(const CheckField& check)
{
    QString heading = QString::fromStdString(check.word);
    if (check.group != BitGroup::Word)
        heading += QStringLiteral(": ") + packText(kGroupNames + uint32_t(check.group) - uint32_t(BitGroup::ControlBits));
    return heading;
}

QString FieldLabel(const TextField& field)
{
    QString label = packText(kFieldKindTexts + uint32_t(field.kind));
    if (!field.source.empty())
        label += QLatin1Char(' ') + QString::fromStdString(field.source);
    return label;
}

// The limits on the bit keep the ids inside their tables: bit 3 of the condition codes reads text
// 24133 and bit 8 of the status word 24158, while a higher bit falls through to the general
// wording. The two-argument arg() fills both places in one pass, so a percent sign in a name is
// not taken for a place marker.
QString CheckLabel(const CheckField& check)
{
    const QString bit = QString::number(check.bit);
    QString label;
    if (check.group == BitGroup::ConditionCodes && check.bit < 8)
        label = packText(kNamedBit).arg(bit, packText(kConditionCodeNames + uint32_t(check.bit)));
    else if (check.group == BitGroup::S7StatusWord && check.bit < 9)
        label = packText(kNamedBit).arg(bit, packText(kS7StatusNames + uint32_t(check.bit)));
    else
        label = packText(kBitOfTheCpu).arg(bit);
    if (check.inverted)
        label = QStringLiteral("¬ ") + label;
    return label;
}

ModuleInfoDialog::ModuleInfoDialog(const ModuleDialog& d, QWidget* parent)
    : QDialog(parent)
{
    const uint32_t id = uint32_t(d.id);
    setObjectName(QString::number(d.id));
    setWindowTitle(framework::dialogText(id, 0, QString::number(d.id)));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);

    if (!d.texts.empty()) {
        auto* form = new QFormLayout;
        for (const TextField& t : d.texts) {
            QLineEdit* edit = t.editable ? new shell::COverwriteEdit(this) : new QLineEdit(this);
            edit->setText(framework::toQString(t.text));
            edit->setObjectName(QString::number(t.control));
            edit->setReadOnly(!t.editable);
            // Wide enough for ten digits, or for the whole value.
            edit->setMinimumWidth(std::max(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")),
                edit->fontMetrics().horizontalAdvance(edit->text() + QStringLiteral("00"))));
            auto* label = new QLabel(framework::dialogText(id, uint32_t(t.control), FieldLabel(t)), this);
            label->setBuddy(edit);
            form->addRow(label, edit);
            // A hidden field is still created and filled, so it can be found by its object name.
            if (!t.visible) {
                label->hide();
                edit->hide();
            }
        }
        columns->addLayout(form);
    }

    // One column of boxes per word, bit 15 at the top.
    std::map<std::string, int> wordColumns;
    auto* grid = new QGridLayout;
    for (const CheckField& c : d.checks) {
        // The size is taken before the insertion, so the first word gets column 0, the second
        // column 1, in order of first appearance. A word seen before keeps its column, and only
        // its first check makes the heading.
        const auto [it, added] = wordColumns.emplace(c.word, int(wordColumns.size()));
        const int column = it->second;
        if (added) {
            auto* heading = new QLabel(this);
            // Plain text keeps QLabel from reading the heading as markup.
            heading->setTextFormat(Qt::PlainText);
            heading->setText(WordHeading(c));
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            grid->addWidget(heading, 0, column);
        }
        const QString text = framework::dialogText(id, uint32_t(c.control), CheckLabel(c));
        QCheckBox* box = nullptr;
        if (d.plainChecks) {
            box = new QCheckBox(text, this);
            // A box that starts at 2 can be clicked through all three states, the others only
            // between two.
            box->setTristate(c.value == 2);
            box->setCheckState(CheckStateOf(c.value));
        } else {
            auto* check = new ReadOnlyCheck(text, this);
            check->setCheckValue(c.value);
            box = check;
        }
        box->setObjectName(QString::number(c.control));
        // Row 0 holds the heading. Bit 15 lands in row 1 and bit 0 in row 16; inverted bits follow
        // below in the same order, bit 15 in row 17 and bit 0 in row 32, so a bit and its inverse
        // do not share a cell.
        grid->addWidget(box, 16 - c.bit + (c.inverted ? 16 : 0), column);
    }
    if (!d.checks.empty())
        columns->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Blocks until the user closes the window; Cancel, Escape and the close box all give false.
bool WindowModuleInfoHost::ShowModuleDialog(const ModuleDialog& dialog)
{
    ModuleInfoDialog window(dialog, m_parent);
    return window.exec() == QDialog::Accepted;
}

} // namespace tarlon::moduleinfo
