// STL source files of an S7 program.

#include "directory/core/StlSource.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "directory/core/BlockRename.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ListingSwitches.h"
#include "program/ProgramDoc.h"
#include "platform/AtomicFile.h"
#include "stl/BlockChecks.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineAssembly.h"
#include "stl/LineEdits.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/S7Blocks.h"
#include "stl/S7LineEdits.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace tarlon::directory {

namespace {

constexpr size_t kNameColumn = 38;
constexpr size_t kRowLimit = 254;
constexpr int kColonColumn = 5;
constexpr int kCommentMarkColumn = 46;
constexpr int kCommentColumn = 48;
constexpr std::string_view kGermanNetwork = "// Netzwerk ";
constexpr int kProgramAccess = 144;
constexpr size_t kParamAssignColumn = 26;
constexpr size_t kParamActualColumn = 31;

// The words of the current network header text before its first number.
std::string networkPrefix()
{
    const std::string& format = stl::engine().texts.text(stl::TxtNetworkHeader);
    const size_t percent = format.find('%');
    return format.substr(0, percent == std::string::npos ? format.size() : percent);
}

void reportListing(AppContext& app)
{
    app.ShowMessageId(stl::GetListingStatus() == 3 ? msg::kListingNoMemory : msg::kListingFailed);
}

std::string progressText(AppContext& app, const BlockKey& key)
{
    std::string text = app.FormatString(msg::kExportProgress, { FormatBlockName(key) });
    return text.empty() ? FormatBlockName(key) : text;
}

} // namespace

std::string SeparatorRow(const BlockKey& key)
{
    char name[16];
    std::snprintf(name, sizeof name, "%10.10s", FormatBlockName(key).c_str());
    return "// " + std::string(35, '-') + name + std::string(45, '-');
}

std::optional<std::string> StatementRow(const stl::TextLine& line)
{
    std::string row = TrimmedLineText(line);
    for (size_t column : { 6, 7, 8 })
        if (column < row.size() && row[column] == '*')
            return std::nullopt;
    if (row.size() > size_t(kColonColumn))
        row[kColonColumn] = ' ';
    if (row.size() > size_t(kCommentColumn) && row[kCommentColumn] != ' ') {
        row[kCommentMarkColumn] = '/';
        row[kCommentMarkColumn + 1] = '/';
    }
    return row;
}

std::string ParameterRow(const stl::TextLine& line)
{
    std::string row = TrimmedLineText(line);
    const size_t comment = size_t(stl::GetCommentCol(line.lineType));
    if (comment >= 2 && row.size() > comment && row[comment] != ' ' && row[comment - 1] == ' ' && row[comment - 2] == ' ') {
        row[comment - 2] = '/';
        row[comment - 1] = '/';
    }
    return row;
}

std::optional<std::string> ParameterActual(std::string_view row, std::string_view name)
{
    if (row.size() < kParamAssignColumn + 2 || row.substr(kParamAssignColumn, 2) != ":=")
        return std::nullopt;
    std::string_view written = row.substr(0, kParamAssignColumn);
    while (!written.empty() && written.back() == ' ')
        written.remove_suffix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    if (written.empty() || written != name)
        return std::nullopt;
    return std::string(row.substr(std::min(row.size(), kParamActualColumn)));
}

std::string DeclarationRow(const stl::TextLine& line)
{
    return "// " + TrimmedLineText(line);
}

std::string NetworkRow(const stl::TextLine& line)
{
    return "// " + TrimmedLineText(line);
}

