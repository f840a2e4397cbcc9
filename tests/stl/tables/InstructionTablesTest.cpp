// The instruction tables of the resource packs as a whole: every line is a
// statement form, every form lists its code with one text that assembles back
// to the same code, and the mnemonic languages of one instruction set read the
// same code space.

#include "TableFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace tarlon::stl::test {
namespace {

// At most this many findings of one kind are shown per table; the count of
// all of them is reported.
constexpr int kShown = 12;

class Findings
{
public:
    explicit Findings(std::string what)
        : m_what(std::move(what))
    {
    }
    ~Findings()
    {
        if (m_count > kShown)
            ADD_FAILURE() << m_what << ": " << m_count << " findings, " << kShown << " shown";
    }
    void add(const std::string& message)
    {
        if (++m_count <= kShown)
            ADD_FAILURE() << m_what << ": " << message;
    }

private:
    std::string m_what;
    int m_count = 0;
};

class InstructionTable : public PackTableTest
{
};

TEST_P(InstructionTable, EveryLineIsAStatementForm)
{
    // The loader fails the whole table on one bad line; beyond that, no line
    // may have been dropped or split.
    EXPECT_EQ(m_loaded.table.size(), m_loaded.lines.size());
    EXPECT_GT(m_loaded.table.size(), 300u);
    for (const std::string& line : m_loaded.lines)
        EXPECT_LE(line.size(), 254u) << "longer than a resource line: " << line;
}

TEST_P(InstructionTable, EveryFormListsItsCodeAndAssemblesItBack)
{
    InstrTable& table = m_loaded.table;
    Findings shadowed(std::string(GetParam().pack) + " code listed by another form");
    Findings unassembled(std::string(GetParam().pack) + " listed text that does not assemble");
    Findings otherCode(std::string(GetParam().pack) + " listed text that assembles to other code");
    size_t samples = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const InstrDef& def = table.at(i);
        const std::string& line = m_loaded.lines[i];
        const std::vector<std::vector<uint8_t>> codes = CodeSamples(def);
        InstrTable oneLine;
        ASSERT_EQ(oneLine.loadText(line + "\n"), 0) << line;
        if (IsListedOnly(m_loaded, i)) {
            // Its code (operand bits 0) lists as its own text, which the
            // assembler refuses.
            std::vector<uint8_t> code(def.codeLength, 0);
            for (int b = 0; b < def.codeLength * 8; ++b)
                if (def.bits[b] == kBitOne)
                    code[size_t(b / 8)] |= uint8_t(0x80 >> (b % 8));
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            EXPECT_EQ(table.disassemble(code, text, flags, cls), def.codeLength) << line;
            EXPECT_EQ(text, RecordText(oneLine, code)) << line;
            std::vector<uint8_t> assembled;
            EXPECT_NE(table.assemble(text, assembled, flags, cls), -1) << line;
            continue;
        }
        EXPECT_FALSE(codes.empty()) << "no value of the form's ranges fits its template: " << line;
        for (const std::vector<uint8_t>& code : codes) {
            ++samples;
            std::string text;
            uint16_t flags = 0;
            uint32_t cls = 0;
            const int length = table.disassemble(code, text, flags, cls);
            const std::string own = RecordText(oneLine, code);
            if (length != def.codeLength || text != own || flags != def.flags || cls != def.instrClass) {
                shadowed.add(Hex(code) + " lists as '" + text + "' (" + std::to_string(length) + " bytes), not as '" + own
                    + "' of " + line);
                continue;
            }
            std::string statement = text;
            std::vector<uint8_t> assembled;
            uint16_t aflags = 0;
            uint32_t acls = 0;
            const int result = table.assemble(statement, assembled, aflags, acls);
            if (result != -1) {
                unassembled.add("'" + text + "' of " + Hex(code) + " fails at " + std::to_string(result) + ", message "
                    + std::to_string(table.errorId()) + "; " + line);
                continue;
            }
            if (IsDecodeOnly(m_loaded, i))
                continue;
            if (assembled != code || aflags != def.flags || acls != def.instrClass)
                otherCode.add("'" + text + "' of " + Hex(code) + " assembles to " + Hex(assembled) + "; " + line);
        }
    }
    EXPECT_GT(samples, table.size());
}

