#include "blocks/step7/ProjectImport.h"

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/PgFile.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SaveTransaction.h"
#include "common/Mc7Header.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/Codepage.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kLargestPgFile = 1 << 20;

// The records of a small table, every field as text.
std::vector<std::vector<std::string>> loadRecords(CDBASEDatei& t)
{
    std::vector<std::vector<std::string>> records;
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
        if (t.isDeleted(r))
            continue;
        std::vector<std::string> fields;
        for (unsigned f = 0; f < t.fieldCount(); ++f)
            fields.push_back(t.fieldOf(r, f));
        records.push_back(std::move(fields));
    }
    return records;
}

// The same of a table by its path; empty when the table cannot be opened.
std::vector<std::vector<std::string>> loadRecords(const fs::path& path)
{
    CDBASEDatei t;
    return t.DBASEOpen(path) ? loadRecords(t) : std::vector<std::vector<std::string>> {};
}

std::string fieldText(const std::vector<std::string>& record, size_t field)
{
    return field < record.size() ? record[field] : std::string();
}

long fieldNumberValue(const std::vector<std::string>& record, size_t field)
{
    return AtoL(fieldText(record, field).substr(0, 11));
}

// The value of the named field of a table record set read by loadRecords.
struct NamedTable
{
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> records;

    static NamedTable load(const fs::path& path)
    {
        NamedTable t;
        CDBASEDatei table;
        if (!table.DBASEOpen(path))
            return t;
        for (unsigned f = 0; f < table.fieldCount(); ++f)
            t.names.push_back(table.DBASEGetFeldName(f));
        t.records = loadRecords(table);
        return t;
    }
    size_t field(std::string_view name) const
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (platform::equalsNoCase(names[i], name))
                return i;
        }
        return size_t(-1);
    }
};

// The names of the station and of the CPU module that hold a block
// container.
struct StationNames
{
    std::string station;
    std::string module;
};

// The station and CPU module of every block container that the hardware
// tables of the project lead to, each table read once: from every station
// of "LINK.LNK" (in page order) through the station's relation to its rack,
// the rack's relation to the program's resource and the resource's page in
// "HRS\LINKHRS.LNK" to the containers named on that page. The first chain
// that reaches a container names its station and module (a name stays
// empty when the chain reaches no object record).
std::map<long, StationNames> stationsOfContainers(const fs::path& folder)
{
    std::map<long, StationNames> out;
    CLinkDatei projectLinks;
    const fs::path linkPath = inProject(folder, { "LINK.LNK" });
    if (!platform::entryExists(linkPath) || !projectLinks.LINKOpen(linkPath))
        return out;
    const fs::path stationFolder = inProject(folder, { "homsave7", "s7hstatx" });
    const auto stations = loadRecords(platform::resolveComponent(stationFolder, "hrelati1.dbf"));
    const auto stationObjects = loadRecords(platform::resolveComponent(stationFolder, "hobject1.dbf"));
    const NamedTable resources = NamedTable::load(inProject(folder, { "hrs", "s7resoff.dbf" }));
    const size_t idField = resources.field("ID");
    const size_t posField = resources.field("RSRVD4_L");
    CLinkDatei programLinks;
    const fs::path hrsLinks = inProject(folder, { "HRS", "LINKHRS.LNK" });
    if (!platform::entryExists(hrsLinks) || !programLinks.LINKOpen(hrsLinks))
        return out;
    struct Racks
    {
        std::vector<std::vector<std::string>> relations;
        std::vector<std::vector<std::string>> objects;
    };
    std::map<std::string, Racks> racksByFolder;
    auto objectName = [](const std::vector<std::vector<std::string>>& objects, auto&& match) {
        for (const auto& o : objects) {
            if (match(o))
                return fieldText(o, 4).substr(0, 24);
        }
        return std::string();
    };

    for (const DataElem& station : projectLinks.entries()) {
        const char* rackName = station.Data[2] == kTypeStation300 ? "s7hk31ax"
            : station.Data[2] == kTypeStation400                  ? "s7hk41ax"
                                                                  : nullptr;
        if (!rackName)
            continue;
        auto [at, fresh] = racksByFolder.try_emplace(rackName);
        if (fresh) {
            const fs::path rackFolder = inProject(folder, { "homsave7", rackName });
            at->second.relations = loadRecords(platform::resolveComponent(rackFolder, "hrelati1.dbf"));
            at->second.objects = loadRecords(platform::resolveComponent(rackFolder, "hobject1.dbf"));
        }
        const Racks& racks = at->second;
        for (const auto& s : stations) {
            if (fieldText(s, 2).substr(0, 11) != "    1315838" || fieldNumberValue(s, 0) != long(station.Data[3]))
                continue;
            const long rackId = fieldNumberValue(s, 3);
            for (const auto& r : racks.relations) {
                if (fieldText(r, 2).substr(0, 11) != "         16" || fieldNumberValue(r, 0) != rackId)
                    continue;
                const long resourceId = fieldNumberValue(r, 3);
                for (const auto& res : resources.records) {
                    const long position = fieldNumberValue(res, posField);
                    if (fieldNumberValue(res, idField) != resourceId || position < 0)
                        continue;
                    std::optional<StationNames> names;
                    for (const DataElem& e : programLinks.pageEntries(uint64_t(position))) {
                        if (e.Data[2] != kTypeProgram || out.count(long(e.Data[3])))
                            continue;
                        if (!names) {
                            names = StationNames {
                                objectName(stationObjects,
                                    [&](const auto& o) { return fieldNumberValue(o, 0) == long(station.Data[3]); }),
                                objectName(racks.objects, [&](const auto& o) {
                                    return fieldNumberValue(o, 0) == fieldNumberValue(r, 0)
                                        && fieldNumberValue(o, 1) == fieldNumberValue(r, 1);
                                }),
                            };
                        }
                        out.emplace(long(e.Data[3]), *names);
                    }
                }
            }
        }
    }
    return out;
}

