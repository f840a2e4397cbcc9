#pragma once

// The statement engine in S7 mode as the program sets it up: the S7
// instruction-set pack with its instruction table and listing texts, the
// S7 parts of the engine installed, and a program in memory that keeps its
// blocks as a STEP 7 project does (MC7 header) or as an S7 program file.

#include "S7Program.h"
#include "StlTestSupport.h"

#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/S7Blocks.h"
#include "stl/S7LineChecks.h"

#include "blocks/Block.h"
#include "common/Mc7Header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::stl::test {

class S7Engine : private S7EngineSetup
{
public:
    explicit S7Engine(const char* library = "tarlons7g.dll")
        : S7EngineSetup(library)
    {
        EXPECT_EQ(loaded, platform::ResourcePack::Status::Loaded) << pack.error();
        EXPECT_EQ(tableError, 0) << S7EngineSetup::context.instructions.lastError();
    }
    EngineContext& context() { return S7EngineSetup::context; }
};

// Bytes as hexadecimal pairs, for messages that show where two images
// differ.
inline std::string hexBytes(std::span<const uint8_t> bytes)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}
inline std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    return hexBytes(std::span<const uint8_t>(bytes));
}

inline void putLe16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// An MC7 block image from its parts as a real block holds them: the code
// (a data block's data area), the interface (its 7-byte head included) and
// the network table, each taken as it stands.
inline std::vector<uint8_t> mc7Block(uint8_t type, uint16_t number, const std::vector<uint8_t>& code,
    const std::vector<uint8_t>& interface, const std::vector<uint8_t>& table, uint16_t localData)
{
    std::vector<uint8_t> image(kMc7HeaderSize, 0);
    image.insert(image.end(), code.begin(), code.end());
    image.insert(image.end(), interface.begin(), interface.end());
    image.insert(image.end(), table.begin(), table.end());
    S7BSTKopf h {};
    h.SSBLen.set(uint16_t(interface.size()));
    h.ADDLen.set(uint16_t(table.size()));
    h.NameLen.set(localData);
    h.MC7Len.set(uint16_t(code.size()));
    WriteMc7Header(image, h);
    image[0] = 0;
    image[1] = 0;
    return withMc7Header(type, number, std::move(image));
}

// The interface of an MC7 block: kind, bytes 1-2, the entries and the start
// values, padded to a word.
inline std::vector<uint8_t> mc7Interface(uint8_t kind, uint16_t number, const std::vector<uint8_t>& entries,
    const std::vector<uint8_t>& values)
{
    std::vector<uint8_t> interface { kind };
    putLe16(interface, number);
    putLe16(interface, unsigned(entries.size()));
    putLe16(interface, unsigned(values.size()));
    interface.insert(interface.end(), entries.begin(), entries.end());
    interface.insert(interface.end(), values.begin(), values.end());
    if (interface.size() % 2)
        interface.push_back(0);
    return interface;
}

// An MC7 block image: header, code, interface (kind, number, entries and
// start values as given) and the network table.
inline std::vector<uint8_t> mc7Image(uint8_t type, uint16_t number, const std::vector<uint8_t>& code,
    const std::vector<uint8_t>& entries, const std::vector<uint8_t>& values, const std::vector<uint16_t>& networks,
    const std::vector<uint16_t>& jumps, uint16_t localData)
{
    std::vector<uint8_t> table;
    if (type != 1) {
        putLe16(table, unsigned(networks.size()));
        for (uint16_t n : networks)
            putLe16(table, n);
        putLe16(table, unsigned(jumps.size()));
        for (uint16_t j : jumps)
            putLe16(table, j);
    }
    return mc7Block(type, number, code, mc7Interface(uint8_t(type == 1 ? 5 : 1), number, entries, values), table, localData);
}

// A documentation block with its declaration text.
inline std::vector<uint8_t> documentationImage(uint8_t type, uint16_t number, const std::string& text)
{
    std::vector<uint8_t> image(kMc7HeaderSize, 0);
    image.insert(image.end(), text.begin(), text.end());
    return withMc7Header(type, number, std::move(image));
}

