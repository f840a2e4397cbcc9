#pragma once

// The address overview (dialog 141) of one rack: the input and output
// ranges of its signal modules with a filter for each kind, the CPUs in a
// list of their own, and for the last CPU its rack, slot and address range.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace tarlon::tessik {

struct CHWActRackEntry;

class CAdressUebersicht : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kDialog = 141;
    explicit CAdressUebersicht(QWidget* parent = nullptr);

    void SetActualConfig(int rack, const CHWActRackEntry* entry);
    // The lists again from the rack and the filters.
    void SetupListBoxes();

    QTreeWidget* ioList() const { return m_io; }
    QListWidget* cpuList() const { return m_cpus; }

private:
    const CHWActRackEntry* m_pActRackEntry = nullptr;
    int m_iRackNo = 0;
    QTreeWidget* m_io;
    QListWidget* m_cpus;
    QCheckBox* m_inputs;
    QCheckBox* m_outputs;
    QLineEdit* m_rack;
    QLineEdit* m_from;
    QLineEdit* m_slot;
    QLineEdit* m_to;
};

} // namespace tarlon::tessik
