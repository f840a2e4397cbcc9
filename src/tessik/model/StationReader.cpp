#include "tessik/model/StationProject.h"

#include "blocks/step7/DBASEDatei.h"
#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "platform/ByteOrder.h"
#include "platform/StoredPath.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/StationTables.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <system_error>

namespace tarlon::tessik {

namespace fs = std::filesystem;
using project::valueOf;
using project::under;
using step7::CDBASEDatei;

namespace {

// The module folders under "HOMSAVE7" that STEP 7 keeps, in the order
// they are searched before any other the project holds: the power
// supplies, rails and CPUs of the S7-300, its signal modules by kind
// (digital outputs, inputs, inputs and outputs; analog inputs, outputs,
// inputs and outputs), the S7-400's power supplies and CPUs, the CPs, ET
// 200S stations (and the IM151-8 CPU). The class of a module the
// catalogue does not know is that of its folder.
struct KnownFolder
{
    const char* name;
    uint32_t moduleClass; // its text, 0 for none
};
constexpr KnownFolder KnownFolders[] = {{"S7HK30AX", module_class::kPowerSupply}, {"S7HSS30X", module_class::kRack},
    {"S7HK31AX", module_class::kCpu}, {"S7HK32BX", module_class::kDigitalOutput},
    {"S7HK32AX", module_class::kDigitalInput}, {"S7HK32CX", module_class::kDigitalInOut},
    {"S7HK33AX", module_class::kAnalogInput}, {"S7HK33CX", module_class::kAnalogOutput},
    {"S7HK33BX", module_class::kAnalogInOut}, {"S7HK40AX", module_class::kPowerSupply},
    {"S7HK41AX", module_class::kCpu}, {"S7HKCOMX", module_class::kCp}, {"S7H2067X", 0}, {"S7WB82AX", 0},
    {"S7WB93AX", 0}};
constexpr const char* StationFolder = "S7HSTATX";
constexpr uint32_t CommentAttribute = 4102;
// The attribute of a module's address record in "HATTRME1.DBF".
constexpr uint32_t AddressAttribute = 110983;
// The relation of a CPU to the S7 program it holds ("HRELATI1.DBF").
constexpr uint32_t HoldsProgram = 16;

std::string trimmed(std::string_view text)
{
    return std::string(project::fieldText(text));
}

std::string displayName(const fs::path& path)
{
    return platform::toStoredPath(path);
}

std::string upper(std::string_view text)
{
    std::string u(text);
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return u;
}

// The module folders of a project in the order they are searched: those
// STEP 7 keeps first, in their order, then every other in the order of
// its name; the station folder is none.
std::vector<std::string> searchOrder(std::vector<std::string> held)
{
    std::vector<std::string> order;
    for (const KnownFolder& known : KnownFolders) {
        const auto found = std::find(held.begin(), held.end(), known.name);
        if (found != held.end()) {
            order.push_back(*found);
            held.erase(found);
        }
    }
    std::sort(held.begin(), held.end());
    for (std::string& other : held) {
        if (other != StationFolder)
            order.push_back(std::move(other));
    }
    return order;
}

// A module object of a folder's "HOBJECT1.DBF".
struct ModuleObject
{
    std::string folder;
    uint32_t object = 0;
    uint32_t code = 0;
    std::string designation; // at the field's full width
    uint32_t slot = 0;
    uint32_t subSlot = 0;
    std::optional<uint32_t> unitId;
    std::optional<uint32_t> unitType;
    bool inSlave = false; // a module of a DP slave
};

// The fields of a module table: by the names STEP 7 gives them, else at
// the places of tables that do not name them.
struct ObjectFields
{
    unsigned id = 0;
    unsigned code = 1;
    unsigned name = 4;
    unsigned slot = 13;
    unsigned subSlot = 14;
    std::optional<unsigned> unitId;
    std::optional<unsigned> unitType;
    std::optional<unsigned> subStation;
    std::optional<unsigned> dpSlave;

    explicit ObjectFields(const CDBASEDatei& t)
    {
        const auto named = [&](const char* n) -> std::optional<unsigned> {
            const uint16_t f = step7::fieldNumber(t, n);
            return f == CDBASEDatei::kNoField ? std::nullopt : std::optional<unsigned>(f);
        };
        name = named("NAME").value_or(name);
        slot = named("MODULN").value_or(slot);
        subSlot = named("SUBMODN").value_or(subSlot);
        unitId = named("UNITID");
        unitType = named("UNITTYP");
        subStation = named("SUBSTATN");
        dpSlave = named("DPSUBSN");
    }
    bool fit(const CDBASEDatei& t) const { return t.fieldCount() > std::max({id, code, name, slot, subSlot}); }
};

// The hardware tables of a project as a load reads them: each table opened
// once, each folder's module table read once (a load asks every folder for
// each of its 18 slots). A table that is there but cannot be read is told.
class HardwareTables
{
public:
    explicit HardwareTables(const fs::path& folder)
        : m_folder(folder)
    {
    }
    explicit HardwareTables(const HardwareTableImages& images)
        : m_images(&images)
    {
    }

