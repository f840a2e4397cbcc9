/*
 * Builds a modal dialog from loaded state and writes that state back on OK. loadExtendedInterface
 * supplies st and is handed the bus path rows; small helpers then turn the values of st into
 * widgets named by control number. The address field is the one input carried back: the OK handler
 * checks it and puts it into st, whose other values stay as loaded. storeExtendedInterface runs
 * after the dialog has closed with OK, so Cancel returns before it.
 */
#include "shell/ExtendedInterfaceDialog.h"

#include "buspath/dialogs/BusPathRowsWidget.h"
#include "connection/LanSearch.h"
#include "framework/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace tarlon::shell {

namespace {

constexpr uint32_t kDialog = 230;
// The text is sought in dialog 230 first, then in dialog 118 under the same control number, and
// the Latin-1 fallback is the default of that second lookup. The empty default of the first lookup
// marks a miss, so a text that is found but empty also moves on to 118.
QString label(uint32_t control, const char* fallback)
{
    QString t = framework::dialogText(kDialog, control, QString());
    return t.isEmpty() ? framework::dialogText(118, control, QString::fromLatin1(fallback)) : t;
}

// The object name is the decimal control number, so control 1443 can be found as "1443". The
// widget comes back with its own type, which lets a call wrap the construction.
template<typename W> W* named(W* w, uint32_t control)
{
    w->setObjectName(QString::number(control));
    return w;
}

// The highest byte is written first: 0xC0A80001 gives 192.168.0.1. The first part needs no mask,
// because the shift leaves just eight bits.
QString addressText(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

} // namespace

bool runExtendedInterfaceDialog(QWidget* parent, ProfileSettings& settings, bool s7, const ExtendedInterfaceDriver& driver,
    const ExtendedInterfaceEnvironment& env)
{
    // The rows object is made before the load, which is given it, and has to last until showRows
    // displays it further down.
    connection::BusPathRows rows([](uint32_t id) { return framework::loadString(id); });
    ExtendedInterfaceState st = loadExtendedInterface(settings, s7, driver, env, rows);

    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kDialog));
    dialog.setWindowTitle(label(0, "Interface"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto combo = [&](uint32_t id, const std::vector<std::string>& items, const std::string& current) {
        auto* box = named(new QComboBox(&dialog), id);
        for (const std::string& i : items)
            box->addItem(framework::toQString(i));
        // Selects the first item that begins with the current text, ignoring case, so a stored
        // text may be shorter than the item. Without a match findText returns -1 and the box has
        // no selection.
        box->setCurrentIndex(box->findText(framework::toQString(current), Qt::MatchStartsWith));
        return box;
    };
    auto number = [&](uint32_t id, int low, int high, int value) {
        auto* box = named(new QSpinBox(&dialog), id);
        // The range must be set before the value: a new QSpinBox ends at 99 and would cut a
        // time-out of 500 to 99. Values outside the range are shown at its nearer end, so 700000
        // ms appears as 600000.
        box->setRange(low, high);
        box->setValue(std::clamp(value, low, high));
        return box;
    };
    if (st.emulated) {
        // The same string serves as the single item and as the current text, so the lookup in
        // combo finds it whatever the language.
        const std::string emulated = framework::fromQString(label(1871, "Emulator"));
        QComboBox* port = combo(1443, { emulated }, emulated);
        port->setEnabled(false);
        form->addRow(label(1444, "Port"), port);
    } else {
        form->addRow(label(1444, "Port"), combo(1443, st.comPorts, st.comText));
    }
    QComboBox* baud = combo(2555, st.baudTexts, st.baudText);
    baud->setEnabled(false);
    form->addRow(label(2978, "Adapter baud rate"), baud);
    form->addRow(label(1886, "Time-out (ms)"), number(1885, 0, 600000, st.timeout));
    form->addRow(label(1133, "Block pause"), number(1131, 0, 65535, st.blockPause));
    form->addRow(label(1790, "Repeats"), number(1789, 0, 20, st.repeats));
    form->addRow(label(1134, "Status reply time-out"), number(1132, 0, 65535, st.answerTimeout));
    form->addRow(label(2979, "Network adapter"), combo(2905, st.adapters, st.adapterDescription));
    auto* ip = named(new QLineEdit(addressText(st.ipAddress), &dialog), 3044);
    form->addRow(label(3043, "LAN adapter address"), ip);
    if (s7)
        form->addRow(label(3042, "Own station address"), number(3040, 0, 126, int(st.localStation)));
    // The braced list needs four tuples of one type, so the state fields named here must share a
    // type. A new flag of another type has to be converted first. The id serves as both text
    // number and object name.
    for (auto [id, text, value] : { std::tuple { 2907u, "LAN adapter over TCP/IP", st.tcpip },
             std::tuple { 1365u, "Single PLC access", st.singleAccess }, std::tuple { 1050u, "Check COM ports", st.checkCom },
             std::tuple { 2656u, "Keep the connection open", st.dynamicAccess } }) {
        auto* box = named(new QCheckBox(label(id, text), &dialog), id);
        box->setChecked(value != 0);
        form->addRow(box);
    }
    if (!s7) {
        auto* l1 = named(new QCheckBox(label(1570, "L1 bus access"), &dialog), 1570);
        l1->setChecked(st.l1Access != 0);
        l1->setEnabled(false);
        auto* select = named(new QCheckBox(label(1572, "Bus path selection"), &dialog), 1572);
        select->setChecked(st.busPathSelect != 0);
        select->setEnabled(false);
        form->addRow(l1);
        form->addRow(select);
    }
    if (st.busPathShown) {
        // The bus path, level by level: a display only.
        auto* group = new QGroupBox(label(2800, "Bus path"), &dialog);
        auto* grid = new QGridLayout(group);
        auto* file = named(new QLineEdit(framework::toQString(st.pathFile), group), 2664);
        file->setEnabled(false);
        auto* names = named(new QComboBox(group), 2663);
        for (const std::string& n : st.pathNames)
            names->addItem(framework::toQString(n));
        names->setCurrentIndex(st.pathSelected);
        // A negative index means that the path name is not among the listed names. setEditText
        // works on an editable box alone, so the box is made editable to show the name, and
        // disabled afterwards like the file field.
        if (st.pathSelected < 0) {
            names->setEditable(true);
            names->setEditText(framework::toQString(st.pathName));
        }
        names->setEnabled(false);
        grid->addWidget(new QLabel(label(2664, "Path file"), group), 0, 0);
        grid->addWidget(file, 0, 1);
        grid->addWidget(new QLabel(label(2663, "Path name"), group), 1, 0);
        grid->addWidget(names, 1, 1);
        auto* shown = new buspath::BusPathRowsWidget(false, group);
        shown->showRows(rows);
        grid->addWidget(shown, 2, 0, 1, 2);
        layout->addWidget(group);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    named(buttons->button(QDialogButtonBox::Ok), 1);
    named(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK comes here instead of going straight to accept, so that a bad address can keep the dialog
    // open. The captured locals outlive the handler's use, because exec runs inside this function.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const std::string text = framework::fromQString(ip->text().trimmed());
        const uint32_t address = connection::lanLineAddress(text);
        // Zero is both the result for a refused text and the value of a real address, so it passes
        // just when the trimmed text is exactly 0.0.0.0. Otherwise the field gets the focus with
        // its text selected, ready to be typed over.
        if (address == 0 && text != "0.0.0.0") {
            ip->setFocus();
            ip->selectAll();
            return;
        }
        st.ipAddress = address;
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    storeExtendedInterface(st, settings);
    return true;
}

} // namespace tarlon::shell
