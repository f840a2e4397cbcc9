/*
 * Saves a station's records into a STEP 7 project folder and tells beforehand what such a save
 * would drop. HWWriteS7P leads: it looks whether the folder already holds programs, refuses a
 * station whose program is missing or whose program holder was removed, then writes inside one
 * save transaction. A fresh project gets the whole skeleton (project file, block tables with an
 * empty OB 1, system data, links), and number 1 for container, program and links is what ties
 * these steps together. An existing project gets only its system data, module records and texts
 * changed. The helpers at the end compare the records with the table objects they were read with
 * and write nothing.
 */
#include "tessik/model/StationProject.h"

#include "blocks/step7/DBASEDatei.h"
#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SaveTransaction.h"
#include "common/S7TimeStamp.h"
#include "platform/ByteOrder.h"
#include "platform/StoredPath.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/StationTables.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tarlon::tessik {

namespace fs = std::filesystem;
using project::valueOf;
using project::under;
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
// TYPNUMBER_ joins TYP and NUMMER, both five characters wide, hence its length of 10. A change of
// either field's width has to be carried into the tag.
const TagDef bausteinTags[] = {
    {"ID_TAG", 'N', true, "ID", 12},
    {"TYPNUMBER_", 'C', true, "TYP + NUMMER", 10},
};
// The last three fields are memo fields: the record holds only block numbers, and CopyBstS7 puts
// the code, the interface and the additional info into the memo file itself.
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
// CopyBstS7 walks the array by the lengths in its header: 36 bytes of header, 0x0002 of code and
// 0x001C (28) of interface make 66. The assertion stops an edit of the array that would send that
// walk past its end; it does not check the length fields themselves. The total length of 108 in
// the header is only stored as BLKTOTLEN and never used for reading.
static_assert(sizeof(DefaultOB1) == Mc7HeaderSize + 2 + 28);

// Each element is a key of six words. The third and fourth are a type and a number, the pair
// ProjectPrograms reads from a project's links. The fixed numbers fit a fresh project only, which
// is the one case where ErzLinks runs.
constexpr DataElem LinkS7Anf{{0, 0, 0x144101, 1, 4, 2}};
constexpr DataElem LinkS7Pgm{{0, 0, 0x144103, 1, 4, 2}};
constexpr DataElem LinkS7Sdb{{0, 0, 0x119001, 1, 78, 2}};
constexpr DataElem LinkRoot{{0, 0, 0x116001, 1, 30, 2}};
constexpr DataElem LinkS7None{{0, 0, 0x112001, 0, 5, 1}};
constexpr DataElem LinkSdb{{0x116001, 1, 0x11610B, 1, 28, 2}};

// The words are counted from 1, so 5 and 6 are Data[4] and Data[5]. The element is taken by value,
// which leaves the constant it was made from unchanged.
DataElem withWords56(DataElem e, uint32_t w5, uint32_t w6)
{
    e.Data[4] = w5;
    e.Data[5] = w6;
    return e;
}