std::string trimmedPart(std::string text)
{
    const size_t end = text.find_last_not_of(std::string(" \0", 2));
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The names of the station and module of a container, by the "ID" text of
// its record.
bool stationOf(const fs::path& projectFolder, std::string_view containerIdText, StationNames& out)
{
    const auto stations = stationsOfContainers(projectFolder);
    const auto at = stations.find(AtoL(containerIdText.substr(0, std::min<size_t>(containerIdText.size(), 11))));
    out = at != stations.end() ? at->second : StationNames {};
    return at != stations.end();
}

} // namespace

bool FindStationName(const fs::path& projectFolder, std::string_view containerIdText, std::string& out)
{
    StationNames names;
    const bool found = stationOf(projectFolder, containerIdText, names);
    out = names.station;
    return found;
}

bool FindModuleName(const fs::path& projectFolder, std::string_view containerIdText, std::string& out)
{
    StationNames names;
    const bool found = stationOf(projectFolder, containerIdText, names);
    out = names.module;
    return found;
}

std::vector<ProgramChoice> GetS7ProgramPaths(const fs::path& projectFile)
{
    const fs::path folder = projectFile.parent_path().empty() ? fs::path(".") : projectFile.parent_path();
    const NamedTable containers = NamedTable::load(inProject(folder, { "ombstx", "offline", "bstcntof.dbf" }));
    if (containers.names.empty())
        return {};
    const NamedTable resources[] = { NamedTable::load(inProject(folder, { "hrs", "s7resoff.dbf" })),
        NamedTable::load(inProject(folder, { "hrs", "s7resonl.dbf" })) };
    const std::map<long, StationNames> stations = stationsOfContainers(folder);
    std::vector<ProgramChoice> out;
    for (const auto& record : containers.records) {
        ProgramChoice choice;
        choice.idText = fieldText(record, containers.field("ID")).substr(0, 11);
        const std::string containerName = trimmedPart(fieldText(record, containers.field("NAME")));

        // The program's name: the resource record with the container's id,
        // in the offline table, else in the online one.
        std::string programName;
        for (const NamedTable& table : resources) {
            for (const auto& r : table.records) {
                if (programName.empty() && fieldText(r, table.field("ID")) == choice.idText)
                    programName = trimmedPart(fieldText(r, table.field("NAME")));
            }
            if (!programName.empty())
                break;
        }
        const auto station = stations.find(AtoL(choice.idText));
        const StationNames names = station != stations.end() ? station->second : StationNames {};
        // The container's name ends every path, so that the containers of a
        // project without resource records can still be told apart. Parts
        // that were not found leave no separator behind.
        std::string path;
        for (const std::string& part : { trimmedPart(names.station), trimmedPart(names.module), programName, containerName }) {
            if (!part.empty())
                path += (path.empty() ? "" : "\\") + part;
        }
        choice.path = path.empty() ? "Bausteine" : path;
        out.push_back(std::move(choice));
    }
    return out;
}

