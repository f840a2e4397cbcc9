#include "tessik/model/StationProject.h"

#include "blocks/step7/DBASEDatei.h"
#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SaveTransaction.h"
#include "platform/StoredPath.h"
#include "tessik/model/SdbImage.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <system_error>

namespace tarlon::tessik {

namespace fs = std::filesystem;
using step7::blanks;
using step7::CDBASEDatei;
using step7::CLinkDatei;
using step7::DataElem;
using step7::FieldDef;
using step7::FieldValue;
using step7::openOrCreate;
using step7::paddedText;
using step7::rightAligned;
using step7::TableDef;
using step7::TableOpen;
using step7::TagDef;
using step7::zeroBytes;
using step7::zeroFilled;

namespace {

// The block tables of this program's container: "LINKS" is text and the
// sub-block number field is "BLKNUMMER".
const FieldDef bausteinFields[] = {
    {"ID", 'N', 11}, {"TYP", 'C', 5}, {"NUMMER", 'C', 5}, {"ATTRIBS", 'C', 40},
    {"LINKS", 'C', 11}, {"UDA", 'M', 10}, {"SUBBLOCKS", 'M', 10},
};
const TagDef bausteinTags[] = {
    {"ID_TAG", 'N', true, "ID", 12},
    {"TYPNUMBER_", 'C', true, "TYP + NUMMER", 10},
};
const FieldDef subblkFields[] = {
    {"OBJECTID", 'N', 11}, {"BLKLANG", 'C', 5}, {"SUBBLKTYP", 'C', 5}, {"BLKNUMMER", 'C', 5},
    {"ATTRIBUTE", 'N', 3}, {"AGRESERVED", 'N', 3}, {"BLKTOTLEN", 'N', 11}, {"MC5LEN", 'N', 11},
    {"SSBLEN", 'N', 11}, {"ADDLEN", 'N', 11}, {"LOCDATALEN", 'N', 5}, {"TIMESTAMP1", 'C', 6},
    {"TIMESTAMP2", 'C', 6}, {"PASSWORD", 'N', 11}, {"USERNAME", 'C', 8}, {"BLOCKFNAME", 'C', 8},
    {"BLOCKNAME", 'C', 8}, {"VERSION", 'N', 3}, {"RESERVED1", 'N', 3}, {"CHECKSUM", 'N', 5},
    {"CPUTYPE", 'N', 11}, {"RESERVED2", 'N', 11}, {"MC5CODE", 'M', 10}, {"SSBPART", 'M', 10},
    {"ADDINFO", 'M', 10},
};
const TableDef kStationBausteinTable{"BAUSTEIN.DBF", bausteinFields, bausteinTags, true};
const TableDef kStationSubblkTable{"SUBBLK.DBF", subblkFields, {}, true};

// An empty OB 1: the 36-byte header, the code (block end) and the interface.
constexpr uint8_t DefaultOB1[] = {
    0x70, 0x70, 0x01, 0x01, 0x01, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x6C, // ident, flags, OB 1, 108
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x45, //           created
    0x00, 0x00, 0x00, 0x00, 0x0E, 0x45, //                                   changed
    0x00, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, //                       interface, add. info, name, code
    0x65, 0x00, //
    0x01, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x02, 0x05, 0x02, 0x05, 0x02, 0x05, 0x02, 0x05, 0x02,
    0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x0E, 0x05, 0x3A, 0x00, 0x00,
};
constexpr size_t Mc7HeaderSize = 36;
static_assert(sizeof(DefaultOB1) == Mc7HeaderSize + 2 + 28);

constexpr DataElem LinkS7Anf{{0, 0, 0x144101, 1, 4, 2}};
constexpr DataElem LinkS7Pgm{{0, 0, 0x144103, 1, 4, 2}};
constexpr DataElem LinkS7Sdb{{0, 0, 0x119001, 1, 78, 2}};
constexpr DataElem LinkRoot{{0, 0, 0x116001, 1, 30, 2}};
constexpr DataElem LinkS7None{{0, 0, 0x112001, 0, 5, 1}};
constexpr DataElem LinkSdb{{0x116001, 1, 0x11610B, 1, 28, 2}};

DataElem withWords56(DataElem e, uint32_t w5, uint32_t w6)
{
    e.Data[4] = w5;
    e.Data[5] = w6;
    return e;
}

// The hardware folders of a project, in the order they are searched.
constexpr const char* HardwareFolders[] = {"S7HK30AX", "S7HSS30X", "S7HK31AX", "S7HK32BX", "S7HK32AX", "S7HK32CX"};

fs::path under(const fs::path& folder, std::string_view stored)
{
    return platform::resolveStoredPath(stored, folder);
}

std::string toUpper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
std::string bytesOf(const uint8_t* p, size_t n)
{
    return std::string(reinterpret_cast<const char*>(p), n);
}
std::string memoNumber(uint32_t block)
{
    return rightAligned(block, 10);
}

// The first record, not deleted, whose fields hold the values (each at the
// field's full width); makes it current, or appends a blank one.
bool selectOrAppend(CDBASEDatei& table, std::initializer_list<std::pair<const char*, std::string>> keys)
{
    for (uint32_t r = 0; r < table.GetAnzDS(); ++r) {
        if (table.isDeleted(r))
            continue;
        const bool match = std::all_of(keys.begin(), keys.end(), [&](const auto& key) {
            const uint16_t f = step7::fieldNumber(table, key.first);
            return f != CDBASEDatei::kNoField && table.fieldOf(r, f) == paddedText(key.second, table.DBASEGetFeldSize(f));
        });
        if (match)
            return table.setCurrent(r) == 1;
    }
    return table.DBASEAddData() == 1;
}

bool appendRecord(CDBASEDatei& table, const std::vector<FieldValue>& values)
{
    return table.DBASEAddData() == 1 && step7::writeFields(table, values);
}

uint32_t number(std::string_view text)
{
    return uint32_t(step7::AtoL(text));
}

// Every record of an open table that is not deleted, until the visitor
// says stop (true when it did).
template <typename Visit>
bool walkRecords(CDBASEDatei& table, Visit& visit)
{
    for (uint32_t r = 0; r < table.GetAnzDS(); ++r) {
        if (!table.isDeleted(r) && visit(table, r))
            return true;
    }
    return false;
}

// The same for the table of a file.
template <typename Visit>
bool walk(const fs::path& path, Visit visit)
{
    CDBASEDatei table;
    return table.DBASEOpen(path) == 1 && walkRecords(table, visit);
}

struct ModuleObject
{
    uint32_t object = 0;
    uint32_t code = 0;
    std::string designation;
};

// The hardware tables of a project as a load reads them: each table is
// opened once, and each folder's HOBJECT1 is read once for the positions of
// its modules, however many slots ask (a station's load asks every folder
// for each of its 18 slots, and again for its texts and parameters).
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

