/*
 * Keeps the entry list, the level rows and the interface settings in step while the user picks a
 * bus access mode. LoadEntryList reads the path file, builds the entries and passes the one
 * matching the path name to showRecord, which parses that record into the rows. Input changes
 * fields and rows in memory; OnApply turns the rows into hops in the settings and saves the
 * record. m_record is the position in the file, unset for a new record. LoadEntryList clears it,
 * so a caller needing the position afterwards copies it first.
 */
#include "buspath/S5ProjectDlg.h"

#include "platform/StoredPath.h"
#include "services/ProjectPaths.h"
#include "settings/ProfileSettings.h"

#include <algorithm>
#include <cctype>

namespace tarlon::buspath {

namespace {

bool beginsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// m_rows is built from the member m_texts, as the parameter has been moved from by then; this
// relies on m_texts standing before m_rows in the class. The settings are held by reference and
// must outlive the dialog.
S5ProjectDlg::S5ProjectDlg(shell::ProfileSettings& settings, AddressFields fields, connection::TextSource texts)
    : m_settings(settings)
    , m_fields(std::move(fields))
    , m_texts(std::move(texts))
    , m_rows(m_texts)
{
}

std::string S5ProjectDlg::text(uint32_t id) const
{
    return m_texts ? m_texts(id) : std::string();
}

void S5ProjectDlg::tell(const PathFileMessage& m)
{
    m_message = messageText(m, text(m.id));
}

void S5ProjectDlg::OnInitDialog()
{
    m_fields.busPath = m_settings.busPathSelect != 0;
    m_groups = {};
    if (m_fields.s7) {
        m_groups.s7 = true;
        m_groups.stationEnabled = true;
        return;
    }
    m_groups.options = true;
    if (m_fields.l1Bus) {
        m_groups.address = true;
        m_groups.stationEnabled = true;
        m_groups.flagsEnabled = true;
    }
    if (m_fields.busPath)
        ShowBusPathFromSettings();
}

// The two access modes exclude each other: switching either one clears the other's flag and
// rebuilds the groups from nothing. With on false just the options group stays.
void S5ProjectDlg::OnL1BusAccess(bool on)
{
    m_fields.l1Bus = on;
    m_fields.busPath = false;
    m_groups = {};
    m_groups.options = true;
    m_groups.address = on;
    m_groups.stationEnabled = on;
    m_groups.flagsEnabled = on;
}

void S5ProjectDlg::OnBusPathSelection(bool on)
{
    m_fields.busPath = on;
    m_fields.l1Bus = false;
    m_groups = {};
    m_groups.options = true;
    // The group comes back as the settings hold it, not as left before.
    if (on)
        ShowBusPathFromSettings();
}

void S5ProjectDlg::setDriverFlags(bool flag1, bool flag2)
{
    m_fields.driverFlag1 = flag1;
    m_fields.driverFlag2 = flag2;
}

// The rows come from the settings first. A record matching the path name then replaces them;
// without a path file or a match they stay as the settings gave them.
void S5ProjectDlg::ShowBusPathFromSettings()
{
    m_groups.busPath = true;
    m_rows.showFromSettings(m_settings.busPaths, m_settings.busPathState);
    if (!m_fields.pathFile.empty())
        LoadEntryList();
}

void S5ProjectDlg::LoadEntryList()
{
    m_entries.clear();
    m_names.clear();
    // Reset before the file is read, so each early return below leaves no entry selected and no
    // record to rename or delete.
    m_selected = -1;
    m_record.reset();
    PathFileMessage error;
    const std::optional<PathFileImage> image = readPathFile(m_fields.pathFile, &error);
    if (!image) {
        tell(error);
        m_fields.pathName.clear();
        return;
    }
    if (!image->exists) {
        m_fields.pathName.clear();
        return;
    }
    if (!image->damage.empty()) {
        std::string what;
        for (const PathFileMessage& d : image->damage)
            what += (what.empty() ? "" : "; ") + messageText(d, text(d.id));
        tell({ msg::kDamaged, { m_fields.pathFile, what } });
    }
    const std::string format = text(connection::bustext::PathNameFormat);
    for (const PathRecordBytes& r : image->records) {
        m_names.push_back(connection::recordName(r));
        // The name replaces the first %s of the format, so "[%s]" and TEST give "[TEST]"; a format
        // without one leaves the bare name.
        const size_t at = format.find("%s");
        m_entries.push_back(at == std::string::npos ? m_names.back()
                                                    : format.substr(0, at) + m_names.back() + format.substr(at + 2));
    }
    if (m_fields.pathName.empty() && !m_entries.empty())
        m_fields.pathName = m_entries[0];
    // The first entry that begins with the stored name wins, so a shortened name still finds a
    // record.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (beginsWithNoCase(m_entries[i], m_fields.pathName)) {
            showRecord(int(i));
            return;
        }
    // A stored name that begins no entry: saving makes it a new record at
    // the end, never one beyond the file.
}

void S5ProjectDlg::showRecord(int n)
{
    if (n < 0 || size_t(n) >= m_entries.size())
        return;
    m_selected = n;
    m_record = n;
    m_fields.pathName = m_entries[size_t(n)];
    PathFileMessage error;
    const std::optional<PathFileImage> image = readPathFile(m_fields.pathFile, &error);
    if (!image) {
        tell(error);
        return;
    }
    PathRecordBytes cleared {};
    // An entry typed but not yet saved lies beyond the records; its rows are parsed from a zeroed
    // record.
    m_rows.parsePathRecord(size_t(n) < image->records.size() ? image->records[size_t(n)] : cleared);
}

void S5ProjectDlg::OnEntrySelChange(int entry)
{
    showRecord(entry);
}

void S5ProjectDlg::OnEntryKillFocus()
{
    const std::string typed = m_fields.pathName;
    // The whole name must match here, unlike in LoadEntryList: typing KES beside an entry KESSEL
    // makes a new entry.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].size() == typed.size() && beginsWithNoCase(m_entries[i], typed)) {
            showRecord(int(i));
            return;
        }
    if (typed.empty())
        return;
    // A new name: a new record at the end of the file, its path built anew.
    m_entries.push_back(typed.substr(0, connection::record_at::NameLength));
    m_names.push_back(m_entries.back());
    m_selected = int(m_entries.size()) - 1;
    // With no position set, OnApply hands SaveRecord a request without a record, which appends
    // one.
    m_record.reset();
    m_rows.parsePathRecord(PathRecordBytes {});
}