TEST_P(InstructionTable, EveryOneWordCodeThatAssemblesGivesItsWordBack)
{
    // The whole code space of the one-word forms. A word that lists as a
    // statement whose text the assembler refuses (an operand beyond the
    // assembler's ranges) is passed over; a text the assembler takes must
    // give the same word, unless a form marked as decode only listed it.
    InstrTable& table = m_loaded.table;
    std::vector<size_t> decodeOnly;
    for (size_t i = 0; i < table.size(); ++i)
        if (table.at(i).codeLength == 2 && IsDecodeOnly(m_loaded, i))
            decodeOnly.push_back(i);
    Findings findings(std::string(GetParam().pack) + " one-word code");
    int listed = 0;
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        const std::vector<uint8_t> word = { uint8_t(w >> 8), uint8_t(w) };
        std::string text;
        uint16_t flags = 0;
        uint32_t cls = 0;
        if (table.disassemble(word, text, flags, cls) != 2)
            continue;
        ++listed;
        std::vector<uint8_t> assembled;
        uint16_t aflags = 0;
        uint32_t acls = 0;
        if (table.assemble(text, assembled, aflags, acls) != -1)
            continue;
        if (assembled == word && aflags == flags && acls == cls)
            continue;
        bool alias = false;
        for (size_t i : decodeOnly)
            alias = alias || MatchesFixedBits(table.at(i), word);
        if (!alias)
            findings.add(Hex(word) + " lists as '" + text + "' which assembles to " + Hex(assembled));
    }
    EXPECT_GT(listed, 20000);
}

INSTANTIATE_TEST_SUITE_P(Packs, InstructionTable, ::testing::ValuesIn(AllTableFiles()),
    PackName);

TEST(InstructionTables, LanguagesOfOneInstructionSetReadTheSameCode)
{
    // The German and the international mnemonics of one instruction set list
    // every code with the same length, statement flags and class: every
    // one-word code, and the samples of every form of every one of them.
    for (InstructionSet set : { InstructionSet::S5, InstructionSet::S7 }) {
        std::vector<LoadedTable> tables;
        for (const TableFile& file : AllTableFiles())
            if (file.set == set)
                tables.push_back(LoadTableFile(file));
        ASSERT_EQ(tables.size(), 3u);
        for (const LoadedTable& t : tables)
            ASSERT_TRUE(t.error.empty()) << t.error;
        std::vector<std::vector<uint8_t>> codes;
        for (uint32_t w = 0; w <= 0xFFFF; ++w)
            codes.push_back({ uint8_t(w >> 8), uint8_t(w) });
        for (const LoadedTable& t : tables)
            for (size_t i = 0; i < t.table.size(); ++i)
                for (auto& code : CodeSamples(t.table.at(i)))
                    codes.push_back(code);
        Findings findings(std::string(set == InstructionSet::S5 ? "S5" : "S7") + " languages differ");
        for (const std::vector<uint8_t>& code : codes) {
            std::tuple<int, uint16_t, uint32_t> first;
            for (size_t k = 0; k < tables.size(); ++k) {
                std::string text;
                uint16_t flags = 0;
                uint32_t cls = 0;
                const int length = tables[k].table.disassemble(code, text, flags, cls);
                const auto result = std::make_tuple(length, flags, cls);
                if (k == 0)
                    first = result;
                else if (result != first)
                    findings.add(Hex(code) + ": " + tables[0].file.pack + " reads " + std::to_string(std::get<0>(first))
                        + " bytes, " + tables[k].file.pack + " " + std::to_string(length) + " ('" + text + "')");
            }
        }
    }
}

} // namespace
} // namespace tarlon::stl::test