    // The table of a hardware folder ("HATTRIB1", say); null when it does
    // not open.
    CDBASEDatei* table(std::string_view hwFolder, std::string_view name)
    {
        std::string stored = "HOMSAVE7\\" + std::string(hwFolder) + "\\" + std::string(name) + ".DBF";
        auto found = m_tables.find(stored);
        if (found == m_tables.end()) {
            auto table = std::make_unique<CDBASEDatei>();
            if (!(m_images ? openImage(*table, hwFolder, name, stored) : table->DBASEOpen(under(m_folder, stored)) == 1))
                table.reset();
            found = m_tables.emplace(std::move(stored), std::move(table)).first;
        }
        return found->second.get();
    }

    // Every record of the table that is not deleted, until the visitor says stop.
    template <typename Visit>
    bool walk(std::string_view hwFolder, std::string_view name, Visit visit)
    {
        CDBASEDatei* t = table(hwFolder, name);
        return t && walkRecords(*t, visit);
    }

    // The first module object of a folder's HOBJECT1 at the position.
    std::optional<ModuleObject> findObject(std::string_view hwFolder, uint8_t slot, uint8_t subSlot)
    {
        if (hwFolder.empty())
            return std::nullopt;
        auto known = m_positions.find(hwFolder);
        if (known == m_positions.end()) {
            std::vector<Position> positions;
            walk(hwFolder, "HOBJECT1", [&](CDBASEDatei& t, uint32_t r) {
                if (t.fieldCount() >= 15)
                    positions.push_back({number(t.fieldOf(r, 13)), number(t.fieldOf(r, 14)), r});
                return false;
            });
            known = m_positions.emplace(std::string(hwFolder), std::move(positions)).first;
        }
        for (const Position& p : known->second) {
            if (p.slot == slot && p.subSlot == subSlot) {
                CDBASEDatei& t = *table(hwFolder, "HOBJECT1");
                return ModuleObject{number(t.fieldOf(p.record, 0)), number(t.fieldOf(p.record, 1)), t.fieldOf(p.record, 4)};
            }
        }
        return std::nullopt;
    }

