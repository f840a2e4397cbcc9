/*
 * Builds and runs the modal dialogs for the interface settings and for the bus path. The interface
 * dialog loads its values into a state object, creates the widgets from that state, and writes
 * them back to the state's fields when OK is accepted. Only after that does storeInterfaceDialog
 * pass the state on to the settings. What the running system offers, such as texts, ports, drivers
 * and network adapters, comes in through an InterfaceEnvironment. The bus dialog copies its fields
 * into the form the bus path code uses and copies the result back after OK.
 */
#include "shell/InterfaceDialog.h"

#include "buspath/dialogs/S5ProjectWindow.h"
#include "connection/LanSearch.h"
#include "framework/Texts.h"
#include "platform/ComPorts.h"
#include "platform/TextFormat.h"
#include "shell/ConnectionDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace tarlon::shell {

namespace {

constexpr uint32_t kDialog = 118;

// The control number is the key of the text within dialog 118. The English fallback must be plain
// Latin-1, since it is converted as such.
QString label(uint32_t control, const char* fallback)
{
    return framework::dialogText(kDialog, control, QString::fromLatin1(fallback));
}

// Returns the widget with its own type, so creation and naming fit into one expression. The object
// name is the control number in decimal, for example "1443".
template<typename W> W* named(W* w, uint32_t control)
{
    w->setObjectName(QString::number(control));
    return w;
}

// The current value is matched by its beginning, so a stored "COM3" also selects an item that
// continues after those characters. The first match in list order wins. When nothing matches,
// findText gives -1 and the box has no selection.
QComboBox* comboOf(QWidget* parent, uint32_t control, const std::vector<std::string>& items, const std::string& current)
{
    auto* box = named(new QComboBox(parent), control);
    for (const std::string& item : items)
        box->addItem(framework::toQString(item));
    box->setCurrentIndex(box->findText(framework::toQString(current), Qt::MatchStartsWith));
    return box;
}

QSpinBox* numberOf(QWidget* parent, uint32_t control, int low, int high, int value)
{
    auto* box = named(new QSpinBox(parent), control);
    // The range has to be set before the value: a new spin box runs from 0 to 99, and setValue
    // would cut 5000 down to 99. A stored value outside low and high is shown as the nearer limit.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

QCheckBox* checkOf(QWidget* parent, uint32_t control, const char* fallback, int32_t value)
{
    auto* box = named(new QCheckBox(label(control, fallback), parent), control);
    box->setChecked(value != 0);
    return box;
}

QString addressText(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

} // namespace

// The adapters are listed once, when the environment is built, while texts, ports and drivers are
// looked up each time their function is called. A caller that wants a current adapter list builds
// a new environment.
InterfaceEnvironment systemInterfaceEnvironment(std::function<bool(const char*)> driverExists)
{
    InterfaceEnvironment env;
    env.text = [](uint32_t id) { return framework::loadString(id); };
    env.comPortOpens = [](int n) {
        // Opened without blocking and without becoming the controlling
        // terminal, and closed again at once.
        const int fd = ::open(platform::comDevicePath(n).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    };
    env.driverExists = std::move(driverExists);
    for (const connection::NetworkAdapter& a : connection::networkAdapters()) {
        // Names and descriptions are filled in step, so the same index in both lists means the
        // same adapter.
        env.adapterNames.push_back(a.name);
        env.adapterDescriptions.push_back(a.description);
    }
    return env;
}

// Returns true only after OK. On Cancel the function leaves before storeInterfaceDialog, and the
// edited state is dropped with the local variable.
bool runInterfaceDialog(QWidget* parent, ProfileSettings& settings, bool s7, const InterfaceEnvironment& env)
{
    InterfaceDialogState state = loadInterfaceDialog(settings, s7, env);
    // A reference into the state, not a copy: what the OK handler writes to f is what
    // storeInterfaceDialog later finds in state.
    InterfaceFields& f = state.fields;

    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kDialog));
    dialog.setWindowTitle(label(0, "Interface"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    // The driver variant.
    auto* types = new QButtonGroup(&dialog);
    auto* typeRow = new QHBoxLayout;
    const char* typeNames[3] = { "Serial adapter", "Variant O", "Emulator" };
    const uint32_t typeControls[3] = { 1870, 1492, 1871 };
    for (int i = 0; i < 3; ++i) {
        auto* radio = named(new QRadioButton(label(typeControls[i], typeNames[i]), &dialog), typeControls[i]);
        // The button's id in the group is the loop index, and the same number is the value of
        // interfaceType. Changing the order of the names would change the meaning of stored types.
        types->addButton(radio, i);
        typeRow->addWidget(radio);
    }
    types->button(0)->setEnabled(state.serialEnabled);
    types->button(1)->setEnabled(state.variantOEnabled);
    // A type outside 0 to 2 leaves the three buttons unchecked, as no button has that id.
    if (f.interfaceType >= 0 && f.interfaceType < 3)
        types->button(f.interfaceType)->setChecked(true);
    form->addRow(typeRow);
    // Capturing locals by reference works because dialog.exec() runs inside this function.
    // idClicked reports clicks by the user and not setChecked, so putting the mark back below does
    // not start this handler again.
    QObject::connect(types, &QButtonGroup::idClicked, &dialog, [&](int id) {
        const RadioAnswer answer = chooseInterfaceType(state, id, env);
        if (answer.message) {
            QMessageBox::warning(&dialog, dialog.windowTitle(),
                framework::toQString(platform::formatWithString(env.text(answer.message), answer.file)));
            // The click has already moved the mark, so after a refusal it is put back to the type
            // held in the fields. With no button for that type the mark stays where it is.
            if (QAbstractButton* b = types->button(f.interfaceType))
                b->setChecked(true);
        }
    });

    QComboBox* com = comboOf(&dialog, 1443, state.comPorts, f.comText);
    form->addRow(label(1444, "Port"), com);
    QComboBox* baud = comboOf(&dialog, 2555, state.baudTexts, f.baudText);
    baud->setEnabled(state.baudEnabled);
    form->addRow(label(2978, "Adapter baud rate"), baud);
    QSpinBox* timeout = numberOf(&dialog, 1885, 0, 600000, f.timeout);
    form->addRow(label(1886, "Time-out (ms)"), timeout);
    QSpinBox* pause = numberOf(&dialog, 1131, 0, 65535, f.blockPause);
    form->addRow(label(1133, "Block pause"), pause);
    QSpinBox* repeats = numberOf(&dialog, 1789, 0, 20, f.repeats);
    form->addRow(label(1790, "Repeats"), repeats);
    QSpinBox* answer = numberOf(&dialog, 1132, 0, 65535, f.answerTimeout);
    form->addRow(label(1134, "Status reply time-out"), answer);
    // The setting holds the position in this list, not the text, so the order of the three rates
    // must stay as it is.
    auto* mpi = named(new QComboBox(&dialog), 2856);
    for (const char* rate : { "19.2 kBaud", "187.5 kBaud", "1.5 MBaud" })
        mpi->addItem(QString::fromLatin1(rate));
    mpi->setCurrentIndex(f.mpiBaudIndex);
    QSpinBox* station = numberOf(&dialog, 3040, 0, 126, int(f.localStation));
    if (s7) {
        form->addRow(label(3041, "MPI baud rate"), mpi);
        form->addRow(label(3042, "Own station address"), station);
    } else {
        // Outside S7 mode the two widgets are hidden but still exist, because the OK handler reads
        // them in both modes.
        mpi->hide();
        station->hide();
    }
    QComboBox* adapter = comboOf(&dialog, 2905, state.adapters, f.adapterDescription);
    adapter->setEnabled(state.adaptersEnabled);
    form->addRow(label(2979, "Network adapter"), adapter);

    auto* ip = named(new QLineEdit(addressText(f.ipAddress), &dialog), 3044);
    auto* search = named(new QPushButton(label(3045, "Search..."), &dialog), 3045);
    auto* ipRow = new QHBoxLayout;
    ipRow->addWidget(ip);
    ipRow->addWidget(search);
    form->addRow(label(3043, "LAN adapter address"), ipRow);
    QObject::connect(search, &QPushButton::clicked, &dialog, [&] {
        // The search starts from the address now typed in, and the line changes only when the
        // search dialog returns true.
        uint32_t address = connection::lanLineAddress(framework::fromQString(ip->text()));
        if (runLanSearchDialog(&dialog, s7, address))
            ip->setText(addressText(address));
    });

    QCheckBox* tcpip = checkOf(&dialog, 2907, "LAN adapter over TCP/IP", f.tcpip);
    QCheckBox* single = checkOf(&dialog, 1365, "Single PLC access", f.singleAccess);
    QCheckBox* checkCom = checkOf(&dialog, 1050, "Check COM ports", f.checkCom);
    QCheckBox* dynamic = checkOf(&dialog, 2656, "Keep the connection open", f.dynamicAccess);
    QCheckBox* quickNames = checkOf(&dialog, 2626, "FB names in the quick directory", f.quickFbNames);
    QCheckBox* quickInfo = checkOf(&dialog, 2627, "Block information in the quick directory", f.quickBlockInfo);
    quickNames->setEnabled(state.quickChecksEnabled);
    quickInfo->setEnabled(state.quickChecksEnabled);
    QCheckBox* saveInterface = checkOf(&dialog, 2908, "Save the interface with the program", f.fileSaveInterface);
    QCheckBox* showInterface = checkOf(&dialog, 2909, "Show the interface on opening", f.showInterface);
    for (QCheckBox* box : { tcpip, single, checkCom, dynamic, quickNames, quickInfo, saveInterface, showInterface })
        form->addRow(box);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const uint32_t address = connection::lanLineAddress(framework::fromQString(ip->text()));
        if (address == 0 && !ip->text().trimmed().isEmpty() && ip->text().trimmed() != QStringLiteral("0.0.0.0")) {
            ip->setFocus();
            ip->selectAll();
            return;
        }
        f.ipAddress = address;
        f.comText = framework::fromQString(com->currentText());
        f.baudText = framework::fromQString(baud->currentText());
        f.timeout = timeout->value();
        f.blockPause = pause->value();
        f.repeats = repeats->value();
        f.answerTimeout = answer->value();
        f.mpiBaudIndex = mpi->currentIndex();
        f.localStation = uint32_t(station->value());
        f.adapterDescription = framework::fromQString(adapter->currentText());
        f.tcpip = tcpip->isChecked();
        f.singleAccess = single->isChecked();
        f.checkCom = checkCom->isChecked();
        f.dynamicAccess = dynamic->isChecked();
        f.quickFbNames = quickNames->isChecked();
        f.quickBlockInfo = quickInfo->isChecked();
        f.fileSaveInterface = saveInterface->isChecked();
        f.showInterface = showInterface->isChecked();
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    storeInterfaceDialog(state, settings, env);
    return true;
}

// On Cancel the caller's fields stay untouched, because the dialog works on its own copy. The s7
// flag goes in but is not copied back, since the dialog does not decide the mode.
bool runBusDialog(QWidget* parent, BusDialogFields& f, std::function<std::optional<int32_t>()> scanStations)
{
    buspath::AddressFields fields;
    fields.s7 = f.s7;
    fields.l1Bus = f.l1Bus;
    fields.busPath = f.pathSelection;
    fields.driverFlag1 = f.driverFlag1;
    fields.driverFlag2 = f.driverFlag2;
    fields.station = f.slaveNumber;
    fields.rackSlot = f.rackSlot;
    fields.pathFile = f.pathFile;
    fields.pathName = f.pathName;
    buspath::S5ProjectDlg core(theSettings, fields, [](uint32_t id) { return framework::loadString(id); });
    if (!buspath::runS5ProjectDialog(parent, core, { std::move(scanStations) }))
        return false;
    const buspath::AddressFields& out = core.fields();
    f.l1Bus = out.l1Bus;
    f.pathSelection = out.busPath;
    f.driverFlag1 = out.driverFlag1;
    f.driverFlag2 = out.driverFlag2;
    f.slaveNumber = out.station;
    f.rackSlot = out.rackSlot;
    f.pathFile = out.pathFile;
    f.pathName = out.pathName;
    return true;
}

} // namespace tarlon::shell