bool GetS7ProgramPath(const fs::path& projectFile, uint32_t n, ProgramChoice& out)
{
    const std::vector<ProgramChoice> all = GetS7ProgramPaths(projectFile);
    if (n >= all.size())
        return false;
    out = all[n];
    return true;
}

std::string ProgramChoiceLine(const ProgramChoice& choice)
{
    const size_t first = choice.idText.find_first_not_of(' ');
    const std::string id = first == std::string::npos ? std::string() : trimmedPart(choice.idText.substr(first));
    return choice.path + "\t(" + id + ")";
}

uint8_t projectFormatOf(const fs::path& projectFile)
{
    std::string bytes;
    const fs::path folder = projectFile.parent_path().empty() ? fs::path(".") : projectFile.parent_path();
    if (!platform::readWholeFile(platform::resolveComponent(folder, projectFile.filename().string()), bytes))
        return 3;
    if (bytes.size() < 4)
        return 2;
    return loadLe32(reinterpret_cast<const uint8_t*>(bytes.data())) != 0 ? 2 : 3;
}

int ImportS7Project(const fs::path& projectFile, ProjectProgram& program, ProjectObserver& observer)
{
    const fs::path folder = projectFile.parent_path().empty() ? fs::path(".") : projectFile.parent_path();
    // A save that was killed is finished or undone before anything is read.
    recoverInterruptedSave(folder);
    if (const fs::path own = projectFolderOf(projectFile); own != folder)
        recoverInterruptedSave(own);
    ProjectState& state = projectStateFor(projectFile);
    state.ProjectFormat = projectFormatOf(projectFile);

    // Nothing is written from here on: each folder's names are read once
    // for the choice and once for the program (not while the user
    // chooses: the user interface runs meanwhile).
    std::vector<ProgramChoice> choices;
    {
        const platform::FolderNamesOnce names;
        for (ProgramChoice& choice : GetS7ProgramPaths(projectFile)) {
            if (!choice.path.empty())
                choices.push_back(std::move(choice));
        }
    }
    if (choices.empty()) {
        observer.report({ StoreMessageId::NoS7Program, { platform::toStoredPath(projectFile) } });
        return 0;
    }
    int chosen = 0;
    if (choices.size() > 1) {
        std::vector<std::string> lines;
        for (const ProgramChoice& c : choices)
            lines.push_back(ProgramChoiceLine(c));
        chosen = observer.chooseProgram(lines);
        if (chosen < 0 || size_t(chosen) >= choices.size())
            return 0;
    }
    const platform::FolderNamesOnce names;
    // Link files that cannot be read leave the paths without station and
    // CPU and the program without its links: the user is told.
    for (const fs::path& link : { inProject(folder, { "LINK.LNK" }), inProject(folder, { "HRS", "LINKHRS.LNK" }) }) {
        CLinkDatei file;
        if (platform::entryExists(link) && !file.LINKOpen(link))
            observer.report(file.lastMessage());
    }
    const std::string id = BlanksToZeros(choices[size_t(chosen)].idText.substr(0, 11));
    state.ContainerId = uint32_t(AtoL(id));
    state.OfflineContainerName = FormatHex8(id);
    state.ProjectFolder = folder;
    ImportS7Blocks(state, folder, program, observer);
    return 1;
}