    std::optional<ModuleObject> findObjectAnywhere(uint8_t slot, uint8_t subSlot)
    {
        for (const char* hw : HardwareFolders) {
            if (auto found = findObject(hw, slot, subSlot))
                return found;
        }
        return std::nullopt;
    }

    // The parameter memo of a data identifier in a folder's HATTRME1.
    std::optional<std::vector<uint8_t>> parameterMemo(std::string_view hwFolder, uint32_t dataId)
    {
        std::optional<std::vector<uint8_t>> data;
        walk(hwFolder, "HATTRME1", [&](CDBASEDatei& t, uint32_t r) {
            if (t.fieldCount() < 4 || number(t.fieldOf(r, 1)) != dataId)
                return false;
            std::vector<uint8_t> bytes;
            t.MemoCopyData(bytes, number(t.fieldOf(r, 3)));
            data = std::move(bytes);
            return true;
        });
        return data;
    }

private:
    bool openImage(CDBASEDatei& table, std::string_view hwFolder, std::string_view name, const std::string& stored)
    {
        const auto image = m_images->find({std::string(hwFolder), std::string(name)});
        return image != m_images->end() && table.DBASEOpenImage(stored, image->second.table, image->second.memo) == 1;
    }

    struct Position
    {
        uint32_t slot = 0;
        uint32_t subSlot = 0;
        uint32_t record = 0;
    };
    fs::path m_folder;
    const HardwareTableImages* m_images = nullptr; // the tables in memory, when they are
    std::map<std::string, std::unique_ptr<CDBASEDatei>, std::less<>> m_tables;
    std::map<std::string, std::vector<Position>, std::less<>> m_positions;
};

std::optional<std::vector<uint8_t>> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeLinks(const fs::path& path, std::initializer_list<std::pair<DataElem, uint32_t>> entries)
{
    CLinkDatei link;
    if (link.LINKOpen(path) != 1)
        return;
    for (const auto& [element, value] : entries)
        link.LINKSetData(element, value);
    link.LINKClose();
}

} // namespace

fs::path ProjectFolderOf(const fs::path& path)
{
    std::string name = toUpper(path.filename().string());
    if (const size_t cut = name.find(".S7P"); cut != std::string::npos)
        name.resize(cut);
    const fs::path above = path.parent_path();
    std::error_code ec;
    return fs::is_directory(platform::resolveComponent(above, "HRS"), ec) ? above : above / name;
}

fs::path ProjectFileOf(const fs::path& path)
{
    std::string name = path.filename().string();
    if (name.find(".S7P") == std::string::npos && name.find(".s7p") == std::string::npos)
        name += ".S7P";
    return ProjectFolderOf(path) / name;
}

fs::path ErzVerzeichnis(const fs::path& path)
{
    const fs::path folder = ProjectFolderOf(path);
    std::error_code ec;
    fs::create_directory(folder, ec);
    for (const char* sub : {"HRS", "OMBSTX", "OMBSTX\\OFFLINE", "OMBSTX\\OFFLINE\\00000001", "SDB", "SDB\\00000001",
             "SDB\\00000001\\LIST", "SDB\\00000001\\LINK"})
        fs::create_directory(under(folder, sub), ec);
    return folder;
}

bool WriteS7P(const fs::path& path, const fs::path& folder)
{
    const std::string fileName = path.filename().string();
    const std::string target = (folder / ProjectFileOf(path).filename()).string();
    static const uint8_t zeros[16] = {};
    ByteWriter out;
    step7::WriteLong(out, 0);
    step7::WriteStr(out, std::string_view(fileName).substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0));
    step7::WriteStr(out, "Programmer von ZQ");
    step7::WriteBytes(out, zeros, 3);
    step7::WriteStr(out, "{        -    -    -           }");
    step7::WriteLong(out, 3);
    step7::WriteLong(out, step7::kTypeSdbObject);
    step7::WriteBytes(out, zeros, 12);
    step7::WriteLong(out, 512);
    step7::WriteBytes(out, zeros, 16);
    return bool(step7::writeStoreFile(target, out.buffer()));
}

