#pragma once

// Printing from the block directory without a printer: the selected blocks
// as their statement listings in one job, and the block list as the
// directory shows it, page by page onto a print job the windows give (a
// printer or a PDF file) and tests record.

#include "common/SharedTypes.h"
#include "services/PendingCommand.h"

#include <string>
#include <vector>

namespace tarlon::directory {

class DirectoryRows;
class ProgramDoc;

namespace cmd {
inline constexpr int kPrintBlocks = 57607;
inline constexpr int kPrintBlockList = 15025;
} // namespace cmd

namespace msg {
inline constexpr int32_t kPrintingBlock = 5064; // "%s": the block's name
inline constexpr int32_t kPrintCannotStart = 0xF106;
} // namespace msg

// A print job: pages of text lines.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    // Starts the job under a title; false when it cannot start.
    virtual bool begin(const std::string& title) = 0;
    // The text lines one page takes.
    virtual int linesPerPage() const = 0;
    // The pages that follow list this block (its name and length head
    // them); the block list's pages name no block.
    virtual void beginBlock(const BlockKey&) { }
    // One page of lines (Windows-1252) with its heading; false when the
    // page could not be printed.
    virtual bool printPage(const std::string& heading, const std::vector<std::string>& lines) = 0;
    // Ends the job; abort drops what was not printed yet.
    virtual void end() = 0;
    virtual void abort() = 0;
    // The job as the graphic editor prints into it (null: code blocks print
    // as their listings), and the job's own fonts and footer again after
    // an editor printed into it.
    virtual shell::RemotePrintJob* remotePrint() { return nullptr; }
    virtual void resume() { }
};

// How a block prints: its listing, or nothing.
enum class PrintKind { Listing, Code, Skip };
PrintKind PrintKindOf(uint8_t type);

// The printed lines of a block's listing (named objects without their
// documentation marks); false when it cannot be listed.
bool BlockPrintLines(ProgramDoc& document, BlockKey key, std::vector<std::string>& lines);

// Prints every selected block in key-list order in one job; code blocks
// print as their listings, or, while the program's editor mode is FBD or
// LAD, as their networks: the block opened in its graphic editor, which
// prints into the job (9000, 9008, 9003) and, when it was opened for the
// job, closes again (9001). A block whose editor takes no print (it opened
// as a statement list) prints its listing. Esc between pages and blocks
// ends the job. False when nothing was printed to the end.
bool PrintSelectedBlocks(ProgramDoc& document, PrintJob& job);

// The lines of the block list: per row the cell texts of the columns name
// to block name (and the description with symbol comments shown), then,
// with the network option, the network comments of the block's comment
// block.
struct BlockListOptions
{
    bool symbolComments = false; // "Symbolikkommentar"
    bool withNetworks = false; // "Bausteinliste mit Netzwerk"
};
std::vector<std::string> BlockListLines(const DirectoryRows& rows, const BlockListOptions& options);
bool PrintBlockList(ProgramDoc& document, const DirectoryRows& rows, const BlockListOptions& options, PrintJob& job);

} // namespace tarlon::directory