void S5ProjectDlg::OnPathKillFocus()
{
    platform::StoredPathParts parts = platform::splitStoredPathParts(m_fields.pathFile);
    if (!m_fields.pathFile.empty() && upper(parts.ext) != ".INI") {
        // Six characters of the name, filled up with @, then AP: KESSELST.S5D becomes KESSELAP.INI
        // and TEST.S5D becomes TEST@@AP.INI. A name already ending in .INI, in capitals or not, is
        // left as typed.
        std::string name = parts.name.substr(0, 6);
        name.resize(6, '@');
        parts.name = name + "AP";
        parts.ext = ".INI";
        m_fields.pathFile = platform::makeStoredPath(parts);
    }
    LoadEntryList();
}

void S5ProjectDlg::OnBrowsePathFile(const std::string& chosen)
{
    m_fields.pathFile = shell::MakeProjectFileName(chosen, shell::file_kind::kStep5Project);
    m_fields.pathName.clear();
    LoadEntryList();
}

void S5ProjectDlg::OnLevelChanged(int level, int option)
{
    m_rows.select(level, option);
    m_rows.selectBusLevel(level);
}

void S5ProjectDlg::setColumnA(int level, const std::string& text)
{
    m_rows.setAddressText(level, text.substr(0, 18));
}

void S5ProjectDlg::setColumnB(int level, const std::string& text)
{
    m_rows.setSelectorText(level, text.substr(0, 8));
}