std::string toUpper(std::string s)
{
    // The parameter is unsigned char because std::toupper is undefined for negative values, and a
    // letter outside ASCII in a file name can be one where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The MC7 header is big-endian: its bytes 0x00 0x1C are the length 28.
uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p)
{
    // The bytes are widened before the shift; as an int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
std::string bytesOf(const uint8_t* p, size_t n)
{
    return std::string(reinterpret_cast<const char*>(p), n);
}
// Ten places are the width of the memo fields in both table definitions. Block 0 is what CopyBstS7
// passes for a part of length 0.
std::string memoNumber(uint32_t block)
{
    return rightAligned(block, 10);
}

// The first record, not deleted, whose fields hold the values (each at the
// field's full width); makes it current, or appends a blank one.
bool selectOrAppend(CDBASEDatei& table, std::initializer_list<std::pair<const char*, std::string>> keys)
{
    // A plain scan in record order, so with duplicates the first one wins. An appended record is
    // blank: the caller has to write the key fields too, or the next call will not find it.
    for (uint32_t r = 0; r < table.GetAnzDS(); ++r) {
        if (table.isDeleted(r))
            continue;
        const bool match = std::all_of(keys.begin(), keys.end(), [&](const auto& key) {
            // A key field the table lacks counts as no match, so such a table gets a new record
            // rather than a change to a wrong one.
            const uint16_t f = step7::fieldNumber(table, key.first);
            return f != CDBASEDatei::kNoField && table.fieldOf(r, f) == paddedText(key.second, table.DBASEGetFeldSize(f));
        });
        // A match that cannot be made current ends the call with false; going on would append a
        // second record with the same key.
        if (match)
            return table.setCurrent(r) == 1;
    }
    return table.DBASEAddData() == 1;
}

bool appendRecord(CDBASEDatei& table, const std::vector<FieldValue>& values)
{
    return table.DBASEAddData() == 1 && step7::writeFields(table, values);
}

// The values of the fields the table has (tables of other writers may
// lack some).
std::vector<FieldValue> ownFields(const CDBASEDatei& table, const std::vector<FieldValue>& values)
{
    // The order of the values is kept, and a field that is missing is dropped without notice.
    std::vector<FieldValue> own;
    for (const FieldValue& v : values) {
        if (step7::fieldNumber(table, v.name) != CDBASEDatei::kNoField)
            own.push_back(v);
    }
    return own;
}

// No value means that the file did not open, while an empty file gives an empty vector.
// writeSdbEntry needs the difference: a missing file never equals the new bytes.
std::optional<std::vector<uint8_t>> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A system data block into the list entry of its number: its file and the
// record's size and time stamps (the size as the record counts it, moved by
// the change of length), else a new entry numbered above `last`, which it
// then is. The record says the block changed at `now` (TS1); an entry's
// creation stamp (TS2) stays, a new entry's is `now` too. Numbers go into
// the record right-aligned, as dBASE writes them.
void writeSdbEntry(CDBASEDatei& list, const fs::path& container, uint32_t number, const std::vector<uint8_t>& bytes,
    uint32_t& last, const S7Stamp& now)
{
    // The first live image entry with this number is taken, and the loop ends on it.
    std::optional<uint32_t> record;
    for (uint32_t r = 0; r < list.GetAnzDS() && !record; ++r) {
        if (!list.isDeleted(r) && project::isImageEntry(list, r)
            && valueOf(step7::BlanksToZeros(list.fieldOf(r, 2))) == number)
            record = r;
    }
    // An entry that exists keeps its number and with it its file name. A new one takes last + 1,
    // so in an empty container SDB 0 becomes entry 1 and SDB 1 entry 2.
    const uint32_t id = record ? valueOf(list.fieldOf(*record, 0)) : last + 1;
    const fs::path file = platform::resolveComponent(container, project::hex8(id) + ".PG");
    const std::optional<std::vector<uint8_t>> stored = fileBytes(file);
    const std::string stamp(now.begin(), now.end());
    const uint16_t created = step7::fieldNumber(list, "TS2");
    // Equal bytes leave file, size and time stamps untouched, even when the caller asked for every
    // block to be written.
    if (stored == bytes)
        return;
    (void)step7::writeStoreFile(file, bytes);
    // Signed arithmetic, since a block can shrink. A record that says 200 for a stored file of 150
    // bytes says 210 once the new image has 160 bytes: 200 + 160 - 150. Without a record, a stored
    // file or a SIZE field the image's own length is used.
    long long size = static_cast<long long>(bytes.size());
    if (record && stored) {
        const uint16_t field = step7::fieldNumber(list, "SIZE");
        if (field != CDBASEDatei::kNoField)
            size = step7::AtoL(list.fieldOf(*record, field)) + size - static_cast<long long>(stored->size());
    }
    // In a table without TS2 the stamp stands in here, and ownFields drops it again before the
    // write.
    std::vector<FieldValue> values = {
        {"SIZE", rightAligned(size, 11)},
        {"TS1", stamp},
        {"TS2", record && created != CDBASEDatei::kNoField ? list.fieldOf(*record, created) : stamp},
    };
    if (record) {
        // Only the fields that differ and that the table has are written; when none is left the
        // record is not touched.
        values = ownFields(list, step7::changedFields(list, *record, values));
        if (!values.empty() && list.setCurrent(*record) == 1)
            step7::writeFields(list, values);
        return;
    }
    // From here on the entry is new. The block number goes into both NUMBER and TYPE, while ID is
    // the entry's own number within the container.
    values.insert(values.begin(), {
        {"ID", rightAligned(id, 11)},
        {"SDBNAME", blanks(24)},
        {"NUMBER", rightAligned(number, 11)},
        {"TYPE", rightAligned(number, 11)},
    });
    values.push_back({"PRODUCER", "STEP 7  "});
    // ATTRIBUTE repeats byte 3 of the image, so a new entry needs an image of at least four bytes.
    values.push_back({"ATTRIBUTE", rightAligned(bytes[3], 11)});
    values.push_back({"VERSION", rightAligned(0, 11)});
    appendRecord(list, ownFields(list, values));
    // The caller passes the same counter on to the next block and then stores it as LASTID, so it
    // must move with each entry added.
    last = id;
}

// The station's system data blocks as the records give them: SDB 0 (none
// without a CPU) and SDB 1, each built on the one the station was read
// from.
struct StationSdbs
{
    std::vector<uint8_t> sdb0;
    std::vector<uint8_t> sdb1;
};
// SDB 0 has to be built first, because SDB 1 takes the CPU identification out of its header.
// Without a CPU both images stay empty.
StationSdbs stationSdbs(const CToolBoxReadAndSave& records)
{
    StationSdbs sdbs;
    sdbs.sdb0 = HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::File, records.m_sdb0);
    // The header of the file form is 74 bytes long and the next step reads its bytes 70 to 73; a
    // shorter image ends here without an SDB 1.
    if (sdbs.sdb0.size() < 74)
        return sdbs;
    const uint32_t cpuId = loadLe32(sdbs.sdb0.data() + 70);
    // A station with no rack code of its own is given the S7-300 rail.
    const uint32_t rack = records.m_ulRackCode != 0 ? records.m_ulRackCode : kRailS7300;
    sdbs.sdb1 = HWSDB1Define(records.m_sHWEADef, records.m_ulHWCode, rack, cpuId, records.m_sdb1);
    return sdbs;
}

