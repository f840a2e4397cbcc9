/*
 * Turns a program's blocks into a call tree and the tree into text lines. Build runs BuildTree,
 * where collect descends depth first through the calls that callsOf reads from the statement
 * lines, and then DrawTree, where drawNode writes the nodes into m_lines. Display, clipboard and
 * file output all read m_lines through FormatLine, which fixes their width. The call cache m_calls
 * lives for one BuildTree, whereas m_lines keeps growing until Clear, and reading a file needs it
 * empty.
 */
#include "lists/plans/core/ProgramStructure.h"

#include "blocks/BlockNames.h"
#include "document/CS5Doc.h"
#include "lists/plans/core/ListFiles.h"
#include "lists/plans/core/ProgramScan.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/TextLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarlon::lists {

namespace {

// The view points into the line's own text, so it may not outlive the line. A column outside the
// line gives an empty view, which matches none of the prefixes tested here, and the length is cut
// at the line's end.
std::string_view at(const stl::TextLine& line, int column, size_t length)
{
    if (column < 0 || column >= stl::kLineWidth)
        return {};
    return std::string_view(line.text + column, std::min(length, size_t(stl::kLineWidth - column)));
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [text](std::string_view p) { return startsWith(text, p); });
}

// Builds the ten-character field of a node on a fixed pattern: link and mark at 0 and 1, type name
// from 2, number, then a status character at 8. A conditional call of FB 5 that is missing from
// the program gives "+=FB005(f)"; a plain SFC 20 gives "+-SFC020  ", its longer name taking one
// more dash.
std::string label(const CallNode& node)
{
    char text[32];
    const bool system = node.type == 247 || node.type == 250 || node.type == 253;
    std::snprintf(text, sizeof text, system ? "+----%03u  " : "+---%03u( )", unsigned(node.number));
    std::string out(text);
    out.resize(10, ' ');
    const char* name = nullptr;
    switch (node.type) {
    case 1: name = "DB"; break;
    case 2: name = "SB"; break;
    case 4: name = "PB"; break;
    case 5: name = "FX"; break;
    case 8: name = "FB"; break;
    case 12: name = "DX"; break;
    case 16: name = "OB"; break;
    case 244: name = "FC"; break;
    case 247: name = "SDB"; break;
    case 250: name = "SFC"; break;
    case 253: name = "SFB"; break;
    default: name = "??"; break;
    }
    out.replace(2, std::strlen(name), name);
    if (node.marks & node_mark::kParameter)
        out[0] = '?';
    if (node.marks & node_mark::kAfterB)
        out[1] = '#';
    else if (node.marks & node_mark::kConditional)
        out[1] = '=';
    // One status character is shown, so the order of the tests decides: the nesting limit comes
    // before recursion and a missing block.
    if (node.marks & node_mark::kTooDeep)
        out[8] = 'a';
    else if (node.marks & node_mark::kRecursive)
        out[8] = 'r';
    else if (node.marks & node_mark::kMissing)
        out[8] = 'f';
    return out;
}

// Draws the bars of the levels above a node, leaving its own column free. Level 3 has bars at 10
// and 20 and its label goes to 30; levels 0 and 1 have none.
std::string rails(int level)
{
    std::string line(80, ' ');
    for (int c = 10; c <= 10 * (level - 1) && c < 80; c += 10)
        line[size_t(c)] = '|';
    return line;
}

} // namespace

const std::array<uint16_t, 35>& StructureOptions::obNumbers()
{
    // The numbers stand in text order (1, 10, 11, ... 2, 20). The position here is the index into
    // ob, so reordering this table changes which switch belongs to which block.
    static const std::array<uint16_t, 35> numbers { 1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 2, 20, 21, 22, 23, 24,
        25, 26, 27, 28, 29, 3, 30, 31, 32, 33, 34, 35, 38, 39, 4, 5, 6, 9 };
    return numbers;
}

