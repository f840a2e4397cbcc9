#pragma once

// The windows of archiving: the packer settings (221, CPackerDlg), the
// packer choice (30725, CSelectPackerDlg) and the folder browser (222,
// CFolderDlg). Their rules are in projects/PackerSettings.h and
// projects/FolderChoice.h; controls are named by their ids.

#include "projects/PackerSettings.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QTreeView;

namespace tarlon::projects {

class CPackerDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 221;
    CPackerDlg(std::vector<PackerEntry>& packers, QWidget* parent = nullptr);
    int DoModal();

    PackerSettings& rules() { return m_rules; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRows();
    void showEntry();
    void storeControl(int control);
    void browse(int control);

    PackerSettings m_rules;
    QListWidget* m_list;
    std::map<int, QLineEdit*> m_edits;
    QComboBox* m_s5Type;
    QComboBox* m_s7Type;
};

class CSelectPackerDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 30725;
    static constexpr int kList = 2992;
    CSelectPackerDlg(const std::vector<PackerEntry>& packers, QWidget* parent = nullptr);
    // 1 packing, 0 restoring; set before DoModal.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // 1 on OK, 2 otherwise; m_chosen is the position in the packer list.
    int DoModal();
    int m_chosen = -1;

private:
    void take();

    const std::vector<PackerEntry>& m_packers;
    PackerChoiceRows m_rows;
    int m_mode = 1;
    QListWidget* m_list;
};

class CFolderDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 222;
    static constexpr int kTree = 2993;
    static constexpr int kNewFolder = 3;
    // The tree starts at the folder start (the work folder, say).
    explicit CFolderDlg(const std::string& start, QWidget* parent = nullptr);
    // 1 on OK, 2 otherwise; after OK m_path holds the chosen folder.
    int DoModal();
    std::string m_path;

    // Creates a folder below the selected one (the name dialog answered
    // with name) and selects it; false when nothing is selected or the name
    // is refused.
    bool createFolder(const std::string& name);
    void selectPath(const std::string& path);
    std::string selectedPath() const;

private:
    void onNewFolder();

    QFileSystemModel* m_model;
    QTreeView* m_tree;
};

} // namespace tarlon::projects
