/*
 * Builds the folder tree of a STEP 7 project and writes its project file, link files, resource
 * tables and container table. ErzVerzeichnis has to run first, because it stores the project
 * folder from which WriteS7P and ErzLinks form their paths. The number read from the offline
 * container's folder name then identifies the program in the link files and tables. ErzLinks
 * handles the link files before the tables, since the program's resource record holds the position
 * of its page in the program links. Failures after the folder step are passed on as messages and
 * result values, so one bad file does not stop the others.
 */
#include "blocks/step7/ProjectFolder.h"

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SaveTransaction.h"
#include "common/Mc7Header.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <system_error>

namespace tarlon::step7 {

namespace fs = std::filesystem;

void WriteStr(ByteWriter& out, std::string_view text)
{
    // An empty text leaves out its length byte as well, so whatever is written next moves up by
    // one byte.
    if (text.empty())
        return;
    out.u8(uint8_t(text.size() % 256));
    out.bytes(text.data(), text.size());
}

void WriteBytes(ByteWriter& out, const uint8_t* bytes, size_t n)
{
    out.bytes(bytes, n);
}

void WriteLong(ByteWriter& out, uint32_t value)
{
    out.le32(value);
}

// Lays out the fixed sequence of fields around the project name. For "Anlage.s7p" the name is
// "Anlage", and the parts add up to 4 + 7 + 18 + 3 + 39 + 4 + 4 + 12 + 4 + 16 = 111 bytes, which
// is 105 + 6. The order and the zero runs are part of the layout, so a field added or dropped
// shifts all that follow.
std::vector<uint8_t> projectFileBytes(std::string_view fileName, uint8_t format)
{
    if (format == 2)
        return {};
    // Cuts four characters, a dot and a three-letter extension, without checking that they are
    // one. The size test keeps the subtraction from wrapping around for a name shorter than that,
    // which gives an empty name.
    const std::string_view name = fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
    static const uint8_t zeros[16] = {};
    ByteWriter out;
    WriteLong(out, 0);
    WriteStr(out, name);
    WriteStr(out, "Programmer von ZQ");
    WriteBytes(out, zeros, 3);
    WriteStr(out, "{00000000-0000-0000-0000-000000000000}");
    WriteLong(out, 3);
    WriteLong(out, kTypeSdbObject);
    WriteBytes(out, zeros, 12);
    WriteLong(out, 512);
    WriteBytes(out, zeros, 16);
    return out.buffer();
}

fs::path ensureFolder(const fs::path& parent, std::string_view name)
{
    const fs::path p = platform::resolveComponent(parent, name);
    std::error_code ec;
    // With an error code the call does not throw, and a folder that already exists is no error, so
    // repeated exports can pass through here.
    fs::create_directory(p, ec);
    return p;
}

// Resolves one component at a time against the path found so far, so a differing letter case is
// matched at each level below the given folder. Nothing is created.
fs::path inProject(const fs::path& folder, std::initializer_list<std::string_view> parts)
{
    fs::path p = folder;
    for (std::string_view part : parts)
        p = platform::resolveComponent(p, part);
    return p;
}

fs::path projectFolderOf(const fs::path& projectFile)
{
    // A bare file name has an empty parent path; "." makes the lookups below work in the current
    // directory.
    const fs::path parent = projectFile.parent_path().empty() ? fs::path(".") : projectFile.parent_path();
    std::error_code ec;
    // A folder "HRS" beside the file marks its folder as an existing project. Otherwise
    // "C:/p/Anlage.s7p" leads to "C:/p/ANLAGE". An error while testing counts as no such folder.
    if (fs::is_directory(platform::resolveComponent(parent, "HRS"), ec))
        return parent;
    return platform::resolveComponent(parent, platform::cp1252ToUpper(projectFile.stem().string()));
}

// Needs both container names in the state, as they become folder names here. Parents are made
// before their children, because ensureFolder creates a single level.
void ErzVerzeichnis(ProjectState& state, const fs::path& projectFile)
{
    std::error_code ec;
    state.ProjectFolder = projectFolderOf(projectFile);
    fs::create_directories(state.ProjectFolder, ec);
    const fs::path& root = state.ProjectFolder;
    ensureFolder(root, "HRS");
    const fs::path offline = ensureFolder(ensureFolder(root, "OMBSTX"), "OFFLINE");
    ensureFolder(offline, state.OfflineContainerName);
    const fs::path sdb = ensureFolder(ensureFolder(root, "SDB"), state.SdbContainerName);
    ensureFolder(sdb, "LIST");
    ensureFolder(sdb, "LINK");
    ensureFolder(root, "YDBs");
}

// Relies on state.ProjectFolder being set already by ErzVerzeichnis. The message is changed only
// on failure.
int WriteS7P(const ProjectState& state, const fs::path& projectFile, StoreMessage& message)
{
    // The file keeps the name the user gave it, in its own letter case.
    const std::string name = projectFile.filename().string();
    const fs::path target = platform::resolveComponent(state.ProjectFolder, name);
    const auto written = writeStoreFile(target, projectFileBytes(name, state.ProjectFormat));
    if (!written) {
        message = { StoreMessageId::ProjectFileNotWritten, { platform::toStoredPath(target), written.error } };
        return 0;
    }
    return 1;
}

// The first page with the program's entry decides, and later pages are not looked at. In an entry,
// Data[2] is the object type and Data[3] its id.
ProgramPage programPage(const CLinkDatei& links, uint32_t containerId)
{
    ProgramPage out;
    for (const std::vector<DataElem>& page : links.allPages()) {
        const auto holds = [&](const DataElem& e) { return e.Data[2] == kTypeProgram && e.Data[3] == containerId; };
        if (std::none_of(page.begin(), page.end(), holds))
            continue;
        out.found = true;
        // Counted over the whole page first, because a container with a foreign id may be taken
        // for this program only when no other program shares the page.
        const auto programs = std::count_if(page.begin(), page.end(), [](const DataElem& e) { return e.Data[2] == kTypeProgram; });
        for (const DataElem& e : page) {
            if (e.Data[2] != kTypeOfflineContainer)
                continue;
            // The container's own id wins even over one noted earlier. For container 5 on a page
            // with objects 7 and 5 the result is 5; with 7 alone it is 7 if the page has one
            // program, and stays unset if it has two.
            if (e.Data[3] == containerId) {
                out.symbolObject = e.Data[3];
                break;
            }
            if (programs == 1 && !out.symbolObject)
                out.symbolObject = e.Data[3];
        }
        return out;
    }
    return out;
}

// The existence test comes before LINKOpen, so a project without the file gives false and no open
// is tried. Inside a save the transaction is asked, outside it the disk.
bool openProgramLinks(const fs::path& projectFolder, CLinkDatei& links)
{
    const fs::path path = inProject(projectFolder, { "HRS", "LINKHRS.LNK" });
    const SaveTransaction* save = SaveTransaction::current();
    return (save ? save->exists(path) : platform::entryExists(path)) && links.LINKOpen(path);
}

ProgramPage programPage(const fs::path& projectFolder, uint32_t containerId)
{
    CLinkDatei links;
    return openProgramLinks(projectFolder, links) ? programPage(links, containerId) : ProgramPage {};
}

// Reads hexadecimal digits of either case from the left and stops at the first other character, so
// "0000001A" gives 26 and an empty name 0. Eight digits just fill the 32 bits; more would push out
// the leading ones.
uint32_t containerNumber(std::string_view hexName)
{
    uint32_t value = 0;
    for (char c : hexName) {
        const int digit = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'A' && c <= 'F')             ? c - 'A' + 10
            : (c >= 'a' && c <= 'f')             ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            break;
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

uint32_t imageTotalLength(const std::vector<uint8_t>& image)
{
    // Only the length field is needed, so a cut header still gives it.
    ByteReader r(image);
    // Moves straight to the length field without reading the header as a whole. An image that ends
    // before or within the field makes the reader fail, and the result is then 0.
    r.seek(offsetof(S7BSTKopf, GesLen));
    const uint32_t total = r.be32();
    return r.ok() ? total : 0;
}

namespace {

// Fills five of the six words. The fourth, Data[3], stays 0 here because the object's id is handed
// to LINKSetData separately.
DataElem linkEntry(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w5, uint32_t w6)
{
    DataElem e;
    e.Data = { w1, w2, w3, 0, w5, w6 };
    return e;
}

// The fields that both resource records share: the head and, from a given
// field on, the reserved fields.
std::vector<FieldValue> resourceHead(uint32_t id = 1, std::string_view name = "S7-Programm(1)")
{
    return {
        { "ID", rightAligned(id, 11) },
        { "NAME", paddedText(name, 24) },
        { "CREATDATE", zeroBytes(6) },
        { "LASTMODIF", zeroBytes(6) },
        { "CREATOR", paddedText("VESTRAL-OMNIK", 40) },
        { "COMMENT", blanks(255) },
    };
}

// firstBlankLong counts from zero: 4 blanks "RSRVD5_L" to "RSRVD8_L". Callers set the fields
// before it themselves, so the number must match what they have already added, or a field is
// missing or listed twice.
void addReserved(std::vector<FieldValue>& values, int firstBlankLong)
{
    static const char* const longs[] = { "RSRVD1_L", "RSRVD2_L", "RSRVD3_L", "RSRVD4_L", "RSRVD5_L", "RSRVD6_L",
        "RSRVD7_L", "RSRVD8_L" };
    for (int i = firstBlankLong; i < 8; ++i)
        values.push_back({ longs[i], blanks(11) });
    for (const char* name : { "RSRVD9_C", "RSRVD10_C", "RSRVD11_C", "RSRVD12_C" })
        values.push_back({ name, blanks(32) });
}

} // namespace

std::vector<FieldValue> S7ResOffRecord(uint32_t id, uint32_t page, std::string_view name)
{
    std::vector<FieldValue> v = resourceHead(id, name);
    v.push_back({ "HWTYPE", paddedText("S7 CPU", 24) });
    v.push_back({ "INTVERSION", rightAligned(100, 11) });
    for (const char* field : { "RSRVD1_L", "RSRVD2_L", "RSRVD3_L" })
        v.push_back({ field, blanks(11) });
    // ErzLinks compares this field with the page position to see whether a program is already
    // listed, so both must use the same value.
    v.push_back({ "RSRVD4_L", rightAligned(page, 11) });
    addReserved(v, 4);
    return v;
}

std::vector<FieldValue> S7ResOnlRecord()
{
    // Uses the default id and name, so the records appended to the online table are alike for all
    // programs.
    std::vector<FieldValue> v = resourceHead();
    v.push_back({ "CONTYP", std::string(1, '\x01') });
    v.push_back({ "USERMPI", rightAligned(-51, 11) });
    v.push_back({ "FLGUSERMPI", zeroBytes(1) });
    v.push_back({ "INTVERSION", rightAligned(105, 11) });
    v.push_back({ "RSRVD1_L", rightAligned(-1, 11) });
    v.push_back({ "RSRVD2_L", rightAligned(0, 11) });
    v.push_back({ "RSRVD3_L", rightAligned(0, 11) });
    v.push_back({ "RSRVD4_L", rightAligned(512, 11) });
    addReserved(v, 4);
    return v;
}

int WriteResOffData(CDBASEDatei& table, const std::vector<FieldValue>& record)
{
    // The new record must be added before the fields are written, since writeFields works on the
    // current record. If adding fails, no field is touched and an existing record is not
    // overwritten.
    return table.DBASEAddData() && writeFields(table, record) ? 1 : 0;
}

int WriteResOnlData(CDBASEDatei& table, const std::vector<FieldValue>& record)
{
    return table.DBASEAddData() && writeFields(table, record) ? 1 : 0;
}

int WriteCntOffData(CDBASEDatei& table, const std::vector<FieldValue>& record)
{
    return writeFields(table, record) ? 1 : 0;
}

namespace {

// The counts and lengths of the container record.
std::vector<FieldValue> containerCounts(const ProjectProgram& program)
{
    // A block type without a list in the program counts as 0, so the field is still written and
    // replaces an older count.
    auto count = [&](uint8_t type) {
        const ProjectBlockList* l = program.find(type);
        return rightAligned(l ? long(l->blocks.size()) : 0, 11);
    };
    long long total = 0;
    long long load = 0;
    for (const ProjectBlockList& l : program.lists) {
        // These are the types counted below as DB, FB, OB and FC. Other blocks enter the total
        // length only: an FB of 200 bytes and a block of type 242 with 50 give GESLEN 250 and
        // LOADLEN 200.
        const bool loads = l.type == 1 || l.type == 8 || l.type == 16 || l.type == 244;
        for (const ProjectBlock& b : l.blocks) {
            total += imageTotalLength(b.image);
            if (loads)
                load += imageTotalLength(b.image);
        }
    }
    return {
        { "ANZFB", count(8) },
        { "ANZFC", count(244) },
        { "ANZDB", count(1) },
        { "ANZMAB", rightAligned(0, 11) },
        { "ANZOB", count(16) },
        { "ANZSFB", count(253) },
        { "ANZSFC", count(250) },
        { "ANZUDT", rightAligned(0, 11) },
        { "ANZVAT", count(242) },
        { "GESLEN", rightAligned(total, 11) },
        { "LOADLEN", rightAligned(load, 11) },
    };
}

} // namespace

// Works through the link files and then the three tables, going on after a failure and counting
// it. The folders must exist already. The result is a number of failed steps, not of files: a
// table whose write and close both fail counts twice.
int ErzLinks(const ProjectState& state, const ProjectProgram& program, ProjectObserver& observer, uint32_t symbolObject)
{
    const fs::path& root = state.ProjectFolder;
    const uint32_t containerId = containerNumber(state.OfflineContainerName);
    int failures = 0;
    // A failure is counted even when the table has no message to show, so the result never hides
    // it.
    auto reportTable = [&](const CDBASEDatei& t) {
        if (!t.lastMessage().empty())
            observer.report(t.lastMessage());
        ++failures;
    };

    // The program is known by its block container's id, and names the
    // system-data container that belongs to it.
    const uint32_t sdbId = state.SdbContainerName.empty() ? 1 : containerNumber(state.SdbContainerName);
    struct LinkFile
    {
        fs::path path;
        std::vector<std::pair<DataElem, uint32_t>> entries;
        bool programPage; // the entries stand on the program's own page
    };
    // The ids tie the files together: containerId names the program on its page and is the source
    // of the link to sdbId in the container's own file. Entries are matched later by type and id,
    // so a changed type constant would add a second entry beside the old one.
    const LinkFile links[] = {
        { inProject(root, { "LINK.LNK" }),
            { { linkEntry(0, 0, kTypeSymbolTable, 4, 2), kSymbolRootId }, { linkEntry(0, 0, kTypeProgramRoot, 4, 2), 1 },
                { linkEntry(0, 0, kTypeProjectRoot, 0x4E, 2), 1 } },
            false },
        { inProject(root, { "HRS", "LINKHRS.LNK" }),
            { { linkEntry(0, 0, kTypeProgram, 0x1E, 2), containerId }, { linkEntry(0, 0, kTypeProgramRoot, 0x66, 4), kProgramObjectId },
                { linkEntry(0, 0, kTypeSdbObject, 5, 1), 0 },
                { linkEntry(0, 0, kTypeOfflineContainer, 0x18, 2), symbolObject ? symbolObject : containerId } },
            true },
        { inProject(root, { "OMBSTX", "OFFLINE", state.OfflineContainerName, "LINKS.LNK" }),
            { { linkEntry(kTypeProgram, containerId, kTypeSdbContainer, 0x1C, 2), sdbId },
                { linkEntry(0, 0, kTypeSymbolTable, 0x1F, 1), kSymbolRootId } },
            false },
    };
    std::optional<uint32_t> pageAt; // of the program's page in "HRS\LINKHRS.LNK"
    for (const LinkFile& file : links) {
        CLinkDatei link;
        if (!link.LINKOpen(file.path)) {
            observer.report(link.lastMessage());
            ++failures;
            continue;
        }
        // A program that has its page keeps it as it is (STEP 7 names the
        // program's objects there with ids of its own); a new program's
        // entries begin a page of their own, so that no other program's
        // page changes.
        const bool keep = file.programPage && programPage(link, containerId).found;
        if (file.programPage)
            link.LINKStartPage();
        // An object the file links already keeps its entry as it is (the
        // entries of other writers differ from ours in their other words).
        const std::vector<DataElem> present = link.allEntries();
        for (const auto& [entry, id] : file.entries) {
            // The values are captured by initializers because a structured binding cannot be
            // captured directly before C++20.
            const bool linked = keep || std::any_of(present.begin(), present.end(),
                [type = entry.Data[2], id = id](const DataElem& e) { return e.Data[2] == type && e.Data[3] == id; });
            if (!linked)
                link.LINKSetData(entry, id);
        }
        // Read after the entries are set, so that it finds a new page as well as a kept one. It
        // stays unset when the file could not be opened.
        if (file.programPage)
            pageAt = link.pageOf(kTypeProgram, containerId);
        if (!link.LINKClose()) {
            observer.report(link.lastMessage());
            ++failures;
        }
    }

    {
        // The program's resource record names its page of the program links
        // ("RSRVD4_L"), through which the station finds the program: a
        // program that no record leads to gets one of its own.
        CDBASEDatei t;
        const TableOpen how = openOrCreate(t, inProject(root, { "HRS", kS7ResOffTable.fileName }), kS7ResOffTable);
        bool listed = false;
        if (how == TableOpen::Opened) {
            const uint16_t pageField = fieldNumber(t, "RSRVD4_L");
            // Deleted records do not count. Without a known page any live record is accepted as
            // the program's, so a failed link file does not add a record on each export.
            for (uint32_t r = 0; r < t.GetAnzDS() && !listed; ++r)
                listed = !t.isDeleted(r) && (!pageAt || AtoL(t.fieldOf(r, pageField)) == long(*pageAt));
        }
        // GetAnzDS includes deleted records, so the number goes on from the table's size: with
        // three records, one of them deleted, the name is "S7-Programm(4)".
        const std::string name = "S7-Programm(" + std::to_string(t.GetAnzDS() + 1) + ")";
        if (how == TableOpen::Failed)
            reportTable(t);
        else if (!listed && !WriteResOffData(t, S7ResOffRecord(containerId, pageAt.value_or(512), name)))
            reportTable(t);
        // The table is closed even after a failed write, but not when opening failed.
        if (how != TableOpen::Failed && !t.DBASEClose())
            reportTable(t);
    }
    {
        // Every export adds one more record to the online table.
        CDBASEDatei t;
        const TableOpen how = openOrCreate(t, inProject(root, { "HRS", kS7ResOnlTable.fileName }), kS7ResOnlTable);
        if (how == TableOpen::Failed)
            reportTable(t);
        else if (!WriteResOnlData(t, S7ResOnlRecord()))
            reportTable(t);
        if (how != TableOpen::Failed && !t.DBASEClose())
            reportTable(t);
    }
    {
        // The container record: the one whose ID is the container's, so that
        // the containers of other programs in the table stay as they are.
        // An existing record keeps its name and dates and gets new counts.
        CDBASEDatei t;
        const TableOpen how
            = openOrCreate(t, inProject(root, { "OMBSTX", "OFFLINE", kBstCntOfTable.fileName }), kBstCntOfTable);
        if (how == TableOpen::Failed) {
            reportTable(t);
        } else {
            std::vector<FieldValue> values = containerCounts(program);
            bool found = false;
            const uint16_t idField = fieldNumber(t, "ID");
            for (uint32_t r = 0; r < t.GetAnzDS() && !found; ++r) {
                // setCurrent makes the match the current record, which is the one that
                // changedFields compares and WriteCntOffData fills.
                if (!t.isDeleted(r) && uint32_t(AtoL(t.fieldOf(r, idField))) == containerId)
                    found = t.setCurrent(r);
            }
            if (found) {
                values = changedFields(t, t.GetAktDSNr(), values); // the counts that changed
            } else {
                const std::vector<FieldValue> head = {
                    { "ID", rightAligned(containerId, 11) },
                    { "NAME", paddedText("Bausteine", 24) },
                    { "CRDATE", zeroBytes(6) },
                    { "LASTMOD", zeroBytes(6) },
                    { "CREATOR", paddedText("VESTRAL-OMNIK", 40) },
                    { "COMMENT", blanks(254) },
                    { "TAG", rightAligned(3, 11) },
                    { "VERSION", rightAligned(3, 11) },
                    { "LINK_ID", rightAligned(512, 11) },
                };
                // A new record needs its head fields too, so they go in front of the full set of
                // counts.
                values.insert(values.begin(), head.begin(), head.end());
                found = t.DBASEAddData();
            }
            // From here found means that there is a current record, matched or just added. An
            // empty list means that no count changed, which is a success without a write.
            if (!(found && (values.empty() || WriteCntOffData(t, values))))
                reportTable(t);
            if (!t.DBASEClose())
                reportTable(t);
        }
    }
    return failures;
}

} // namespace tarlon::step7