std::optional<std::string> SeparatorName(std::string_view row)
{
    const std::string marker = "// " + std::string(35, '-');
    if (row.substr(0, marker.size()) != marker || row.size() <= kNameColumn)
        return std::nullopt;
    std::string name(row.substr(kNameColumn, 10));
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    name.erase(0, first);
    const size_t dash = name.find('-');
    if (dash != std::string::npos)
        name.resize(dash);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

bool IsNetworkRow(std::string_view row)
{
    if (row.substr(0, kGermanNetwork.size()) == kGermanNetwork)
        return true;
    const std::string prefix = networkPrefix();
    return !prefix.empty() && row.size() > 3 && row.substr(0, 3) == "// " && row.substr(3, prefix.size()) == prefix;
}

std::string StatementText(std::string_view row)
{
    std::string text(row.substr(0, kRowLimit));
    if (text.size() > size_t(kColonColumn))
        text[kColonColumn] = ':';
    if (text.size() > size_t(kCommentMarkColumn) && text[kCommentMarkColumn] == '/') {
        text[kCommentMarkColumn] = ' ';
        if (text.size() > size_t(kCommentMarkColumn + 1))
            text[kCommentMarkColumn + 1] = ' ';
    }
    return text;
}

bool ExportStlSource(ProgramDoc& document, const std::string& path, bool ask)
{
    if (AccessLocked(kProgramAccess))
        return false;
    AppContext& app = appContext();
    if (ask && app.AskYesNoId(msg::kExportQuestion) != 2)
        return false;
    ProgramDoc::JobGuard job(document);
    CS5Doc& program = document.program();
    std::string file;
    bool complete = true;
    {
        ListingSwitches switches(false);
        // The keys are copied: a listing may rebuild the program's lists.
        const std::vector<BlockKey> keys = program.GetKeyList();
        for (BlockKey key : keys) {
            if (!IsPlcBlockType(key.type, program.s7Mode))
                continue;
            app.ShowProgressText(progressText(app, key), 0, 0);
            stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
            if (!lines) {
                reportListing(app);
                complete = false;
                break;
            }
            file += SeparatorRow(key) + "\r\n";
            for (const stl::TextLine& line : *lines) {
                // The declarations of a code block: its calls of
                // multi-instances and its parameter references need them.
                if (key.type != 1 && stl::IsDeclarationLine(line))
                    file += DeclarationRow(line) + "\r\n";
                if (stl::IsInstructionLineType(line.lineType))
                    if (const std::optional<std::string> row = StatementRow(line))
                        file += *row + "\r\n";
                // The actual operands of a CALL follow it as its rows.
                if (stl::IsCallParamLineType(line.lineType))
                    file += ParameterRow(line) + "\r\n";
                if (stl::IsNetworkLineType(line.lineType))
                    file += NetworkRow(line) + "\r\n";
            }
        }
    }
    // The rows written before a block that could not be listed stay in the
    // file, as the export always did; a file that cannot be written is said.
    const platform::WriteResult written = platform::writeFileAtomically(path, file);
    app.EndProgress();
    if (!written.ok) {
        app.ShowMessageIdStr(msg::kExportWriteFailed, path);
        return false;
    }
    return complete;
}

namespace {

// The block being read from the file.
struct PendingBlock
{
    BlockKey key;
    stl::LineListPtr lines;
    // The parameter lines of the last CALL row, while rows may still fill
    // them: from the first to behind the last.
    stl::LinePos params;
    stl::LinePos paramsEnd;
};

// A statement row goes into the block as a person types it on a new line
// and commits it: the line check (a CALL becomes a call line, a jump to a
// label a jump line) and the line's effects on the list (a CALL gets its
// parameter lines, brackets their depth). False when the check refuses the
// row; a blank row is no line. The line is the one just put at the list's
// tail.
bool commitStatementRow(CS5Doc& program, PendingBlock& block, stl::TextLine& line, const std::string& text)
{
    stl::LineList& lines = *block.lines;
    const stl::LinePos position = std::prev(lines.end());
    block.params = block.paramsEnd = lines.end();
    if (text.find_first_not_of(" :") == std::string::npos) {
        lines.erase(position);
        return true;
    }
    stl::TextLine edited = line;
    stl::PutText(edited, 0, text);
    if (stl::CheckLine(&program, lines, edited, line, 0) <= 0
        || stl::ApplyLineEdit(stl::MakeFormatContext(&program, block.key), lines, edited, line, 0, 0) == 0)
        return false;
    if (stl::IsCallLineType(position->lineType)) {
        block.params = std::next(position);
        block.paramsEnd = block.params;
        while (block.paramsEnd != lines.end() && stl::IsCallParamLineType(block.paramsEnd->lineType))
            ++block.paramsEnd;
    }
    return true;
}

bool isCommentRow(std::string_view row)
{
    return row.substr(0, 3) == "// ";
}

// A declaration row (before the block's first network) goes into the
// declaration part as a person types a declaration line behind the last
// one: checked, and the addresses of all declarations counted anew. A row
// the check refuses is a comment and is left out.
void commitDeclarationRow(CS5Doc& program, PendingBlock& block, std::string_view text)
{
    stl::LineList& lines = *block.lines;
    const bool obOrDb = block.key.type == 1 || block.key.type == 16;
    stl::TextLine* line = stl::AddNewLineTail(lines);
    line->lineType = obOrDb ? stl::LtS7DeclObDb : stl::LtS7DeclFb;
    stl::TextLine edited = *line;
    stl::PutText(edited, 0, text);
    if (stl::CheckLine(&program, lines, edited, *line, 0) > 0
        && stl::ApplyLineEdit(stl::MakeFormatContext(&program, block.key), lines, edited, *line, 0, 0) != 0)
        return;
    lines.pop_back();
}

// A parameter row behind a CALL row: its actual operand typed on the
// parameter line of the same name and committed as the editor commits it
// (false when the check refuses it). A row that names no parameter line of
// the CALL is no parameter row (none).
std::optional<bool> takeParameterRow(CS5Doc& program, PendingBlock& block, std::string_view row)
{
    for (stl::LinePos p = block.params; p != block.paramsEnd; ++p) {
        const std::optional<std::string> actual = ParameterActual(row, stl::LineText(*p, 0, int(kParamAssignColumn)));
        if (!actual)
            continue;
        stl::TextLine edited = *p;
        stl::BlankColumns(edited, int(kParamActualColumn), stl::kLineWidth);
        std::string text = *actual;
        const size_t comment = size_t(stl::GetCommentCol(p->lineType));
        if (comment >= kParamActualColumn + 2 && text.size() > comment - kParamActualColumn
            && text.compare(comment - kParamActualColumn - 2, 2, "//") == 0)
            text.replace(comment - kParamActualColumn - 2, 2, "  ");
        stl::PutText(edited, int(kParamActualColumn), text);
        block.params = std::next(p);
        return stl::CheckLine(&program, *block.lines, edited, *p, 0) > 0
            && stl::ApplyLineEdit(stl::MakeFormatContext(&program, block.key), *block.lines, edited, *p, 0, 0) != 0;
    }
    return std::nullopt;
}

void storeBlock(ProgramDoc& document, PendingBlock& block)
{
    CS5Doc& program = document.program();
    if (!block.lines)
        return;
    // The block check takes the distances of the jumps to their labels,
    // from the lines' addresses.
    stl::RenumberS7Lines(*block.lines, stl::UsesMc7Form(&program));
    uint32_t position = 0;
    stl::CheckBlockLines(*block.lines, block.key, true, position);
    stl::LinesToBlock(*block.lines, &program, block.key);
    program.RebuildKeyLists();
    document.SetModifiedFlag(true);
    program.SetContentChanged(true);
    document.UpdateAllViews(nullptr, 0);
    block.lines.reset();
}

// A new block's lines: the head line of the skeleton alone (the file
// brings the code; its empty declaration line would declare a parameter).
stl::LineListPtr startBlock(BlockKey& key, CS5Doc& program)
{
    stl::LineListPtr lines = stl::NewS7BlockLines(key, &program);
    if (!lines || lines->empty())
        return nullptr;
    lines->resize(1);
    return lines;
}

} // namespace

bool ImportStlSource(ProgramDoc& document, const std::string& path)
{
    AppContext& app = appContext();
    std::string content;
    if (!platform::readWholeFile(path, content)) {
        app.ShowMessageIdStr(msg::kImportReadFailed, path);
        return false;
    }
    ProgramDoc::JobGuard job(document);
    CS5Doc& program = document.program();
    ListingSwitches switches(false);
    PendingBlock block;
    uint16_t network = 0;
    bool ok = true;
    size_t at = 0;
    while (at < content.size()) {
        size_t end = content.find('\n', at);
        if (end == std::string::npos)
            end = content.size();
        std::string row = content.substr(at, end - at);
        at = end + 1;
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        if (row.size() > kRowLimit)
            row.resize(kRowLimit);

        if (const std::optional<std::string> name = SeparatorName(row)) {
            storeBlock(document, block);
            BlockKey key;
            if (ParseBlockName(*name, key, program.s7Mode) != 1) {
                app.ShowMessageId(msg::kNotABlockName);
                ok = false;
                break;
            }
            SetFormattedKeyName(key);
            if (programEditors().showsBlock(document, key) || program.FindBlock(key)) {
                app.ShowMessageId(msg::kBlockExists);
                ok = false;
                break;
            }
            block.key = key;
            block.lines = startBlock(block.key, program);
            if (block.lines)
                block.params = block.paramsEnd = block.lines->end();
            network = 0;
            app.ShowProgressText(progressText(app, key), 0, 0);
            continue;
        }
        if (!block.lines)
            continue; // rows before the first block
        if (IsNetworkRow(row)) {
            // The network stays a network, with its title. The network end
            // in front of it (the row of its separator) has made its header
            // as it was committed; a network row behind statements that no
            // network end closes gets one, as a person types it, so that
            // the block has the network in its code and in its table alike.
            if (network > 0 && !stl::IsNetworkLineType(block.lines->back().lineType)) {
                stl::TextLine* closing = stl::AddNewLineTail(*block.lines);
                closing->lineType = stl::GetBaseLineType(stl::LtS7Statement);
                closing->network = network;
                if (!commitStatementRow(program, block, *closing, StatementText("      " + stl::NetworkEndStatement())))
                    block.lines->pop_back();
            }
            stl::TextLine* header = &block.lines->back();
            if (network == 0 || !stl::IsNetworkLineType(header->lineType)) {
                header = stl::AddNewLineTail(*block.lines);
                header->lineType = stl::LtFbNetwork;
            }
            header->network = ++network;
            stl::PutText(*header, 0, row.substr(3));
            continue;
        }
        if (network == 0 && isCommentRow(row)) {
            commitDeclarationRow(program, block, row.substr(3));
            continue;
        }
        if (network == 0) {
            stl::TextLine* header = stl::AddNewLineTail(*block.lines);
            header->lineType = stl::LtFbNetwork;
            header->network = ++network;
        }
        std::optional<bool> taken = takeParameterRow(program, block, row);
        if (!taken) {
            stl::TextLine* line = stl::AddNewLineTail(*block.lines);
            line->lineType = stl::GetBaseLineType(stl::LtS7Statement);
            line->network = network;
            taken = commitStatementRow(program, block, *line, StatementText(row));
        }
        if (!*taken) {
            // A row the block cannot take: the block is not stored rather
            // than stored without it.
            std::string shown = row;
            shown.erase(0, std::min(shown.size(), shown.find_first_not_of(' ')));
            while (!shown.empty() && shown.back() == ' ')
                shown.pop_back();
            app.ShowMessageIdStr(msg::kRowRefused, FormatBlockName(block.key) + ": " + shown);
            block.lines.reset();
            ok = false;
            break;
        }
    }
    if (ok)
        storeBlock(document, block);
    app.EndProgress();
    return ok;
}

} // namespace tarlon::directory