void CopyBstS7(const fs::path& folder)
{
    const fs::path container = under(folder, "OMBSTX\\OFFLINE\\00000001");
    CDBASEDatei bst;
    CDBASEDatei blk;
    if (openOrCreate(bst, under(container, "BAUSTEIN.DBF"), kStationBausteinTable) == TableOpen::Failed
        || openOrCreate(blk, under(container, "SUBBLK.DBF"), kStationSubblkTable) == TableOpen::Failed) {
        blk.DBASEClose();
        bst.DBASEClose();
        return;
    }
    const uint8_t* h = DefaultOB1;
    const uint8_t type = h[5];
    const uint16_t nr = be16(h + 6);
    const uint16_t interfaceLen = be16(h + 28);
    const uint16_t addLen = be16(h + 30);
    const uint16_t codeLen = be16(h + 34);
    const uint8_t* segment = h + Mc7HeaderSize;
    const auto memo = [&](uint16_t length) {
        const uint32_t block = length ? blk.MemoAddDataB(std::span<const uint8_t>(segment, length)) : 0;
        segment += length;
        return memoNumber(block);
    };
    const uint32_t counter = 1;
    const std::string typeText = zeroFilled(type, 5);
    const std::string nrText = zeroFilled(nr, 5);
    const std::string numberField = step7::blockNumberFieldName(blk);
    const std::string code = memo(codeLen);
    const std::string iface = memo(interfaceLen);
    const std::string add = memo(addLen);
    if (selectOrAppend(blk, {{"SUBBLKTYP", typeText}, {numberField.c_str(), nrText}})) {
        step7::writeFields(blk,
            {
                {"OBJECTID", rightAligned(counter, 11)},
                {"BLKLANG", "00001"},
                {"SUBBLKTYP", typeText},
                {numberField.c_str(), nrText},
                {"ATTRIBUTE", "  1"},
                {"AGRESERVED", "  1"},
                {"BLKTOTLEN", rightAligned(be32(h + 8), 11)},
                {"MC5LEN", rightAligned(codeLen, 11)},
                {"SSBLEN", rightAligned(interfaceLen, 11)},
                {"ADDLEN", rightAligned(addLen, 11)},
                {"LOCDATALEN", rightAligned(be16(h + 32), 5)},
                {"TIMESTAMP1", bytesOf(h + 16, 6)},
                {"TIMESTAMP2", bytesOf(h + 22, 6)},
                {"PASSWORD", rightAligned(0, 11)},
                {"USERNAME", zeroBytes(8)},
                {"BLOCKFNAME", zeroBytes(8)},
                {"BLOCKNAME", zeroBytes(8)},
                {"VERSION", "  1"},
                {"RESERVED1", "  0"},
                {"CHECKSUM", "    0"},
                {"CPUTYPE", rightAligned(0, 11)},
                {"RESERVED2", rightAligned(0, 11)},
                {"MC5CODE", code},
                {"SSBPART", iface},
                {"ADDINFO", add},
            });
    }
    const uint32_t subRecord = blk.GetAktDSNr() + 1;
    const uint8_t subBlocks[8] = {type, 0, 0, 0, uint8_t(subRecord), uint8_t(subRecord >> 8), uint8_t(subRecord >> 16),
        uint8_t(subRecord >> 24)};
    if (selectOrAppend(bst, {{"TYP", typeText}, {"NUMMER", nrText}})) {
        step7::writeFields(bst,
            {
                {"ID", zeroFilled(counter, 11)},
                {"TYP", typeText},
                {"NUMMER", nrText},
                {"ATTRIBS", zeroBytes(40)},
                {"LINKS", rightAligned(0, 11)},
                {"UDA", blanks(10)},
                {"SUBBLOCKS", memoNumber(bst.MemoAddDataB(subBlocks))},
            });
    }
    blk.DBASEClose();
    bst.DBASEClose();
}

