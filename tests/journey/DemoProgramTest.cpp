// The demo program: its source compiles and lists back row for row, the
// program file of the build is the source's, a fault in a source is named
// with its row, the emulated PLC runs the built program image through its
// station sequence, and the trial run's set-up puts the demo in place.

#include "emulator/engine/EngineTestSupport.h"
#include "stl/StlTestSupport.h"

#include "blocks/ProgramFile.h"
#include "demo/DemoCompiler.h"
#include "demo/DemoSymbols.h"
#include "document/CS5Doc.h"
#include "emulator/engine/Timers.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/Process.h"
#include "stl/CodeListing.h"
#include "stl/FrontDoor.h"
#include "symbols/SymbolFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;
using namespace tarlon;

namespace {

const fs::path kSource = TARLON_DEMO_SOURCE;
const fs::path kBuilt = TARLON_DEMO_BUILT;

std::vector<demo::SourceBlock> demoSources()
{
    std::vector<demo::SourceBlock> blocks;
    std::string why;
    EXPECT_TRUE(demo::ReadSourceFolder(kSource, blocks, why)) << why;
    demo::SortForCompiling(blocks);
    return blocks;
}

std::string errorsOf(const std::vector<demo::SourceError>& errors)
{
    std::string out;
    for (const demo::SourceError& e : errors)
        out += demo::FormatError(e) + "\n";
    return out;
}

// The images of a program by type and number.
std::map<std::pair<int, int>, std::vector<uint8_t>> imagesOf(const ProgramFile& program)
{
    std::map<std::pair<int, int>, std::vector<uint8_t>> out;
    for (const auto& list : program.typeLists())
        for (const auto& block : list->blocks())
            out[{ list->typeCode(), block->number }]
                = std::vector<uint8_t>(block->image().begin(), block->image().end());
    return out;
}

// Compiles rows as the block of a file name into a program that already
// holds the demo's FB 10; the errors.
std::vector<demo::SourceError> compileRows(const std::string& file, std::vector<std::string> rows)
{
    CS5Doc program;
    program.SetPathName("TESTST.S5D");
    std::vector<demo::SourceError> errors;
    for (const demo::SourceBlock& block : demoSources()) {
        if (block.key.type == 8) {
            EXPECT_TRUE(demo::CompileBlock(block, program, errors)) << errorsOf(errors);
        }
    }
    demo::SourceBlock block;
    block.name = file;
    block.key = *demo::BlockKeyFromFileName(file);
    for (std::string& row : rows)
        block.rows.push_back(platform::utf8ToCp1252(row));
    if (demo::CompileBlock(block, program, errors))
        demo::CheckListing(block, program, errors);
    return errors;
}

} // namespace

// Every block of the source compiles, lists back exactly as its rows read,
// and comes with its comment block (the FB with its label block, the DB
// with its format block too).
TEST(DemoSource, CompilesAndListsBackRowForRow)
{
    stl::test::S5Engine engine;
    CS5Doc program;
    program.SetPathName("DEMOST.S5D");
    std::vector<demo::SourceError> errors;
    const std::vector<demo::SourceBlock> blocks = demoSources();
    for (const demo::SourceBlock& block : blocks)
        ASSERT_TRUE(demo::CompileBlock(block, program, errors)) << errorsOf(errors);
    for (const demo::SourceBlock& block : blocks)
        EXPECT_TRUE(demo::CheckListing(block, program, errors)) << errorsOf(errors);

    std::vector<std::pair<int, int>> keys;
    for (const auto& [key, image] : imagesOf(program.GetProgramFile()))
        keys.push_back(key);
    const std::vector<std::pair<int, int>> expected = { { 1, 10 }, { 4, 1 }, { 4, 2 }, { 4, 3 }, { 6, 10 },
        { 8, 10 }, { 13, 10 }, { 16, 1 }, { 49, 1 }, { 49, 2 }, { 49, 3 }, { 65, 10 }, { 81, 1 }, { 91, 10 } };
    EXPECT_EQ(keys, expected);
}