std::optional<ProjectBlock> ReadFromSubblk(CDBASEDatei& table, uint8_t format, StoreMessage& message)
{
    const uint32_t record = table.GetAktDSNr();
    auto text = [&](const char* name, unsigned v3Field) {
        const uint16_t n = format == 2 ? uint16_t(v3Field) : fieldNumber(table, name);
        return n == CDBASEDatei::kNoField ? std::string() : table.fieldOf(record, n);
    };
    auto value = [&](const char* name, unsigned v3Field) { return AtoL(text(name, v3Field)); };
    const long number = value(blockNumberFieldName(table), 6);
    const long subType = value("SUBBLKTYP", 5);
    const std::string blockName = "SUBBLK " + std::to_string(record + 1);
    if (number < 0 || number > 0xFFFF || subType < 0 || subType > 255) {
        message = { StoreMessageId::BlockNumberInvalid, { platform::toStoredPath(table.path()), std::to_string(record + 1) } };
        return std::nullopt;
    }

    struct Part
    {
        const char* field;
        unsigned v3Field;
        long length;
        std::vector<uint8_t> data;
        bool read = false;
    };
    Part parts[3] = { { "MC5CODE", 25, 0, {} }, { "SSBPART", 26, 0, {} }, { "ADDINFO", 27, 0, {} } };
    for (Part& p : parts) {
        const long memo = value(p.field, p.v3Field);
        if (memo <= 0)
            continue;
        // Without its memo file a block would come in with empty parts.
        if (!table.memoOpen()) {
            message = { StoreMessageId::MemoFileMissing, { platform::toStoredPath(table.path()) } };
            return std::nullopt;
        }
        table.clearMessage();
        table.MemoCopyData(p.data, uint32_t(memo));
        p.read = true;
        if (!table.lastMessage().empty()) {
            message = table.lastMessage();
            return std::nullopt;
        }
    }
    long total = 0;
    if (format == 2) {
        for (Part& p : parts)
            p.length = long(p.data.size());
        total = parts[0].length + parts[1].length + parts[2].length + 76;
    } else {
        parts[0].length = value("MC5LEN", 0);
        parts[1].length = value("SSBLEN", 0);
        parts[2].length = value("ADDLEN", 0);
        total = value("BLKTOTLEN", 0);
    }
    // The header must fit, no length may be negative and no part leave the
    // 16 bits of its header field (the whole may pass 65,535 bytes).
    const bool lengthsFit = total >= 36 && total <= long(kMaxS7BlockImage)
        && std::all_of(std::begin(parts), std::end(parts), [](const Part& p) { return p.length >= 0 && p.length <= 0xFFFF; });
    if (!lengthsFit) {
        message = { StoreMessageId::SubblkLengths, { projectBlockName(uint8_t(SubBlockTypeMap(unsigned(subType))), uint16_t(number)), platform::toStoredPath(table.path()) } };
        return std::nullopt;
    }
    // A part longer than the memo it names would come in padded with zeros.
    for (const Part& p : parts) {
        if (p.read && size_t(p.length) > p.data.size()) {
            message = { StoreMessageId::MemoShorterThanPart, { projectBlockName(uint8_t(SubBlockTypeMap(unsigned(subType))), uint16_t(number)), platform::toStoredPath(table.path()) } };
            return std::nullopt;
        }
    }
    const long localData = format == 2 ? value("", 28) : value("LOCDATALEN", 0);

    ProjectBlock b;
    b.number = uint16_t(number);
    b.image.assign(size_t(total), 0);
    S7BSTKopf h = MakeMc7Header(uint8_t(subType), b.number, uint32_t(total));
    h.Flag[0] = h.Flag[1] = h.Flag[2] = 1;
    const std::string stamp1 = text("TIMESTAMP1", 14);
    const std::string stamp2 = text("TIMESTAMP2", 15);
    std::copy_n(stamp1.begin(), std::min<size_t>(stamp1.size(), 6), h.ErzDatum);
    std::copy_n(stamp2.begin(), std::min<size_t>(stamp2.size(), 6), h.AendDatum);
    h.SSBLen.set(uint16_t(parts[1].length));
    h.ADDLen.set(uint16_t(parts[2].length));
    h.NameLen.set(uint16_t(std::clamp<long>(localData, 0, 0xFFFF)));
    h.MC7Len.set(uint16_t(parts[0].length));
    WriteMc7Header(b.image, h);
    // Code, interface and additional part in turn, each at its place by the
    // lengths and only when it fits into the image.
    size_t at = kMc7HeaderSize;
    for (const Part& p : parts) {
        const size_t length = size_t(p.length);
        if (at + length <= b.image.size())
            std::copy_n(p.data.begin(), std::min(length, p.data.size()), b.image.begin() + long(at));
        at += length;
    }
    if (format == 3) {
        const std::string name = text("BLOCKNAME", 0);
        b.secondName = std::string(name.c_str(), strnlen(name.c_str(), std::min<size_t>(name.size(), 8)));
    }
    return b;
}