bool CopyBstSDB(const fs::path& folder, const TessikCPU& cpu, std::span<const uint32_t, StationSlots> codes,
    const HWEADefTable& definitions)
{
    CDBASEDatei header;
    CDBASEDatei link;
    CDBASEDatei list;
    const TableOpen h = openOrCreate(header, under(folder, "SDB\\S0112001.DBF"), step7::kSdbObjectTable);
    const TableOpen k = openOrCreate(link, under(folder, "SDB\\00000001\\LINK\\00000001.DBF"), step7::kSdbLinkTable);
    const TableOpen l = openOrCreate(list, under(folder, "SDB\\00000001\\LIST\\00000001.DBF"), step7::kSdbListTable);
    if (k != TableOpen::Failed) {
        appendRecord(link,
            {
                {"SOT", rightAligned(0x11610B, 11)},
                {"SOI", rightAligned(1, 11)},
                {"TUT", rightAligned(0, 11)},
                {"TUI", rightAligned(0, 11)},
                {"TOT", rightAligned(0x116001, 11)},
                {"TOI", rightAligned(1, 11)},
                {"RID", rightAligned(29, 11)},
            });
    }
    // Entry 1 is SDB 0; entry 2 SDB 1 with the I/O range definitions, when
    // the station has any (an entry 2 of an earlier save goes otherwise).
    const std::vector<uint8_t> image = HWSDB0Define(cpu, codes, SdbForm::File);
    if (!image.empty()) {
        const bool withRanges = std::ranges::any_of(definitions,
            [](const auto& slot) { return slot[0].isSet() || slot[1].isSet(); });
        const auto entry = [&](uint32_t id, uint32_t sdb, const std::vector<uint8_t>& bytes) {
            (void)step7::writeStoreFile(under(folder, "SDB\\00000001\\" + step7::FormatHex8(std::to_string(id)) + ".PG"), bytes);
            if (l == TableOpen::Failed || !selectOrAppend(list, {{"ID", zeroFilled(id, 11)}}))
                return;
            step7::writeFields(list,
                {
                    {"ID", zeroFilled(id, 11)},
                    {"SDBNAME", blanks(24)},
                    {"NUMBER", zeroFilled(sdb, 11)},
                    {"TYPE", zeroFilled(sdb, 11)},
                    {"SIZE", zeroFilled(static_cast<long long>(bytes.size()), 11)},
                    {"PRODUCER", "STEP 7  "},
                    {"ATTRIBUTE", rightAligned(bytes[3], 11)},
                    {"VERSION", rightAligned(0, 11)},
                    {"TS1", bytesOf(bytes.data() + 26, 6)},
                    {"TS2", bytesOf(bytes.data() + 32, 6)},
                });
        };
        entry(1, 0, image);
        if (withRanges) {
            entry(2, 1, HWSDB1Define(definitions));
        } else if (l != TableOpen::Failed) {
            for (uint32_t r = 0; r < list.GetAnzDS(); ++r) {
                if (!list.isDeleted(r) && number(list.fieldOf(r, 0)) == 2 && list.setCurrent(r) == 1) {
                    list.DBASEDeleteData();
                    step7::removeStoreFile(under(folder, "SDB\\00000001\\00000002.PG"));
                }
            }
        }
        const std::string first = zeroFilled(1, 11);
        if (h != TableOpen::Failed && selectOrAppend(header, {{"ID", first}})) {
            step7::writeFields(header,
                {
                    {"ID", first},
                    {"SDBHNAME", paddedText("Systemdaten", 24)},
                    {"MLFB", blanks(20)},
                    {"LASTID", zeroFilled(withRanges ? 2 : 1, 11)},
                });
        }
    }
    list.DBASEClose();
    link.DBASEClose();
    header.DBASEClose();
    return !image.empty();
}