// The demo as the English and French listings show it compiles back, with
// the same compiler and that language's instruction table and texts, into
// the same blocks.
TEST(DemoSource, TheListingsInEnglishAndFrenchCompileBackToTheSameBlocks)
{
    std::map<std::pair<int, int>, std::vector<uint8_t>> german;
    std::vector<demo::SourceBlock> blocks = demoSources();
    CS5Doc program;
    program.SetPathName("DEMOST.S5D");
    {
        stl::test::S5Engine engine;
        std::vector<demo::SourceError> errors;
        for (const demo::SourceBlock& block : blocks)
            ASSERT_TRUE(demo::CompileBlock(block, program, errors)) << errorsOf(errors);
        german = imagesOf(program.GetProgramFile());
    }
    for (const char* pack : { "tarloneng.dll", "tarlonfra.dll" }) {
        SCOPED_TRACE(pack);
        stl::test::S5Engine engine(pack);
        CS5Doc again;
        again.SetPathName("DEMOST.S5D");
        std::vector<demo::SourceError> errors;
        for (const demo::SourceBlock& block : blocks) {
            BlockKey key = block.key;
            stl::LineListPtr list = stl::BlockToLines(key, &program, false);
            ASSERT_TRUE(list);
            demo::SourceBlock listed;
            listed.name = block.name;
            listed.key = block.key;
            for (const stl::TextLine& line : *list)
                listed.rows.emplace_back(line.text, stl::RTrimLength(line.text, sizeof line.text));
            EXPECT_TRUE(demo::CompileBlock(listed, again, errors)) << errorsOf(errors);
            EXPECT_TRUE(demo::CheckListing(listed, again, errors)) << errorsOf(errors);
        }
        EXPECT_TRUE(imagesOf(again.GetProgramFile()) == german) << "the blocks differ";
    }
}

// What the build put into the program folder is what the source gives
// today: the program file block for block, the symbol file with its German
// comments (in the German and in the international mnemonics), and the
// interface file that names the emulated PLC.
TEST(DemoSource, TheBuiltFilesAreTheSources)
{
    stl::test::S5Engine engine;
    CS5Doc compiled;
    compiled.SetPathName("DEMOST.S5D");
    std::vector<demo::SourceError> errors;
    for (const demo::SourceBlock& block : demoSources())
        ASSERT_TRUE(demo::CompileBlock(block, compiled, errors)) << errorsOf(errors);

    std::string bytes;
    ASSERT_TRUE(platform::readWholeFile(kBuilt / "DEMOST.S5D", bytes));
    ProgramFile built;
    built.SetPath((kBuilt / "DEMOST.S5D").string());
    ASSERT_EQ(built.LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())), 1);
    EXPECT_EQ(imagesOf(built), imagesOf(compiled.GetProgramFile())) << "the build's program is not the source's";

    symbols::SymbolTable table;
    symbols::SymbolFileHost host;
    const symbols::ReadOutcome read = symbols::ReadSymbolFile(kBuilt / "DEMOZ0.SEQ", table, {}, host);
    ASSERT_EQ(read.result, symbols::ReadResult::Read);
    EXPECT_FALSE(read.firstDuplicate);
    const symbols::SymbolEntry* stop = table.findOperand("E0.1");
    ASSERT_TRUE(stop);
    EXPECT_EQ(symbols::SymbolOf(*stop), "STOPP");
    EXPECT_EQ(symbols::CommentOf(*stop), "Taster Stopp (Schlie\xDF" "er)") << "Windows-1252 in the file";
    const symbols::SymbolEntry* motor = table.findSymbol("BANDMOTOR");
    ASSERT_TRUE(motor);
    EXPECT_EQ(symbols::OperandOf(*motor), "A4.0");
    EXPECT_TRUE(table.findOperand("FB10"));
    EXPECT_TRUE(table.findOperand("T11"));

    // The same symbols in the international mnemonics, for the English and
    // the French instruction set.
    symbols::SymbolTable international;
    const symbols::ReadOutcome readInternational
        = symbols::ReadSymbolFile(kBuilt / "international" / "DEMOZ0.SEQ", international, {}, host);
    ASSERT_EQ(readInternational.result, symbols::ReadResult::Read);
    EXPECT_FALSE(readInternational.firstDuplicate);
    EXPECT_EQ(international.size(), table.size());
    const std::pair<const char*, const char*> operands[] = { { "STOPP", "I0.1" }, { "BANDMOTOR", "Q4.0" },
        { "AUTOMATIK", "F1.0" }, { "TEILE", "FW20" }, { "Z_TEILE", "C1" }, { "T_TAKT", "T1" }, { "BAND", "FB10" },
        { "AUFTRAG", "DB10" } };
    for (const auto& [symbol, operand] : operands) {
        const symbols::SymbolEntry* entry = international.findSymbol(symbol);
        ASSERT_TRUE(entry) << symbol;
        EXPECT_EQ(symbols::OperandOf(*entry), operand) << symbol;
        EXPECT_EQ(symbols::CommentOf(*entry), symbols::CommentOf(*table.findSymbol(symbol))) << symbol;
    }

    std::string ini;
    ASSERT_TRUE(platform::readWholeFile(kBuilt / "DEMOST.INI", ini));
    EXPECT_NE(ini.find("[Schnittstelle]"), std::string::npos);
    EXPECT_NE(ini.find("Direkter Schnittstellenzugriff=2"), std::string::npos) << "the emulated PLC";
}

