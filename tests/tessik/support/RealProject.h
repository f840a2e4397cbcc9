#pragma once

// STEP 7 projects as STEP 7 itself leaves them, written byte for byte by
// the tests (not by the project store): dBASE tables with their memo
// files, link files and system data blocks in their real forms. The
// layouts are those of real projects: the module tables of "HOMSAVE7" with
// the fields their readers take by name, the relation and attribute tables,
// the resource table with each program's page in "HRS\LINKHRS.LNK", and the
// system-data containers linked to their program.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tarlon::tessik::real {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v)
{
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

inline void writeBytes(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Field
{
    std::string name;
    char type; // C, N or M
    uint8_t length;
};

// A dBASE table: the header, the field descriptors, the records (a memo
// field's cell holds the memo's bytes, stored in the ".DBT" beside it) and
// the end byte.
inline void writeTable(const fs::path& path, const std::vector<Field>& fields, const std::vector<std::vector<std::string>>& rows)
{
    bool memo = false;
    size_t recordLength = 1;
    for (const Field& f : fields) {
        memo = memo || f.type == 'M';
        recordLength += f.length;
    }
    Bytes dbt(512, 0);
    put16(dbt, 20, 512);
    Bytes dbf(32, 0);
    dbf[0] = memo ? 0x8B : 0x03;
    dbf[1] = 103, dbf[2] = 5, dbf[3] = 17;
    put32(dbf, 4, uint32_t(rows.size()));
    put16(dbf, 8, uint32_t(32 + 32 * fields.size() + 1));
    put16(dbf, 10, uint32_t(recordLength));
    for (const Field& f : fields) {
        Bytes d(32, 0);
        std::copy(f.name.begin(), f.name.end(), d.begin());
        d[11] = uint8_t(f.type);
        d[16] = f.length;
        dbf.insert(dbf.end(), d.begin(), d.end());
    }
    dbf.push_back(0x0D);
    for (const auto& row : rows) {
        dbf.push_back(' ');
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string cell = i < row.size() ? row[i] : std::string();
            if (fields[i].type == 'M' && !cell.empty()) {
                const uint32_t block = uint32_t(dbt.size() / 512);
                Bytes head = {0xFF, 0xFF, 0x08, 0x00, 0, 0, 0, 0};
                put32(head, 4, uint32_t(cell.size() + 8));
                dbt.insert(dbt.end(), head.begin(), head.end());
                dbt.insert(dbt.end(), cell.begin(), cell.end());
                dbt.resize((dbt.size() + 511) / 512 * 512, 0);
                cell = std::to_string(block);
            }
            const size_t width = fields[i].length;
            cell.resize(std::min(cell.size(), width));
            const std::string pad(width - cell.size(), ' ');
            cell = fields[i].type == 'C' ? cell + pad : pad + cell;
            dbf.insert(dbf.end(), cell.begin(), cell.end());
        }
    }
    dbf.push_back(0x1A);
    writeBytes(path, dbf);
    if (memo) {
        put32(dbt, 0, uint32_t(dbt.size() / 512));
        writeBytes(fs::path(path).replace_extension(".DBT"), dbt);
    }
}

using LinkEntry = std::array<uint32_t, 6>;

// A link file: its header, then one chained page of 512 bytes per list.
inline void writeLinks(const fs::path& path, const std::vector<std::vector<LinkEntry>>& pages)
{
    Bytes b(512 + 512 * pages.size(), 0);
    put32(b, 0, 0x4C494E4B);
    put32(b, 4, 1);
    put32(b, 8, 512);
    put32(b, 16, uint32_t(512 * pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
        const size_t at = 512 + 512 * p;
        put32(b, at, uint32_t(at));
        put32(b, at + 8, uint32_t(pages[p].size()));
        put32(b, at + 12, p + 1 < pages.size() ? uint32_t(at + 512) : 0);
        for (size_t e = 0; e < pages[p].size(); ++e) {
            for (size_t w = 0; w < 6; ++w)
                put32(b, at + 16 + 24 * e + 4 * w, pages[p][e][w]);
        }
    }
    writeBytes(path, b);
}

inline std::string text(uint32_t value)
{
    return std::to_string(value);
}

// The 74-byte header of a ".PG" file (and the 4 zero bytes behind it) as
// STEP 7 writes it: a first byte of its own, the block number 16-bit low
// byte first at bytes 4-5, two flag bytes, time stamps, bytes 68-69 set.
inline Bytes pgHeader(uint8_t first, uint16_t number, uint32_t codeLength, uint32_t cpuId)
{
    Bytes h(78, 0);
    h[0] = first;
    h[2] = 0x0B;
    put16(h, 4, number);
    h[6] = 0x02, h[7] = 0x03;
    put16(h, 12, codeLength);
    const uint8_t stamps[12] = {0x02, 0x5A, 0x3B, 0x1C, 0x0A, 0x1F, 0x02, 0x49, 0x8E, 0x40, 0x0A, 0x1B};
    std::copy(stamps, stamps + 12, h.begin() + 26);
    put32(h, 38, 0x80000000);
    const std::string author = "STEP 7                  ";
    std::copy(author.begin(), author.end(), h.begin() + 42);
    h[68] = 0x38, h[69] = 0x01;
    put32(h, 70, cpuId);
    return h;
}

// A rack entry: kind, slot and HW code; `lowHalf` keeps only the code's low
// 16 bits in bytes 10-11, as some stations have it.
inline Bytes rackEntry(uint16_t kind, uint8_t slot, uint32_t code, uint16_t second = 0, bool lowHalf = false)
{
    Bytes e(12, 0);
    e[0] = 12;
    put16(e, 1, kind);
    put16(e, 3, second);
    e[6] = slot;
    put32(e, 8, lowHalf ? (code & 0xFFFF) << 16 : code);
    return e;
}
// The three entries of a CPU.
inline Bytes cpuEntries(uint8_t slot, uint32_t code, bool lowHalf = false)
{
    Bytes e = rackEntry(0x4D, slot, code, 0, lowHalf);
    const Bytes part = rackEntry(0x4945, slot, code, 0, lowHalf);
    Bytes third(12, 0);
    third[0] = 12;
    put16(third, 3, 0x4E0C);
    e.insert(e.end(), part.begin(), part.end());
    e.insert(e.end(), third.begin(), third.end());
    return e;
}

// The station entry that begins the rack part of a real SDB 0.
inline Bytes stationEntry(uint32_t stationCode)
{
    Bytes e = {0x0C, 0x45, 0x41, 0x53, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
        0x00, 0x00, 0x00, 0x0E, 0x01, 0x00, 0x08, 0x00, 0x5C, 0xB2, 0x01, 0x00, 0x42, 0x00};
    put32(e, 8, stationCode);
    return e;
}

// SDB 0 of a real station: its CPU parameter blocks, the count word, the
// station entry, the rack entries and the bytes that end the rack part
// (`tail`, no 12-byte entry).
inline Bytes sdb0(const Bytes& blocks, uint32_t stationCode, const Bytes& entries, uint32_t cpuId, uint8_t first = 0x12,
    const Bytes& tail = {})
{
    Bytes image = pgHeader(first, 0, uint32_t(blocks.size()), cpuId);
    image.insert(image.end(), blocks.begin(), blocks.end());
    const size_t n = entries.size() / 12;
    image.push_back(0);
    image.push_back(uint8_t(n)); // entries minus one, the station entry counted
    const Bytes station = stationEntry(stationCode);
    image.insert(image.end(), station.begin(), station.end());
    image.insert(image.end(), entries.begin(), entries.end());
    image.insert(image.end(), tail.begin(), tail.end());
    put32(image, 8, uint32_t(image.size()));
    put32(image, 20, uint32_t(2 + station.size() + entries.size() + tail.size() + 4));
    return image;
}

// SDB 0 of a real S7-400 station that holds no rack part: its parameter
// blocks end the file.
inline Bytes sdb0WithoutRack(const Bytes& blocks, uint32_t cpuId)
{
    Bytes image = pgHeader(0x12, 0, uint32_t(blocks.size()), cpuId);
    image.insert(image.end(), blocks.begin(), blocks.end());
    put32(image, 8, uint32_t(image.size()));
    return image;
}

// An I/O entry of SDB 1: first byte address, marker 28 20, slot, number of
// bytes, flags (bit 7 outputs), kind code.
inline Bytes ioEntry(uint16_t start, uint8_t slot, uint16_t length, bool output, uint16_t kind)
{
    Bytes e = {uint8_t(start >> 8), uint8_t(start), 0x28, 0x20, uint8_t(slot | 0x20), uint8_t(length >> 8),
        uint8_t(length), uint8_t(output ? 0x81 : 0x01), 0, 0};
    put16(e, 8, kind);
    return e;
}

// SDB 1 of a real station: the preamble at byte 78 (26 bytes in an S7-300,
// longer in some S7-400, bytes 26 on 0x5A here), the I/O entries behind it,
// then the count word and the rack entries.
inline Bytes sdb1(const Bytes& ioEntries, const Bytes& rackEntries, uint32_t cpuId, size_t preambleLength = 26)
{
    Bytes preamble(preambleLength, 0x5A);
    std::fill_n(preamble.begin(), 26, 0);
    preamble[0] = uint8_t(preambleLength), preamble[1] = 0x01, preamble[5] = uint8_t(ioEntries.size() / 10);
    Bytes image = pgHeader(0x10, 1, uint32_t(preambleLength + ioEntries.size()), cpuId);
    image.insert(image.end(), preamble.begin(), preamble.end());
    image.insert(image.end(), ioEntries.begin(), ioEntries.end());
    image.push_back(0);
    image.push_back(uint8_t(rackEntries.size() / 12 - 1));
    image.insert(image.end(), rackEntries.begin(), rackEntries.end());
    put32(image, 8, uint32_t(image.size()));
    put32(image, 20, uint32_t(2 + rackEntries.size() + 4));
    return image;
}

// An address record (HATTRME1 attribute 110983): 32-bit words low byte
// first, word 0 the first byte, word 2 the number of bytes, word 7 the last.
inline std::string addressRecord(uint32_t first, uint32_t length)
{
    Bytes r(40, 0);
    put32(r, 0, first);
    put32(r, 8, length);
    put32(r, 28, first + length - 1);
    return std::string(r.begin(), r.end());
}

// A project folder assembled table by table and written at once.
class Project
{
public:
    static constexpr uint32_t AddressAttribute = 110983;
    static constexpr uint32_t CommentAttribute = 4102;

    explicit Project(fs::path folder)
        : m_folder(std::move(folder))
    {
    }

    // A station of the station folder ("S7HSTATX").
    void station(uint32_t id, uint32_t type, const std::string& name) { object("s7hstatx", id, type, name, 0, 0, 0); }
    // An object (rack or module) of a hardware folder, with its unit (the
    // station of a rack, the rack of a module) and slot; a module of a DP
    // slave names the slave.
    void object(const std::string& folder, uint32_t id, uint32_t code, const std::string& name, uint32_t unitId,
        uint32_t unitType, int slot, int subSlot = 0, uint32_t subStation = 0, uint32_t dpSlave = 0)
    {
        std::vector<std::string> row(17, "0");
        row[0] = text(id), row[1] = text(code), row[2] = text(unitId), row[3] = text(unitType), row[4] = name;
        row[13] = std::to_string(slot), row[14] = std::to_string(subSlot);
        row[15] = text(subStation), row[16] = text(dpSlave);
        m_objects[folder].push_back(std::move(row));
    }
    void comment(const std::string& folder, uint32_t id, const std::string& comment)
    {
        m_attributes[folder].push_back({text(id), text(CommentAttribute), "0", "0", comment});
    }
    void memo(const std::string& folder, uint32_t id, uint32_t attribute, const std::string& bytes)
    {
        m_memos[folder].push_back({text(id), text(attribute), "0", bytes});
    }
    // A relation of an object (its number and code) to another, kept in
    // the folder of the first.
    void relation(const std::string& folder, uint32_t source, uint32_t sourceCode, uint32_t kind, uint32_t target,
        uint32_t targetCode)
    {
        m_relations[folder].push_back({text(source), text(sourceCode), text(kind), text(target), text(targetCode)});
    }
    // The CPU holds the program of a resource (relation 16).
    void holdsProgram(const std::string& folder, uint32_t cpu, uint32_t cpuCode, uint32_t resource)
    {
        relation(folder, cpu, cpuCode, 16, resource, 0x144101);
    }
    // An S7 program: its resource record and its page of LINKHRS.LNK,
    // which names its block container.
    void program(uint32_t resource, const std::string& name, uint32_t container)
    {
        const uint32_t page = uint32_t(512 + 512 * m_programPages.size());
        m_resources.push_back({text(resource), name, text(page)});
        m_programPages.push_back({{0, 0, 0x116001, container, 31, 1}, {0, 0, 0x113001, container, 5, 1}});
    }
    // The system-data container of a program with its blocks (number and
    // file bytes; an entry without bytes has a list record but no file).
    // `stamped`: the list has the version and the time stamps of each
    // block's image (TS1 its bytes 26 to 31, TS2 32 to 37), as STEP 7's.
    void systemData(uint32_t id, uint32_t program, const std::vector<std::pair<uint32_t, Bytes>>& blocks,
        bool stamped = false)
    {
        char k[9];
        std::snprintf(k, sizeof k, "%08X", unsigned(id));
        m_containers.push_back({text(id), "Systemdaten", m_orderNumber, text(uint32_t(blocks.size()))});
        const fs::path sdb = m_folder / "SDB" / k;
        writeTable(sdb / "LINK" / (std::string(k) + ".DBF"),
            {{"SOT", 'N', 11}, {"SOI", 'N', 11}, {"TUT", 'N', 11}, {"TUI", 'N', 11}, {"TOT", 'N', 11}, {"TOI", 'N', 11},
                {"RID", 'N', 11}},
            {{text(0x11610B), text(id), "0", "0", text(0x116001), text(program), "29"}});
        std::vector<std::vector<std::string>> list;
        uint32_t entry = 0;
        for (const auto& [number, bytes] : blocks) {
            ++entry;
            list.push_back({text(entry), "", text(number), text(number), text(uint32_t(bytes.size())), "STEP 7", "0"});
            if (stamped && bytes.size() >= 38) {
                list.back().push_back("0");
                list.back().emplace_back(bytes.begin() + 26, bytes.begin() + 32);
                list.back().emplace_back(bytes.begin() + 32, bytes.begin() + 38);
            }
            char name[16];
            std::snprintf(name, sizeof name, "%08X.PG", unsigned(entry));
            if (!bytes.empty())
                writeBytes(sdb / name, bytes);
        }
        std::vector<Field> listFields = {{"ID", 'N', 11}, {"SDBNAME", 'C', 24}, {"NUMBER", 'N', 11}, {"TYPE", 'N', 11},
            {"SIZE", 'N', 11}, {"PRODUCER", 'C', 8}, {"ATTRIBUTE", 'N', 11}};
        if (stamped)
            listFields.insert(listFields.end(), {{"VERSION", 'N', 11}, {"TS1", 'C', 6}, {"TS2", 'C', 6}});
        writeTable(sdb / "LIST" / (std::string(k) + ".DBF"), listFields, list);
    }

    // The CPU's order number the next system-data containers keep ("MLFB").
    void containerOrderNumber(const std::string& number) { m_orderNumber = number; }

    // The hardware tables alone (into a project that has the rest).
    void writeHardware() const
    {
        const fs::path hw = m_folder / "hOmSave7";
        const std::vector<Field> objectFields = {{"ID", 'N', 11}, {"OBJTYP", 'N', 11}, {"UNITID", 'N', 11},
            {"UNITTYP", 'N', 11}, {"NAME", 'C', 24}, {"RELID", 'N', 11}, {"OBJVERS", 'N', 11}, {"INSTANCE", 'N', 11},
            {"STATUS", 'N', 11}, {"CREATED", 'N', 11}, {"CHANGED", 'N', 11}, {"OWNER", 'N', 11}, {"RACKN", 'N', 11},
            {"MODULN", 'N', 11}, {"SUBMODN", 'N', 11}, {"SUBSTATN", 'N', 11}, {"DPSUBSN", 'N', 11}};
        for (const auto& [folder, rows] : m_objects)
            writeTable(hw / folder / "HOBJECT1.DBF", objectFields, rows);
        for (const auto& [folder, rows] : m_attributes)
            writeTable(hw / folder / "HATTRIB1.DBF",
                {{"IDM", 'N', 11}, {"ATTID", 'N', 11}, {"SEQ", 'N', 11}, {"LANG", 'N', 11}, {"TEXT", 'C', 24}}, rows);
        for (const auto& [folder, rows] : m_memos)
            writeTable(hw / folder / "HATTRME1.DBF", {{"IDM", 'N', 11}, {"ATTID", 'N', 11}, {"SEQ", 'N', 11}, {"MEMO", 'M', 10}},
                rows);
        for (const auto& [folder, rows] : m_relations)
            writeTable(hw / folder / "HRELATI1.DBF",
                {{"SOBJID", 'N', 11}, {"SOBJTYP", 'N', 11}, {"RELID", 'N', 11}, {"TOBJID", 'N', 11}, {"TOBJTYP", 'N', 11}},
                rows);
    }

    void write() const
    {
        writeHardware();
        if (!m_resources.empty()) {
            writeTable(m_folder / "hrs" / "S7RESOFF.DBF", {{"ID", 'N', 11}, {"NAME", 'C', 24}, {"RSRVD4_L", 'N', 11}},
                m_resources);
            writeLinks(m_folder / "hrs" / "linkhrs.lnk", m_programPages);
        }
        if (!m_containers.empty())
            writeTable(m_folder / "SDB" / "S0112001.DBF",
                {{"ID", 'N', 11}, {"SDBHNAME", 'C', 24}, {"MLFB", 'C', 20}, {"LASTID", 'N', 11}}, m_containers);
        writeBytes(m_folder / "Anlage.s7p", Bytes(99, 0));
    }

    const fs::path& folder() const { return m_folder; }
    fs::path file() const { return m_folder / "Anlage.s7p"; }

private:
    fs::path m_folder;
    std::map<std::string, std::vector<std::vector<std::string>>> m_objects;
    std::map<std::string, std::vector<std::vector<std::string>>> m_attributes;
    std::map<std::string, std::vector<std::vector<std::string>>> m_memos;
    std::map<std::string, std::vector<std::vector<std::string>>> m_relations;
    std::vector<std::vector<std::string>> m_resources;
    std::vector<std::vector<LinkEntry>> m_programPages;
    std::vector<std::vector<std::string>> m_containers;
    std::string m_orderNumber;
};

} // namespace tarlon::tessik::real
