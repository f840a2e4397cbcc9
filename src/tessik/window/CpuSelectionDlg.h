#pragma once

// The CPU selection (dialog 142): the MPI addresses at which a station
// answers, as three digits; OK or a double click takes the selected one.
// The station choice (dialog 143): the stations of a project by name, for
// the one to open.

#include <QDialog>

#include <string>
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

class CStationAuswahl : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kDialog = 143;
    // names: the project's stations; the first is selected.
    CStationAuswahl(const std::vector<std::string>& names, QWidget* parent = nullptr);

    // The index of the chosen station; -1 until one is chosen.
    int m_nStation = -1;

    QListWidget* list() const { return m_ctrlStationList; }

private:
    void take();

    QListWidget* m_ctrlStationList;
};

} // namespace tarlon::tessik
