// Projects of the hardware configuration program and of the main program
// read each other: a folder as the hardware configuration program writes it
// (its own project file, one default OB 1, the station's SDB 0 in the file
// form, field descriptors without the index mark) imports here, and the SDB
// that the main program writes back is found by the hardware configuration
// program's reader, byte for byte.
#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/PgFile.h"
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/ProjectTables.h"

#include "DbaseTestSupport.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The empty OB 1 the hardware configuration program stores: 108 bytes by
// its header, a block end as code and a 28-byte interface.
std::vector<uint8_t> defaultOb1()
{
    // The array holds only the 66 bytes in use: 36 of header, 2 of code and 28 of interface. The
    // header's big-endian length fields must agree with that split: 0x6C (108) at offset 8, 0x1C
    // (28) at 28 and 2 at 34.
    static const uint8_t bytes[66] = { 0x70, 0x70, 1, 1, 1, 0x08, 0, 1, 0, 0, 0, 0x6C, 0, 0, 0, 0, 0, 0, 0, 0, 0x0E,
        0x45, 0, 0, 0, 0, 0x0E, 0x45, 0, 0x1C, 0, 0, 0, 0, 0, 2, 0x65, 0x00, // header and code
        1, 1, 0, 0x14, 0, 0, 0, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 5, 5, 5, 5, 5, 5, 0x0E, 5, 0x3A, 0, 0 }; // interface
    return std::vector<uint8_t>(std::begin(bytes), std::end(bytes));
}

// SDB 0 of a station in the file form: 74-byte head, 4 zero bytes, the
// parameter blocks, the count word and the rack entries.
std::vector<uint8_t> stationSdb0()
{
    // p covers the two parameter blocks, 28 and 10 bytes. With n = 4 rack entries the length is 80
    // + 38 + 48 = 166, where 80 is the 74-byte head, the 4 zero bytes and the 2-byte count word.
    const uint32_t p = 28 + 10;
    const uint32_t n = 4;
    const uint32_t length = 80 + p + 12 * n;
    std::vector<uint8_t> b(length, 0);
    const uint8_t head[] = { 0x07, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x02, 0x03 };
    std::copy(std::begin(head), std::end(head), b.begin());
    storeLe32(&b[8], length);
    storeLe32(&b[12], p);
    storeLe32(&b[20], 12 * n + 6);
    const uint8_t date[] = { 0, 0, 0, 0, 0x0E, 0x45 };
    // The same six-byte stamp goes to offsets 26 and 32. The SDB list record later copies both
    // ranges into TS1 and TS2, so the offsets must match there.
    std::copy(std::begin(date), std::end(date), b.begin() + 26);
    std::copy(std::begin(date), std::end(date), b.begin() + 32);
    storeLe32(&b[38], 0x80000000);
    const char author[] = "STEP 7                  ";
    // Copies 24 characters without the terminating zero, filling offsets 42 to 65.
    std::copy(author, author + 24, b.begin() + 42);
    storeLe32(&b[70], 0x0D0C0B0A);
    b[78] = 28; // MPI block
    b[79] = 3;
    b[78 + 28] = 10; // start-up block
    b[78 + 29] = 1;
    // The count word follows the parameter blocks at 78 + 38 = 116. It is big-endian, unlike the
    // lengths in the head, and holds the entry count less one: 3 for four entries.
    storeBe16(&b[78 + p], n - 1);
    for (uint32_t i = 0; i < n; ++i) {
        // Entries start behind the count word at 118. The last one (i = 3) starts at 154 and ends
        // at 166, exactly the end of the buffer.
        uint8_t* e = &b[80 + p + 12 * i];
        e[0] = 12;
        storeLe16(e + 1, i == 0 ? 0x52 : 0x4D);
        e[6] = uint8_t(i + 1);
        storeLe32(e + 8, 0x00130000 + i);
    }
    return b;
}

// Opens the table, or creates it if the file is missing, and stores one record. With append false,
// record 0 is overwritten instead. A failed ASSERT leaves only this function, so the calling
// fixture carries on with the next table.
void writeRecord(const fs::path& table, const TableDef& def, const std::vector<FieldValue>& values, bool append = true)
{
    CDBASEDatei t;
    // Set before the table is created, because the fixture needs field descriptors without the
    // index mark.
    t.setMarkIndexField(false);
    if (!t.DBASEOpen(table)) {
        // Only a missing file may lead to a new table. One that exists but does not open fails the
        // test instead of being replaced.
        ASSERT_TRUE(t.fileMissing());
        ASSERT_EQ(createTable(t, table, def), 1);
    }
    if (append)
        ASSERT_EQ(t.DBASEAddData(), 1);
    else
        ASSERT_EQ(t.setCurrent(0), 1);
    ASSERT_TRUE(writeFields(t, values));
    ASSERT_EQ(t.DBASEClose(), 1);
}

