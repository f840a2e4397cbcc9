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
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/S7Blocks.h"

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
                if (stl::IsInstructionLineType(line.lineType))
                    if (const std::optional<std::string> row = StatementRow(line))
                        file += *row + "\r\n";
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
};

void storeBlock(ProgramDoc& document, PendingBlock& block)
{
    CS5Doc& program = document.program();
    if (!block.lines)
        return;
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
            network = 0;
            app.ShowProgressText(progressText(app, key), 0, 0);
            continue;
        }
        if (!block.lines)
            continue; // rows before the first block
        if (IsNetworkRow(row)) {
            // The network stays a network, with its title.
            stl::TextLine* header = stl::AddNewLineTail(*block.lines);
            header->lineType = stl::LtFbNetwork;
            header->network = ++network;
            stl::PutText(*header, 0, row.substr(3));
            continue;
        }
        if (network == 0) {
            stl::TextLine* header = stl::AddNewLineTail(*block.lines);
            header->lineType = stl::LtFbNetwork;
            header->network = ++network;
        }
        stl::TextLine* line = stl::AddNewLineTail(*block.lines);
        line->lineType = stl::GetBaseLineType(stl::LtS7Statement);
        line->network = network;
        const std::string text = StatementText(row);
        stl::PutText(*line, 0, text);
        if (text.size() >= 4 && text.find_first_not_of(' ') < 4)
            std::memcpy(line->label, text.data(), 4);
        stl::AssembleLine(*line, &program);
    }
    if (ok)
        storeBlock(document, block);
    app.EndProgress();
    return ok;
}

} // namespace tarlon::directory