// A comment block of the STEP 7 form: its network part, the byte size of
// each network's entries and the label records (five bytes each) behind
// them.
inline std::vector<uint8_t> commentImage(uint8_t type, uint16_t number, const std::vector<uint8_t>& part,
    const std::vector<uint16_t>& sizes, const std::vector<uint8_t>& records)
{
    std::vector<uint8_t> image(kMc7HeaderSize, 0);
    image.insert(image.end(), part.begin(), part.end());
    image.insert(image.end(), { 0x03, 0x04, 0x00, 0x00, 0x00 });
    std::vector<uint8_t> second;
    putLe16(second, unsigned(sizes.size()));
    for (uint16_t size : sizes)
        putLe16(second, size);
    putLe16(second, unsigned(records.size() / 5));
    second.insert(second.end(), records.begin(), records.end());
    image.insert(image.end(), second.begin(), second.end());
    if (image.size() % 2)
        image.push_back(0);
    // The header's lengths in host order; the program turns them round.
    image[28] = 5;
    image[30] = uint8_t(second.size());
    image[31] = uint8_t(second.size() >> 8);
    image[34] = uint8_t(part.size());
    image[35] = uint8_t(part.size() >> 8);
    return withMc7Header(type, number, image);
}

// A comment block with no texts and the given label records behind it.
inline std::vector<uint8_t> labelComments(uint8_t type, uint16_t number, uint16_t networks, const std::vector<uint8_t>& records)
{
    return commentImage(type, number, { 0x06, 0x07, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00 },
        std::vector<uint16_t>(networks, 0), records);
}

// FB 3 (IN x BOOL, IN n INT, OUT y BOOL, STAT s INT) with its declaration
// text and its instance DB 5.
inline void putFb3AndDb5(MemoryProgram& program)
{
    const std::vector<uint8_t> entries = { 0x01, 0x01, 0x05, 0x01, 0x01, 0x02, 0x05, 0x04 };
    program.put(8, 3, mc7Block(8, 3, { 0x65, 0x00 }, mc7Interface(0x01, 0, entries, {}), { 0x00, 0x00, 0x00, 0x00 }, 0));
    program.put(13, 3,
        documentationImage(13, 3,
            "\r\nVAR_INPUT\r\n  x : BOOL ;\t\r\n  n : INT ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n  y : BOOL ;\t\r\nEND_VAR\r\n"
            "VAR\r\n  s : INT ;\t\r\nEND_VAR\r\n"));
    program.put(1, 5, mc7Block(1, 5, std::vector<uint8_t>(8, 0), mc7Interface(0x0A, 3, entries, {}), {}, 0));
}

// CALL FB 3, DB 5 (x := E 0.0, y out to A 0.0) as STEP 7 compiles it.
inline const std::vector<uint8_t> kFb3Call = { 0x10, 0x03, 0x41, 0x60, 0x00, 0x04, 0xFB, 0x7C, 0xFB, 0x79, 0x00, 0x05,
    0xFE, 0x6F, 0x00, 0x00, 0xC0, 0x00, 0x41, 0x50, 0x00, 0x00, 0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, 0x75, 0x03, 0xFE, 0x6B,
    0x00, 0x00, 0x00, 0x50, 0x00, 0x04, 0xD8, 0x80, 0xFB, 0x7C, 0x10, 0x04 };

// CALL FC 96 with the constant 1 (through L 1.0 .. 2.7) as STEP 7
// compiles it.
inline const std::vector<uint8_t> kFc96Call = { 0x10, 0x01, 0x41, 0x60, 0x00, 0x00, 0x30, 0x03, 0x00, 0x01, 0x7E, 0x66,
    0x00, 0x01, 0x3D, 0x60, 0x70, 0x0B, 0x00, 0x04, 0x87, 0x00, 0x00, 0x08, 0x10, 0x02 };

// FC 96 with IN v INT, no declaration text.
inline void putFc96(MemoryProgram& program)
{
    program.put(244, 96, mc7Block(244, 96, { 0x65, 0x00 }, mc7Interface(0x01, 0, { 0x05, 0x01 }, {}), { 0x00, 0x00, 0x00, 0x00 }, 0));
}

// An SFB with its entries as its offline copy holds them, its declaration
// text and its instance DB of the same number, `size` bytes.
inline void putSfbAndDb(MemoryProgram& program, uint16_t number, const std::vector<uint8_t>& entries, const char* text,
    size_t size)
{
    program.put(253, number, mc7Block(253, number, { 0x65, 0x00 }, mc7Interface(0x01, 0, entries, {}), { 0x00, 0x00, 0x00, 0x00 }, 0));
    program.put(255, number, documentationImage(255, number, text));
    program.put(1, number, mc7Block(1, number, std::vector<uint8_t>(size, 0), mc7Interface(0x0B, number, entries, {}), {}, 0));
}

