#pragma once

// The PLC address and bus path dialog without its window: in S7 mode the
// MPI station and the rack slot; in S5 mode either L1 bus access (a
// station of at most 31, two driver options, the station scan) or a bus
// path, chosen from the records of a path file and edited in the eight
// dependent level lists. Applying writes the path's hops into the
// interface settings and saves the record into the path file; the window
// shows what this class holds and hands it the user's input.

#include "buspath/PathFile.h"
#include "connection/BusPath.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::shell {
class ProfileSettings;
}

namespace tarlon::buspath {

// What the opener hands in and takes back (the other settings).
struct AddressFields
{
    bool s7 = false;
    bool l1Bus = false; // "L1-Bus-Zugriff"
    bool busPath = false; // "PG-Bus-PFADANWAHL"
    bool driverFlag1 = false;
    bool driverFlag2 = false;
    int32_t station = 0; // "AG-Slave-Nummer"
    int32_t rackSlot = 0; // "MPI-Slot im Rack"
    std::string pathFile; // "Pfaddatei"
    std::string pathName; // "Pfadname"
};

// The groups of controls on show.
struct AddressGroups
{
    bool options = false; // 1570, 1572
    bool address = false; // 1824, 2799, 1276, 2603, 1825, 1827
    bool s7 = false; // 1824, 2603, 1825, 1827, 1826
    bool busPath = false; // the level lists, 2800, 2801, 2664, 2762, 2663, 2997, 2900, 2901
    bool stationEnabled = false; // 1824, 2603
    bool flagsEnabled = false; // 2799, 1276
};

class S5ProjectDlg
{
public:
    // settings: the live record whose bus path hops and reference files
    // applying writes.
    S5ProjectDlg(shell::ProfileSettings& settings, AddressFields fields, connection::TextSource texts);

    void OnInitDialog();
    const AddressFields& fields() const { return m_fields; }
    const AddressGroups& groups() const { return m_groups; }
    const connection::BusPathRows& rows() const { return m_rows; }

    void OnL1BusAccess(bool on);
    void OnBusPathSelection(bool on);
    void setStation(int32_t station) { m_fields.station = station; }
    void setRackSlot(int32_t slot) { m_fields.rackSlot = slot; }
    void setDriverFlags(bool flag1, bool flag2);

    // The path file edit: typed, then left (its name made a path file's),
    // or a file chosen by browsing.
    void setPathFileText(const std::string& text) { m_fields.pathFile = text; }
    void OnPathKillFocus();
    void OnBrowsePathFile(const std::string& chosen);
    // The entry list: an entry chosen, or a name typed and left (a name no
    // entry has becomes a new record at the end).
    const std::vector<std::string>& entries() const { return m_entries; }
    int selectedEntry() const { return m_selected; }
    void OnEntrySelChange(int entry);
    void setEntryText(const std::string& text) { m_fields.pathName = text; }
    void OnEntryKillFocus();
    // The record on show: its position, none while it is a new one.
    std::optional<int> record() const { return m_record; }

    // The level lists and the hop fields.
    void OnLevelChanged(int level, int option);
    void setColumnA(int level, const std::string& text);
    void setColumnB(int level, const std::string& text);

    // Apply (and the first step of OK): the hops into the settings and the
    // record into the path file. False, with message() set, when the file
    // was not written.
    bool OnApply();
    // Command 2900: the record renamed; 2901: deleted (after the question).
    bool OnRenameRecord(const std::string& newName);
    bool OnDeleteRecord();
    // The name the rename starts from and the question of the delete asks
    // about; empty when there is no record to rename or delete.
    std::string currentEntryName() const;

    // The last failure or damage to tell, as its text; empty when none.
    const std::string& message() const { return m_message; }
    void clearMessage() { m_message.clear(); }

    const std::string& pathFile() const { return m_fields.pathFile; }

private:
    void ShowBusPathFromSettings();
    void LoadEntryList();
    void showRecord(int n);
    void tell(const PathFileMessage& m);
    std::string text(uint32_t id) const;

    shell::ProfileSettings& m_settings;
    AddressFields m_fields;
    connection::TextSource m_texts;
    AddressGroups m_groups;
    connection::BusPathRows m_rows;
    std::vector<std::string> m_entries;
    std::vector<std::string> m_names; // the records' names, unformatted
    int m_selected = -1;
    std::optional<int> m_record;
    std::string m_message;
};

} // namespace tarlon::buspath