// A fault in a source stops the build at its row with what is wrong; a row
// that compiles but is not laid out as the editor shows it is a fault too.
TEST(DemoSource, FaultsAreNamedWithTheirRow)
{
    stl::test::S5Engine engine;
    const std::string net = "Netzwerk 1 von 1                                                 BIB";
    struct Case
    {
        const char* what;
        const char* file;
        std::vector<std::string> rows;
        size_t row;
        const char* text;
    };
    const Case cases[] = {
        { "no statement", "PB5.AWL", { net, "     :XYZ  E   0.0", "     :BE" }, 2, "not a statement" },
        { "a row before the header", "PB5.AWL", { "     :U    E   0.0", net, "     :BE" }, 1,
            "before the first network" },
        { "an empty row", "PB5.AWL", { net, "", "     :BE" }, 2, "empty row" },
        { "misaligned operand", "PB5.AWL", { net, "     :U    E  0.0", "     :BE" }, 2, "the listing shows" },
        { "a wrong network count", "PB5.AWL", { net, "     :***", "Netzwerk 2 von 2", "     :BE" }, 1,
            "the listing shows \"Netzwerk 1 von 2" },
        { "a call of a missing FB", "PB5.AWL", { net, "     :SPA  FB  11", "     :BE" }, 2, "not a statement" },
        { "a wrong parameter", "PB5.AWL",
            { net, "     :SPA  FB  10", "NAME :BAND", "FREI :     M  10.1", "TAKT :     M   2.0", "     :BE" }, 5,
            "here is STOE" },
        { "a missing parameter", "PB5.AWL",
            { net, "     :SPA  FB  10", "NAME :BAND", "FREI :     M  10.1", "     :BE" }, 5, "lacks the parameter STOE" },
        { "a constant for a bit", "PB5.AWL",
            { net, "     :SPA  FB  10", "NAME :BAND", "FREI :     KF +1", "     :BE" }, 4, "does not fit" },
        { "a jump to nowhere", "FB11.AWL",
            { net, "NAME :TEST", "     :SPB  =M009", "     :BE" }, 3, "not a statement" },
        { "no data format", "DB5.AWL", { std::string(60, ' ') + "BIB", "     0:     QQ = 0000;" }, 2, "no data format" },
        { "a value beyond its format", "DB5.AWL",
            { std::string(60, ' ') + "BIB", "     0:     KF = +00001;", "     1:     KF = +99999;" }, 3,
            "does not fit" },
        { "a data block without data rows", "DB5.AWL", { std::string(60, ' ') + "BIB" }, 2, "data rows" },
        { "an unknown kind", "FB11.AWL",
            { net, "NAME :TEST", "BEZ  :EIN       E/A/D/B/T/Z: Q  BI/BY/W/D: BI", "     :BE" }, 3, "kind" },
    };
    for (const Case& c : cases) {
        const std::vector<demo::SourceError> errors = compileRows(c.file, c.rows);
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors.front().file, c.file) << c.what;
        EXPECT_EQ(errors.front().row, c.row) << c.what << ": " << errorsOf(errors);
        EXPECT_NE(errors.front().text.find(c.text), std::string::npos) << c.what << ": " << errorsOf(errors);
    }
}