// The entries are set in the order given. A link file that does not open is left alone, and the
// caller is not told.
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

// The file name keeps its case and only the folder is in capitals: Anlage in a directory without
// HRS gives ANLAGE\Anlage.S7P.
fs::path ProjectFileOf(const fs::path& path)
{
    std::string name = path.filename().string();
    if (name.find(".S7P") == std::string::npos && name.find(".s7p") == std::string::npos)
        name += ".S7P";
    return ProjectFolderOf(path) / name;
}

// This table is the mark of a project with programs. ErzLinks creates it near the end of a first
// save, so the answer changes during that save and has to be asked for before it starts.
bool HoldsPrograms(const fs::path& folder)
{
    return platform::entryExists(under(folder, "HRS\\S7RESOFF.DBF"));
}

// The directory above the project has to exist, since one level is made per call. A folder that is
// already there is no error, and error codes are not passed on.
fs::path ErzVerzeichnis(const fs::path& path)
{
    const fs::path folder = ProjectFolderOf(path);
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (!HoldsPrograms(folder)) {
        // Parents stand before their children in this list because create_directory does not make
        // missing levels; another order would leave the inner folders out.
        for (const char* sub : {"HRS", "OMBSTX", "OMBSTX\\OFFLINE", "OMBSTX\\OFFLINE\\00000001", "SDB"})
            fs::create_directory(under(folder, sub), ec);
    }
    return folder;
}