void ErzLinks(const fs::path& folder)
{
    writeLinks(under(folder, "LINK.LNK"), {{LinkS7Anf, 1}, {LinkS7Pgm, 1}, {LinkS7Sdb, 1}});
    writeLinks(under(folder, "HRS\\LINKHRS.LNK"), {{LinkRoot, 1}, {withWords56(LinkS7Pgm, 102, 4), 1}, {LinkS7None, 0}});
    writeLinks(under(folder, "OMBSTX\\OFFLINE\\00000001\\LINKS.LNK"),
        {{LinkSdb, 1}, {withWords56(LinkS7Anf, 31, 1), 1}});

    {
        CDBASEDatei resOff;
        if (openOrCreate(resOff, under(folder, "HRS\\S7RESOFF.DBF"), step7::kS7ResOffTable) == TableOpen::Created)
            step7::WriteResOffData(resOff, step7::S7ResOffRecord());
        resOff.DBASEClose();
    }
    {
        CDBASEDatei resOnl;
        if (openOrCreate(resOnl, under(folder, "HRS\\S7RESONL.DBF"), step7::kS7ResOnlTable) != TableOpen::Failed)
            step7::WriteResOnlData(resOnl, step7::S7ResOnlRecord());
        resOnl.DBASEClose();
    }
    CDBASEDatei cnt;
    const TableOpen how = openOrCreate(cnt, under(folder, "OMBSTX\\OFFLINE\\BSTCNTOF.DBF"), step7::kBstCntOfTable);
    const bool current = how == TableOpen::Created ? cnt.DBASEAddData() == 1 : how == TableOpen::Opened && cnt.setCurrent(0) == 1;
    if (current) {
        std::vector<FieldValue> values = {
            {"ID", rightAligned(1, 11)},
            {"NAME", paddedText("Bausteine", 24)},
            {"CRDATE", zeroBytes(6)},
            {"LASTMOD", zeroBytes(6)},
            {"CREATOR", paddedText("VESTRAL-OMNIK", 40)},
            {"COMMENT", blanks(254)},
            {"TAG", rightAligned(3, 11)},
            {"VERSION", rightAligned(3, 11)},
            {"LINK_ID", rightAligned(512, 11)},
            {"ANZOB", rightAligned(1, 11)},
            {"GESLEN", rightAligned(637, 11)},
            {"LOADLEN", rightAligned(72, 11)},
        };
        for (const char* name : {"ANZFB", "ANZFC", "ANZDB", "ANZMAB", "ANZSFB", "ANZSFC", "ANZUDT", "ANZVAT"})
            values.push_back({name, rightAligned(0, 11)});
        step7::WriteCntOffData(cnt, values);
    }
    cnt.DBASEClose();
}

bool HWWriteS7P(const fs::path& path, const TessikCPU& cpu, std::span<const uint32_t, StationSlots> codes,
    const HWEADefTable& definitions)
{
    const fs::path folder = ErzVerzeichnis(path);
    // Every file goes beside its old version and all are put in place
    // together: a save that is killed leaves the project as it was.
    step7::SaveTransaction save(folder);
    WriteS7P(path, folder);
    CopyBstS7(folder);
    CopyBstSDB(folder, cpu, codes, definitions);
    ErzLinks(folder);
    if (save.failed()) {
        save.abandon();
        return false;
    }
    return bool(save.commit());
}

std::vector<std::vector<uint8_t>> CopySDBImages(const fs::path& folder, uint32_t program)
{
    std::string container;
    const bool linked = walk(under(folder, "SDB\\S0112001.DBF"), [&](CDBASEDatei& t, uint32_t r) {
        const std::string k = step7::FormatHex8(std::to_string(number(t.fieldOf(r, 0))));
        const bool found = walk(under(folder, "SDB\\" + k + "\\LINK\\" + k + ".DBF"),
            [&](CDBASEDatei& l, uint32_t lr) { return l.fieldCount() > 5 && number(l.fieldOf(lr, 5)) == program; });
        if (found)
            container = k;
        return found;
    });
    std::vector<std::vector<uint8_t>> images;
    if (!linked)
        return images;
    walk(under(folder, "SDB\\" + container + "\\LIST\\" + container + ".DBF"), [&](CDBASEDatei& t, uint32_t r) {
        if (t.fieldCount() < 7)
            return false;
        const auto value = [&](unsigned f) { return number(step7::BlanksToZeros(t.fieldOf(r, f))); };
        const uint32_t attribute = value(6);
        if (!(attribute >= 1 && attribute <= 3) && !(attribute == 0 && value(3) == value(2)))
            return false;
        const std::string entry = step7::FormatHex8(std::to_string(number(t.fieldOf(r, 0))));
        if (auto image = readFile(under(folder, "SDB\\" + container + "\\" + entry + ".PG")))
            images.push_back(std::move(*image));
        return false;
    });
    return images;
}