TEST(DemoSource, FileNamesAndRows)
{
    struct Name
    {
        const char* file;
        int type;
        int number;
    };
    for (const Name n : { Name { "OB1.AWL", 16, 1 }, Name { "pb2.awl", 4, 2 }, Name { "FB255.AWL", 8, 255 },
             Name { "SB7.AWL", 2, 7 }, Name { "FX3.AWL", 5, 3 }, Name { "DB1.AWL", 1, 1 }, Name { "DX0.AWL", 12, 0 },
             Name { "DB0.AWL", -1, 0 }, Name { "PC1.AWL", -1, 0 },
             Name { "OB256.AWL", -1, 0 }, Name { "OB.AWL", -1, 0 }, Name { "FB10.TXT", -1, 0 },
             Name { "FBA1.AWL", -1, 0 }, Name { "AWL", -1, 0 } }) {
        const std::optional<BlockKey> key = demo::BlockKeyFromFileName(n.file);
        ASSERT_EQ(key.has_value(), n.type >= 0) << n.file;
        if (key) {
            EXPECT_EQ(key->type, n.type) << n.file;
            EXPECT_EQ(key->number, n.number) << n.file;
        }
    }

    std::vector<std::string> rows;
    std::string why;
    ASSERT_TRUE(demo::SplitSourceRows("a  \r\n\xC3\xBC" "b\nc", rows, why));
    EXPECT_EQ(rows, (std::vector<std::string> { "a", "\xFC" "b", "c" })) << "CR LF, blanks, UTF-8 to Windows-1252";
    EXPECT_FALSE(demo::SplitSourceRows("a\tb\n", rows, why));
    EXPECT_NE(why.find("row 1"), std::string::npos);
    EXPECT_FALSE(demo::SplitSourceRows("\xFC\n", rows, why)) << "not UTF-8";
    EXPECT_FALSE(demo::SplitSourceRows(std::string(300, 'x'), rows, why)) << "wider than a line";
}

// The program image of the build in the emulated PLC, on a manual clock of
// 55 ms ticks with one cycle per tick: the conveyor runs in step 1, the
// drill in step 2 after 2 s, the test station in step 3 after 3 s more,
// then a part is counted and step 1 comes again; a fault stops the belt and
// blinks the lamp; Stop resets the sequence.
TEST(DemoPlc, RunsTheStationSequence)
{
    emulator::test::Plc p;
    std::error_code ec;
    fs::copy_file(kBuilt / "S5PROG.BIN", p.dataFolder() / "S5PROG.BIN", ec);
    ASSERT_FALSE(ec) << ec.message();
    emulator::EmuProgrammLaden(p.e());
    p.e().globals.ZeitbasisFreigabe = 1;
    uint32_t now = 5000;
    emulator::timFnAt(p.e(), now);
    auto run = [&](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 55) {
            ASSERT_EQ(p.cycle(), emulator::kStepCycleEnd) << p.messages().size();
            now += 55;
            emulator::timFnAt(p.e(), now);
        }
    };
    auto output = [&](int bit) { return (p.outputByte(4) >> bit) & 1; };
    auto step = [&] { return (p.flagByte(10) >> 1) & 7; };

    run(110);
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.flagByte(1) & 1, 1) << "AUTOMATIK";
    EXPECT_EQ(step(), 1) << "step 1: conveying";
    EXPECT_EQ(output(0), 1) << "BANDMOTOR";
    EXPECT_EQ(output(1), 0);
    run(1700);
    EXPECT_EQ(step(), 1) << "the conveying time is 2 s";
    run(500);
    EXPECT_EQ(step(), 2) << "step 2: drilling";
    EXPECT_EQ(output(0), 0);
    EXPECT_EQ(output(1), 1) << "BOHRER";
    run(3200);
    EXPECT_EQ(step(), 4) << "step 3: testing";
    EXPECT_EQ(output(2), 1) << "PRUEFER";
    EXPECT_EQ(p.flagWord(20), 1) << "TEILE: the part is counted on entering the test";
    EXPECT_EQ(p.dataWord(10, 0), 1) << "and its count kept in DB 10";
    EXPECT_EQ(output(3), 0) << "AUFTRAG_FERTIG: the order wants 10 parts";
    run(1200);
    EXPECT_EQ(step(), 1) << "back to conveying";
    EXPECT_EQ(p.counterWord(1) & 0x3FF, 1);

    p.setInputByte(0, 0x04); // STOERUNG
    run(110);
    EXPECT_EQ(output(0), 0) << "a fault stops the belt";
    int on = 0;
    int off = 0;
    for (int i = 0; i < 30; ++i) {
        run(55);
        (output(7) ? on : off) += 1;
    }
    EXPECT_GT(on, 3) << "STOERLAMPE blinks";
    EXPECT_GT(off, 3) << "STOERLAMPE blinks";

    p.setInputByte(0, 0x02); // STOPP
    run(110);
    EXPECT_EQ(p.flagByte(1) & 1, 0);
    EXPECT_EQ(step(), 0) << "Stop resets every step";
    EXPECT_EQ(p.outputByte(4) & 0x07, 0);
}

