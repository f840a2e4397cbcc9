#pragma once

// A STEP 7 project laid out as STEP 7 itself writes one, built by hand: two
// S7 programs on two stations, each with its own block container, system
// data container and symbol table, and the project's tables and link files
// with the field names, link directions and page heads of real projects:
//
// - "SUBBLK.DBF" names the block number "BLKNUMBER"; the records carry
//   their own language, attributes, password, version and checksum;
// - "YDBs\YLNKLIST.DBF" links each program's symbol-table object (SOT
//   0x113001, SOI the table's id in "SYMLISTS.DBF") to an object of type
//   0x144101 (TOT) whose id (TOI) is not the table's: for the first program
//   it is the id of the second program's table. The program's page of
//   "HRS\LINKHRS.LNK" names that 0x113001 object; the second program's
//   table lies in the folder "S7-PROGR.002". The three tables of "YDBs"
//   are written byte by byte as dBASE lays them out, not by the store;
// - the SDB containers are listed the other way round from the programs:
//   container 1 belongs to program 2 and container 2 to program 1;
// - every later page of a link file begins with its own offset, and the
//   second station and the second program stand on such pages;
// - the symbols keep data types that the operand does not give (REAL, an
//   instance DB of FB 1).
//
// Further programs (a project of many, as large plants have) follow the
// second one's pattern, each on a station of its own.
//
// The forms of our own writers can be built instead: `Earlier` links the
// table (SOT 0x144101, SOI) to the container (TOT 0x113001, TOI), `Older`
// the container (SOI) to the table (TOT 0x144101, TOI) and names the block
// number "BLKNUMMER"; both name the container's id as the 0x113001 object
// of the program's page.

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/PgFile.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SymbolTable.h"

#include "DbaseTestSupport.h"
#include "IndependentReader.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarlon::test {

// A table of numbered character fields "F0", "F1" ... (the hardware tables
// of a station are read by field number).
inline void genericTable(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& records,
    unsigned fields = 5, uint16_t width = 24)
{
    step7::CDBASEDatei t;
    for (unsigned f = 0; f < fields; ++f)
        t.DBASEDefineFeld(f, "F" + std::to_string(f), 'C', width);
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(t.DBASEInit(path, 0), 1);
    for (const auto& r : records) {
        t.DBASEAddData();
        for (unsigned f = 0; f < r.size(); ++f)
            t.DBASESetData(r[f], f);
    }
    t.DBASEClose();
}

// Two programs hold the same blocks: types, numbers, images, second names.
inline void expectSamePrograms(const step7::ProjectProgram& a, const step7::ProjectProgram& b)
{
    ASSERT_EQ(a.lists.size(), b.lists.size());
    for (size_t i = 0; i < a.lists.size(); ++i) {
        SCOPED_TRACE(int(a.lists[i].type));
        ASSERT_EQ(a.lists[i].type, b.lists[i].type);
        ASSERT_EQ(a.lists[i].blocks.size(), b.lists[i].blocks.size());
        for (size_t k = 0; k < a.lists[i].blocks.size(); ++k) {
            const step7::ProjectBlock& x = a.lists[i].blocks[k];
            const step7::ProjectBlock& y = b.lists[i].blocks[k];
            EXPECT_EQ(x.number, y.number);
            EXPECT_EQ(x.image, y.image) << "block " << x.number;
            EXPECT_EQ(x.secondName, y.secondName);
        }
    }
}

struct RealBlock
{
    unsigned subType; // "SUBBLKTYP"
    uint16_t number;
    std::vector<uint8_t> image; // the MC7 image the record describes
};

struct RealSymbol
{
    std::string operand; // German form, as the program writes it
    std::string symbol;
    std::string dataType; // as stored
};

struct RealProgram
{
    uint32_t container;
    std::string name;
    uint32_t stationType;
    std::string station;
    std::string cpu;
    std::vector<RealBlock> blocks;
    uint32_t sdbContainer;
    std::vector<uint16_t> sdbs;
    uint32_t symbolTable;
    std::string symbolFolder;
    std::vector<RealSymbol> symbols;
};

enum class RealLinks
{
    Step7,
    Earlier,
    Older,
};