// The folder the hardware configuration program writes for a station.
fs::path writeStationProject(const fs::path& parent)
{
    const fs::path root = parent / "ANLAGE";
    for (const char* f : { "HRS", "OMBSTX/OFFLINE/00000001", "SDB/00000001/LIST", "SDB/00000001/LINK" })
        fs::create_directories(root / f);
    // Its project file: a blank identifier and 99 + n bytes.
    ByteWriter file;
    static const uint8_t zeros[16] = {};
    WriteLong(file, 0);
    WriteStr(file, "ANLAGE");
    WriteStr(file, "Programmer von ZQ");
    WriteBytes(file, zeros, 3);
    WriteStr(file, "{        -    -    -           }");
    WriteLong(file, 3);
    WriteLong(file, 0x00112001);
    WriteBytes(file, zeros, 12);
    WriteLong(file, 512);
    WriteBytes(file, zeros, 16);
    // The name "ANLAGE" has n = 6 letters, so 99 + 6 = 105 bytes are expected.
    EXPECT_EQ(file.size(), 105u);
    test::writeBytes(root / "ANLAGE.S7P", file.buffer());

    const fs::path c = root / "OMBSTX" / "OFFLINE" / "00000001";
    const auto ob1 = defaultOb1();
    {
        CDBASEDatei t;
        t.setMarkIndexField(false);
        createTable(t, c / "SUBBLK.DBF", kSubblkTable);
        t.DBASEAddData();
        // Code and interface go into the memo file first, because the record written next stores
        // the memo numbers returned here in MC5CODE and SSBPART. The offsets 36 and 38 follow from
        // the layout of defaultOb1.
        const uint32_t code = t.MemoAddDataB(std::span<const uint8_t>(ob1.data() + 36, 2));
        const uint32_t iface = t.MemoAddDataB(std::span<const uint8_t>(ob1.data() + 38, 28));
        // Lengths and numbers are stored as padded text, but the two timestamps are the raw header
        // bytes 16 to 21 and 22 to 27.
        EXPECT_TRUE(writeFields(t,
            { { "OBJECTID", rightAligned(1, 11) }, { "BLKLANG", "00001" }, { "SUBBLKTYP", "00008" },
                { "BLKNUMBER", "00001" }, { "ATTRIBUTE", "  1" }, { "AGRESERVED", "  1" }, { "BLKTOTLEN", rightAligned(108, 11) },
                { "MC5LEN", rightAligned(2, 11) }, { "SSBLEN", rightAligned(28, 11) }, { "ADDLEN", rightAligned(0, 11) },
                { "LOCDATALEN", rightAligned(0, 5) }, { "TIMESTAMP1", std::string(ob1.begin() + 16, ob1.begin() + 22) },
                { "TIMESTAMP2", std::string(ob1.begin() + 22, ob1.begin() + 28) }, { "PASSWORD", rightAligned(0, 11) },
                { "USERNAME", zeroBytes(8) }, { "BLOCKFNAME", zeroBytes(8) }, { "BLOCKNAME", zeroBytes(8) },
                { "VERSION", "  1" }, { "RESERVED1", "  0" }, { "CHECKSUM", "    0" }, { "CPUTYPE", rightAligned(0, 11) },
                { "RESERVED2", rightAligned(0, 11) }, { "MC5CODE", rightAligned(code, 10) },
                { "SSBPART", rightAligned(iface, 10) }, { "ADDINFO", rightAligned(0, 10) } }));
        t.DBASEClose();
    }
    {
        // Its block table has "LINKS" as a character field.
        static const FieldDef fields[] = { { "ID", 'N', 11 }, { "TYP", 'C', 5 }, { "NUMMER", 'C', 5 },
            { "ATTRIBS", 'C', 40 }, { "LINKS", 'C', 11 }, { "UDA", 'M', 10 }, { "SUBBLOCKS", 'M', 10 } };
        // Only the field list is redeclared; the index tags come from the regular table
        // definition, so the fields they use must keep their names.
        const TableDef own { "BAUSTEIN.DBF", fields, { kBausteinTable.tags }, true };
        CDBASEDatei t;
        t.setMarkIndexField(false);
        createTable(t, c / "BAUSTEIN.DBF", own);
        t.DBASEAddData();
        // The SUBBLOCKS memo holds two little-endian 32-bit values, 8 and 1. The 8 equals the
        // SUBBLKTYP of the record written to SUBBLK.DBF above.
        ByteWriter pairs;
        pairs.le32(8);
        pairs.le32(1);
        const uint32_t memo = t.MemoAddDataB(pairs.buffer());
        EXPECT_TRUE(writeFields(t,
            { { "ID", zeroFilled(1, 11) }, { "TYP", "00008" }, { "NUMMER", "00001" }, { "ATTRIBS", zeroBytes(40) },
                { "LINKS", rightAligned(0, 11) }, { "UDA", blanks(10) }, { "SUBBLOCKS", rightAligned(memo, 10) } }));
        t.DBASEClose();
    }
    const auto sdb = stationSdb0();
    test::writeBytes(root / "SDB" / "00000001" / "00000001.PG", sdb);
    // TOI = 1 is the value stationImageOf looks for when it decides whether this container belongs
    // to program 1.
    writeRecord(root / "SDB" / "00000001" / "LINK" / "00000001.DBF", kSdbLinkTable,
        { { "SOT", rightAligned(0x11610B, 11) }, { "SOI", rightAligned(1, 11) }, { "TUT", rightAligned(0, 11) },
            { "TUI", rightAligned(0, 11) }, { "TOT", rightAligned(0x116001, 11) }, { "TOI", rightAligned(1, 11) },
            { "RID", rightAligned(29, 11) } });
    // ATTRIBUTE, NUMBER and TYPE are all 0, which makes stationImageOf take this entry as an
    // image. ID 1 leads to the file 00000001.PG written above.
    writeRecord(root / "SDB" / "00000001" / "LIST" / "00000001.DBF", kSdbListTable,
        { { "ID", zeroFilled(1, 11) }, { "SDBNAME", blanks(24) }, { "NUMBER", zeroFilled(0, 11) }, { "TYPE", zeroFilled(0, 11) },
            { "SIZE", zeroFilled(long(sdb.size()), 11) }, { "PRODUCER", "STEP 7  " }, { "ATTRIBUTE", rightAligned(0, 11) },
            { "VERSION", rightAligned(0, 11) }, { "TS1", std::string(sdb.begin() + 26, sdb.begin() + 32) },
            { "TS2", std::string(sdb.begin() + 32, sdb.begin() + 38) } });
    writeRecord(root / "SDB" / "S0112001.DBF", kSdbObjectTable,
        { { "ID", zeroFilled(1, 11) }, { "SDBHNAME", paddedText("Systemdaten", 24) }, { "MLFB", blanks(20) },
            { "LASTID", zeroFilled(1, 11) } });
    writeRecord(root / "HRS" / "S7RESOFF.DBF", kS7ResOffTable, S7ResOffRecord());
    writeRecord(root / "HRS" / "S7RESONL.DBF", kS7ResOnlTable, S7ResOnlRecord());
    writeRecord(root / "OMBSTX" / "OFFLINE" / "BSTCNTOF.DBF", kBstCntOfTable,
        { { "ID", rightAligned(1, 11) }, { "NAME", paddedText("Bausteine", 24) }, { "ANZOB", rightAligned(1, 11) },
            { "GESLEN", rightAligned(637, 11) }, { "LOADLEN", rightAligned(72, 11) } });
    CLinkDatei link;
    link.LINKOpen(root / "HRS" / "LINKHRS.LNK");
    DataElem e;
    // The third value is the object type and the second argument of LINKSetData the object's id.
    // Type 0x116001 with id 1 thus agrees with the folder OFFLINE/00000001.
    e.Data = { 0, 0, 0x116001, 0, 30, 2 };
    link.LINKSetData(e, 1);
    e.Data = { 0, 0, 0x144103, 0, 102, 4 };
    link.LINKSetData(e, 1);
    e.Data = { 0, 0, 0x112001, 0, 5, 1 };
    link.LINKSetData(e, 0);
    link.LINKClose();
    return root;
}

