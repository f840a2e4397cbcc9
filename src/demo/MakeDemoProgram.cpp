// Builds the demo program from its source at build time:
//
//   tarlon-demo-program SOURCE_FOLDER OUTPUT_FOLDER
//
// SOURCE_FOLDER holds one statement-list file per block ("OB1.AWL",
// "FB10.AWL" ...; German mnemonics, UTF-8), the symbol table "DEMOZ0.SEQ" as
// UTF-8 text and the interface file "DEMOST.INI". OUTPUT_FOLDER receives the
// program file "DEMOST.S5D", the symbol file "DEMOZ0.SEQ" in the symbol file
// format (German mnemonics) and "international/DEMOZ0.SEQ" (the same symbols
// in the international mnemonics), "DEMOST.INI", and "S5PROG.BIN": the emulated PLC's program image
// holding the program's PLC blocks, made by the emulator engine itself.
// Any row that does not compile, or whose block lists back otherwise than
// the row reads, fails the build.

#include "demo/DemoCompiler.h"
#include "demo/DemoPlc.h"

#include "document/CS5Doc.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "symbols/Mnemonics.h"
#include "symbols/SymbolFile.h"
#include "symbols/SymbolTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarlon;

namespace {

// The operand identifiers of the two mnemonic languages in the packs.
constexpr uint32_t kGermanMnemonics = 21207;
constexpr uint32_t kInternationalMnemonics = 21208;

int failWith(const std::string& text)
{
    std::fprintf(stderr, "tarlon-demo-program: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path output = argv[2];
    std::error_code ec;
    fs::create_directories(output, ec);

    // The German mnemonics, as the source is written.
    platform::ResourcePack pack;
    if (pack.load("tarlonger.dll") != platform::ResourcePack::Status::Loaded)
        return failWith("the German language pack is missing: " + pack.error());
    platform::ScopedResourcePack packScope(&pack);
    stl::EngineContext context;
    stl::ScopedEngineContext engineScope(context);
    if (stl::LoadInstrTable("ADEF.TXT") != 0)
        return failWith("the instruction table does not load: " + context.instructions.lastError());
    context.texts.LoadListingTexts();

    std::vector<demo::SourceBlock> blocks;
    std::string why;
    if (!demo::ReadSourceFolder(source, blocks, why))
        return failWith(why);
    demo::SortForCompiling(blocks);

    CS5Doc program;
    program.SetPathName((output / "DEMOST.S5D").string());
    std::vector<demo::SourceError> errors;
    for (const demo::SourceBlock& block : blocks)
        if (!demo::CompileBlock(block, program, errors))
            break;
    if (errors.empty())
        for (const demo::SourceBlock& block : blocks)
            demo::CheckListing(block, program, errors);
    for (const demo::SourceError& error : errors)
        std::fprintf(stderr, "%s\n", demo::FormatError(error).c_str());
    if (!errors.empty())
        return 1;

    std::vector<uint8_t> bytes;
    if (program.GetProgramFile().SaveImage(bytes) != 1)
        return failWith("the program file cannot be made");
    if (const auto written = platform::writeFileAtomically(output / "DEMOST.S5D", std::span<const uint8_t>(bytes));
        !written)
        return failWith("DEMOST.S5D: " + written.error);

    // The symbol table through the symbol file's own reader and writer.
    std::string symbolText;
    if (!platform::readWholeFile(source / "DEMOZ0.SEQ", symbolText))
        return failWith("DEMOZ0.SEQ: cannot be read");
    if (!platform::isValidUtf8(symbolText))
        return failWith("DEMOZ0.SEQ: the text is not UTF-8");
    symbols::SymbolTable table;
    const symbols::SymbolRules rules;
    const symbols::ReadOutcome read = symbols::ParseSymbolText(platform::utf8ToCp1252(symbolText), table, rules);
    if (read.result != symbols::ReadResult::Read || read.firstDuplicate)
        return failWith("DEMOZ0.SEQ: line " + std::to_string(read.badLine) + " is no symbol record, or a duplicate");
    symbols::SymbolFileHost host;
    const fs::path seq = output / "DEMOZ0.SEQ";
    fs::remove(seq, ec);
    const symbols::WriteOutcome wrote = symbols::WriteSymbolFile(seq, table, rules, host);
    if (wrote.result != symbols::WriteResult::Written)
        return failWith("DEMOZ0.SEQ cannot be written: " + wrote.error);
    // The same table in the international mnemonics (inputs I, outputs Q,
    // flags F, counters C), for the English and the French instruction set.
    const symbols::MnemonicPairs pairs = symbols::MnemonicPairsOf(
        platform::LoadResString(kGermanMnemonics), platform::LoadResString(kInternationalMnemonics));
    if (pairs.empty())
        return failWith("the German language pack has no mnemonic lists");
    symbols::SymbolTable international;
    for (size_t i = 0; i < table.size(); ++i) {
        symbols::SymbolEntry entry = table.at(i);
        const std::string_view operand(entry.operand, symbols::kOperandWidth);
        if (const auto converted = symbols::ConvertOperandMnemonic(operand, pairs, symbols::kOperandWidth))
            std::copy(converted->begin(), converted->end(), entry.operand);
        if (international.append(entry, rules))
            return failWith("DEMOZ0.SEQ: the international mnemonics make a duplicate");
    }
    fs::create_directories(output / "international", ec);
    const fs::path internationalSeq = output / "international" / "DEMOZ0.SEQ";
    fs::remove(internationalSeq, ec);
    const symbols::WriteOutcome wroteInternational = symbols::WriteSymbolFile(internationalSeq, international, rules, host);
    if (wroteInternational.result != symbols::WriteResult::Written)
        return failWith("international/DEMOZ0.SEQ cannot be written: " + wroteInternational.error);

    std::string interfaceText;
    if (!platform::readWholeFile(source / "DEMOST.INI", interfaceText))
        return failWith("DEMOST.INI: cannot be read");
    if (const auto written = platform::writeFileAtomically(output / "DEMOST.INI", interfaceText); !written)
        return failWith("DEMOST.INI: " + written.error);

    // The emulated PLC's program image.
    if (!demo::WritePlcImage(program.GetProgramFile(), output / "S5PROG.BIN", why))
        return failWith("S5PROG.BIN: " + why);
    return 0;
}
