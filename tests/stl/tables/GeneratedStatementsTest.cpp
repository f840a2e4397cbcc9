// The statements that the engine writes or looks for itself, through the
// instruction tables of every mnemonic language: the first statement of a new
// block, the jumps and calls of S5 function blocks, the instruction sequences
// of S7 block calls, the forms into which a parameter name is turned before
// it is assembled, and the statements that the call and parameter
// recognition compares byte by byte.

#include "TableFiles.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

namespace tarlon::stl::test {
namespace {

struct Row
{
    const char* german;
    const char* international; // the same statement in the international mnemonics
    std::vector<uint8_t> code;
    int flags; // -1: not compared
    int cls;
};

void assembleRows(InstructionSet set, const std::vector<Row>& rows)
{
    for (const TableFile& file : AllTableFiles()) {
        if (file.set != set)
            continue;
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        const bool german = std::string(file.language) == "de";
        for (const Row& row : rows) {
            std::string text = german ? row.german : row.international;
            const std::string typed = text;
            std::vector<uint8_t> code;
            uint16_t flags = 0;
            uint32_t cls = 0;
            ASSERT_EQ(loaded.table.assemble(text, code, flags, cls), -1)
                << file.pack << ": '" << typed << "' message " << loaded.table.errorId();
            EXPECT_EQ(Hex(code), Hex(row.code)) << file.pack << ": '" << typed << "'";
            if (row.flags >= 0) {
                EXPECT_EQ(flags, row.flags) << file.pack << ": '" << typed << "'";
                EXPECT_EQ(int(cls), row.cls) << file.pack << ": '" << typed << "'";
            }
        }
    }
}

TEST(GeneratedStatements, S5)
{
    assembleRows(InstructionSet::S5,
        {
            { "BLD 130", "BLD 130", { 0x10, 0x82 }, 0, 0 }, // the one statement of a new OB, PB or SB
            { "BLD 1", "BLD 1", { 0x10, 0x01 }, 0, 0 },
            { "***", "***", { 0x10, 0xFF }, 0x0010, 0 }, // network end
            { "BE", "BE", { 0x65, 0x00 }, 0x0100, 0 },
            // the jump of an FB over its name and parameters, and of a call
            // over its parameter words
            { "SPA 5", "JU 5", { 0x2D, 0x05 }, 0x0005, 0x4 },
            { "SPA 1", "JU 1", { 0x2D, 0x01 }, 0x0005, 0x4 },
            // the jump-label check writes +000 over the '=' of the label
            // and assembles the jump before it resolves the label
            { "SPA  +000", "JU   +000", { 0x2D, 0x00 }, 0x0005, 0x4 },
            { "SPB  +000", "JC   +000", { 0xFA, 0x00 }, 0x0005, 0x4 },
            { "SPZ  +000", "JZ   +000", { 0x45, 0x00 }, 0x0005, 0x4 },
            { "SPN  +000", "JN   +000", { 0x35, 0x00 }, 0x0005, 0x4 },
            { "SPP  +000", "JP   +000", { 0x15, 0x00 }, 0x0005, 0x4 },
            { "SPM  +000", "JM   +000", { 0x25, 0x00 }, 0x0005, 0x4 },
            { "SPO  +000", "JO   +000", { 0x0D, 0x00 }, 0x0005, 0x4 },
            { "SPA FB 12", "JU FB 12", { 0x3D, 0x0C }, 0x0020, 0 },
            { "SPB FB 12", "JC FB 12", { 0x1D, 0x0C }, 0x0020, 0 },
            { "BA FX 3", "DO FX 3", { 0x78, 0x01, 0x01, 0x03 }, 0x0200, 0 },
            { "BAB FX 3", "DOC FX 3", { 0x78, 0x02, 0x09, 0x03 }, 0x0200, 0 },
            // a formal operand as the parameter check writes it: five blanks
            // over the marker and the name, then X and the parameter's word
            { "U    X03", "A    X03", { 0x07, 0x03 }, 0x0001, 0x2 },
            { "L    X01", "L    X01", { 0x46, 0x01 }, 0x0001, 0x2 },
            { "SVZ  X02", "SEC  X02", { 0x1E, 0x02 }, 0x0001, 0x2 },
            { "SI   X04", "SP   X04", { 0x36, 0x04 }, 0x0001, 0x2 },
            { "B    X05", "DO   X05", { 0x76, 0x05 }, 0x0001, 0x2 },
            { "U(", "A(", { 0xBA, 0x00 }, 0x0040, 0 },
            { ")", ")", { 0xBF, 0x00 }, 0x0080, 0 },
        });
}

TEST(GeneratedStatements, S7CallSequences)
{
    // The sequences into which the compiler expands CALL lines.
    assembleRows(InstructionSet::S7,
        {
            { "BLD 1", "BLD 1", { 0x10, 0x01 }, 0, 0 },
            { "BLD 2", "BLD 2", { 0x10, 0x02 }, 0, 0 },
            { "BLD 3", "BLD 3", { 0x10, 0x03 }, 0, 0 },
            { "BLD 4", "BLD 4", { 0x10, 0x04 }, 0, 0 },
            { "BLD 7", "BLD 7", { 0x10, 0x07 }, 0, 0 },
            { "BLD 8", "BLD 8", { 0x10, 0x08 }, 0, 0 },
            { "BLD 9", "BLD 9", { 0x10, 0x09 }, 0, 0 },
            { "BLD 10", "BLD 10", { 0x10, 0x0A }, 0, 0 },
            { "BLD 14", "BLD 14", { 0x10, 0x0E }, 0, 0 },
            { "BLD 15", "BLD 15", { 0x10, 0x0F }, 0, 0 },
            { "BLD 16", "BLD 16", { 0x10, 0x10 }, 0, 0 },
            { "BLD 17", "BLD 17", { 0x10, 0x11 }, 0, 0 },
            { "=L 24.0", "=L 24.0", { 0x41, 0x60, 0x00, 0x18 }, 0, 0x2 }, // the saved result of logic operation
            { "TDB", "CDB", { 0xFB, 0x7C }, 0, 0 },
            { "AUF DI 5", "OPN DI 5", { 0xFB, 0x79, 0x00, 0x05 }, 0, 0 },
            { "AUF DI 300", "OPN DI 300", { 0xFB, 0x79, 0x01, 0x2C }, 0, 0 },
            { "TAR2 LD 20", "TAR2 LD 20", { 0xFE, 0x6F, 0x00, 0x14 }, 0, 0x2 },
            { "LAR2 P#DBX 0.0 ", "LAR2 P#DBX 0.0 ", { 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00 }, 0, 0 },
            { "LAR2 LD 20", "LAR2 LD 20", { 0xFE, 0x6B, 0x00, 0x14 }, 0, 0x2 },
            { "UC FB 5", "UC FB 5", { 0x75, 0x05 }, 0, 0 },
            { "UC FB 300", "UC FB 300", { 0xFB, 0x72, 0x01, 0x2C }, 0, 0 },
            { "UC SFB 4", "UC SFB 4", { 0xFB, 0x76, 0x00, 0x04 }, 0, 0 },
            // FC and SFC calls carry the jump over their parameter list; the
            // compiler writes the list's length into it
            { "UC FC 5", "UC FC 5", { 0x3D, 0x05, 0x70, 0x0B, 0x00, 0x02 }, 0, 0 },
            { "UC FC 300", "UC FC 300", { 0xFB, 0x70, 0x01, 0x2C, 0x70, 0x0B, 0x00, 0x02 }, 0, 0 },
            { "UC SFC 20", "UC SFC 20", { 0xFB, 0x74, 0x00, 0x14, 0x70, 0x0B, 0x00, 0x02 }, 0, 0 },
            // copies between the actual operands and the instance or the
            // temporary slots
            { "L DIW 4", "L DIW 4", { 0x7E, 0x52, 0x00, 0x04 }, 0, 0 },
            { "T DIW 4", "T DIW 4", { 0x7E, 0x56, 0x00, 0x04 }, 0, 0 },
            { "L DIB 4", "L DIB 4", { 0x7E, 0x51, 0x00, 0x04 }, 0, 0 },
            { "T DID 8", "T DID 8", { 0x7E, 0x57, 0x00, 0x08 }, 0, 0 },
            { "U DIX 4.1", "A DIX 4.1", { 0x00, 0x51, 0x00, 0x04 }, 0, 0 },
            { "= DIX 4.1", "= DIX 4.1", { 0x41, 0x51, 0x00, 0x04 }, 0, 0 },
            { "L LW 22", "L LW 22", { 0x7E, 0x62, 0x00, 0x16 }, 0, 0x2 },
            { "T LD 22", "T LD 22", { 0x7E, 0x67, 0x00, 0x16 }, 0, 0x2 },
            { "U L 20.1", "A L 20.1", { 0x00, 0x61, 0x00, 0x14 }, 0, 0x2 },
            { "= L 20.1", "= L 20.1", { 0x41, 0x61, 0x00, 0x14 }, 0, 0x2 },
            { "SET", "SET", { 0x68, 0x1D }, 0, 0 },
            { "CLR", "CLR", { 0x68, 0x1C }, 0, 0 },
            // a BOOL actual true or false, and an empty actual
            { "SET       ", "SET       ", { 0x68, 0x1D }, 0, 0 },
            { "CLR       ", "CLR       ", { 0x68, 0x1C }, 0, 0 },
            { "NOP 0     ", "NOP 0     ", { 0x00, 0x00 }, 0, 0 },
            // the end of a new block and the network separator
            { "BE", "BE", { 0x65, 0x00 }, 0x0100, 0 },
            { "BLD 255", "BLD 255", { 0x10, 0xFF }, 0x0010, 0 },
        });
}

TEST(GeneratedStatements, S7ParameterForms)
{
    // A "#name" operand is rewritten into its absolute form and assembled:
    // temporary variables as L, instance variables of an FB through AR2, FC
    // parameters by twice their position; a DB-qualified actual operand of a
    // call as the open statement and the DB operand in one.
    assembleRows(InstructionSet::S7,
        {
            { "T    LW 00004", "T    LW 00004", { 0x7E, 0x66, 0x00, 0x04 }, 0, 0x2 },
            { "U    L  00002.3", "A    L  00002.3", { 0x00, 0x63, 0x00, 0x02 }, 0, 0x2 },
            { "L     MW [LD 00004]", "L     MW [LD 00004]", { 0xBB, 0x63, 0x00, 0x04 }, 0, 0x2 },
            { "AUF   DB [LW 00004]", "OPN   DB [LW 00004]", { 0xFB, 0x68, 0x00, 0x04 }, 0, 0x2 },
            { "L  DIW[AR2,P#00014.0]", "L  DIW[AR2,P#00014.0]", { 0xBE, 0x5A, 0x00, 0x70 }, 0, 0x2 },
            { "T  DID[AR2,P#00004.0]", "T  DID[AR2,P#00004.0]", { 0xBE, 0x5F, 0x00, 0x20 }, 0, 0x2 },
            { "U  DIX[AR2,P#00002.3]", "A  DIX[AR2,P#00002.3]", { 0x79, 0x58, 0x00, 0x13 }, 0, 0x2 },
            { "=  DIX[AR2,P#00002.0]", "=  DIX[AR2,P#00002.0]", { 0x79, 0xDA, 0x00, 0x10 }, 0, 0x2 },
            { "L    W[DID 00004]", "L    W[DID 00004]", { 0xFB, 0xC2, 0x00, 0x04 }, 0, 0x2 },
            { "T    D[DID 00006]", "T    D[DID 00006]", { 0xFB, 0xC7, 0x00, 0x06 }, 0, 0x2 },
            { "U     [DID 00002]", "A     [DID 00002]", { 0xFB, 0x80, 0x00, 0x02 }, 0, 0x2 },
            { "=     [DID 00002]", "=     [DID 00002]", { 0xFB, 0x92, 0x00, 0x02 }, 0, 0x2 },
            { "SE    T[DID 00002]", "SD    T[DID 00002]", { 0xFB, 0xAC, 0x00, 0x02 }, 0, 0x2 },
            { "ZV    Z[DID 00002]", "CU    Z[DID 00002]", { 0xFB, 0xBD, 0x00, 0x02 }, 0, 0x2 },
            { "UC    [DID 00002]", "UC    [DID 00002]", { 0xFB, 0xD0, 0x00, 0x02, 0x70, 0x0B, 0x00, 0x02 }, 0, 0x2 },
            { "UC   FB [DID 00006]", "UC   FB [DID 00006]", { 0xFB, 0xD2, 0x00, 0x06 }, 0, 0x2 },
            { "AUF   [DID 00008]", "OPN   [DID 00008]", { 0xFB, 0xD8, 0x00, 0x08 }, 0, 0x2 },
            { "L     DB  5.DBW 4", "L     DB  5.DBW 4", { 0x20, 0x05, 0x7E, 0x42, 0x00, 0x04 }, 0, 0 },
            { "U     DB  5.DBX 4.1", "A     DB  5.DBX 4.1", { 0x20, 0x05, 0x00, 0x41, 0x00, 0x04 }, 0, 0 },
            { "T     DB 300.DBD 8", "T     DB 300.DBD 8", { 0xFB, 0x78, 0x01, 0x2C, 0x7E, 0x47, 0x00, 0x08 }, 0, 0 },
            // the jump-label check assembles the jump with a displacement 0
            { "SPB +000", "JC +000", { 0xFF, 0xF8, 0x00, 0x00 }, 0x0004, 0x4 },
            { "SPL +000", "JL +000", { 0x70, 0x09, 0x00, 0x00 }, 0x0004, 0x4 },
            { "LOOP +000", "LOOP +000", { 0x70, 0x08, 0x00, 0x00 }, 0x0004, 0x4 },
        });
}

TEST(GeneratedStatements, S7ConstantsOfEveryType)
{
    assembleRows(InstructionSet::S7,
        {
            { "L 5", "L 5", { 0x30, 0x03, 0x00, 0x05 }, 0, 0 },
            { "L -5", "L -5", { 0x30, 0x03, 0xFF, 0xFB }, 0, 0 },
            { "L L#-5", "L L#-5", { 0x38, 0x03, 0xFF, 0xFF, 0xFF, 0xFB }, 0, 0 },
            { "L 1.500000e+00", "L 1.500000e+00", { 0x38, 0x01, 0x3F, 0xC0, 0x00, 0x00 }, 0, 0 },
            { "L 0.0", "L 0.0", { 0x38, 0x01, 0x00, 0x00, 0x00, 0x00 }, 0, 0 },
            { "L B#16#2A", "L B#16#2A", { 0x28, 0x2A }, 0, 0 },
            { "L W#16#BEEF", "L W#16#BEEF", { 0x30, 0x07, 0xBE, 0xEF }, 0, 0 },
            { "L DW#16#DEADBEEF", "L DW#16#DEADBEEF", { 0x38, 0x07, 0xDE, 0xAD, 0xBE, 0xEF }, 0, 0 },
            { "L 2#1010", "L 2#1010", { 0x30, 0x02, 0x00, 0x0A }, 0, 0 },
            { "L 2#1_0101", "L 2#1_0101", { 0x38, 0x02, 0x00, 0x01, 0x00, 0x05 }, 0, 0 },
            { "L B#(1,2)", "L B#(1,2)", { 0x30, 0x06, 0x01, 0x02 }, 0, 0 },
            { "L B#(1,2,3,4)", "L B#(1,2,3,4)", { 0x38, 0x06, 0x01, 0x02, 0x03, 0x04 }, 0, 0 },
            { "L 'AB'", "L 'AB'", { 0x30, 0x05, 0x41, 0x42 }, 0, 0 },
            { "L 'ABCD'", "L 'ABCD'", { 0x38, 0x05, 0x41, 0x42, 0x43, 0x44 }, 0, 0 },
            { "L C#123", "L C#123", { 0x30, 0x08, 0x01, 0x23 }, 0, 0 },
            { "L S5T#1S500MS", "L S5T#1S500MS", { 0x30, 0x0C, 0x01, 0x50 }, 0, 0 },
            { "L S5T#2H46M30S", "L S5T#2H46M30S", { 0x30, 0x0C, 0x39, 0x99 }, 0, 0 },
            { "L T#1D2H", "L T#1D2H", { 0x38, 0x09, 0x05, 0x94, 0x39, 0x00 }, 0, 0 },
            { "L D#1992-12-31", "L D#1992-12-31", { 0x30, 0x0A, 0x04, 0x47 }, 0, 0 },
            { "L TOD#12:34:56.789", "L TOD#12:34:56.789", { 0x38, 0x0B, 0x02, 0xB3, 0x2C, 0x95 }, 0, 0 },
            { "L P#M 1.0", "L P#M 1.0", { 0x38, 0x04, 0x83, 0x00, 0x00, 0x08 }, 0, 0 },
            { "L P#DIX 16.0", "L P#DIX 16.0", { 0x38, 0x04, 0x85, 0x00, 0x00, 0x80 }, 0, 0 },
            { "L P#E 1.0", "L P#I 1.0", { 0x38, 0x04, 0x81, 0x00, 0x00, 0x08 }, 0, 0 },
            { "L P#2.0", "L P#2.0", { 0x38, 0x04, 0x00, 0x00, 0x00, 0x10 }, 0, 0 },
            { "+ -5", "+ -5", { 0x58, 0x00, 0xFF, 0xFB }, 0, 0 },
            { "+ L#100000", "+ L#100000", { 0x60, 0x05, 0x00, 0x01, 0x86, 0xA0 }, 0, 0 },
        });
}

TEST(GeneratedStatements, TextsOfNoFormAreRefused)
{
    // A constant that no form reads as it is written must not load as
    // another value: not as the integer its digits begin with, not as a
    // time without its sign, not as the low digits of a hexadecimal number.
    const std::vector<std::pair<InstructionSet, const char*>> rows = {
        { InstructionSet::S7, "L 1.0" },
        { InstructionSet::S7, "L -7.25" },
        { InstructionSet::S7, "L L#5.5" },
        { InstructionSet::S7, "L B#16#2AZ" },
        { InstructionSet::S7, "L T#-5S" }, // a time is not negative here; it must not read as T#5S
        { InstructionSet::S7, "L S5T#-1S" },
        { InstructionSet::S5, "L KF 1.5" },
        { InstructionSet::S5, "L KH 12G4" },
        { InstructionSet::S5, "L MB 5 Q" },
        { InstructionSet::S5, "L KH 12345" }, // not KH 2345
        { InstructionSet::S5, "L KZ 10999" },
        { InstructionSet::S5, "L KM 1 00000000 00000000" }, // 17 binary digits
        { InstructionSet::S7, "L 2#10000000000000000" },
        { InstructionSet::S7, "L W#16#12345" },
        { InstructionSet::S7, "L DW#16#123456789" },
    };
    for (const TableFile& file : AllTableFiles()) {
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        for (const auto& [set, statement] : rows) {
            if (set != file.set)
                continue;
            std::string text = statement;
            std::vector<uint8_t> code;
            uint16_t flags = 0;
            uint32_t cls = 0;
            EXPECT_NE(loaded.table.assemble(text, code, flags, cls), -1)
                << file.pack << ": '" << statement << "' assembled as " << Hex(code);
        }
    }
}

struct Decoded
{
    std::vector<uint8_t> code;
    int length;
};

TEST(GeneratedStatements, S7StatementsTheRecognitionComparesReadAsOneStatement)
{
    // The call recognition reads the length of an FC's parameter list from
    // the jump inside the call statement, and walks the sequences statement
    // by statement: each of these must read as one statement of its length.
    const std::vector<Decoded> rows = {
        { { 0x3D, 0x60, 0x70, 0x0B, 0x00, 0x04 }, 6 }, // UC FC 96 with one parameter pointer behind it
        { { 0x1D, 0x60, 0x70, 0x0B, 0x00, 0x02 }, 6 },
        { { 0xFB, 0x70, 0x01, 0xF6, 0x70, 0x0B, 0x00, 0x0A }, 8 },
        { { 0xFB, 0x74, 0x00, 0x40, 0x70, 0x0B, 0x00, 0x04 }, 8 },
        { { 0xFB, 0x7C }, 2 },
        { { 0xFB, 0x79, 0x00, 0x0C }, 4 },
        { { 0xFB, 0x69, 0x00, 0x0C }, 4 }, // the instance DB opened through a temporary word
        { { 0xFE, 0x6F, 0x00, 0x14 }, 4 },
        { { 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00 }, 6 },
        { { 0xFE, 0x0A, 0x00, 0x40 }, 4 }, // the offset of a multi-instance
        { { 0xFE, 0x6B, 0x00, 0x14 }, 4 },
        { { 0x75, 0x05 }, 2 },
        { { 0xFB, 0x76, 0x00, 0x04 }, 4 },
        { { 0xFB, 0x72, 0x01, 0x2C }, 4 },
        { { 0x41, 0x60, 0x00, 0x00 }, 4 },
        { { 0x00, 0x50, 0x00, 0x04 }, 4 },
        { { 0x41, 0x51, 0x00, 0x04 }, 4 },
    };
    for (const TableFile& file : AllTableFiles()) {
        if (file.set != InstructionSet::S7)
            continue;
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        for (const Decoded& row : rows) {
            std::vector<uint8_t> code = row.code;
            code.insert(code.end(), { 0x87, 0x00, 0x00, 0x08 }); // what follows in a block
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            EXPECT_EQ(loaded.table.disassemble(code, text, flags, cls), row.length)
                << file.pack << ": " << Hex(row.code) << " '" << text << "'";
        }
        for (int bld = 0; bld < 256; ++bld) {
            const std::vector<uint8_t> code = { 0x10, uint8_t(bld) };
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            ASSERT_EQ(loaded.table.disassemble(code, text, flags, cls), 2) << file.pack << " BLD " << bld;
            EXPECT_EQ(flags, bld == 255 ? 0x0010 : 0) << file.pack << " BLD " << bld;
        }
    }
}

TEST(GeneratedStatements, S7TimerParameterSequenceOfAnFb)
{
    // The fifteen words by which an FB reaches its own TIMER or COUNTER
    // parameter: accumulators saved, the number fetched from the instance
    // through AR2, accumulators restored, the operation through the word.
    // The listing takes the statement at byte 10 (its operand) and the one at
    // byte 26 (its operation) for one line.
    const std::vector<uint8_t> sequence = { 0x7E, 0x67, 0x00, 0x10, 0x70, 0x02, 0x7E, 0x67, 0x00, 0x14, 0xBE, 0x5A,
        0x00, 0x70, 0x7E, 0x66, 0x00, 0x18, 0x7E, 0x63, 0x00, 0x10, 0x7E, 0x63, 0x00, 0x14, 0xBF, 0x6C, 0x00, 0x18 };
    for (const TableFile& file : AllTableFiles()) {
        if (file.set != InstructionSet::S7)
            continue;
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        std::vector<size_t> starts;
        size_t at = 0;
        while (at < sequence.size()) {
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            const int length = loaded.table.disassemble(
                std::span<const uint8_t>(sequence).subspan(at), text, flags, cls);
            ASSERT_GT(length, 0) << file.pack << " at byte " << at;
            starts.push_back(at);
            at += size_t(length);
        }
        EXPECT_EQ(starts, (std::vector<size_t> { 0, 4, 6, 10, 14, 18, 22, 26 })) << file.pack;
        // Every timer and counter operation through a temporary word has a
        // form: the second byte of the statement at byte 26 is 0x6n or 0xEn.
        for (int second : { 0x60, 0x6F, 0xE0, 0xEF }) {
            const std::vector<uint8_t> code = { 0xBF, uint8_t(second), 0x00, 0x18 };
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            EXPECT_EQ(loaded.table.disassemble(code, text, flags, cls), 4) << file.pack << " BF " << std::hex << second;
        }
    }
}

TEST(GeneratedStatements, S7NamedOperandsLeaveRoomForTheName)
{
    // The listing shows a declared variable's name where the operand of a
    // statement of class 2 stands: at its last 'L' or "DI" within the first
    // twenty characters. A form of class 2 without either could not show it.
    for (const TableFile& file : AllTableFiles()) {
        if (file.set != InstructionSet::S7)
            continue;
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        int named = 0;
        for (size_t i = 0; i < loaded.table.size(); ++i) {
            const InstrDef& def = loaded.table.at(i);
            if (!(def.instrClass & ClassBlockParameter))
                continue;
            ++named;
            for (const std::vector<uint8_t>& code : CodeSamples(def)) {
                std::string text;
                uint16_t flags = 0;
                uint32_t cls = 0;
                ASSERT_GT(loaded.table.disassemble(code, text, flags, cls), 0) << loaded.lines[i];
                const std::string head = text.substr(0, 20);
                EXPECT_TRUE(head.find_last_of('L') != std::string::npos || head.find("DI") != std::string::npos)
                    << file.pack << ": '" << text << "'";
                break;
            }
        }
        EXPECT_GT(named, 50) << file.pack;
    }
}

} // namespace
} // namespace tarlon::stl::test