inline const char* linksName(RealLinks links)
{
    return links == RealLinks::Step7 ? "STEP 7" : links == RealLinks::Earlier ? "earlier writers" : "older writers";
}

class RealProject
{
public:
    explicit RealProject(RealLinks links = RealLinks::Step7, unsigned count = 2)
        : m_links(links)
    {
        programs = {
            { 1, "Prog A", step7::kTypeStation300, "SIMATIC 300(1)", "CPU 315-2 DP",
                { { 8, 1, mc7Image(0x08, 1, 40, 28, 6, 1, 0, 20) }, { 12, 1, mc7Image(0x0C, 1, 600, 10, 0, 2) },
                    { 12, 2, mc7Image(0x0C, 2, 30, 8, 4, 3) }, { 14, 1, mc7Image(0x0E, 1, 50, 20, 0, 4) },
                    { 10, 1, mc7Image(0x0A, 1, 12, 10, 0, 5) }, { 10, 2, mc7Image(0x0A, 2, 16, 8, 0, 6) },
                    { 17, 1, mc7Image(0x11, 1, 9, 0, 0, 7) } },
                2, { 0, 1 }, 8, "8",
                { { "E1.5", "Start", "" }, { "MD10", "Level", "REAL" }, { "DB1", "MotorData", "FB      1" } } },
            { 2, "Prog B", step7::kTypeStation400, "SIMATIC 400(1)", "CPU 416-2",
                { { 8, 1, mc7Image(0x08, 1, 22, 28, 0, 11) }, { 12, 1, mc7Image(0x0C, 1, 14, 6, 0, 12) },
                    { 10, 5, mc7Image(0x0A, 5, 20, 4, 0, 13) } },
                1, { 0, 2 }, 7, "S7-PROGR.002", { { "A4.0", "Motor", "" }, { "MD20", "Temp", "REAL" } } },
        };
        for (uint32_t n = 3; n <= count; ++n) {
            const std::string k = std::to_string(n);
            const uint8_t seed = uint8_t(16 * n);
            programs.push_back({ n, "Prog " + k, n % 2 ? step7::kTypeStation300 : step7::kTypeStation400,
                "SIMATIC Station(" + k + ")", "CPU " + k,
                { { 8, 1, mc7Image(0x08, 1, 22, 28, 0, seed) }, { 12, uint16_t(n), mc7Image(0x0C, uint16_t(n), 14, 6, 0, uint8_t(seed + 1)) } },
                n, { 0 }, 20 + n, std::to_string(20 + n), { { "A" + k + ".0", "Motor" + k, "" } } });
        }
        build();
    }

    TempDir dir;
    std::filesystem::path root = dir / "REAL";
    std::filesystem::path file = root / "Real.S7P";
    std::vector<RealProgram> programs;

    std::filesystem::path container(uint32_t id) const
    {
        return root / "ombstx" / "offline" / hex8(id);
    }
    std::filesystem::path sdbFolder(uint32_t id) const { return root / "SDB" / hex8(id); }
    // A record of a SUBBLK table by sub-block type and number.
    uint32_t subblkRecord(uint32_t container, unsigned subType, uint16_t number) const
    {
        return m_records.at({ container, subType * 100000u + number });
    }
    const char* blockNumberName() const { return m_links == RealLinks::Older ? "BLKNUMMER" : "BLKNUMBER"; }

