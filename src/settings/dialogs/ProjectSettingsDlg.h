#pragma once

// The project settings dialog (229): the settings of a STEP 5 project on
// seven tab pages, to be confirmed. It is a viewer: nothing typed into it is
// kept. Its controls take input only while the lockable controls are
// enabled ("-PRJEDIT").

#include "settings/ProjectSettings.h"

#include <QDialog>

class QTabWidget;

namespace tarlon::shell {

class CProjectSettingsDlg : public QDialog
{
public:
    static constexpr uint32_t kDialog = 229;
    static constexpr uint32_t kTabs = 3048;
    static constexpr uint32_t kFirstPage = 30728;

    explicit CProjectSettingsDlg(QWidget* parent = nullptr);
    // Gives the pages the record's values.
    void SetRecord(const ProjectSettingsRecord& record);
    // 1 for OK, 0 otherwise.
    int DoModal();

private:
    QTabWidget* m_tabs;
};

} // namespace tarlon::shell