StructureOptions StructureOptions::defaults()
{
    StructureOptions o;
    for (size_t i = 0; i < obNumbers().size(); ++i) {
        const uint16_t n = obNumbers()[i];
        o.ob[i] = n == 1 || n == 13 || n == 21 || n == 22;
    }
    return o;
}

bool StructureOptions::obOn(uint16_t number) const
{
    for (size_t i = 0; i < obNumbers().size(); ++i)
        if (obNumbers()[i] == number)
            return ob[i];
    return false;
}

// The three tests add to one another: an OB whose switch is off still becomes a root when the user
// entered its name.
bool StructureOptions::IsRootBlock(const BlockKey& key, bool s7Mode) const
{
    if (key.type == 16 && obOn(key.number))
        return true;
    if (key.type == 4 && key.number == 1 && pb1)
        return true;
    if (!named)
        return false;
    BlockKey parsed;
    parsed.type = 0;
    return ParseBlockName(name.substr(0, 24), parsed, s7Mode) == 1 && parsed.type == key.type
        && parsed.number == key.number;
}

ProgramStructure::ProgramStructure(StructureSettings settings, ListHost* host)
    : m_settings(settings)
    , m_host(host ? host : &quietListHost())
{
}

// A cheap filter on operand and operation columns, run before the name is parsed. It may let
// through lines that name no block; callsOf drops those when ParseBlockName fails. The prefixes
// carry their blanks on purpose, as the operand is compared from its first column.
bool ProgramStructure::IsStructureLine(const stl::TextLine& line, bool s7Mode)
{
    const int type = line.lineType;
    if (line.stmtFlags & (0x20 | 0x200))
        return true;
    const std::string_view operand = at(line, stl::GetOperandCol(type), 9);
    const std::string_view operation = at(line, stl::GetOpCol(type), 4);
    if (!s7Mode && startsWithAny(operand, { "OB", "SB", "PB" }))
        return true;
    if (startsWithAny(operation, { "A ", "AUF" }))
        return true;
    if (stl::IsCallParamLineType(type) && startsWithAny(operand, { "DB ", "DX ", "OB ", "SB ", "PB ", "FB ", "FX " }))
        return true;
    return s7Mode && startsWithAny(operand, { " FC", " FB", "SFC", "SFB", " DB", "DB" });
}

// The returned list stays valid while collect recurses: the map owns it through a pointer, so new
// entries do not move it. It is gone once BuildTree clears m_calls.
const std::vector<ProgramStructure::Call>* ProgramStructure::callsOf(CS5Doc& program, const BlockKey& block)
{
    auto& slot = m_calls[{ block.type, block.number }];
    if (slot)
        return slot.get();
    BlockKey key = block;
    stl::LineListPtr lines = stl::BlockToLines(key, &program, true);
    if (!lines)
        return nullptr; // the block gets no children, and is tried again where it is named again
    slot = std::make_unique<std::vector<Call>>();
    const stl::TextLine* previous = nullptr;
    for (const stl::TextLine& line : *lines) {
        // Moved on before any continue, so before is the line directly above, even one that is no
        // statement. The "#" mark depends on this: a line between "B   " and the call makes the
        // call plain.
        const stl::TextLine* before = previous;
        previous = &line;
        const int type = line.lineType;
        const bool parameter = stl::IsCallParamLineType(type) != 0;
        if ((!stl::IsInstructionLineType(type) && !parameter) || type == stl::LtUndecodable
            || !IsStructureLine(line, m_settings.s7Mode))
            continue;
        const std::string operand(at(line, stl::GetOperandCol(type), 9));
        Call call;
        call.key.type = 0;
        if (ParseBlockName(operand, call.key, m_settings.s7Mode) != 1 || call.key.type == 0)
            continue;
        if (parameter) {
            call.marks = node_mark::kParameter;
        } else {
            call.marks = node_mark::kStatement;
            const std::string_view op = at(line, stl::GetOpCol(type), 4);
            if (op == "SPB " || op == "BAB " || op == "CC  ")
                call.marks |= node_mark::kConditional;
            else if (op == "SPA " || op == "BA  " || op == "UC  " || op == "CALL")
                call.marks |= before && at(*before, stl::GetOpCol(before->lineType), 4) == "B   " ? node_mark::kAfterB
                                                                                                 : node_mark::kPlain;
            else
                call.marks |= node_mark::kPlain;
        }
        // For an operand of blanks alone find_first_not_of returns npos, and the min turns that
        // into an empty view instead of an out-of-range substr. Calls with expand off become
        // leaves without a lookup in the program, so they do not get the missing mark.
        const std::string_view trimmed = std::string_view(operand).substr(std::min(operand.find_first_not_of(' '), operand.size()));
        call.expand = !startsWithAny(operand, { "DB ", "DX ", "SFC", "SFB" }) && !startsWithAny(trimmed, { "SFC", "SFB" });
        slot->push_back(call);
    }
    return slot.get();
}

