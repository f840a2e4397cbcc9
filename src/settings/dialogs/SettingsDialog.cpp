/*
 * Edits the general settings in a tabbed dialog, directly in the data object the caller passes.
 * Most check boxes come from the SettingsOptions table, which gives each its page, id and field;
 * the other controls are made by hand. showData copies the data to the controls, takeData copies
 * them back, and applyRules takes the data and then enables controls by it. The data therefore
 * changes while the dialog is open, not only at OK, and a caller has to look at DoModal's result
 * before using it.
 */
#include "settings/dialogs/SettingsDialog.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "settings/widgets/OverwriteEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {

namespace ctl = settings_control;

constexpr int kPages = 5;
constexpr const char* kPageNames[kPages] = { "General", "Editors", "Graphics", "Comparison and lists", "Files" };
// The page titles are texts of the dialog under these ids.
constexpr uint32_t kPageTitle = 9000;
constexpr int kToolbarSizeMin = 7;
constexpr int kToolbarSizeMax = 112;
constexpr int kPasswordLength = 32;

// The function-key bar's choice in S7 mode.
constexpr uint32_t kFKeyBarS5Only = 5894;

QString text(uint32_t control, const char* fallback)
{
    return framework::dialogText(CSettingsDlg::kTemplate, control, QString::fromUtf8(fallback));
}

template<typename W> W* named(W* w, int control)
{
    w->setObjectName(QString::number(control));
    return w;
}

} // namespace