// SFB 9 (URCV: IN EN_R BOOL, ID WORD, R_ID DWORD, OUT NDR BOOL, ERROR
// BOOL, STATUS WORD, IN_OUT RD_1 ANY at 12.0) and its instance DB 9.
inline const std::vector<uint8_t> kSfb9Entries
    = { 0x01, 0x01, 0x04, 0x01, 0x06, 0x01, 0x01, 0x02, 0x01, 0x02, 0x04, 0x02, 0x16, 0x03 };
inline void putSfb9AndDb9(MemoryProgram& program)
{
    putSfbAndDb(program, 9, kSfb9Entries,
        "\r\nVAR_INPUT\r\n  EN_R : BOOL ;\t\r\n  ID : WORD ;\t\r\n  R_ID : DWORD ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n"
        "  NDR : BOOL ;\t\r\n  ERROR : BOOL ;\t\r\n  STATUS : WORD ;\t\r\nEND_VAR\r\nVAR_IN_OUT\r\n  RD_1 : ANY ;\t\r\n"
        "END_VAR\r\n",
        22);
}

// SFC 20 (IN SRCBLK ANY, OUT RET_VAL INT, OUT DSTBLK ANY) with its
// declaration text.
inline void putSfc20(MemoryProgram& program)
{
    program.put(250, 20,
        mc7Block(250, 20, { 0x65, 0x00 }, mc7Interface(0x01, 0, { 0x16, 0x01, 0x05, 0x02, 0x16, 0x02 }, {}),
            { 0x00, 0x00, 0x00, 0x00 }, 0));
    program.put(252, 20,
        documentationImage(252, 20,
            "\r\nVAR_INPUT\r\n  SRCBLK : ANY ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n  RET_VAL : INT ;\t\r\n  DSTBLK : ANY ;\t\r\nEND_VAR\r\n"));
}

// The declaration text of FC 14 and FC 17: IN p1 .. p5 INT, OUT ret INT.
inline const char* const kFc14Parameters
    = "\r\nVAR_INPUT\r\n  p1 : INT ;\t\r\n  p2 : INT ;\t\r\n  p3 : INT ;\t\r\n  p4 : INT ;\t\r\n  p5 : INT ;\t\r\n"
      "END_VAR\r\nVAR_OUTPUT\r\n  ret : INT ;\t\r\nEND_VAR\r\n";

// FC 17 calls SFC 20 with two ANY of data blocks built in its local stack
// (P#DB 1.DBX 0.0 BYTE 10 and P#DB 100.DBX 100.0 BYTE 100) and its own OUT
// parameter as RET_VAL; 24 bytes of local data.
inline std::vector<uint8_t> fc17Code()
{
    return { 0x10, 0x07, 0x41, 0x60, 0x00, 0x00, 0x30, 0x00, 0x10, 0x02, 0x7E, 0x66, 0x00, 0x01, 0x30, 0x03, 0x00, 0x0A,
            0x7E, 0x66, 0x00, 0x03, 0x30, 0x03, 0x00, 0x01, 0x7E, 0x66, 0x00, 0x05, 0x38, 0x04, 0x84, 0x00, 0x00, 0x00,
            0x7E, 0x67, 0x00, 0x07, 0x30, 0x00, 0x10, 0x02, 0x7E, 0x66, 0x00, 0x0D, 0x30, 0x03, 0x00, 0x64, 0x7E, 0x66,
            0x00, 0x0F, 0x30, 0x03, 0x00, 0x64, 0x7E, 0x66, 0x00, 0x11, 0x38, 0x04, 0x84, 0x00, 0x03, 0x20, 0x7E, 0x67,
            0x00, 0x13, 0xFB, 0x74, 0x00, 0x14, 0x70, 0x0B, 0x00, 0x08, 0x87, 0x00, 0x00, 0x08, 0x87, 0x00, 0x00, 0x58,
            0x87, 0x00, 0x00, 0x68, 0x7E, 0x62, 0x00, 0x0B, 0xFB, 0xC6, 0x00, 0x0C, 0x10, 0x08, 0x65, 0x00 };
}
inline std::vector<uint8_t> fc17Interface()
{
    return mc7Interface(0x01, 0, { 0x05, 0x01, 0x05, 0x01, 0x05, 0x01, 0x05, 0x01, 0x05, 0x01, 0x05, 0x02 }, {});
}
inline std::vector<uint8_t> fc17NetworkTable()
{
    return { 0x01, 0x00, 0x68, 0x00, 0x00, 0x00 };
}