SdbContainerSearch findSdbContainer(const fs::path& projectFolder, uint32_t containerId)
{
    SdbContainerSearch found;
    const fs::path sdbRoot = inProject(projectFolder, { "SDB" });
    CDBASEDatei objects;
    if (!objects.DBASEOpen(platform::resolveComponent(sdbRoot, "S0112001.DBF")))
        return found;
    found.tableRead = true;
    const uint16_t idField = fieldNumber(objects, "ID") != CDBASEDatei::kNoField ? fieldNumber(objects, "ID") : 0;
    // The container whose link names the program (its block container's
    // id) holds its system data.
    for (uint32_t r = 0; r < objects.GetAnzDS() && found.name.empty(); ++r) {
        if (objects.isDeleted(r))
            continue;
        const std::string s = FormatHex8(objects.fieldOf(r, idField).substr(0, 11));
        const NamedTable links = NamedTable::load(inProject(sdbRoot, { s, "LINK", s + ".DBF" }));
        for (const auto& l : links.records) {
            if (AtoL(fieldText(l, links.field("TOI"))) == long(containerId))
                found.name = s;
        }
    }
    for (uint32_t r = 0; r < objects.GetAnzDS(); ++r) {
        const long id = AtoL(objects.fieldOf(r, idField));
        if (id > 0 && id < 0x7FFFFFFF)
            found.highest = std::max(found.highest, uint32_t(id));
    }
    return found;
}

void ImportS7Sdbs(ProjectState& state, const fs::path& projectFolder, ProjectProgram& program, ProjectObserver& observer)
{
    const fs::path sdbRoot = inProject(projectFolder, { "SDB" });
    // Without the container table the name stays as it was; a table that
    // lists no container of the program leaves the program without SDBs.
    const SdbContainerSearch found = findSdbContainer(projectFolder, state.ContainerId);
    if (found.tableRead && found.highest > 0)
        state.SdbContainerName = found.name;
    if (state.SdbContainerName.empty())
        return;
    const std::string& s = state.SdbContainerName;
    const NamedTable list = NamedTable::load(inProject(sdbRoot, { s, "LIST", s + ".DBF" }));
    const size_t idField = list.field("ID");
    for (const auto& record : list.records) {
        const std::string id = BlanksToZeros(fieldText(record, idField).substr(0, 11));
        char name[16];
        std::snprintf(name, sizeof name, "%s.PG", FormatHex8(id).c_str());
        // The files lie in the folder of the system-data container; projects
        // of earlier writers put them in the folder named like the offline
        // block container.
        fs::path file = inProject(sdbRoot, { s, name });
        std::error_code ec;
        if (!platform::entryExists(file) && !state.OfflineContainerName.empty())
            file = inProject(sdbRoot, { state.OfflineContainerName, name });
        if (!fs::is_regular_file(file, ec))
            continue;
        const auto size = fs::file_size(file, ec);
        std::string bytes;
        StoreMessage why;
        if (ec || size > kLargestPgFile) {
            why = { StoreMessageId::PgFileLength, { platform::toStoredPath(file), std::to_string(kLargestPgFile) } };
        } else if (platform::readWholeFile(file, bytes)) {
            const auto block = imageFromPgFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), platform::toStoredPath(file));
            if (!block) {
                why = block.message();
            } else {
                const ProjectBlockList* sdbs = program.find(247);
                const bool known = sdbs && std::any_of(sdbs->blocks.begin(), sdbs->blocks.end(),
                    [&](const ProjectBlock& b) { return b.number == block->number; });
                if (!known)
                    program.insertSorted(247, ProjectBlock { block->number, block->image, {} });
                continue;
            }
        }
        if (!why.empty())
            observer.report(why);
    }
}