// Keeps a reference to the data, not a copy, so the object must outlive the dialog. The controls
// get their values only when DoModal calls showData.
CSettingsDlg::CSettingsDlg(SettingsDialogData& data, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(text(0, "Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    QGridLayout* grids[kPages];
    QWidget* pages[kPages];
    for (int p = 0; p < kPages; ++p) {
        pages[p] = new QWidget(tabs);
        grids[p] = new QGridLayout(pages[p]);
        tabs->addTab(pages[p], text(kPageTitle + uint32_t(p), kPageNames[p]));
    }
    int counts[kPages] = {};
    for (const SettingsOption& o : SettingsOptions()) {
        auto* box = named(new QCheckBox(text(uint32_t(o.control), o.label), pages[o.page]), o.control);
        // Options fill two columns in table order: the first goes to row 0, column 0, the second
        // to row 0, column 1, the third to row 1, column 0.
        const int n = counts[o.page]++;
        grids[o.page]->addWidget(box, n / 2, n % 2);
        m_checks[o.control] = box;
        // The id is captured by value because the lambda outlives the loop. toggled also fires
        // when code calls setChecked, which is why onChecked looks at m_filling.
        connect(box, &QCheckBox::toggled, this, [this, control = o.control](bool on) { onChecked(control, on); });
    }

    // General: the function-key bar and the access password.
    m_fkeyBar = named(new QCheckBox(text(ctl::kFKeyBar, "Function-key bar"), pages[0]), ctl::kFKeyBar);
    // Half the count, rounded up, is the number of rows the options use, and one more row is left
    // free. With 5 options in rows 0 to 2, this box goes to row 4 and the password to row 5.
    grids[0]->addWidget(m_fkeyBar, (counts[0] + 1) / 2 + 1, 0);
    // This box and the function-key bar are not connected to onChecked; their state reaches m_data
    // at the next takeData.
    m_usePassword = named(new QCheckBox(text(ctl::kUsePassword, "Access password"), pages[0]), ctl::kUsePassword);
    m_password = named(new QLineEdit(pages[0]), ctl::kPassword);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kPasswordLength);
    m_password->setPlaceholderText(text(ctl::kPassword, "New password"));
    const int passwordRow = (counts[0] + 1) / 2 + 2;
    grids[0]->addWidget(m_usePassword, passwordRow, 0);
    grids[0]->addWidget(m_password, passwordRow, 1);

    // Editors: the right mouse button.
    m_rightMouse = new QButtonGroup(this);
    auto* mouseRow = new QHBoxLayout;
    mouseRow->addWidget(new QLabel(text(ctl::kRightMouse, "Right mouse button"), pages[1]));
    const char* mouseNames[3] = { "Off", "Menu", "Operand" };
    for (int i = 0; i < 3; ++i) {
        auto* radio = named(new QRadioButton(text(uint32_t(ctl::kRightMouse * 10 + i), mouseNames[i]), pages[1]),
            ctl::kRightMouse * 10 + i);
        // The group id is the number stored in rightMouseButton, 0 to 2, and showData and takeData
        // rely on that. The object name uses a different number.
        m_rightMouse->addButton(radio, i);
        mouseRow->addWidget(radio);
    }
    grids[1]->addLayout(mouseRow, (counts[1] + 1) / 2 + 1, 0, 1, 2);

    // Graphics: the size of the tool-bar buttons.
    m_toolbarSize = named(new QSpinBox(pages[2]), ctl::kToolbarSize);
    m_toolbarSize->setRange(kToolbarSizeMin, kToolbarSizeMax);
    auto* sizeRow = new QFormLayout;
    sizeRow->addRow(text(ctl::kToolbarSize, "Size of the tool-bar buttons"), m_toolbarSize);
    grids[2]->addLayout(sizeRow, (counts[2] + 1) / 2 + 1, 0, 1, 2);

    // Files: the working folder and the DB preset.
    m_workFolder = named(new COverwriteEdit(pages[4]), ctl::kWorkFolder);
    m_workFolder->setMaxLength(256);
    m_dbPreset = named(new QSpinBox(pages[4]), ctl::kDbPreset);
    // A spin box shows its special text at its minimum, so -1 has to stay the lowest value for
    // "none" to appear.
    m_dbPreset->setRange(-1, 255);
    m_dbPreset->setSpecialValueText(text(ctl::kDbPreset * 10, "none"));
    auto* fileRows = new QFormLayout;
    fileRows->addRow(text(ctl::kWorkFolder, "Working folder"), m_workFolder);
    fileRows->addRow(text(ctl::kDbPreset, "DB preset"), m_dbPreset);
    grids[4]->addLayout(fileRows, (counts[4] + 1) / 2 + 1, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    for (int id : { ctl::kDefaultsA, ctl::kDefaultsB }) {
        auto* b = named(new QPushButton(text(uint32_t(id), id == ctl::kDefaultsA ? "Defaults 1" : "Defaults 2"), this), id);
        // The reset role keeps the dialog open: the button box emits neither accepted nor rejected
        // for it.
        buttons->addButton(b, QDialogButtonBox::ResetRole);
        connect(b, &QPushButton::clicked, this, [this, id] {
            // showData rewrites the controls from m_data, so the user's entries are taken first;
            // otherwise those that ApplyDefaults leaves alone would be lost.
            takeData();
            settings_dialog::ApplyDefaults(m_data, id);
            showData();
        });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        takeData();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CSettingsDlg::DoModal()
{
    showData();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CSettingsDlg::showData()
{
    // setChecked emits toggled. Without the flag, onChecked would run takeData on half-filled
    // controls and overwrite fields not yet shown, and could ask its questions.
    m_filling = true;
    // A value other than 0 shows as checked and comes back from takeData as 1.
    for (const SettingsOption& o : SettingsOptions())
        m_checks[o.control]->setChecked(m_data.values.*o.field != 0);
    m_fkeyBar->setChecked(m_data.fkeyBar);
    m_usePassword->setChecked(m_data.values.usePassword != 0);
    m_password->setText(framework::toQString(m_data.password));
    if (QAbstractButton* b = m_rightMouse->button(m_data.values.rightMouseButton))
        b->setChecked(true);
    m_toolbarSize->setValue(m_data.values.toolbarSize);
    // 0xFFFF stands for no preset and shows as -1. Other values are cut to the box's range: 300
    // shows as 255, and takeData then stores 255.
    m_dbPreset->setValue(m_data.values.dbPreset == 0xFFFF ? -1 : std::min<int>(m_data.values.dbPreset, 255));
    m_workFolder->setText(framework::toQString(m_data.values.workFolder));
    m_filling = false;
    // Comes last because it begins with takeData, which needs every control filled.
    applyRules();
}

void CSettingsDlg::takeData()
{
    for (const SettingsOption& o : SettingsOptions())
        m_data.values.*o.field = m_checks[o.control]->isChecked() ? 1 : 0;
    m_data.fkeyBar = m_fkeyBar->isChecked();
    m_data.values.usePassword = m_usePassword->isChecked() ? 1 : 0;
    m_data.password = framework::fromQString(m_password->text());
    // checkedId is -1 while no radio button is chosen, as after a first fill with a value that has
    // no button; the stored number then stays.
    if (m_rightMouse->checkedId() >= 0)
        m_data.values.rightMouseButton = uint16_t(m_rightMouse->checkedId());
    m_data.values.toolbarSize = uint8_t(m_toolbarSize->value());
    m_data.values.dbPreset = m_dbPreset->value() < 0 ? 0xFFFF : uint16_t(m_dbPreset->value());
    m_data.values.workFolder = framework::fromQString(m_workFolder->text());
    // In S7 mode the library is on whatever its box says; applyRules brings the box into line.
    if (m_data.s7)
        m_data.values.library = 1;
}

void CSettingsDlg::applyRules()
{
    // The rules read m_data, not the controls, so the data has to be current before they are
    // asked.
    takeData();
    m_checks[ctl::kCompareBinary]->setEnabled(settings_dialog::CompareBinaryEnabled(m_data));
    m_checks[ctl::kCompareComments]->setEnabled(settings_dialog::CompareCommentsEnabled(m_data));
    m_workFolder->setEnabled(settings_dialog::WorkFolderEnabled(m_data));
    // In S7 mode the bar is not shown: the choice says so.
    m_fkeyBar->setEnabled(settings_dialog::FKeyBarEnabled(m_data));
    if (!m_fkeyBar->isEnabled())
        m_fkeyBar->setText(framework::loadQString(kFKeyBarS5Only));
    QCheckBox* library = m_checks[ctl::kLibrary];
    library->setEnabled(settings_dialog::LibraryEnabled(m_data));
    // The flag keeps this correction from calling onChecked, and through it this method, again.
    if (m_data.s7 && !library->isChecked()) {
        m_filling = true;
        library->setChecked(true);
        m_filling = false;
    }
}

void CSettingsDlg::onChecked(int control, bool checked)
{
    if (m_filling)
        return;
    // Two options ask before they are switched on.
    if (checked && (control == ctl::kAllowUmlauts || control == ctl::kSymbolSaveCheck)) {
        const uint32_t question = control == ctl::kAllowUmlauts ? settings_message::kAllowUmlauts
                                                                : settings_message::kSymbolSaveCheck;
        // The box is already checked while the question shows. Any result but 2 clears it again,
        // with the flag set so that clearing does not re-enter this method.
        if (framework::AskYesNoId(question) != 2) {
            m_filling = true;
            m_checks[control]->setChecked(false);
            m_filling = false;
        }
    }
    // Runs after a refusal too, so m_data gets the box's final state.
    applyRules();
}

} // namespace tarlon::shell