// The lines of a list without trailing blanks, one string per line.
inline std::vector<std::string> texts(const LineList& list)
{
    std::vector<std::string> out;
    for (const TextLine& line : list)
        out.push_back(field(line, 0, kLineWidth));
    return out;
}

// The texts stand in the list's lines in this order (each one found in
// the lines after the one before).
inline void expectShownInOrder(const LineList& list, const std::vector<std::string>& wanted)
{
    std::string shown;
    for (const std::string& t : texts(list))
        shown += t + "\n";
    size_t at = 0;
    for (const std::string& want : wanted) {
        const size_t found = shown.find(want, at);
        EXPECT_NE(found, std::string::npos) << want << " in\n" << shown;
        if (found != std::string::npos)
            at = found + want.size();
    }
}

// One row of a block written as its editor shows it:
//   'D' declaration: section word (FB layout), name, type, start value, comment
//   'N' network header: title
//   'S' statement: label, statement text, comment
//   'C' free comment line: text
//   'P' call parameter (behind a CALL row): name, section, type code, actual,
//       declaration address, comment
//   'F' CALL of an FC or SFC, 'B' CALL of an FB with its instance DB: block
//       type index (20400), number, instance DB, -, comment
struct Row
{
    char kind;
    std::string a, b, c, d, e, f;
};

inline TextLine* addRow(LineList& list, int type)
{
    TextLine* line = AddNewLineTail(list);
    line->lineType = type;
    return line;
}

// The list of a block from its rows, each line checked and assembled as
// the editor does it; failures are test failures.
inline LineList buildList(const BlockKey& key, const std::vector<Row>& rows, BlockSource* document)
{
    LineList list;
    const bool obOrDb = key.type == 1 || key.type == 16;
    addRow(list, obOrDb ? LtS7HeadObDb : LtS7HeadFb);
    const int declType = obOrDb ? LtS7DeclObDb : LtS7DeclFb;
    unsigned network = 0;
    for (const Row& r : rows) {
        if (r.kind == 'D') {
            TextLine* line = addRow(list, declType);
            if (declType == LtS7DeclFb)
                PutTextN(*line, FieldStart(declType, 1), r.a, 6);
            PutText(*line, DeclNameCol(declType), r.b);
            PutText(*line, DeclTypeCol(declType), r.c);
            PutText(*line, DeclValueCol(declType), r.d);
            PutText(*line, DeclCommentCol(declType), r.e);
            EXPECT_EQ(CheckDeclarationLine(*line, key.type == 1, document), 1) << r.b << " " << r.c << " " << r.d;
        } else if (r.kind == 'N') {
            TextLine* line = addRow(list, LtObNetwork);
            line->network = uint16_t(++network);
            PutText(*line, GetCommentCol(LtObNetwork), r.a);
        } else if (r.kind == 'S') {
            TextLine* line = addRow(list, LtS7Statement);
            line->network = uint16_t(network);
            PutText(*line, FieldStart(LtS7Statement, 1), ":");
            PutText(*line, GetOpCol(LtS7Statement), r.b);
            EXPECT_EQ(AssembleLine(*line, document), 1) << r.b;
            if (!r.a.empty()) {
                std::memcpy(line->label, (r.a + "    ").data(), 4);
                PutTextN(*line, 0, r.a, 4);
            }
            PutText(*line, GetCommentCol(line->lineType), r.c);
        } else if (r.kind == 'C') {
            TextLine* line = addRow(list, LtS7Comment);
            line->network = uint16_t(network);
            PutText(*line, 0, "//");
            PutText(*line, 3, r.a);
        } else if (r.kind == 'F' || r.kind == 'B') {
            TextLine* line = addRow(list, LtS7Call);
            line->network = uint16_t(network);
            const int index = std::stoi(r.a);
            const int number = std::stoi(r.b);
            line->code[0] = 0x10;
            line->code[1] = uint8_t(r.kind == 'B' ? (index == 10 ? 9 : 3) : (index == 9 ? 7 : 1));
            line->code[2] = uint8_t(index);
            line->code[3] = uint8_t(number);
            if (r.kind == 'B') {
                const int db = std::stoi(r.c);
                line->code[4] = uint8_t(db >> 8);
                line->code[5] = uint8_t(db);
            }
            line->code[8] = uint8_t(number >> 8);
            line->code[9] = uint8_t(number);
            line->codeLength = 5;
            PutText(*line, GetCommentCol(LtS7Call), r.e);
        } else if (r.kind == 'P') {
            const bool pointers = list.back().lineType == LtS7CallParam ? (list.back().kind & 0x80) != 0
                                                                       : (list.back().code[1] == 1 || list.back().code[1] == 7);
            TextLine* line = addRow(list, LtS7CallParam);
            line->network = uint16_t(network);
            line->kind = uint8_t(std::stoi(r.b) | (pointers ? 0x80 : 0));
            line->paramType = uint8_t(std::stoi(r.c));
            SetDeclAddress(*line, uint32_t(r.e.empty() ? 0 : std::stoi(r.e)));
            PutText(*line, 0, r.a);
            PutText(*line, 31, r.d);
            EXPECT_EQ(CheckS7CallParamLine(document, *line), 1) << r.a << " := " << r.d;
            PutText(*line, GetCommentCol(LtS7CallParam) + ((line->flags & LineShifted) ? 11 : 0), r.f);
        }
    }
    DeclAddressCounter counter;
    for (TextLine& line : list)
        if (IsDeclarationLine(line))
            counter.next(line);
    RenumberS7Lines(list, UsesMc7Form(document));
    FormatLineList(list, document, key);
    return list;
}

