#pragma once

// The CPU selection (dialog 142): the MPI addresses at which a station
// answers, as three digits; OK or a double click takes the selected one.

#include <QDialog>

#include <vector>

class QListWidget;

namespace tarlon::tessik {

class CCPUAuswahl : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kDialog = 142;
    // addresses: the stations found on the bus; the first is selected.
    CCPUAuswahl(const std::vector<int>& addresses, QWidget* parent = nullptr);

    // The chosen MPI address; -1 until one is chosen, or when none was.
    int m_nSlaveNr = -1;

    QListWidget* list() const { return m_ctrlCPUList; }

private:
    void take();

    QListWidget* m_ctrlCPUList;
};

} // namespace tarlon::tessik