// The calls append to one buffer, so their order is the layout of the file. The caller only comes
// here when the project file does not exist yet.
bool WriteS7P(const fs::path& path, const fs::path& folder)
{
    const std::string fileName = path.filename().string();
    const std::string target = (folder / ProjectFileOf(path).filename()).string();
    static const uint8_t zeros[16] = {};
    ByteWriter out;
    step7::WriteLong(out, 0);
    // Four characters are cut off for the extension: Anlage.S7P is stored as Anlage. A name
    // shorter than that gives an empty text instead of a wrapped length.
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

// Takes DefaultOB1 apart by its header: the lengths and stamps go into a SUBBLK record, the parts
// behind the header into its memos, and a BAUSTEIN record then points to that SUBBLK record.
// SUBBLK comes first because its record number is needed for the pointer.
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
    // Each call takes the next part and moves the pointer on. A part of length 0 adds no memo and
    // gives block number 0.
    const auto memo = [&](uint16_t length) {
        const uint32_t block = length ? blk.MemoAddDataB(std::span<const uint8_t>(segment, length)) : 0;
        segment += length;
        return memoNumber(block);
    };
    const uint32_t counter = 1;
    const std::string typeText = zeroFilled(type, 5);
    const std::string nrText = zeroFilled(nr, 5);
    const std::string numberField = step7::blockNumberFieldName(blk);
    // These three calls must keep the order in which the parts lie in the block: code at byte 36,
    // interface at 38, additional info at 66. Swapped, the parts would be cut at the wrong places.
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
    // The number of the current record counts from 0, the reference from 1. It has to be read
    // while the record selected above is still the current one.
    const uint32_t subRecord = blk.GetAktDSNr() + 1;
    // The reference is the type and then the record number, little-endian unlike the MC7 header.
    // OB 1 in the first record gives 08 00 00 00 01 00 00 00.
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

// Finds the container linked to the program or makes one, builds both images and writes those that
// changed. The result says whether the records gave an SDB 0, not whether every table could be
// written.
bool CopyBstSDB(const fs::path& folder, const CToolBoxReadAndSave& records, uint32_t program,
    const CToolBoxReadAndSave* stored)
{
    std::error_code ec;
    fs::create_directory(under(folder, "SDB"), ec);
    CDBASEDatei header;
    if (openOrCreate(header, under(folder, "SDB\\S0112001.DBF"), step7::kSdbObjectTable) == TableOpen::Failed)
        return false;
    std::vector<StationProblem> unread;
    std::optional<uint32_t> id = project::linkedSdbContainer(folder, program, unread);
    const bool made = !id;
    if (made) {
        // Deleted records count as well, so the number of a deleted container is not given out
        // again. An empty table gives container 1, the number in ErzLinks' fixed links.
        uint32_t highest = 0;
        for (uint32_t r = 0; r < header.GetAnzDS(); ++r)
            highest = std::max(highest, valueOf(header.fieldOf(r, 0)));
        id = highest + 1;
    }
    const std::string k = project::hex8(*id);
    const fs::path container = under(folder, "SDB\\" + k);
    for (const fs::path& sub : {container, under(folder, "SDB\\" + k + "\\LIST"), under(folder, "SDB\\" + k + "\\LINK")})
        fs::create_directory(sub, ec);
    // The record ties the new container to the program: SOT and SOI name the container, TOT and
    // TOI the program. A container that was found is linked already.
    if (made) {
        CDBASEDatei link;
        if (openOrCreate(link, under(folder, "SDB\\" + k + "\\LINK\\" + k + ".DBF"), step7::kSdbLinkTable) != TableOpen::Failed)
            appendRecord(link,
                {
                    {"SOT", rightAligned(step7::kTypeSdbContainer, 11)},
                    {"SOI", rightAligned(*id, 11)},
                    {"TUT", rightAligned(0, 11)},
                    {"TUI", rightAligned(0, 11)},
                    {"TOT", rightAligned(step7::kTypeProgram, 11)},
                    {"TOI", rightAligned(program, 11)},
                    {"RID", rightAligned(29, 11)},
                });
        link.DBASEClose();
    }
    CDBASEDatei list;
    const TableOpen l = openOrCreate(list, under(folder, "SDB\\" + k + "\\LIST\\" + k + ".DBF"), step7::kSdbListTable);

    // SDB 0 and SDB 1 in the list entries of their numbers; a new entry
    // numbered above every entry the container had. A block the records
    // give as the station the project holds gives it did not change: its
    // file and record stay as they are, and a block the project lacks is
    // not added.
    const StationSdbs sdbs = stationSdbs(records);
    // Both sides are built by the same function, so what differs between them comes from the
    // records and not from how an image is built.
    const StationSdbs before = stored ? stationSdbs(*stored) : StationSdbs{};
    // A new container has no blocks yet, and without a stored station there is nothing to compare
    // with; in both cases both blocks go to writeSdbEntry.
    const bool all = made || !stored;
    uint32_t last = 0;
    std::optional<uint32_t> headerRecord;
    for (uint32_t r = 0; r < header.GetAnzDS(); ++r) {
        if (!header.isDeleted(r) && valueOf(header.fieldOf(r, 0)) == *id && !headerRecord) {
            headerRecord = r;
            last = valueOf(header.fieldOf(r, step7::fieldNumber(header, "LASTID")));
        }
    }
    if (!sdbs.sdb0.empty() && l != TableOpen::Failed) {
        // LASTID may lag behind the list. With a LASTID of 3 and an entry 5 the next new entry is
        // 6, so no existing file is taken for it. Deleted entries count too.
        for (uint32_t r = 0; r < list.GetAnzDS(); ++r)
            last = std::max(last, valueOf(list.fieldOf(r, 0)));
        // One stamp for both blocks, so that blocks changed in the same save carry the same time.
        const S7Stamp now = S7StampNow();
        if (all || before.sdb0 != sdbs.sdb0)
            writeSdbEntry(list, container, 0, sdbs.sdb0, last, now);
        if (all || before.sdb1 != sdbs.sdb1)
            writeSdbEntry(list, container, 1, sdbs.sdb1, last, now);
    }
    // LASTID has to stay the last value: for a container that exists only values.back() is
    // compared and written, which leaves its name and MLFB as they are.
    std::vector<FieldValue> values = {
        {"ID", rightAligned(*id, 11)},
        {"SDBHNAME", paddedText("Systemdaten", 24)},
        {"MLFB", blanks(20)},
        {"LASTID", rightAligned(last, 11)},
    };
    if (!headerRecord) {
        appendRecord(header, ownFields(header, values));
    } else if (const auto changed = step7::changedFields(header, *headerRecord, {values.back()}); !changed.empty()) {
        header.setCurrent(*headerRecord);
        step7::writeFields(header, ownFields(header, changed));
    }
    list.DBASEClose();
    header.DBASEClose();
    // A new container is linked from the program's block container, as the
    // project's own are.
    const fs::path programLinks = under(folder, "OMBSTX\\OFFLINE\\" + project::hex8(program) + "\\LINKS.LNK");
    // In a fresh project this link file is not there yet; ErzLinks creates the link to container 1
    // afterwards.
    if (made && platform::entryExists(programLinks))
        writeLinks(programLinks, {{DataElem{{step7::kTypeProgram, program, step7::kTypeSdbContainer, 0, 28, 2}}, *id}});
    return !sdbs.sdb0.empty();
}

void ErzLinks(const fs::path& folder)
{
    writeLinks(under(folder, "LINK.LNK"), {{LinkS7Anf, 1}, {LinkS7Pgm, 1}, {LinkS7Sdb, 1}});
    writeLinks(under(folder, "HRS\\LINKHRS.LNK"), {{LinkRoot, 1}, {withWords56(LinkS7Pgm, 102, 4), 1}, {LinkS7None, 0}});
    writeLinks(under(folder, "OMBSTX\\OFFLINE\\00000001\\LINKS.LNK"),
        {{LinkSdb, 1}, {withWords56(LinkS7Anf, 31, 1), 1}});

    {
        CDBASEDatei resOff;
        // The record is written only into a table that was just created; one that was already
        // there keeps its contents.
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
    // A new table gets its first record, while an existing one has record 0 overwritten, so no
    // second entry for the container appears.
    const bool current = how == TableOpen::Created ? cnt.DBASEAddData() == 1 : how == TableOpen::Opened && cnt.setCurrent(0) == 1;
    if (current) {
        // The one OB counted here is the empty OB 1 that CopyBstS7 stores; the other block kinds
        // start at 0.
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

// Each program number appears once, in the order of its first link. A link file that does not open
// gives an empty list, and HWWriteS7P then refuses to save into an existing project.
std::vector<uint32_t> ProjectPrograms(const fs::path& folder)
{
    std::vector<uint32_t> programs;
    step7::CLinkDatei links;
    if (!step7::openProgramLinks(folder, links))
        return programs;
    for (const std::vector<DataElem>& page : links.allPages()) {
        for (const DataElem& e : page) {
            if (e.Data[2] == step7::kTypeProgram && std::find(programs.begin(), programs.end(), e.Data[3]) == programs.end())
                programs.push_back(e.Data[3]);
        }
    }
    return programs;
}

// `stored` is the station as the project holds it. With null both system data blocks are handed on
// for writing instead of only the changed ones. Both refusals come before the first folder is
// made, so a refused save leaves nothing behind.
platform::WriteResult HWWriteS7P(const fs::path& path, const CToolBoxReadAndSave& records,
    const CToolBoxReadAndSave* stored)
{
    const fs::path folder = ProjectFolderOf(path);
    // Kept in a variable because the steps below create the very table it depends on.
    const bool fresh = !HoldsPrograms(folder);
    // The system data go to the station's own program, never to one the
    // project does not hold.
    if (const std::vector<uint32_t> programs = ProjectPrograms(folder);
        !fresh && std::find(programs.begin(), programs.end(), records.m_ulProgram) == programs.end())
        return {false, StationProblem{load_text::kProgramNotFound, {platform::toStoredPath(ProjectFileOf(path))}}.text()};
    // Removing the module that holds the program would leave the program without its holder. The
    // message counts slots from 1, the index from 0.
    if (const std::optional<size_t> holder = RemovedProgramHolder(records); holder && !fresh)
        return {false, StationProblem{load_text::kProgramHolderRemoved, {std::to_string(*holder + 1)}}.text()};
    ErzVerzeichnis(path);
    // Every file goes beside its old version and all are put in place
    // together: a save that is killed leaves the project as it was.
    step7::SaveTransaction save(folder);
    // An existing project file is never rewritten; its contents do not depend on the station.
    if (!platform::entryExists(platform::resolveComponent(folder, ProjectFileOf(path).filename().string())))
        WriteS7P(path, folder);
    if (fresh)
        CopyBstS7(folder);
    // In a fresh project the program is number 1 whatever the records say, since the folders and
    // links of ErzVerzeichnis and ErzLinks are made for that number.
    CopyBstSDB(folder, records, fresh ? 1 : records.m_ulProgram, fresh ? nullptr : stored);
    if (fresh)
        ErzLinks(folder);
    else {
        project::RemoveModuleRecords(folder, records);
        project::WriteModuleTexts(folder, records);
    }
    // A part that could not be written leaves the project as it was.
    return save.commit();
}

// For callers that have only these three parts. What else the records hold keeps its start value,
// and no stored station is passed.
platform::WriteResult HWWriteS7P(const fs::path& path, const TessikCPU& cpu,
    std::span<const uint32_t, StationSlots> codes, const HWEADefTable& definitions)
{
    CToolBoxReadAndSave records;
    records.m_sTessikCPU = cpu;
    std::ranges::copy(codes, records.m_ulHWCode.begin());
    records.m_sHWEADef = definitions;
    return HWWriteS7P(path, records);
}

// A slot counts when it had a table object and its code is now another one or 0, so an exchanged
// module is listed like a removed one. Slots filled for the first time have no object and are left
// out. Indices count from 0.
std::vector<size_t> RemovedModules(const CToolBoxReadAndSave& records)
{
    std::vector<size_t> slots;
    for (size_t i = 0; i < StationSlots; ++i) {
        if (records.m_objects[i].object != 0 && records.m_ulHWCode[i] != records.m_objects[i].code)
            slots.push_back(i);
    }
    return slots;
}

std::optional<size_t> RemovedProgramHolder(const CToolBoxReadAndSave& records)
{
    for (size_t i : RemovedModules(records)) {
        if (records.m_objects[i].holdsProgram)
            return i;
    }
    return std::nullopt;
}

// Lists modules, by index from 0, that are new against `before` and have no matching table object.
// A slot set back to the code its object holds is not listed. When the station has no objects at
// all the list is empty.
std::vector<size_t> ModulesOutsideTables(const CToolBoxReadAndSave& before, const CToolBoxReadAndSave& records)
{
    std::vector<size_t> slots;
    const bool held = records.m_rackObject.object != 0
        || std::any_of(records.m_objects.begin(), records.m_objects.end(),
            [](const TableObject& o) { return o.object != 0; });
    for (size_t i = 0; held && i < StationSlots; ++i) {
        const uint32_t code = records.m_ulHWCode[i];
        const TableObject& o = records.m_objects[i];
        if (code != 0 && code != before.m_ulHWCode[i] && !(o.object != 0 && o.code == code))
            slots.push_back(i);
    }
    return slots;
}

std::vector<LostText> SaveLosesTexts(const CToolBoxReadAndSave& records)
{
    std::vector<LostText> lost;
    for (size_t i = 0; i < StationSlots; ++i) {
        const uint32_t code = records.m_ulHWCode[i];
        if (code == 0)
            continue;
        const TableObject& o = records.m_objects[i];
        // The project's tables have a record for this very module, so its texts can be stored up
        // to the widths of that record's fields.
        const bool kept = o.object != 0 && o.code == code;
        const std::string_view designation = project::fieldText(records.m_sTessikBez[i]);
        const std::string_view comment = project::fieldText(records.m_sTessikKom[i]);
        // With a record a designation is lost only when it is too long: 24 characters fit a width
        // of 24, 25 do not. Without one it is lost unless it is the catalogue's name, which the
        // code alone brings back.
        const bool designationLost = kept ? designation.size() > o.nameWidth
                                          : !designation.empty() && designation != HWKatGetName(code);
        if (designationLost)
            lost.push_back({i + 1, false, std::string(designation)});
        // A comment has no catalogue text to fall back on, so without a record any comment is
        // lost. The entry carries the full text and the slot counted from 1.
        if (!comment.empty() && (!kept || comment.size() > o.commentWidth))
            lost.push_back({i + 1, true, std::string(comment)});
    }
    return lost;
}

} // namespace tarlon::tessik