    static std::string hex8(uint32_t id)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%08X", id);
        return name;
    }
    // Every table of the project, for the independent reader.
    std::vector<std::filesystem::path> tables() const
    {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".DBF" || ext == ".dbf"))
                out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    using Fields = std::vector<step7::FieldValue>;

    static void table(const std::filesystem::path& path, const step7::TableDef& def, const std::vector<Fields>& records)
    {
        std::filesystem::create_directories(path.parent_path());
        step7::CDBASEDatei t;
        ASSERT_EQ(step7::createTable(t, path, def), 1) << path;
        for (const Fields& r : records) {
            ASSERT_EQ(t.DBASEAddData(), 1);
            // Fields the record does not name are blank.
            Fields all;
            for (const step7::FieldDef& f : def.fields)
                all.push_back({ f.name, step7::blanks(f.length) });
            ASSERT_TRUE(step7::writeFields(t, all));
            ASSERT_TRUE(step7::writeFields(t, r)) << path << " " << t.lastMessage().text();
        }
        ASSERT_EQ(t.DBASEClose(), 1);
    }

    // A table written from its bytes (the fields of the store's table).
    static void rawTable(const std::filesystem::path& path, const step7::TableDef& def, const std::vector<Fields>& records)
    {
        std::vector<RawField> fields;
        for (const step7::FieldDef& f : def.fields)
            fields.push_back({ f.name, f.type, uint8_t(f.length) });
        std::vector<RawRecord> raw;
        for (const Fields& r : records) {
            raw.emplace_back();
            for (const step7::FieldValue& v : r)
                raw.back()[v.name] = v.value;
        }
        std::filesystem::create_directories(path.parent_path());
        writeRawTable(path, fields, raw);
    }

    // A link file of the given pages, each chained to the next, every page
    // headed by its own offset.
    static void linkFile(const std::filesystem::path& path, const std::vector<std::vector<std::array<uint32_t, 6>>>& pages)
    {
        const uint32_t end = 512u * uint32_t(pages.size() + 1);
        std::vector<uint8_t> b(end, 0);
        storeLe32(&b[0], step7::CLinkDatei::kKennung);
        storeLe32(&b[4], 1);
        storeLe32(&b[8], 512);
        storeLe32(&b[16], end);
        for (size_t p = 0; p < pages.size(); ++p) {
            const uint32_t at = 512u * uint32_t(p + 1);
            storeLe32(&b[at], at);
            storeLe32(&b[at + 8], uint32_t(pages[p].size()));
            storeLe32(&b[at + 12], p + 1 < pages.size() ? at + 512 : 0);
            for (size_t e = 0; e < pages[p].size(); ++e) {
                for (size_t w = 0; w < 6; ++w)
                    storeLe32(&b[at + 16 + 24 * e + 4 * w], pages[p][e][w]);
            }
        }
        std::filesystem::create_directories(path.parent_path());
        writeBytes(path, b);
    }

    static std::string n11(long long v) { return step7::rightAligned(v, 11); }
    static std::string n10(long long v) { return step7::rightAligned(v, 10); }

    // The SUBBLK field list of real projects (or of our older writers).
    std::vector<step7::FieldDef> subblkFields() const
    {
        std::vector<step7::FieldDef> f(step7::kSubblkTable.fields.begin(), step7::kSubblkTable.fields.end());
        f[3].name = blockNumberName();
        return f;
    }

    void build()
    {
        namespace s7 = step7;
        std::filesystem::create_directories(root);
        // The project file: zero first word (the current table generation).
        std::vector<uint8_t> head(105, 0);
        head[4] = 4;
        writeBytes(file, head);

        std::vector<Fields> containers;
        std::vector<Fields> resources;
        std::vector<Fields> sdbObjects;
        std::vector<Fields> symlists;
        std::vector<Fields> ylnk;
        std::vector<std::array<uint32_t, 6>> stationPage1;
        std::vector<std::array<uint32_t, 6>> stationPage2;
        std::vector<std::vector<std::array<uint32_t, 6>>> hrsPages;
        std::vector<std::vector<std::string>> stationRelations;
        std::vector<std::vector<std::string>> stationObjects;
        std::map<std::string, std::vector<std::vector<std::string>>> rackRelations;
        std::map<std::string, std::vector<std::vector<std::string>>> rackObjects;
        for (size_t n = 0; n < programs.size(); ++n) {
            const RealProgram& p = programs[n];
            containers.push_back({ { "ID", n11(p.container) }, { "NAME", s7::paddedText("Bausteine", 24) } });
            // The program's page in LINKHRS.LNK: one page per program.
            resources.push_back({ { "ID", n11(p.container) }, { "NAME", s7::paddedText(p.name, 24) },
                { "RSRVD4_L", n11(512 * long(n + 1)) } });
            hrsPages.push_back({ { 0, 0, s7::kTypeProgram, p.container, 0x1E, 2 },
                { 0, 0, s7::kTypeOfflineContainer, m_links == RealLinks::Step7 ? p.symbolTable : p.container, 0x18, 2 } });
            // The stations: the first on the first page of LINK.LNK behind
            // other objects, the second on the next page.
            const uint32_t stationId = 7 + 2 * uint32_t(n);
            const uint32_t rackId = 21 + 10 * uint32_t(n);
            (n == 0 ? stationPage1 : stationPage2).push_back({ 0x112001, 6, p.stationType, stationId, 2, 2 });
            stationRelations.push_back({ n11(stationId), "x", n11(1315838), n11(rackId) });
            stationObjects.push_back({ n11(stationId), "", "", "", p.station });
            const char* rackFolder = p.stationType == s7::kTypeStation300 ? "s7hk31ax" : "s7hk41ax";
            rackRelations[rackFolder].push_back({ n11(rackId), n11(3), n11(16), n11(p.container) });
            rackObjects[rackFolder].push_back({ n11(rackId), n11(3), "", "", p.cpu });
            buildBlocks(p);
            buildSdbs(p);
            sdbObjects.push_back({ { "ID", s7::zeroFilled(p.sdbContainer, 11) }, { "SDBHNAME", s7::paddedText("Systemdaten", 24) },
                { "MLFB", s7::blanks(20) }, { "LASTID", s7::zeroFilled(long(p.sdbs.size()), 11) } });
            symlists.push_back({ { "_ID", n10(p.symbolTable) }, { "_PARID", n10(152) }, { "_CHANGED", n10(0) },
                { "_TIME", n10(0) }, { "_DBPATH", s7::paddedText(p.symbolFolder, 255) },
                { "_UNAME", s7::paddedText("Symbole", 80) }, { "_VERSION", n10(3) }, { "_CREATOR", s7::blanks(80) },
                { "_COMMENT", s7::blanks(255) }, { "_SAVED", s7::zeroBytes(1) }, { "_DELETED", s7::blanks(1) } });
            if (m_links == RealLinks::Step7) {
                ylnk.push_back({ { "SOT", n11(s7::kTypeOfflineContainer) }, { "SOI", n11(p.symbolTable) },
                    { "TUT", n11(0) }, { "TUI", n11(0) }, { "TOT", n11(s7::kTypeSymbolTable) },
                    { "TOI", n11(n == 0 ? programs[1].symbolTable : 100) }, { "RID", n11(25) } });
            } else if (m_links == RealLinks::Older) {
                ylnk.push_back({ { "SOT", n11(s7::kTypeOfflineContainer) }, { "SOI", n11(p.container) },
                    { "TUT", n11(0) }, { "TUI", n11(0) }, { "TOT", n11(s7::kTypeSymbolTable) },
                    { "TOI", n11(p.symbolTable) }, { "RID", n11(25) } });
            } else {
                ylnk.push_back({ { "SOT", n11(s7::kTypeSymbolTable) }, { "SOI", n11(p.symbolTable) },
                    { "TUT", n11(0) }, { "TUI", n11(0) }, { "TOT", n11(s7::kTypeOfflineContainer) },
                    { "TOI", n11(p.container) }, { "RID", n11(25) } });
            }
            buildSymbols(p);
        }
        // Other objects fill the first page of LINK.LNK.
        while (stationPage1.size() < s7::CLinkDatei::kEntriesPerPage)
            stationPage1.insert(stationPage1.begin(), { 0, 0, s7::kTypeProjectRoot, uint32_t(stationPage1.size() + 100), 0x4E, 2 });
        linkFile(root / "LINK.LNK", { stationPage1, stationPage2 });
        linkFile(root / "HRS" / "LINKHRS.LNK", hrsPages);
        for (const auto& [folder, relations] : rackRelations) {
            genericTable(root / "homsave7" / folder / "hrelati1.dbf", relations, 4, 11);
            genericTable(root / "homsave7" / folder / "hobject1.dbf", rackObjects[folder], 5, 24);
        }
        genericTable(root / "homsave7" / "s7hstatx" / "hrelati1.dbf", stationRelations, 4, 11);
        genericTable(root / "homsave7" / "s7hstatx" / "hobject1.dbf", stationObjects, 5, 24);
        table(root / "ombstx" / "offline" / "BSTCNTOF.DBF", s7::kBstCntOfTable, containers);
        table(root / "HRS" / "S7RESOFF.DBF", s7::kS7ResOffTable, resources);
        // The system data containers in the order of their ids.
        std::sort(sdbObjects.begin(), sdbObjects.end(),
            [](const Fields& a, const Fields& b) { return a[0].value < b[0].value; });
        table(root / "SDB" / "S0112001.DBF", s7::kSdbObjectTable, sdbObjects);
        rawTable(root / "YDBs" / "SYMLISTS.DBF", s7::kSymlistsTable, symlists);
        rawTable(root / "YDBs" / "YLNKLIST.DBF", s7::kYlnklistTable, ylnk);
    }

    void buildBlocks(const RealProgram& p)
    {
        namespace s7 = step7;
        const std::filesystem::path c = container(p.container);
        std::filesystem::create_directories(c);
        const auto fields = subblkFields();
        const s7::TableDef subblk { "SUBBLK.DBF", fields, {}, true };
        s7::CDBASEDatei t;
        ASSERT_EQ(s7::createTable(t, c / "SUBBLK.DBF", subblk), 1);
        s7::CDBASEDatei b;
        ASSERT_EQ(s7::createTable(b, c / "BAUSTEIN.DBF", s7::kBausteinTable), 1);
        uint32_t id = 1;
        // A sub-block of a type the store does not take stands first.
        std::vector<RealBlock> blocks = p.blocks;
        blocks.insert(blocks.begin(), { 2, 1, mc7Image(0x02, 1, 5, 0, 0, 99) });
        for (const RealBlock& k : blocks) {
            const uint8_t* h = k.image.data();
            const uint16_t code = loadBe16(h + 34);
            const uint16_t ssb = loadBe16(h + 28);
            const uint16_t add = loadBe16(h + 30);
            auto memo = [&](size_t at, size_t length) {
                return n10(length ? t.MemoAddDataB(std::span<const uint8_t>(h + at, length)) : 0);
            };
            ASSERT_EQ(t.DBASEAddData(), 1);
            m_records[{ p.container, k.subType * 100000u + k.number }] = t.GetAktDSNr();
            ASSERT_TRUE(s7::writeFields(t,
                { { "OBJECTID", n11(id) }, { "BLKLANG", "00002" }, { "SUBBLKTYP", s7::zeroFilled(k.subType, 5) },
                    { blockNumberName(), s7::zeroFilled(k.number, 5) }, { "ATTRIBUTE", "  2" }, { "AGRESERVED", "  0" },
                    { "BLKTOTLEN", n11(loadBe32(h + 8)) }, { "MC5LEN", n11(code) }, { "SSBLEN", n11(ssb) },
                    { "ADDLEN", n11(add) }, { "LOCDATALEN", s7::rightAligned(loadBe16(h + 32), 5) },
                    { "TIMESTAMP1", std::string(h + 16, h + 22) }, { "TIMESTAMP2", std::string(h + 22, h + 28) },
                    { "PASSWORD", n11(0) }, { "USERNAME", s7::paddedText("Siemens", 8) },
                    { "BLOCKFNAME", s7::paddedText("Familie", 8) }, { "BLOCKNAME", s7::paddedText("Name", 8) },
                    { "VERSION", " 17" }, { "RESERVED1", "  0" }, { "CHECKSUM", "12345" }, { "CPUTYPE", n11(0) },
                    { "RESERVED2", n11(0) }, { "MC5CODE", memo(36, code) }, { "SSBPART", memo(36u + code, ssb) },
                    { "ADDINFO", memo(36u + code + ssb, add) } }));
            if (s7::IsBausteinType(k.subType)) {
                // The sub-block list in a form of its own (not ours).
                const uint8_t list[] = { 0xAB, 0xCD, uint8_t(k.number), 0x01 };
                ASSERT_EQ(b.DBASEAddData(), 1);
                ASSERT_TRUE(s7::writeFields(b,
                    { { "ID", s7::zeroFilled(id, 11) }, { "TYP", s7::zeroFilled(k.subType, 5) },
                        { "NUMMER", s7::zeroFilled(k.number, 5) }, { "ATTRIBS", s7::blanks(40) }, { "LINKS", n11(0) },
                        { "UDA", n10(0) }, { "SUBBLOCKS", n10(b.MemoAddDataB(list)) } }));
            }
            ++id;
        }
        ASSERT_EQ(t.DBASEClose(), 1);
        ASSERT_EQ(b.DBASEClose(), 1);
    }

    void buildSdbs(const RealProgram& p)
    {
        namespace s7 = step7;
        const std::string s = hex8(p.sdbContainer);
        const std::filesystem::path folder = sdbFolder(p.sdbContainer);
        table(folder / "LINK" / (s + ".DBF"), s7::kSdbLinkTable,
            { { { "SOT", n11(s7::kTypeSdbContainer) }, { "SOI", n11(p.sdbContainer) }, { "TUT", n11(0) },
                { "TUI", n11(0) }, { "TOT", n11(s7::kTypeProgram) }, { "TOI", n11(p.container) }, { "RID", n11(29) } } });
        std::vector<Fields> list;
        uint32_t id = 1;
        for (uint16_t number : p.sdbs) {
            const auto image = sdbImage(number, uint16_t(40 + number), uint8_t(p.container * 16 + number));
            step7::StoreMessage why;
            const auto pg = s7::pgFileFromImage(image, "SDB", why);
            ASSERT_TRUE(pg.has_value());
            writeBytes(folder / (hex8(id) + ".PG"), *pg);
            list.push_back({ { "ID", s7::zeroFilled(id, 11) }, { "SDBNAME", s7::blanks(24) },
                { "NUMBER", s7::zeroFilled(number, 11) }, { "TYPE", s7::zeroFilled(0, 11) },
                { "SIZE", s7::zeroFilled(long(image.size()), 11) }, { "PRODUCER", "STEP 7  " },
                { "ATTRIBUTE", n11(2) }, { "VERSION", n11(0) }, { "TS1", s7::imageDates(image).substr(0, 6) },
                { "TS2", s7::imageDates(image).substr(6, 6) } });
            ++id;
        }
        table(folder / "LIST" / (s + ".DBF"), s7::kSdbListTable, list);
    }

    void buildSymbols(const RealProgram& p)
    {
        namespace s7 = step7;
        std::vector<Fields> rows;
        long n = 0;
        for (const RealSymbol& sym : p.symbols) {
            const s7::OperandForms f = s7::ToIecOperand(sym.operand, germanPrefixes());
            rows.push_back({ { "_ID", n10(++n) }, { "_PARID", n10(p.symbolTable) }, { "_CHANGED", n10(0) },
                { "_TIME", n10(0) }, { "_STATE", "0" }, { "_SKZ", s7::paddedText(sym.symbol, 24) }, { "_OPIEC", f.iec },
                { "_OPHIST", f.german }, { "_OPCODE", n10(f.areaCode) }, { "_OPTYPE", n10(f.sizeCode) },
                { "_OPBYTEO", n10(f.number) }, { "_OPBITO", n10(f.bit) },
                { "_DATATYP", sym.dataType.empty() ? f.dataType : s7::paddedText(sym.dataType, 10) },
                { "_MD", s7::blanks(24) }, { "_MDFLAG", " " }, { "_PV", s7::blanks(24) }, { "_PVFLAG", " " },
                { "_KV", s7::blanks(32) }, { "_KVFLAG", " " }, { "_SIGNAL", " " },
                { "_COMMENT", s7::paddedText("Kommentar " + sym.symbol, 80) }, { "_USERDEF", " " } });
        }
        rawTable(root / "YDBs" / p.symbolFolder / "SYMLIST.DBF", s7::kSymlistTable, rows);
    }

    RealLinks m_links;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_records;
};

// The records of a table as raw bytes (deletion flag included), by the
// header's record count and length.
inline std::vector<std::string> rawRecords(const std::filesystem::path& table)
{
    const std::string bytes = readFile(table);
    std::vector<std::string> out;
    if (bytes.size() < 12)
        return out;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint32_t count = loadLe32(b + 4);
    const uint16_t headerLength = loadLe16(b + 8);
    const uint16_t recordLength = loadLe16(b + 10);
    for (uint32_t r = 0; r < count && headerLength + size_t(r + 1) * recordLength <= bytes.size(); ++r)
        out.push_back(bytes.substr(headerLength + size_t(r) * recordLength, recordLength));
    return out;
}

} // namespace tarlon::test