void ImportS7Blocks(ProjectState& state, const fs::path& projectFolder, ProjectProgram& program, ProjectObserver& observer)
{
    ImportS7Sdbs(state, projectFolder, program, observer);
    state.unreadRecords.clear();
    const fs::path container = inProject(projectFolder, { "ombstx", "offline", state.OfflineContainerName });
    std::error_code ec;
    if (!fs::is_directory(container, ec)) {
        observer.report({ StoreMessageId::ContainerFolderMissing, { platform::toStoredPath(container) } });
        return;
    }
    // The table generation is told by what the container holds: the current
    // form keeps sub-blocks in "SUBBLK.DBF", the V3 form whole blocks in a
    // "BAUSTEIN.DBF" of 29 fields or more.
    CDBASEDatei table;
    uint8_t format = 3;
    if (!table.DBASEOpen(platform::resolveComponent(container, "SUBBLK.DBF"))) {
        if (!table.lastMessage().empty()) {
            observer.report(table.lastMessage());
            return;
        }
        if (!table.DBASEOpen(platform::resolveComponent(container, "BAUSTEIN.DBF")) || table.fieldCount() < 29) {
            if (!table.lastMessage().empty())
                observer.report(table.lastMessage());
            return;
        }
        format = 2;
    }
    const uint32_t count = table.GetAnzDS();
    const uint16_t typeField = format == 2 ? 5 : fieldNumber(table, "SUBBLKTYP");
    const uint16_t baseField = 1;
    bool memoMissingTold = false;
    // The fields read as numbers: every numeric and memo field, and the
    // character fields that hold the block's type and number.
    const uint16_t numberField = format == 2 ? 6 : fieldNumber(table, blockNumberFieldName(table));
    std::vector<unsigned> numbers;
    for (unsigned f = 0; f < table.fieldCount(); ++f) {
        if (table.fieldType(f) == 'N' || table.fieldType(f) == 'M' || f == typeField || f == numberField)
            numbers.push_back(f);
    }
    for (uint32_t r = 0; r < count; ++r) {
        observer.progress(count, r);
        // A damaged record is told with its number, and with its block where
        // its type and number can still be read; it stays in the table at
        // the next save.
        if (!table.hasValidFlag(r)) {
            state.unreadRecords.insert(r);
            observer.report({ StoreMessageId::RecordFlagDamaged, { platform::toStoredPath(table.path()), std::to_string(r + 1) } });
            continue;
        }
        if (table.isDeleted(r))
            continue;
        const auto notNumber = std::find_if(numbers.begin(), numbers.end(),
            [&](unsigned f) { return !CDBASEDatei::isNumberText(table.fieldOf(r, f)); });
        if (notNumber != numbers.end()) {
            state.unreadRecords.insert(r);
            const std::string field(table.fieldName(*notNumber));
            const long s = AtoL(table.fieldOf(r, typeField));
            const long n = AtoL(table.fieldOf(r, numberField));
            const bool named = *notNumber != typeField && *notNumber != numberField && s > 0 && s < 256
                && SubBlockTypeMap(unsigned(s)) != 0 && n >= 0 && n <= 0xFFFF;
            if (named)
                observer.report({ StoreMessageId::BlockFieldDamaged, { projectBlockName(SubBlockTypeMap(unsigned(s)), uint16_t(n)),
                    platform::toStoredPath(table.path()), std::to_string(r + 1), field } });
            else
                observer.report({ StoreMessageId::RecordFieldDamaged, { platform::toStoredPath(table.path()), std::to_string(r + 1), field } });
            continue;
        }
        const std::string typeText = table.fieldOf(r, typeField).substr(0, 5);
        const long s = AtoL(typeText);
        const uint8_t type = (s >= 0 && s < 256) ? SubBlockTypeMap(unsigned(s)) : 0;
        if (type == 0)
            continue;
        // In the V3 form a block's own record names its type in field 1 too.
        if (format == 2 && table.fieldOf(r, baseField).substr(0, 5).rfind(typeText, 0) != 0)
            continue;
        table.setCurrent(r);
        StoreMessage why;
        auto block = ReadFromSubblk(table, format, why);
        if (!block) {
            // The record stays in the table at the next save.
            state.unreadRecords.insert(r);
            // A missing memo file is told once, not for every block.
            if (why.id != StoreMessageId::MemoFileMissing || !memoMissingTold)
                observer.report(why);
            memoMissingTold = memoMissingTold || why.id == StoreMessageId::MemoFileMissing;
            continue;
        }
        program.getOrCreate(type).blocks.push_back(std::move(*block));
    }
    table.DBASEClose();
    // The blocks in the order of their numbers, each number once: the first
    // that came (a system data block of a ".PG" file before its record).
    // Sorted once at the end, so that a block costs about the same to load
    // in a program of any size, whatever the order of the records.
    for (ProjectBlockList& list : program.lists) {
        auto byNumber = [](const ProjectBlock& a, const ProjectBlock& b) { return a.number < b.number; };
        std::stable_sort(list.blocks.begin(), list.blocks.end(), byNumber);
        list.blocks.erase(std::unique(list.blocks.begin(), list.blocks.end(),
                              [](const ProjectBlock& a, const ProjectBlock& b) { return a.number == b.number; }),
            list.blocks.end());
    }
}

} // namespace tarlon::step7