std::optional<std::vector<uint8_t>> CopySDBBst(const fs::path& folder, uint32_t program)
{
    std::vector<std::vector<uint8_t>> images = CopySDBImages(folder, program);
    if (images.empty())
        return std::nullopt;
    return std::move(images.front());
}

namespace {

// The readers of the hardware tables on tables a load shares.

uint32_t rackHWCode(HardwareTables& tables, uint8_t slot, uint8_t subSlot)
{
    const auto found = tables.findObjectAnywhere(slot, subSlot);
    return found ? found->code : 0;
}

std::string designation(HardwareTables& tables, uint32_t code, uint8_t slot, uint8_t subSlot)
{
    if (auto found = tables.findObject(HWKatGetVerzeichnis(code), slot, subSlot))
        return found->designation;
    return std::string(HWKatGetName(code));
}

std::string comment(HardwareTables& tables, uint32_t code, uint8_t slot, uint8_t subSlot)
{
    constexpr uint32_t CommentAttribute = 4102;
    const std::string_view hw = HWKatGetVerzeichnis(code);
    const auto found = tables.findObject(hw, slot, subSlot);
    if (!found)
        return {};
    std::string comment;
    tables.walk(hw, "HATTRIB1", [&](CDBASEDatei& t, uint32_t r) {
        if (t.fieldCount() < 5 || number(t.fieldOf(r, 0)) != found->object || number(t.fieldOf(r, 1)) != CommentAttribute)
            return false;
        comment = t.fieldOf(r, 4);
        return true;
    });
    return comment;
}

void cpuInfo(HardwareTables& tables, uint32_t code, TessikCPU& cpu)
{
    constexpr uint8_t IntegratedFunctions = 14;
    const HWKatZQ* entry = HWKatGetHWKat(code);
    if (!entry || entry->ulDataID == 0)
        return;
    const auto data = tables.parameterMemo("S7HK31AX", entry->ulDataID);
    if (!data)
        return;
    // Each block starts with its length and code bytes; a block of length 0
    // ends the walk, and a block is copied only as far as the data reaches.
    for (size_t offset = 0; offset + 1 < data->size();) {
        const uint8_t length = (*data)[offset];
        const uint8_t blockCode = (*data)[offset + 1];
        if (length == 0)
            break;
        const CpuBlock* block = FindCpuBlock(blockCode);
        if (block && blockCode != IntegratedFunctions) {
            const size_t n = std::min<size_t>(block->length, data->size() - offset);
            std::copy_n(data->begin() + std::ptrdiff_t(offset), n, cpu.block(*block).begin());
        }
        offset += length;
    }
}

void eaInfo(HardwareTables& tables, uint8_t slot, uint8_t subSlot, TessikEA& ea)
{
    ea = sTessikEADefault();
    const auto found = tables.findObjectAnywhere(slot, subSlot);
    if (!found) {
        const uint16_t start = uint16_t(slot * 4);
        ea.setWord(TessikEA::AnfAdr, start);
        ea.setWord(TessikEA::Len, 2);
        ea.setWord(TessikEA::EndAdr, uint16_t(start + 1));
        return;
    }
    const HWKatZQ* entry = HWKatGetHWKat(found->code);
    if (!entry || entry->ulDataID == 0)
        return;
    if (const auto data = tables.parameterMemo(HWKatGetVerzeichnis(found->code), entry->ulDataID))
        std::copy_n(data->begin(), std::min(data->size(), ea.bytes.size()), ea.bytes.begin());
}

} // namespace

uint32_t HWKatGetRackHWCode(const fs::path& folder, uint8_t slot, uint8_t subSlot)
{
    HardwareTables tables(folder);
    return rackHWCode(tables, slot, subSlot);
}

std::string HWKatGetBezeichnung(uint32_t code, const fs::path& folder, uint8_t slot, uint8_t subSlot)
{
    HardwareTables tables(folder);
    return designation(tables, code, slot, subSlot);
}