// Appends one child to parent for each call of the block, in statement order, repeated calls
// included. The path holds the blocks from the root down to key and is back at its old length when
// this returns.
void ProgramStructure::collect(CS5Doc& program, const BlockKey& key, CallNode& parent, std::vector<BlockKey>& path)
{
    const std::vector<Call>* calls = callsOf(program, key);
    if (!calls)
        return;
    for (const Call& call : *calls) {
        CallNode node;
        node.type = call.key.type;
        node.number = call.key.number;
        node.marks = call.marks;
        // Only the blocks above are compared. A block called from two separate branches is
        // therefore expanded in both, while one that leads back to itself stops here.
        const bool onPath = std::any_of(path.begin(), path.end(),
            [&call](const BlockKey& k) { return k.type == call.key.type && k.number == call.key.number; });
        // The root makes the path 1 long, so its children are tested at size 1 and the nodes of
        // level 7 at size 7, where the descent ends. That gives levels 0 to 7, eight fields of ten
        // characters, which fill the 80 columns. The test comes first, so a data block at this
        // level is marked as well.
        if (path.size() >= size_t(kMaxPath)) {
            node.marks |= node_mark::kTooDeep;
        } else if (onPath) {
            node.marks |= node_mark::kRecursive;
        } else if (call.expand) {
            if (BlockKey* found = program.FindKey(call.key)) {
                const BlockKey callee = *found;
                path.push_back(callee);
                collect(program, callee, node, path);
                path.pop_back();
            } else {
                node.marks |= node_mark::kMissing;
            }
        }
        parent.children.push_back(std::move(node));
    }
}

bool ProgramStructure::BuildTree(CS5Doc& program, const StructureOptions& options, std::vector<CallNode>& roots)
{
    // Has to stay alive until the tree is complete, since the lines are read and their operands
    // parsed under its switches. A refused scan leaves roots as it was.
    ProgramScan scan(program, *m_host);
    if (scan.refused())
        return false;
    // Cleared before and after, so the calls of an earlier state of the program are not used
    // again.
    m_calls.clear();
    const std::vector<BlockKey> keys = program.GetKeyList();
    for (const BlockKey& listed : keys) {
        m_host->showProgressText(
            platform::formatWithString(platform::LoadResString(list_text::kScanning), FormatBlockName(listed)));
        if (!options.IsRootBlock(listed, m_settings.s7Mode))
            continue;
        CallNode root;
        root.type = listed.type;
        root.number = listed.number;
        std::vector<BlockKey> path { listed };
        collect(program, listed, root, path);
        roots.push_back(std::move(root));
    }
    m_calls.clear();
    return true;
}