// A test with the S7 engine and a program in memory.
class S7BlockTest : public ::testing::Test
{
protected:
    // The block put into the program, listed (showing the texts given, in
    // this order) and compiled back: it comes back byte for byte.
    void expectListedAndCompiledBack(uint8_t type, uint16_t number, const std::vector<uint8_t>& image,
        const std::vector<std::string>& shown)
    {
        program.put(type, number, image);
        LineListPtr lines = list(type, number);
        ASSERT_TRUE(lines);
        expectShownInOrder(*lines, shown);
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(type, number)), 1);
        const std::vector<uint8_t> again = stored(type, number);
        const Mc7Segments want = SplitMc7Image(image);
        const Mc7Segments got = SplitMc7Image(again);
        EXPECT_EQ(hexBytes(got.code), hexBytes(want.code)) << "code";
        EXPECT_EQ(hexBytes(got.interface), hexBytes(want.interface)) << "interface";
        EXPECT_EQ(hexBytes(got.second), hexBytes(want.second)) << "network table";
        EXPECT_EQ(hexBytes(again), hexBytes(image));
        // Saved again from the same lines, as an editor that stays open
        // saves.
        ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(type, number)), 1);
        EXPECT_EQ(hexBytes(stored(type, number)), hexBytes(image)) << "saved twice";
    }

    // The texts of the message boxes a compile of the lines shows (in
    // English), the compile failing.
    std::vector<std::string> messagesOfCompile(LineList& lines, const BlockKey& key)
    {
        struct Shown : EngineUi
        {
            int message(const MessageRequest& request) override
            {
                texts.push_back(request.text);
                return 2;
            }
            std::vector<std::string> texts;
        } shown;
        platform::ResourcePack english;
        EXPECT_EQ(english.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
        platform::ScopedResourcePack texts(&english);
        engine.context().setUi(&shown);
        EXPECT_EQ(LinesToBlock(lines, &program, key), 0);
        engine.context().setUi(nullptr);
        return shown.texts;
    }

    LineListPtr list(uint8_t type, uint16_t number)
    {
        BlockKey key = keyOf(type, number);
        return BlockToLines(key, &program, false);
    }
    std::vector<uint8_t> stored(uint8_t type, uint16_t number)
    {
        const auto* image = program.get(type, number);
        return image ? *image : std::vector<uint8_t>();
    }

    S7Engine engine;
    S7Program program;
};

} // namespace tarlon::stl::test