bool S5ProjectDlg::OnApply()
{
    m_settings.busPathSelect = m_fields.busPath ? 1 : 0;
    // Cleared first, so hops the walk below does not fill stay at type 0 instead of keeping an
    // earlier path's kind.
    for (BusPathEntry& e : m_settings.busPaths)
        e.type = 0;
    if (!m_fields.busPath)
        return true;
    m_settings.busPathState = m_rows.currentNode();
    const std::string stationFormat = text(connection::bustext::StationFormat);
    // h counts the levels on show, not the level numbers: with just levels 1 and 3 visible, their
    // hops go to entries 0 and 1. node starts at 0 and follows the chosen options; -1 means the
    // path has ended, and later visible levels then keep type 0.
    size_t h = 0;
    int node = 0;
    for (int level = 1; level <= connection::kBusPathLevels && h < m_settings.busPaths.size(); ++level) {
        const connection::BusPathRow& r = m_rows.row(level);
        if (!r.comboVisible)
            continue;
        BusPathEntry& e = m_settings.busPaths[h++];
        int option = r.selected;
        if (option < 0 && level >= 3)
            option = 0; // a later list without a choice counts as its first
        if (node < 0 || option < 0 || option >= connection::kBusPathOptions)
            continue;
        const connection::BusPathOption& o = connection::busPathNode(node).options[size_t(option)];
        e.type = o.kind;
        node = o.child == connection::kNoChild ? -1 : o.child;
        if (r.addressVisible)
            connection::ParseHop(e, r.addressText, r.selectorText, stationFormat);
        if (node >= 0 && connection::busPathNode(node).level < 0)
            node = -1;
    }
    SaveRequest q;
    q.path = m_fields.pathFile;
    q.record = m_record;
    q.name = m_fields.pathName;
    q.typeCode = connection::busPathNode(m_rows.currentNode()).code;
    q.stationFormat = stationFormat;
    for (int level = 1; level <= connection::kBusPathLevels; ++level) {
        q.texts.a[size_t(level - 1)] = m_rows.row(level).addressText;
        q.texts.b[size_t(level - 1)] = m_rows.row(level).selectorText;
    }
    q.normalise = normaliseNewPathFile;
    if (q.path.empty() || q.name.empty())
        return true;
    const SaveOutcome o = SaveRecord(q);
    if (!o.written) {
        if (o.error)
            tell(*o.error);
        return false;
    }
    m_settings.referenceFile = o.references->program;
    m_settings.referenceSymbols = o.references->symbols;
    m_settings.referenceFooter = o.references->footer;
    m_settings.referencePrinter = o.references->printer;
    m_fields.pathFile = o.path;
    m_record = o.record;
    m_fields.pathName = connection::recordName(o.bytes);
    // LoadEntryList may parse a record from the file into m_rows, so a copy is taken before.
    const auto rows = m_rows;
    LoadEntryList();
    m_rows = rows; // the path stays on show as it was applied
    return true;
}

std::string S5ProjectDlg::currentEntryName() const
{
    if (!m_record || size_t(*m_record) >= m_entries.size())
        return {};
    return m_entries[size_t(*m_record)];
}

bool S5ProjectDlg::OnRenameRecord(const std::string& newName)
{
    if (!m_record)
        return false;
    if (std::optional<PathFileMessage> e = renameRecord(m_fields.pathFile, *m_record, newName)) {
        tell(*e);
        return false;
    }
    // LoadEntryList clears m_record and searches by the old name, which the renamed entry may no
    // longer match; the copied position brings the selection back.
    const int n = *m_record;
    LoadEntryList();
    showRecord(n);
    return true;
}

bool S5ProjectDlg::OnDeleteRecord()
{
    if (!m_record)
        return false;
    if (std::optional<PathFileMessage> e = deleteRecord(m_fields.pathFile, *m_record)) {
        tell(*e);
        return false;
    }
    // The entry before the deleted one is shown next: deleting 3 shows 2, deleting 0 shows the
    // record that moved up to 0. When the last remaining record goes, the file goes too, the list
    // is empty and showRecord does nothing.
    const int n = std::max(0, *m_record - 1);
    m_fields.pathName.clear();
    LoadEntryList();
    showRecord(n);
    return true;
}

} // namespace tarlon::buspath