// A first child continues its parent's line, and a later sibling fills the closing line left by
// the one before it. With OB 1 calling FB 5 and FB 6, and FB 5 calling FB 7, the first line holds
// OB001, FB005 and FB007 at 0, 10 and 20, and FB006 goes to column 10 of the next.
void ProgramStructure::drawNode(const CallNode& node, int level)
{
    const size_t column = size_t(10 * level);
    const std::string text = label(node);
    if (level >= 1 && !m_lines.empty() && column < 80 && m_lines.back()[column] == ' ') {
        m_lines.back().replace(column, std::min<size_t>(10, 80 - column), text.substr(0, 80 - column));
    } else {
        std::string line = rails(level);
        if (column < 80)
            line.replace(column, std::min<size_t>(10, 80 - column), text.substr(0, 80 - column));
        m_lines.push_back(std::move(line));
    }
    for (const CallNode& child : node.children)
        drawNode(child, level + 1);
    std::string closing = rails(level);
    // A deeper closing line still on top has a bar where this level has a blank. It is replaced,
    // not kept, so that returning through several levels leaves one line. In the example the line
    // with a bar at 10, left by FB007, gives way to the blank line of FB005.
    if (m_lines.size() > 1) {
        const std::string& last = m_lines.back();
        for (size_t c = 10; c <= 70; c += 10)
            if (closing[c] == ' ' && last[c] == '|') {
                m_lines.pop_back();
                break;
            }
    }
    m_lines.push_back(std::move(closing));
}

void ProgramStructure::DrawTree(const std::vector<CallNode>& roots)
{
    for (const CallNode& root : roots)
        drawNode(root, 0);
}

bool ProgramStructure::Build(CS5Doc& program, const StructureOptions& options)
{
    std::vector<CallNode> roots;
    if (!BuildTree(program, options, roots))
        return false;
    DrawTree(roots);
    return true;
}

// An index past the end gives 80 blanks. The fixed width and the replaced NULs keep the file
// records at equal length.
std::string ProgramStructure::FormatLine(size_t index) const
{
    std::string line = index < m_lines.size() ? m_lines[index] : std::string();
    std::replace(line.begin(), line.end(), '\0', ' ');
    line.resize(80, ' ');
    return line;
}

// The first eight starts are the label columns of levels 0 to 7 and have to follow the step of ten
// used in drawNode.
const std::vector<int>& ProgramStructure::fieldStarts()
{
    static const std::vector<int> starts { 0, 10, 20, 30, 40, 50, 60, 70, 80, 255 };
    return starts;
}

std::string ProgramStructure::ClipboardText(int from, int to) const
{
    return ListClipboardText(from, to, int(m_lines.size()), [this](int line) { return FormatLine(size_t(line)); });
}

namespace {
struct PapRecord
{
    static constexpr size_t kSize = 81;
};
} // namespace

// Each line becomes 81 bytes, so three lines give 243.
std::string ProgramStructure::PapBytes() const
{
    std::string bytes;
    bytes.reserve(m_lines.size() * PapRecord::kSize);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        bytes += FormatLine(i);
        bytes += '\0';
        ShowListProgress(*m_host, structure_text::kWriting, i + 1, m_lines.size());
    }
    return bytes;
}

bool ProgramStructure::WritePap(const std::string& path)
{
    // Counts as success, and a file already at that path is left alone.
    if (m_lines.empty())
        return true;
    return WriteListFile(path, PapBytes());
}

bool ProgramStructure::ReadPapBytes(std::span<const uint8_t> bytes)
{
    if (!m_lines.empty())
        return false;
    ReadRecords<PapRecord::kSize>(bytes, [this](std::span<const uint8_t, PapRecord::kSize> record) {
        // Takes the first 80 bytes of a record and leaves out the closing one.
        m_lines.emplace_back(reinterpret_cast<const char*>(record.data()), 80);
        return true;
    });
    return true;
}

bool ProgramStructure::ReadPap(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // The order matters: a filled structure is turned down before the file is opened, and a failed
    // read adds no lines.
    return m_lines.empty() && ReadListFile(path, bytes) && ReadPapBytes(bytes);
}

} // namespace tarlon::lists
