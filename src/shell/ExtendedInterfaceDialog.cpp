#include "shell/ExtendedInterfaceDialog.h"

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
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace tarlon::shell {

namespace {

constexpr uint32_t kDialog = 230;
// The rows of the bus path: combo box, address field and caption, selector
// field and caption, per level.
constexpr uint32_t kRowControls[8][5] = {
    { 2608, 2516, 1034, 2525, 2524 },
    { 2609, 2517, 1042, 2526, 2533 },
    { 2610, 2518, 1043, 2527, 2535 },
    { 2511, 2519, 1044, 2528, 2536 },
    { 2612, 2520, 1045, 2529, 2537 },
    { 2513, 2521, 1046, 2530, 2538 },
    { 2514, 2522, 1047, 2531, 2539 },
    { 2515, 2523, 1048, 2532, 2540 },
};

QString label(uint32_t control, const char* fallback)
{
    QString t = framework::dialogText(kDialog, control, QString());
    return t.isEmpty() ? framework::dialogText(118, control, QString::fromLatin1(fallback)) : t;
}

template<typename W> W* named(W* w, uint32_t control)
{
    w->setObjectName(QString::number(control));
    return w;
}

QString addressText(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

} // namespace

bool runExtendedInterfaceDialog(QWidget* parent, ProfileSettings& settings, bool s7, const ExtendedInterfaceDriver& driver,
    const ExtendedInterfaceEnvironment& env)
{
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
        box->setCurrentIndex(box->findText(framework::toQString(current), Qt::MatchStartsWith));
        return box;
    };
    auto number = [&](uint32_t id, int low, int high, int value) {
        auto* box = named(new QSpinBox(&dialog), id);
        box->setRange(low, high);
        box->setValue(std::clamp(value, low, high));
        return box;
    };
    form->addRow(label(1444, "Port"), combo(1443, st.comPorts, st.comText));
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
        for (int level = 1; level <= connection::kBusPathLevels; ++level) {
            const connection::BusPathRow& r = rows.row(level);
            const uint32_t* ids = kRowControls[level - 1];
            auto* kind = named(new QComboBox(group), ids[0]);
            for (const std::string& item : r.items)
                kind->addItem(framework::toQString(item));
            kind->setCurrentIndex(r.selected);
            kind->setEnabled(false);
            kind->setVisible(r.comboVisible);
            auto* caption = named(new QLabel(framework::toQString(r.addressCaption), group), ids[2]);
            auto* address = named(new QLineEdit(framework::toQString(r.addressText), group), ids[1]);
            address->setMaxLength(18);
            address->setMinimumWidth(address->fontMetrics().horizontalAdvance(QString(19, QLatin1Char('0'))));
            auto* selCaption = named(new QLabel(framework::toQString(r.selectorCaption), group), ids[4]);
            auto* selector = named(new QLineEdit(framework::toQString(r.selectorText), group), ids[3]);
            selector->setMaxLength(8);
            selector->setMinimumWidth(selector->fontMetrics().horizontalAdvance(QString(9, QLatin1Char('W'))));
            for (QWidget* w : { static_cast<QWidget*>(address), static_cast<QWidget*>(selector) })
                w->setEnabled(false);
            caption->setVisible(r.addressVisible);
            address->setVisible(r.addressVisible);
            selCaption->setVisible(r.selectorVisible);
            selector->setVisible(r.selectorVisible);
            grid->addWidget(kind, level - 1, 0);
            grid->addWidget(caption, level - 1, 1);
            grid->addWidget(address, level - 1, 2);
            grid->addWidget(selCaption, level - 1, 3);
            grid->addWidget(selector, level - 1, 4);
        }
        layout->addWidget(group);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const std::string text = framework::fromQString(ip->text().trimmed());
        const uint32_t address = connection::lanLineAddress(text);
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