// How the hardware configuration program fetches the station's SDB image:
// the system-data container linked to program 1, then the first list entry
// that is an image, from SDB\K\E.PG.
std::vector<uint8_t> stationImageOf(const fs::path& root)
{
    // Each way of finding nothing returns an empty vector, which can't equal the 166 bytes the
    // test expects, so a broken lookup shows up as a failed comparison.
    CDBASEDatei objects;
    if (!objects.DBASEOpen(root / "SDB" / "S0112001.DBF"))
        return {};
    for (uint32_t r = 0; r < objects.GetAnzDS(); ++r) {
        // The record's ID, written as eight hex digits, names both the container's folder and its
        // LINK and LIST tables: ID 1 gives 00000001.
        const std::string k = FormatHex8(objects.fieldOf(r, 0));
        CDBASEDatei link;
        if (!link.DBASEOpen(root / "SDB" / k / "LINK" / (k + ".DBF")))
            continue;
        bool linked = false;
        for (uint32_t l = 0; l < link.GetAnzDS(); ++l)
            linked = linked || AtoL(link.fieldOf(l, 5)) == 1;
        if (!linked)
            continue;
        CDBASEDatei list;
        if (!list.DBASEOpen(root / "SDB" / k / "LIST" / (k + ".DBF")))
            return {};
        for (uint32_t e = 0; e < list.GetAnzDS(); ++e) {
            if (list.isDeleted(e))
                continue;
            // Numbers may be padded with blanks or with zeros, so blanks are turned into zeros
            // before the conversion.
            const long attribute = AtoL(BlanksToZeros(list.fieldOf(e, 6)));
            // An entry is an image if its attribute is 1 to 3, or if it is 0 and fields 3 and 2,
            // TYPE and NUMBER, are equal. The fixture's entry passes the second way, with 0 == 0.
            const bool image = (attribute >= 1 && attribute <= 3)
                || (attribute == 0 && AtoL(BlanksToZeros(list.fieldOf(e, 3))) == AtoL(BlanksToZeros(list.fieldOf(e, 2))));
            const fs::path pg = root / "SDB" / k / (FormatHex8(list.fieldOf(e, 0)) + ".PG");
            if (image && fs::exists(pg))
                return test::fileBytes(pg);
        }
        // The first linked container decides: if it has no usable image, later containers are not
        // searched.
        return {};
    }
    return {};
}

