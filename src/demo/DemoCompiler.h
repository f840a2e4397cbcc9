#pragma once

// The demo program's compiler: blocks kept as statement-list text, one file
// per block, in the rows the S5 editor shows (network header rows, "NAME"
// and "BEZ" rows of an FB, statement rows such as "     :U    E   0.0",
// the name and parameter rows of an FB call), turned into the line list an
// editor would hold and compiled by the statement engine into the blocks of
// a program. Every compiled block is listed back and must show exactly its
// source rows, so the text and the program never drift apart.
//
// The statement engine's context (the instruction table and the listing
// texts of the language the rows are written in) is the caller's.

#include "common/SharedTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::demo {

struct SourceBlock
{
    std::string name; // the file name, for messages
    BlockKey key {}; // type and number
    std::vector<std::string> rows; // Windows-1252, trailing blanks removed
};

// A failure: the file, its row (1-based; 0 for the whole file) and what is
// wrong.
struct SourceError
{
    std::string file;
    size_t row = 0;
    std::string text;
};

std::string FormatError(const SourceError& error);

// The block of a file name such as "OB1.AWL", "PB2.awl" or "FB10.AWL" (OB,
// PB, SB, FB and FX); nothing for any other name.
std::optional<BlockKey> BlockKeyFromFileName(std::string_view fileName);

// The rows of a UTF-8 text: line ends (LF or CR LF) taken off, trailing
// blanks removed, the text in Windows-1252. False when the text is no UTF-8
// or a row is wider than a statement line.
bool SplitSourceRows(std::string_view utf8, std::vector<std::string>& rows, std::string& why);

// Every block source of a folder (the files BlockKeyFromFileName names),
// by file name; false when one cannot be read or the folder holds none.
bool ReadSourceFolder(const std::filesystem::path& folder, std::vector<SourceBlock>& blocks, std::string& why);

// Compiles the block into the program. Called blocks must be compiled
// before their callers (see CompileOrder). False with the errors found.
bool CompileBlock(const SourceBlock& block, CS5Doc& program, std::vector<SourceError>& errors);

// Lists the compiled block back and compares the listing with the source
// rows; a difference is an error at the first row that differs.
bool CheckListing(const SourceBlock& block, CS5Doc& program, std::vector<SourceError>& errors);

// The order in which blocks are compiled: FBs and FXs first (their calls
// need their parameters), then SBs, PBs and OBs; by number within a type.
void SortForCompiling(std::vector<SourceBlock>& blocks);

} // namespace tarlon::demo
