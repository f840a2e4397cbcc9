#pragma once

// The general settings dialog (125): the options of section
// "Einstellungen" as check boxes on five pages, the size of the tool-bar
// buttons, the right mouse button, the working folder, the DB preset, the
// function-key bar and the access password. It edits the data it is given;
// the rules are in settings/SettingsDialogRules.h. Every control is
// named by its control id.

#include "settings/SettingsDialogRules.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QButtonGroup;

namespace tarlon::shell {

class COverwriteEdit;

class CSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 125;
    CSettingsDlg(SettingsDialogData& data, QWidget* parent = nullptr);

    // 1 on OK with the data taken, 2 otherwise.
    int DoModal();

private:
    void showData();
    void takeData();
    void applyRules();
    void onChecked(int control, bool checked);

    SettingsDialogData& m_data;
    std::map<int, QCheckBox*> m_checks;
    QCheckBox* m_fkeyBar;
    QCheckBox* m_usePassword;
    QLineEdit* m_password;
    COverwriteEdit* m_workFolder;
    QSpinBox* m_toolbarSize;
    QSpinBox* m_dbPreset;
    QButtonGroup* m_rightMouse;
    bool m_filling = false;
};

} // namespace tarlon::shell
