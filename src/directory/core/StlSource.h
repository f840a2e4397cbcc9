#pragma once

// STL source files of an S7 program ("ASC"): the statement lists of all
// blocks of a program in one text file, and such a file read back as new
// blocks. One separator row per block ("// ", 35 dashes, the block's name
// right-aligned in 10 columns, 45 dashes), then the block's statement rows
// (the statement line with a blank in its colon column and "//" before its
// comment; behind a CALL the rows of its parameter lines) and network rows
// ("// " and the network header line). A code block's declaration lines
// stand in front of its first network as rows of "// " and the line.
//
// The file is Windows-1252 text with CR LF line ends; a read accepts LF or
// CR LF. An export that cannot write its file or list a block says so and
// leaves the file that was there; an import never overwrites a block, and
// ends at a row the block cannot take (the blocks before it are stored).

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kExportStlSource = 40017;
inline constexpr int kImportStlSource = 40018;
} // namespace cmd

namespace msg {
inline constexpr int32_t kExportQuestion = 5196;
inline constexpr int32_t kExportProgress = 5124; // "%s": the block's name
inline constexpr int32_t kListingFailed = 5510;
inline constexpr int32_t kListingNoMemory = 5691;
inline constexpr int32_t kBlockExists = 5030;
inline constexpr int32_t kExportWriteFailed = 5730; // "%1": the file
inline constexpr int32_t kImportReadFailed = 5731; // "%1": the file
inline constexpr int32_t kRowRefused = 5732; // "%1": the block and the row
} // namespace msg

// The rows.
std::string SeparatorRow(const BlockKey& key);
// The statement row of a line; none for a line with '*' in columns 6 to 8.
std::optional<std::string> StatementRow(const stl::TextLine& line);
std::string NetworkRow(const stl::TextLine& line);
// The row of a declaration line of a code block: "// " and the line as the
// editor shows it; such rows stand in front of the block's first network.
std::string DeclarationRow(const stl::TextLine& line);
// The row of a CALL's parameter line: its text as the editor shows it
// (the name from column 0, ":=" at column 26, the actual operand from
// column 31), "//" in front of its comment.
std::string ParameterRow(const stl::TextLine& line);
// A parameter row of the formal parameter name: the actual operand and
// what follows it (from column 31); none for any other row.
std::optional<std::string> ParameterActual(std::string_view row, std::string_view name);

// A separator row: the block name it carries (from column 38, without the
// blanks before it and the dashes behind it); none for any other row.
std::optional<std::string> SeparatorName(std::string_view row);
// A network row: "// " and the network header of the German texts
// ("Netzwerk ") or of the current listing texts.
bool IsNetworkRow(std::string_view row);
// A statement row turned back into the text of a statement line.
std::string StatementText(std::string_view row);

// The export and import commands (the file chosen by the caller). The
// export asks question 5196 first unless asked is false; both answer true
// when they ran to the end.
bool ExportStlSource(ProgramDoc& document, const std::string& path, bool ask = true);
bool ImportStlSource(ProgramDoc& document, const std::string& path);

} // namespace tarlon::directory