    CDBASEDatei* table(std::string_view hwFolder, std::string_view name)
    {
        std::string stored = "HOMSAVE7\\" + std::string(hwFolder) + "\\" + std::string(name) + ".DBF";
        auto found = m_tables.find(stored);
        if (found == m_tables.end()) {
            auto table = std::make_unique<CDBASEDatei>();
            if (!open(*table, hwFolder, name, stored)) {
                if (!table->lastMessage().empty())
                    tell(table->lastMessage());
                table.reset();
            }
            found = m_tables.emplace(std::move(stored), std::move(table)).first;
        }
        return found->second.get();
    }

    // The module folders the project holds under "HOMSAVE7", in the order
    // they are searched, each named in capitals.
    const std::vector<std::string>& folders()
    {
        if (m_folders)
            return *m_folders;
        std::vector<std::string> held;
        if (m_images) {
            for (const auto& [key, image] : *m_images) {
                if (std::find(held.begin(), held.end(), upper(key.first)) == held.end())
                    held.push_back(upper(key.first));
            }
        } else {
            std::error_code ec;
            const fs::path hw = under(m_folder, "HOMSAVE7");
            for (fs::directory_iterator it(hw, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code kind;
                if (it->is_directory(kind))
                    held.push_back(upper(it->path().filename().string()));
            }
        }
        m_folders = searchOrder(std::move(held));
        return *m_folders;
    }

    // Every module object of a folder, deleted records left out.
    const std::vector<ModuleObject>& objects(const std::string& hwFolder)
    {
        auto known = m_objects.find(hwFolder);
        if (known != m_objects.end())
            return known->second;
        std::vector<ModuleObject>& list = m_objects[hwFolder];
        CDBASEDatei* t = table(hwFolder, "HOBJECT1");
        if (!t)
            return list;
        const ObjectFields f(*t);
        if (!f.fit(*t))
            return list;
        const auto optional = [&](uint32_t r, const std::optional<unsigned>& field) -> std::optional<uint32_t> {
            if (!field)
                return std::nullopt;
            return valueOf(t->fieldOf(r, *field));
        };
        for (uint32_t r = 0; r < t->GetAnzDS(); ++r) {
            if (t->isDeleted(r))
                continue;
            ModuleObject o;
            o.folder = hwFolder;
            o.object = valueOf(t->fieldOf(r, f.id));
            o.code = valueOf(t->fieldOf(r, f.code));
            o.designation = t->fieldOf(r, f.name);
            o.slot = valueOf(t->fieldOf(r, f.slot));
            o.subSlot = valueOf(t->fieldOf(r, f.subSlot));
            o.unitId = optional(r, f.unitId);
            o.unitType = optional(r, f.unitType);
            o.inSlave = optional(r, f.subStation).value_or(0) != 0 || optional(r, f.dpSlave).value_or(0) != 0;
            list.push_back(std::move(o));
        }
        return list;
    }

    // From now on only the modules of the rack count.
    void setRack(const ModuleObject& rack)
    {
        m_rack = {rack.object, rack.code};
    }
    bool inStation(const ModuleObject& o) const
    {
        if (o.inSlave)
            return false;
        return !m_rack || (o.unitId == m_rack->first && o.unitType == m_rack->second);
    }

    const ModuleObject* findObject(const std::string& hwFolder, uint8_t slot, uint8_t subSlot)
    {
        for (const ModuleObject& o : objects(hwFolder)) {
            if (o.slot == slot && o.subSlot == subSlot && inStation(o))
                return &o;
        }
        return nullptr;
    }
    const ModuleObject* findObjectAnywhere(uint8_t slot, uint8_t subSlot)
    {
        for (const std::string& hw : folders()) {
            if (const ModuleObject* found = findObject(hw, slot, subSlot))
                return found;
        }
        return nullptr;
    }

    // The memo of an attribute in a folder's "HATTRME1.DBF": of the object
    // given (field 0), or of any object.
    std::optional<std::vector<uint8_t>> memo(std::string_view hwFolder, std::optional<uint32_t> object,
        uint32_t attribute)
    {
        CDBASEDatei* t = table(hwFolder, "HATTRME1");
        if (!t || t->fieldCount() < 4)
            return std::nullopt;
        for (uint32_t r = 0; r < t->GetAnzDS(); ++r) {
            if (t->isDeleted(r) || valueOf(t->fieldOf(r, 1)) != attribute
                || (object && valueOf(t->fieldOf(r, 0)) != *object))
                continue;
            std::vector<uint8_t> bytes;
            t->clearMessage();
            t->MemoCopyData(bytes, valueOf(t->fieldOf(r, 3)));
            if (!t->lastMessage().empty()) {
                tell(t->lastMessage());
                return std::nullopt;
            }
            return bytes;
        }
        return std::nullopt;
    }

    // The comment record of an object in its folder's "HATTRIB1.DBF"
    // (field 0 the object, field 1 the attribute, field 4 the text).
    std::optional<uint32_t> commentRecord(const ModuleObject& o)
    {
        CDBASEDatei* t = table(o.folder, "HATTRIB1");
        if (!t || t->fieldCount() < 5)
            return std::nullopt;
        for (uint32_t r = 0; r < t->GetAnzDS(); ++r) {
            if (!t->isDeleted(r) && valueOf(t->fieldOf(r, 0)) == o.object && valueOf(t->fieldOf(r, 1)) == CommentAttribute)
                return r;
        }
        return std::nullopt;
    }
    std::string comment(const ModuleObject& o)
    {
        const std::optional<uint32_t> r = commentRecord(o);
        return r ? table(o.folder, "HATTRIB1")->fieldOf(*r, 4) : std::string();
    }
    // Where the object's texts are kept, for a save that changes them.
    TableObject keeping(const ModuleObject& o)
    {
        TableObject kept{o.folder, o.object, o.code, 0, 0};
        if (CDBASEDatei* t = table(o.folder, "HOBJECT1"))
            kept.nameWidth = t->DBASEGetFeldSize(ObjectFields(*t).name);
        if (commentRecord(o))
            kept.commentWidth = table(o.folder, "HATTRIB1")->DBASEGetFeldSize(4);
        kept.holdsProgram = relation(o, HoldsProgram).has_value();
        return kept;
    }

    // The target of an object's relation in its folder's "HRELATI1.DBF"
    // (field 0 the object, field 2 the relation, field 3 the target).
    std::optional<uint32_t> relation(const ModuleObject& o, uint32_t kind)
    {
        CDBASEDatei* t = table(o.folder, "HRELATI1");
        if (!t || t->fieldCount() < 4)
            return std::nullopt;
        for (uint32_t r = 0; r < t->GetAnzDS(); ++r) {
            if (!t->isDeleted(r) && valueOf(t->fieldOf(r, 0)) == o.object && valueOf(t->fieldOf(r, 2)) == kind)
                return valueOf(t->fieldOf(r, 3));
        }
        return std::nullopt;
    }

    void tell(const step7::StoreMessage& m) { m_problems.push_back({uint32_t(m.id), m.args}); }
    std::vector<StationProblem>& problems() { return m_problems; }

private:
    bool open(CDBASEDatei& table, std::string_view hwFolder, std::string_view name, const std::string& stored)
    {
        if (!m_images)
            return table.DBASEOpen(under(m_folder, stored)) == 1;
        const auto image = m_images->find({std::string(hwFolder), std::string(name)});
        return image != m_images->end() && table.DBASEOpenImage(stored, image->second.table, image->second.memo) == 1;
    }

    fs::path m_folder;
    const HardwareTableImages* m_images = nullptr; // the tables in memory, when they are
    std::map<std::string, std::unique_ptr<CDBASEDatei>, std::less<>> m_tables;
    std::map<std::string, std::vector<ModuleObject>, std::less<>> m_objects;
    std::optional<std::pair<uint32_t, uint32_t>> m_rack;
    std::optional<std::vector<std::string>> m_folders;
    std::vector<StationProblem> m_problems;
};

// A table of a project that holds the system data, opened; a table that is
// there and cannot be read is told.
bool openTold(CDBASEDatei& table, const fs::path& path, std::vector<StationProblem>& problems)
{
    if (table.DBASEOpen(path) == 1)
        return true;
    if (!table.fileMissing() && !table.lastMessage().empty())
        problems.push_back({uint32_t(table.lastMessage().id), table.lastMessage().args});
    return false;
}

// A stored system data block: its file and bytes, and the number its list
// record gives it.
struct SdbFile
{
    fs::path path;
    uint32_t listed = 0;
    std::vector<uint8_t> bytes;
};

std::optional<std::vector<uint8_t>> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of the system-data container linked to the program, in list
// order.
std::vector<SdbFile> sdbFiles(const fs::path& folder, uint32_t program, std::vector<StationProblem>& problems)
{
    std::vector<SdbFile> files;
    const std::optional<uint32_t> id = project::linkedSdbContainer(folder, program, problems);
    if (!id)
        return files;
    const std::string container = project::hex8(*id);
    CDBASEDatei list;
    if (!openTold(list, under(folder, "SDB\\" + container + "\\LIST\\" + container + ".DBF"), problems)
        || list.fieldCount() < 7)
        return files;
    for (uint32_t r = 0; r < list.GetAnzDS(); ++r) {
        if (list.isDeleted(r) || !project::isImageEntry(list, r))
            continue;
        const std::string entry = step7::FormatHex8(std::to_string(valueOf(list.fieldOf(r, 0))));
        const fs::path path = under(folder, "SDB\\" + container + "\\" + entry + ".PG");
        if (auto bytes = readFile(path))
            files.push_back({path, valueOf(step7::BlanksToZeros(list.fieldOf(r, 2))), std::move(*bytes)});
    }
    return files;
}

// The SDB of a number: the file its list record numbers so (whether its
// header agrees is checked before it is read).
const SdbFile* numbered(const std::vector<SdbFile>& files, int sdb)
{
    for (const SdbFile& f : files) {
        if (int(f.listed) == sdb)
            return &f;
    }
    return nullptr;
}

StationProblem damaged(const SdbFile& file, const SdbResult& result)
{
    return {load_text::kSdbDamaged, {displayName(file.path), std::to_string(result.where().offset.value_or(0))}};
}

// The program the station's CPU holds: the first module of the station
// whose relation 16 names a resource, whose page of "HRS\LINKHRS.LNK" names
// the program (type 0x116001).
std::optional<uint32_t> stationProgram(HardwareTables& tables, const fs::path& folder,
    std::vector<StationProblem>& problems)
{
    std::optional<uint32_t> resource;
    for (const std::string& hw : tables.folders()) {
        for (const ModuleObject& o : tables.objects(hw)) {
            if (!resource && tables.inStation(o))
                resource = tables.relation(o, HoldsProgram);
        }
    }
    if (!resource)
        return std::nullopt;
    CDBASEDatei resources;
    if (!openTold(resources, under(folder, "HRS\\S7RESOFF.DBF"), problems))
        return std::nullopt;
    const uint16_t id = step7::fieldNumber(resources, "ID");
    const uint16_t page = step7::fieldNumber(resources, "RSRVD4_L");
    if (id == CDBASEDatei::kNoField || page == CDBASEDatei::kNoField)
        return std::nullopt;
    step7::CLinkDatei links;
    const bool linked = step7::openProgramLinks(folder, links);
    if (!linked && !links.lastMessage().empty())
        problems.push_back({uint32_t(links.lastMessage().id), links.lastMessage().args});
    for (uint32_t r = 0; linked && r < resources.GetAnzDS(); ++r) {
        if (resources.isDeleted(r) || valueOf(resources.fieldOf(r, id)) != *resource)
            continue;
        for (const step7::DataElem& e : links.pageEntries(valueOf(resources.fieldOf(r, page)))) {
            if (e.Data[2] == step7::kTypeProgram)
                return e.Data[3];
        }
    }
    return std::nullopt;
}

// The central rack of a station: the first object that names the station
// as its unit, a rack by the catalogue where there is one.
const ModuleObject* centralRack(HardwareTables& tables, const ProjectStation& station)
{
    const ModuleObject* any = nullptr;
    for (const std::string& hw : tables.folders()) {
        for (const ModuleObject& o : tables.objects(hw)) {
            if (o.unitId != station.id || o.unitType != station.type)
                continue;
            if (IsRACK(o.code) == 1)
                return &o;
            if (!any)
                any = &o;
        }
    }
    return any;
}

void cpuBlocks(const std::vector<uint8_t>& data, TessikCPU& cpu)
{
    constexpr uint8_t IntegratedFunctions = 14;
    // Each block starts with its length and code bytes; a block of length 0
    // ends the walk, and a block is copied only as far as the data reaches.
    for (size_t offset = 0; offset + 1 < data.size();) {
        const uint8_t length = data[offset];
        const uint8_t blockCode = data[offset + 1];
        if (length == 0)
            break;
        const CpuBlock* block = FindCpuBlock(blockCode);
        if (block && blockCode != IntegratedFunctions) {
            const size_t n = std::min<size_t>(block->length, data.size() - offset);
            std::copy_n(data.begin() + std::ptrdiff_t(offset), n, cpu.block(*block).begin());
        }
        offset += length;
    }
}

// The CPU parameters the tables hold for a CPU: the memo of its data id in
// its own folder, of its own object when the object is known.
void cpuInfo(HardwareTables& tables, std::string_view hwFolder, std::optional<uint32_t> object, uint32_t code, TessikCPU& cpu)
{
    const HWKatZQ* entry = HWKatGetHWKat(code);
    if (!entry || entry->ulDataID == 0)
        return;
    if (const auto data = tables.memo(hwFolder, object, entry->ulDataID))
        cpuBlocks(*data, cpu);
}

// The address record of a module object: the memo of the address
// attribute of its object in its folder; true when there was one.
bool eaInfo(HardwareTables& tables, const ModuleObject* found, uint8_t slot, TessikEA& ea)
{
    ea = sTessikEADefault();
    if (!found) {
        const uint32_t start = uint32_t(slot) * 4;
        ea.setWord(TessikEA::AnfAdr, start);
        ea.setWord(TessikEA::Len, 2);
        ea.setWord(TessikEA::EndAdr, start + 1);
        return false;
    }
    const auto data = tables.memo(found->folder, found->object, AddressAttribute);
    if (!data)
        return false;
    ea.bytes.fill(0);
    std::copy_n(data->begin(), std::min(data->size(), ea.bytes.size()), ea.bytes.begin());
    return true;
}

// The records of the station the tables now stand for, from the tables
// and, where a table names no module, from SDB 0 (checked beforehand); an
// SDB 1 brings the I/O range definitions.
void readModules(CToolBoxReadAndSave& records, HardwareTables& tables, const SdbFile* image, const SdbFile* ranges,
    StationLoad& load)
{
    records.m_sTessikCPU = sTessikCPUDefault();
    if (image) {
        HWSDBGetCPUInfo(image->bytes, records.m_sTessikCPU, SdbForm::File);
        records.m_sdb0 = image->bytes;
    }
    if (ranges) {
        const SdbResult r = HWSDBGetEAInfo(ranges->bytes, records.m_sHWEADef, SdbForm::File);
        if (r)
            records.m_sdb1 = ranges->bytes;
        else
            load.problems.push_back(damaged(*ranges, r));
    }
    for (size_t i = 0; i < StationSlots; ++i) {
        const uint8_t slot = uint8_t(i + 1);
        const ModuleObject* object = tables.findObjectAnywhere(slot, 0);
        uint32_t code = object ? object->code : 0;
        if (code == 0 && image)
            code = HWSDBGetRackHWCode(image->bytes, slot, 0, SdbForm::File);
        // STEP 7 lists every module of the rack in SDB 1's rack entries.
        if (code == 0 && ranges && ranges->bytes.size() >= SdbPgMinimumSize && loadLe32(ranges->bytes.data() + 20) != 0)
            code = HWSDBGetRackHWCode(ranges->bytes, slot, 0, SdbForm::File);
        records.m_ulHWCode[i] = code;
        if (code == 0)
            continue;
        load.modules = true;
        records.m_sTessikBez[i] = object ? object->designation : std::string(DefaultDesignation(code));
        records.m_sTessikKom[i] = object ? tables.comment(*object) : std::string();
        if (object)
            records.m_objects[i] = tables.keeping(*object);
        const uint32_t kind = HWKatGetTyp(code) & HwTypeKindMask;
        if (kind == HwTypeCpu) {
            if (object)
                cpuInfo(tables, object->folder, object->object, code, records.m_sTessikCPU);
        } else if (IsSignalKind(kind) || !HWKatGetHWKat(code)) {
            records.m_bTessikEARead[i] = eaInfo(tables, object, slot, records.m_sTessikEA[i]);
        }
    }
}

// The CPU's order number as the project keeps it: the "MLFB" of the
// system-data container linked to the program; empty where it holds none.
std::string containerOrderNumber(const fs::path& folder, uint32_t program)
{
    std::vector<StationProblem> told; // the load has told them
    const std::optional<uint32_t> id = project::linkedSdbContainer(folder, program, told);
    CDBASEDatei containers;
    if (!id || containers.DBASEOpen(under(folder, "SDB\\S0112001.DBF")) != 1)
        return {};
    const uint16_t mlfb = step7::fieldNumber(containers, "MLFB");
    if (mlfb == CDBASEDatei::kNoField)
        return {};
    for (uint32_t r = 0; r < containers.GetAnzDS(); ++r) {
        if (!containers.isDeleted(r) && valueOf(containers.fieldOf(r, 0)) == *id)
            return trimmed(containers.fieldOf(r, mlfb));
    }
    return {};
}

// The order number into the record of the CPU that holds the program (or,
// without a link, of the first module of a CPU's folder).
void giveOrderNumber(CToolBoxReadAndSave& records, const fs::path& folder, uint32_t program)
{
    TableObject* cpu = nullptr;
    for (TableObject& o : records.m_objects) {
        if (o.object != 0 && o.holdsProgram) {
            cpu = &o;
            break;
        }
        if (!cpu && o.object != 0 && FolderClass(o.folder) == module_class::kCpu)
            cpu = &o;
    }
    if (cpu)
        cpu->orderNumber = containerOrderNumber(folder, program);
}

} // namespace

namespace project {

std::string hex8(uint32_t id)
{
    return step7::FormatHex8(std::to_string(id));
}

std::optional<uint32_t> linkedSdbContainer(const fs::path& folder, uint32_t program, std::vector<StationProblem>& problems)
{
    CDBASEDatei containers;
    if (!openTold(containers, under(folder, "SDB\\S0112001.DBF"), problems))
        return std::nullopt;
    for (uint32_t r = 0; r < containers.GetAnzDS(); ++r) {
        if (containers.isDeleted(r))
            continue;
        const uint32_t id = valueOf(containers.fieldOf(r, 0));
        const std::string k = hex8(id);
        CDBASEDatei links;
        if (!openTold(links, under(folder, "SDB\\" + k + "\\LINK\\" + k + ".DBF"), problems) || links.fieldCount() <= 5)
            continue;
        for (uint32_t l = 0; l < links.GetAnzDS(); ++l) {
            if (!links.isDeleted(l) && valueOf(links.fieldOf(l, 5)) == program)
                return id;
        }
    }
    return std::nullopt;
}

namespace {

// A text into the field of the first record (not deleted) the test picks,
// where it differs.
template <typename Pick>
void writeText(const fs::path& path, Pick pick, std::optional<unsigned> field, std::string_view text)
{
    CDBASEDatei t;
    if (t.DBASEOpen(path) != 1)
        return;
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
        if (t.isDeleted(r) || !pick(t, r))
            continue;
        const unsigned f = field.value_or(ObjectFields(t).name);
        if (fieldText(t.fieldOf(r, f)) != text && t.setCurrent(r) == 1)
            t.DBASESetData(step7::paddedText(text, t.DBASEGetFeldSize(f)), f);
        break;
    }
    t.DBASEClose();
}

} // namespace

void WriteModuleTexts(const fs::path& folder, const CToolBoxReadAndSave& records)
{
    for (size_t i = 0; i < StationSlots; ++i) {
        const TableObject& o = records.m_objects[i];
        if (o.object == 0 || records.m_ulHWCode[i] != o.code)
            continue;
        const std::string_view designation = fieldText(records.m_sTessikBez[i]);
        const std::string_view comment = fieldText(records.m_sTessikKom[i]);
        const std::string tables = "HOMSAVE7\\" + o.folder + "\\";
        if (designation.size() <= o.nameWidth) {
            writeText(under(folder, tables + "HOBJECT1.DBF"),
                [&](const CDBASEDatei& t, uint32_t r) { return valueOf(t.fieldOf(r, 0)) == o.object; }, std::nullopt,
                designation);
        }
        if (o.commentWidth != 0 && comment.size() <= o.commentWidth) {
            writeText(under(folder, tables + "HATTRIB1.DBF"),
                [&](const CDBASEDatei& t, uint32_t r) {
                    return valueOf(t.fieldOf(r, 0)) == o.object && valueOf(t.fieldOf(r, 1)) == CommentAttribute;
                },
                4u, comment);
        }
    }
}

namespace {

// A module object a save takes out of the hardware tables.
struct RemovedObject
{
    std::string folder;
    uint32_t object = 0;
    uint32_t code = 0;
};

// Marks deleted every record (not deleted yet) of a table that the test
// picks; the index is rebuilt without them when the table closes.
template <typename Pick>
void deleteRecords(const fs::path& path, unsigned fields, Pick pick)
{
    CDBASEDatei t;
    if (t.DBASEOpen(path) != 1)
        return;
    for (uint32_t r = 0; t.fieldCount() >= fields && r < t.GetAnzDS(); ++r) {
        if (!t.isDeleted(r) && pick(t, r) && t.setCurrent(r) == 1)
            t.DBASEDeleteData();
    }
    t.DBASEClose();
}

// The objects of the removed modules, with the sub-modules of their slots
// in the station's rack.
std::vector<RemovedObject> removedObjects(const fs::path& folder, const CToolBoxReadAndSave& records)
{
    std::vector<RemovedObject> removed;
    const std::vector<size_t> slots = RemovedModules(records);
    for (size_t i : slots)
        removed.push_back({records.m_objects[i].folder, records.m_objects[i].object, records.m_objects[i].code});
    const TableObject& rack = records.m_rackObject;
    if (slots.empty() || rack.object == 0)
        return removed;
    HardwareTables tables(folder);
    ModuleObject central;
    central.object = rack.object;
    central.code = rack.code;
    tables.setRack(central);
    for (const std::string& hw : tables.folders()) {
        for (const ModuleObject& o : tables.objects(hw)) {
            const bool inRemovedSlot = std::find(slots.begin(), slots.end(), size_t(o.slot) - 1) != slots.end();
            if (o.subSlot != 0 && inRemovedSlot && tables.inStation(o))
                removed.push_back({hw, o.object, o.code});
        }
    }
    return removed;
}

} // namespace

void RemoveModuleRecords(const fs::path& folder, const CToolBoxReadAndSave& records)
{
    const std::vector<RemovedObject> removed = removedObjects(folder, records);
    if (removed.empty())
        return;
    const auto named = [&](const std::string& hw, const char* table) {
        return under(folder, "HOMSAVE7\\" + hw + "\\" + table + ".DBF");
    };
    std::vector<std::string> folders;
    for (const RemovedObject& o : removed) {
        if (std::find(folders.begin(), folders.end(), o.folder) == folders.end())
            folders.push_back(o.folder);
    }
    // Its object record and the records of the folder that are its own
    // (field 0 names the object: its attributes, memos and relations).
    for (const std::string& hw : folders) {
        const auto ownedBy = [&](bool typed) {
            return [&, typed](const CDBASEDatei& t, uint32_t r) {
                const uint32_t id = valueOf(t.fieldOf(r, 0));
                return std::any_of(removed.begin(), removed.end(), [&](const RemovedObject& o) {
                    return o.folder == hw && o.object == id && (!typed || o.code == valueOf(t.fieldOf(r, 1)));
                });
            };
        };
        deleteRecords(named(hw, "HOBJECT1"), 2, ownedBy(true));
        deleteRecords(named(hw, "HATTRIB1"), 1, ownedBy(false));
        deleteRecords(named(hw, "HATTRME1"), 1, ownedBy(false));
        deleteRecords(named(hw, "HRELATI1"), 1, ownedBy(false));
    }
    // The relations of other objects to it (field 3 the target, field 4 its
    // HW code), wherever they are kept.
    const auto toRemoved = [&](const CDBASEDatei& t, uint32_t r) {
        const uint32_t target = valueOf(t.fieldOf(r, 3));
        const uint32_t code = valueOf(t.fieldOf(r, 4));
        return std::any_of(removed.begin(), removed.end(),
            [&](const RemovedObject& o) { return o.object == target && o.code == code; });
    };
    HardwareTables tables(folder);
    for (const std::string& hw : tables.folders())
        deleteRecords(named(hw, "HRELATI1"), 5, toRemoved);
    deleteRecords(named(StationFolder, "HRELATI1"), 5, toRemoved);
}

bool isImageEntry(const CDBASEDatei& list, uint32_t record)
{
    const auto value = [&](unsigned f) { return valueOf(step7::BlanksToZeros(list.fieldOf(record, f))); };
    const uint32_t attribute = value(6);
    return (attribute >= 1 && attribute <= 3) || (attribute == 0 && value(3) == value(2));
}

} // namespace project

uint32_t FolderClass(std::string_view folder)
{
    const std::string name = upper(folder);
    for (const KnownFolder& known : KnownFolders) {
        if (name == known.name)
            return known.moduleClass;
    }
    return 0;
}

std::string StationProblem::text() const
{
    return step7::StoreMessage{step7::StoreMessageId(id), args}.text();
}

std::vector<ProjectStation> ProjectStations(const fs::path& folder)
{
    HardwareTables tables(folder);
    std::vector<ProjectStation> stations;
    for (const ModuleObject& o : tables.objects(StationFolder)) {
        if (o.code == StationS7300 || o.code == StationS7400)
            stations.push_back({o.object, o.code, trimmed(o.designation)});
    }
    return stations;
}

StationLoad ReadStation(CToolBoxReadAndSave& records, const fs::path& folder, const ProjectStation* station)
{
    StationLoad load;
    records.Init();
    HardwareTables tables(folder);
    const std::vector<ProjectStation> stations = ProjectStations(folder);
    if (!station && !stations.empty())
        station = &stations.front();
    std::optional<uint32_t> program = 1;
    if (station) {
        if (const ModuleObject* rack = centralRack(tables, *station)) {
            tables.setRack(*rack);
            records.m_ulRackCode = rack->code;
            records.m_rackObject = {rack->folder, rack->object, rack->code};
            program = stationProgram(tables, folder, load.problems);
        } else {
            load.problems.push_back({load_text::kNoRack, {station->name}});
            program.reset();
        }
        // The one station of a project whose links do not tell has the
        // system data of program 1, as a project of this program's own.
        if (!program && stations.size() == 1)
            program = 1;
        else if (!program)
            load.problems.push_back({load_text::kNoSystemData, {station->name}});
    }
    // 0: the project does not tell.
    const uint32_t programNumber = program.value_or(0);
    const std::vector<SdbFile> files = programNumber ? sdbFiles(folder, programNumber, load.problems) : std::vector<SdbFile>{};
    const SdbFile* image = numbered(files, 0);
    if (image) {
        if (const SdbResult checked = CheckSdb0(image->bytes); !checked) {
            load.problems.push_back(damaged(*image, checked));
            image = nullptr;
        }
    }
    const SdbFile* ranges = numbered(files, 1);
    if (ranges && SdbNumber(ranges->bytes, SdbForm::File) != 1) {
        load.problems.push_back(damaged(*ranges, SdbResult::fail(SdbFault::WrongBlock, Location::at({}, 4))));
        ranges = nullptr;
    }
    readModules(records, tables, image, ranges, load);
    if (programNumber)
        giveOrderNumber(records, folder, programNumber);
    records.m_ulProgram = programNumber;
    load.problems.insert(load.problems.begin(), tables.problems().begin(), tables.problems().end());
    return load;
}

std::vector<std::vector<uint8_t>> CopySDBImages(const fs::path& folder, uint32_t program)
{
    std::vector<StationProblem> problems;
    std::vector<std::vector<uint8_t>> images;
    for (SdbFile& f : sdbFiles(folder, program, problems))
        images.push_back(std::move(f.bytes));
    return images;
}

std::optional<std::vector<uint8_t>> CopySDBBst(const fs::path& folder, uint32_t program)
{
    std::vector<std::vector<uint8_t>> images = CopySDBImages(folder, program);
    if (images.empty())
        return std::nullopt;
    return std::move(images.front());
}

uint32_t HWKatGetRackHWCode(const fs::path& folder, uint8_t slot, uint8_t subSlot)
{
    HardwareTables tables(folder);
    const ModuleObject* found = tables.findObjectAnywhere(slot, subSlot);
    return found ? found->code : 0;
}

std::string HWKatGetBezeichnung(uint32_t code, const fs::path& folder, uint8_t slot, uint8_t subSlot)
{
    HardwareTables tables(folder);
    const ModuleObject* found = tables.findObjectAnywhere(slot, subSlot);
    return found ? found->designation : std::string(HWKatGetName(code));
}

std::string HWKatGetKommentar(uint32_t, const fs::path& folder, uint8_t slot, uint8_t subSlot)
{
    HardwareTables tables(folder);
    const ModuleObject* found = tables.findObjectAnywhere(slot, subSlot);
    return found ? tables.comment(*found) : std::string();
}

void HWKatGetCPUInfo(const fs::path& folder, uint32_t code, TessikCPU& cpu)
{
    HardwareTables tables(folder);
    cpuInfo(tables, "S7HK31AX", std::nullopt, code, cpu);
}

void HWKatGetEAInfo(const fs::path& folder, uint8_t slot, uint8_t subSlot, TessikEA& ea)
{
    HardwareTables tables(folder);
    eaInfo(tables, tables.findObjectAnywhere(slot, subSlot), slot, ea);
}

void HWKatGetCPUInfo(const HardwareTableImages& images, uint32_t code, TessikCPU& cpu)
{
    HardwareTables tables(images);
    cpuInfo(tables, "S7HK31AX", std::nullopt, code, cpu);
}

void HWKatGetEAInfo(const HardwareTableImages& images, uint8_t slot, uint8_t subSlot, TessikEA& ea)
{
    HardwareTables tables(images);
    eaInfo(tables, tables.findObjectAnywhere(slot, subSlot), slot, ea);
}

void CToolBoxReadAndSave::SerializeDatei(int direction, const fs::path& path)
{
    if (direction == 1) {
        HWWriteS7P(path, *this);
        return;
    }
    ReadStation(*this, path.parent_path());
}

void CToolBoxReadAndSave::ReadHardwareTables(const HardwareTableImages& images)
{
    Init();
    HardwareTables tables(images);
    StationLoad load;
    readModules(*this, tables, nullptr, nullptr, load);
}

} // namespace tarlon::tessik