TEST(StationProject, ImportsWhatTheHardwareConfigurationWrote)
{
    // Project state outlives a single test in this process, so it is dropped before the import.
    forgetProjectStates();
    TempDir dir;
    const fs::path root = writeStationProject(dir.path());
    test::RecordingObserver observer;
    ProjectProgram program;
    ASSERT_EQ(ImportS7Project(root / "ANLAGE.S7P", program, observer), 1);
    EXPECT_TRUE(observer.messages.empty());
    ASSERT_EQ(program.lists.size(), 2u);
    ASSERT_EQ(program.lists[0].type, 16);
    auto ob1 = defaultOb1();
    // The import is expected to yield the full 108 bytes the header states, so the 66 fixture
    // bytes are followed by 42 zeros.
    ob1.resize(108, 0);
    EXPECT_EQ(program.lists[0].blocks.at(0).image, ob1);
    ASSERT_EQ(program.lists[1].type, 247);
    const auto& sdb0 = program.lists[1].blocks.at(0).image;
    // The imported image has its lengths as big-endian words, the code length at offset 34 as in
    // defaultOb1, while the file form keeps them little-endian in its head.
    EXPECT_EQ(loadBe16(&sdb0[34]), 38); // the parameter blocks are the code
    EXPECT_EQ(loadBe16(&sdb0[30]), 12 * 4 + 6); // the rack part the additional part
    // Checks the reader on the untouched fixture first, so a mismatch after saving points to the
    // writer.
    EXPECT_EQ(stationImageOf(root), stationSdb0());

    // Saved by the main program, the station's reader finds the same image.
    ASSERT_EQ(WriteS7Project(root / "ANLAGE.S7P", program, {}, observer), 1);
    EXPECT_EQ(stationImageOf(root), stationSdb0());
    TempDir other;
    // A new folder holds no files from the fixture, so here the export has to produce each table
    // the reader needs. The project file "Neu.S7P" ends up in the folder "NEU".
    ASSERT_EQ(WriteS7Project(other / "Neu.S7P", program, {}, observer), 1);
    EXPECT_EQ(stationImageOf(other / "NEU"), stationSdb0());
    EXPECT_TRUE(observer.messages.empty());
}

} // namespace
} // namespace tarlon::step7
