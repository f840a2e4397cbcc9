/*
 * Shows the address ranges of one rack and refills itself whenever a filter box is toggled.
 * SetActualConfig stores the rack's number and a pointer to its entry, then calls SetupListBoxes,
 * which empties both lists and builds them again from that entry and the state of the two boxes.
 * The rows themselves come from the free function of the same name in the application layer; the
 * dialog turns them into translated items. Until a rack is set, a refill leaves both lists empty.
 */
#include "tessik/window/AddressOverviewDlg.h"

#include "tessik/app/AddressOverview.h"
#include "tessik/app/TessikIds.h"
#include "tessik/window/HelpRequest.h"

#include "framework/Texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace tarlon::tessik {

namespace {
// Control ids of dialog 141 (their texts in the packs).
constexpr uint32_t kIoList = 1147;
constexpr uint32_t kCpuList = 1142;
constexpr uint32_t kRackField = 1145;
constexpr uint32_t kFromField = 1144;
constexpr uint32_t kSlotField = 1146;
constexpr uint32_t kToField = 1143;
constexpr uint32_t kShowOutputs = 1149;
constexpr uint32_t kShowInputs = 1148;
constexpr uint32_t kCpuLabel = 1150;
constexpr uint32_t kOk = 1;

// Captions come from the text pack by control id; id 0 is the dialog's own title.
QString controlText(uint32_t control)
{
    return framework::dialogText(CAdressUebersicht::kDialog, control);
}
} // namespace

// Creates the widgets as children of the dialog, which therefore owns them, then names, fills and
// arranges them. The object names are the decimal control ids, so a widget can be found by its id.
CAdressUebersicht::CAdressUebersicht(QWidget* parent)
    : QDialog(parent)
    , m_io(new QTreeWidget(this))
    , m_cpus(new QListWidget(this))
    , m_inputs(new QCheckBox(controlText(kShowInputs), this))
    , m_outputs(new QCheckBox(controlText(kShowOutputs), this))
    , m_rack(new QLineEdit(this))
    , m_from(new QLineEdit(this))
    , m_slot(new QLineEdit(this))
    , m_to(new QLineEdit(this))
{
    addDialogHelp(*this, kDialog);
    setWindowTitle(controlText(0));
    m_io->setObjectName(QString::number(kIoList));
    m_cpus->setObjectName(QString::number(kCpuList));
    m_inputs->setObjectName(QString::number(kShowInputs));
    m_outputs->setObjectName(QString::number(kShowOutputs));
    m_io->setRootIsDecorated(false);
    QStringList headings;
    // The four headings have consecutive text ids, so column c takes text kIoColumns + c.
    for (uint32_t id = text::kIoColumns; id < text::kIoColumns + 4; ++id)
        headings << framework::loadQString(id);
    m_io->setHeaderLabels(headings);
    const int widths[] = { 60, 100, 100, 250 };
    for (int c = 0; c < 4; ++c)
        m_io->setColumnWidth(c, widths[c]);
    // Both filters are ticked before their signals are connected below, so this start state causes
    // no refill.
    m_inputs->setChecked(true);
    m_outputs->setChecked(true);

    auto* numbers = new QFormLayout;
    const std::pair<QLineEdit*, uint32_t> fields[] = { { m_rack, kRackField }, { m_from, kFromField },
        { m_slot, kSlotField }, { m_to, kToField } };
    // The four number fields differ in nothing but id and caption. They start at "0" and are
    // written again when a rack with a CPU is listed.
    for (const auto& [field, id] : fields) {
        field->setObjectName(QString::number(id));
        field->setReadOnly(true);
        field->setText(QStringLiteral("0"));
        numbers->addRow(controlText(id), field);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QString::number(kOk));
    ok->setText(framework::dialogText(kDialog, kOk, ok->text()));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The tree spans grid rows 0 to 2, beside the CPU caption, the CPU list and the number fields;
    // the filters and OK follow below.
    layout->addWidget(m_io, 0, 0, 3, 1);
    layout->addWidget(m_inputs, 3, 0);
    layout->addWidget(m_outputs, 4, 0);
    layout->addWidget(new QLabel(controlText(kCpuLabel), this), 0, 1);
    layout->addWidget(m_cpus, 1, 1);
    layout->addLayout(numbers, 2, 1);
    layout->addWidget(buttons, 5, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    resize(780, 360);

    connect(m_inputs, &QCheckBox::toggled, this, [this] { SetupListBoxes(); });
    connect(m_outputs, &QCheckBox::toggled, this, [this] { SetupListBoxes(); });
}

// Keeps the pointer, not a copy. The entry must outlive its use here, because each later toggle of
// a filter reads it again; call this anew, if need be with null, before the entry goes away.
void CAdressUebersicht::SetActualConfig(int rack, const CHWActRackEntry* entry)
{
    m_iRackNo = rack;
    m_pActRackEntry = entry;
    SetupListBoxes();
}

void CAdressUebersicht::SetupListBoxes()
{
    // clear() deletes the old items, so no item pointer from an earlier fill may be kept across a
    // refill.
    m_io->clear();
    m_cpus->clear();
    if (!m_pActRackEntry)
        return;
    // The tessik:: prefix is needed: inside this class the plain name finds the member, which
    // takes no arguments.
    const AddressOverview overview = tessik::SetupListBoxes(*m_pActRackEntry, m_inputs->isChecked(),
        m_outputs->isChecked());
    // The marks of an input and an output row in the person's language.
    const QStringList marks = framework::loadQString(text::kIoMarks).split(QLatin1Char('\n'));
    // The marks are one text of two lines: kind "A" takes the second, any other kind the first. A
    // missing line gives an empty mark. Creating the item with m_io as parent appends it, and the
    // tree owns it.
    for (const IoRow& row : overview.io) {
        new QTreeWidgetItem(m_io, { marks.value(row.kind == "A" ? 1 : 0), QString::number(row.from),
                                      QString::number(row.to), framework::toQString(row.name) });
    }
    // Each CPU overwrites the same four fields, so the last one stays: with CPUs in slots 2 and 4
    // the list has two names and the slot field shows 4.
    for (const CpuRow& cpu : overview.cpus) {
        m_cpus->addItem(framework::toQString(cpu.name));
        m_rack->setText(QString::number(m_iRackNo));
        m_from->setText(QStringLiteral("0"));
        m_slot->setText(QString::number(cpu.slot));
        m_to->setText(QString::number(cpu.highestAddress));
    }
}

} // namespace tarlon::tessik