std::string HWKatGetKommentar(uint32_t code, const fs::path& folder, uint8_t slot, uint8_t subSlot)
{
    HardwareTables tables(folder);
    return comment(tables, code, slot, subSlot);
}

void HWKatGetCPUInfo(const fs::path& folder, uint32_t code, TessikCPU& cpu)
{
    HardwareTables tables(folder);
    cpuInfo(tables, code, cpu);
}

void HWKatGetEAInfo(const fs::path& folder, uint8_t slot, uint8_t subSlot, TessikEA& ea)
{
    HardwareTables tables(folder);
    eaInfo(tables, slot, subSlot, ea);
}

bool SaveLosesTexts(const CToolBoxReadAndSave& records)
{
    const auto trimmed = [](std::string_view text) {
        const size_t end = text.find_last_not_of(' ');
        return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    };
    for (size_t i = 0; i < StationSlots; ++i) {
        const uint32_t code = records.m_ulHWCode[i];
        if (code == 0)
            continue;
        const std::string_view designation = trimmed(records.m_sTessikBez[i]);
        if (!trimmed(records.m_sTessikKom[i]).empty() || (!designation.empty() && designation != HWKatGetName(code)))
            return true;
    }
    return false;
}

namespace {

// The records from the hardware tables and, where a table names no module,
// from the stored SDB 0 (the first image when none is numbered 0); an SDB 1
// beside it brings the I/O range definitions back.
void readStation(CToolBoxReadAndSave& records, HardwareTables& tables, const std::vector<std::vector<uint8_t>>& images)
{
    records.m_sTessikCPU = sTessikCPUDefault();
    const auto numbered = [&](int sdb) -> const std::vector<uint8_t>* {
        for (const auto& i : images) {
            if (SdbNumber(i, SdbForm::File) == sdb)
                return &i;
        }
        return nullptr;
    };
    const std::vector<uint8_t>* image = images.empty() ? nullptr : numbered(0) ? numbered(0) : &images.front();
    const std::vector<uint8_t>* ranges = numbered(1);
    for (size_t i = 0; i < StationSlots; ++i) {
        const uint8_t slot = uint8_t(i + 1);
        uint32_t code = rackHWCode(tables, slot, 0);
        if (code == 0 && image)
            code = HWSDBGetRackHWCode(*image, slot, 0, SdbForm::File);
        records.m_ulHWCode[i] = code;
        if (code == 0)
            continue;
        records.m_sTessikBez[i] = designation(tables, code, slot, 0);
        records.m_sTessikKom[i] = comment(tables, code, slot, 0);
        const uint32_t kind = HWKatGetTyp(code) & 0x7F;
        if (kind == 4) {
            if (image)
                HWSDBGetCPUInfo(*image, records.m_sTessikCPU, SdbForm::File);
            cpuInfo(tables, code, records.m_sTessikCPU);
        } else if (kind == 40 || kind == 48 || kind == 72 || kind == 80 || kind == 104 || kind == 112) {
            eaInfo(tables, slot, 0, records.m_sTessikEA[i]);
        }
    }
    if (ranges)
        HWSDBGetEAInfo(*ranges, records.m_sHWEADef, SdbForm::File);
}

} // namespace

void CToolBoxReadAndSave::SerializeDatei(int direction, const fs::path& path)
{
    if (direction == 1) {
        HWWriteS7P(path, m_sTessikCPU, m_ulHWCode, m_sHWEADef);
        return;
    }
    const fs::path folder = path.parent_path();
    HardwareTables tables(folder);
    readStation(*this, tables, CopySDBImages(folder, 1));
}

void CToolBoxReadAndSave::ReadHardwareTables(const HardwareTableImages& images)
{
    HardwareTables tables(images);
    readStation(*this, tables, {});
}

void HWKatGetCPUInfo(const HardwareTableImages& images, uint32_t code, TessikCPU& cpu)
{
    HardwareTables tables(images);
    cpuInfo(tables, code, cpu);
}

void HWKatGetEAInfo(const HardwareTableImages& images, uint8_t slot, uint8_t subSlot, TessikEA& ea)
{
    HardwareTables tables(images);
    eaInfo(tables, slot, subSlot, ea);
}

} // namespace tarlon::tessik