// The trial run's set-up ("./tarlon.sh run", scripts/run-common.sh) on a
// build that has not run yet puts the demo in place and goes on: the
// look-up of the instruction set in the settings file, not there yet, ended
// the script without a word.
TEST(DemoRun, TheFirstRunPutsTheDemoInPlace)
{
    test::TempDir build;
    fs::create_directories(build / "bin");
    test::writeFile(build / "bin" / "tarlon", "#!/bin/sh\n");
    fs::permissions(build / "bin" / "tarlon", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directory_symlink(kBuilt, build / "bin" / "demo");
    const fs::path common = kSource.parent_path().parent_path() / "scripts" / "run-common.sh";
    EXPECT_EQ(platform::runProgram("/bin/bash",
                  { "-c", "set -euo pipefail; source \"$1\"; prepare_run \"$2\" tarlon; [ -e \"$demo_program\" ]", "run",
                      common.string(), build.path().string() }),
        0);
    EXPECT_TRUE(fs::exists(build / "run" / "programs" / "DEMOST.S5D"));
    EXPECT_TRUE(fs::exists(build / "run" / "appdata" / "Tarlon" / "Tarlon.ini"));
}

// The demo's symbol file beside the program follows the instruction set
// chosen at the first start: the built file of the other mnemonics is
// exchanged, anything else (the chosen one already, a file changed since,
// none) stays as it is.
TEST(DemoSymbols, FollowTheChosenInstructionSetUnlessChanged)
{
    const std::string german = test::readFile(kBuilt / "DEMOZ0.SEQ");
    const std::string international = test::readFile(kBuilt / "international" / "DEMOZ0.SEQ");
    ASSERT_NE(german, international);
    struct Case
    {
        const char* what;
        std::optional<std::string> present; // none: no file
        bool germanChosen;
        bool exchanged;
        std::optional<std::string> after;
    };
    const std::string changed = international + "changed";
    const Case cases[] = {
        { "the international one, German chosen", international, true, true, german },
        { "the German one, English chosen", german, false, true, international },
        { "the chosen one already", german, true, false, german },
        { "changed since", changed, true, false, changed },
        { "none", std::nullopt, true, false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        const fs::path file = folder.path() / "DEMOZ0.SEQ";
        if (c.present)
            test::writeFile(file, *c.present);
        std::string why;
        EXPECT_EQ(demo::FollowInstructionSet(kBuilt, file, c.germanChosen, why), c.exchanged);
        EXPECT_EQ(why, "");
        EXPECT_EQ(fs::exists(file), c.after.has_value());
        if (c.after) {
            EXPECT_TRUE(test::readFile(file) == *c.after);
        }
        EXPECT_FALSE(fs::exists(file.string() + ".new"));
    }
}
