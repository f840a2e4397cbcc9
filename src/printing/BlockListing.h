#pragma once

// A block printed as the listing of its statement lines: the lines to
// print (the block's own, with the network comments of its documentation
// block and, per network, the list of the symbols it uses) and one page of
// the listing after the other on the page printer: header, lines in their
// columns, page-break lines, the footer, the printed page range and
// two-sided printing in two passes. The STL editor prints its block this
// way (ListingPrintJob), the block directory every selected block.

#include "common/SharedTypes.h"
#include "printing/PagePrinter.h"
#include "stl/CodeListing.h"
#include "stl/TextLine.h"

#include <functional>
#include <optional>
#include <string>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::lists {

// The framework's print information of a job: the page range the print
// dialog chose and the pages the job lays out.
struct PrintInfo
{
    uint32_t minPage = 1;
    uint32_t maxPage = 65535;
    uint32_t currentPage = 1;
    uint32_t fromPage = 1;
    uint32_t toPage = 65535;
    bool continuePrinting = true;
    bool selectionOnly = false; // the dialog chose the selected lines
};

// The lines to print of a block (or of a symbol table), or null when there
// are none. lines: the editor's lines (copied, only first..last when the
// print dialog chose the selection), null to list the block from the
// document.
struct ListingSource
{
    CS5Doc* document = nullptr;
    BlockKey key {};
    bool symbolTable = false;
    stl::LineList* lines = nullptr;
    int firstSelected = -1;
    int lastSelected = -1;
};
stl::LineListPtr PrintLinePage(const ListingSource& source, const PrintInfo* info);

// The comment of a network from the documentation lines, inserted before
// position (with one blank line after it).
void InsertNetworkComment(stl::LineList& lines, stl::LinePos position, unsigned network, stl::LineList& doc);
// The symbols the network's statements use, in the order of their last use,
// inserted before position between blank lines.
void InsertNetworkSymbols(CS5Doc& document, stl::LineList& lines, stl::LinePos position, unsigned network);

// What the header names.
struct PageHeading
{
    std::string fileName;
    std::string blockName;
    int32_t length = 0;
};
// A symbol table names its symbol file (the program's own without a
// document).
PageHeading HeadingOf(CS5Doc* document, const BlockKey& key, bool symbolTable);

// The address prefix of a line ("" for none, else 6 columns), as the
// editor's address display shows it.
using LinePrefix = std::function<std::string(const stl::TextLine&)>;

// The next page of the listing in printState().printLines from its
// printPos.
void PrintBlockPage(PrintSurface& dc, PrintInfo& info, CS5Doc* document, const PageHeading& heading,
    const LinePrefix& prefix = {});

// One line in row `row`; false for a page-break line (nothing printed).
bool PrintListLine(PrintSurface& dc, const stl::TextLine& line, int row, const std::string& prefix);
// The statement comment printed behind the line while the symbol comment
// takes the comment column: its 32 characters, the column and the end.
bool TakeLineComment(stl::TextLine& line, char* buffer, int& printColumn, int& printEnd);

// The network services of the graphic pages: kind 19 statement lines, 30
// comment lines (and statements), 31 symbol lines.
bool IsLineOfNetwork(const stl::TextLine& line, int kind, unsigned network);
std::optional<stl::LinePos> FindFirstLineOfNetwork(
    stl::LineList& list, int kind, unsigned network, std::optional<stl::LinePos> position);
int CountLinesOfNetwork(stl::LineList& list, int kind, unsigned network, std::optional<stl::LinePos>& position);

} // namespace tarlon::lists