namespace tarlon::stl::test {
namespace {

TEST(GeneratedStatements, MnemonicTextsOfEveryPackAssembleInItsTable)
{
    // The parameter checks put a mnemonic of the pack in front of an actual
    // operand and assemble it; the S7 call expansion does the same with the
    // open and swap operations of the data block registers.
    struct Use
    {
        uint32_t id;
        const char* s5German;
        const char* s5International; // S5 flags are F in the international mnemonics
        const char* s7Operand;
    };
    const Use uses[] = {
        { 20225, "M 1.0", "F 1.0", "M 1.0" }, // bit operands
        { 20227, "MW 10", "FW 10", "MW 10" }, // byte, word, double word; timers and counters
        { 20227, "T 5", "T 5", "T 5" },
        { 20228, "FB 5", "FB 5", "FB 5" }, // block operands
        { 20228, nullptr, nullptr, "FC 5" },
        { 20231, "DB 5", "DB 5", "DB 5" }, // data block operands
        { 20233, nullptr, nullptr, "MW 10" }, // outputs in S7
        { 19038, nullptr, nullptr, "DI 5" }, // open a data block
        { 19109, nullptr, nullptr, "" }, // exchange the data block registers
    };
    for (const TableFile& file : AllTableFiles()) {
        LoadedTable loaded = LoadTableFile(file);
        ASSERT_TRUE(loaded.error.empty()) << loaded.error;
        platform::ResourcePack pack;
        ASSERT_EQ(pack.load(std::string(file.pack) + ".dll"), platform::ResourcePack::Status::Loaded);
        for (const Use& use : uses) {
            const bool german = std::string(file.language) == "de";
            const char* operand = file.set == InstructionSet::S7 ? use.s7Operand
                : german                                      ? use.s5German
                                                              : use.s5International;
            const auto mnemonic = pack.string(use.id);
            if (!operand || (!mnemonic && use.id < 20000))
                continue; // not used in this mode, or the keywords are not in the pack yet
            ASSERT_TRUE(mnemonic.has_value()) << file.pack << " lacks text " << use.id;
            std::string text = *mnemonic + " " + operand;
            const std::string typed = text;
            std::vector<uint8_t> code;
            uint16_t flags = 0;
            uint32_t cls = 0;
            EXPECT_EQ(loaded.table.assemble(text, code, flags, cls), -1)
                << file.pack << ": text " << use.id << " gives '" << typed << "'";
        }
    }
}

} // namespace
} // namespace tarlon::stl::test
