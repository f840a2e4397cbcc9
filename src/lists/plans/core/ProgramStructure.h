#pragma once

// The program structure: the call tree of a program from the chosen start
// blocks down, drawn as 80-column text lines. Each node names the block a
// statement calls, opens or passes, with marks for conditional ("="),
// indirect ("#") calls, call parameters ("?"), blocks missing from the
// program ("f"), recursion ("r") and the nesting limit ("a"):
//
//   ProgramStructure structure(settings, &host);
//   structure.Build(program, options);   // the tree, then its lines
//   structure.WritePap(MakeListFileName(&program, ".PAP"));
//
// The ".PAP" file holds the lines, 80 characters and a NUL each.

#include "common/SharedTypes.h"
#include "lists/plans/core/ListHost.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
namespace stl {
struct TextLine;
}
} // namespace tarlon

namespace tarlon::lists {

namespace structure_text {
inline constexpr uint32_t kTitle = 10152;
inline constexpr uint32_t kWriting = 5152; // %s percent
} // namespace structure_text

// The start blocks the user chose.
struct StructureOptions
{
    // The organisation blocks of the 35 check boxes, in control order
    // (1624-1658).
    static const std::array<uint16_t, 35>& obNumbers();
    std::array<bool, 35> ob {};
    bool pb1 = false; // 1729
    bool named = false; // 1826
    std::string name; // 1827, at most 24 characters

    // OB 1, 13, 21 and 22 on, everything else off.
    static StructureOptions defaults();
    bool obOn(uint16_t number) const;
    bool IsRootBlock(const BlockKey& key, bool s7Mode) const;
};

// Node marks.
namespace node_mark {
inline constexpr uint16_t kPlain = 0x1;
inline constexpr uint16_t kConditional = 0x2;
inline constexpr uint16_t kAfterB = 0x4;
inline constexpr uint16_t kMissing = 0x10;
inline constexpr uint16_t kRecursive = 0x20;
inline constexpr uint16_t kTooDeep = 0x40;
inline constexpr uint16_t kStatement = 0x100;
inline constexpr uint16_t kParameter = 0x200;
} // namespace node_mark

struct CallNode
{
    uint8_t type = 0;
    uint16_t number = 0;
    uint16_t marks = 0;
    std::vector<CallNode> children;
};

struct StructureSettings
{
    bool s7Mode = false;
};

class ProgramStructure
{
public:
    static constexpr int kMaxPath = 7;

    explicit ProgramStructure(StructureSettings settings = {}, ListHost* host = nullptr);

    // The tree from the program's start blocks, then its lines; false when
    // nothing was scanned (an online program with a busy connection).
    bool Build(CS5Doc& program, const StructureOptions& options);
    // The tree alone (the roots in directory order).
    bool BuildTree(CS5Doc& program, const StructureOptions& options, std::vector<CallNode>& roots);
    void DrawTree(const std::vector<CallNode>& roots);
    static bool IsStructureLine(const stl::TextLine& line, bool s7Mode);

    size_t lineCount() const { return m_lines.size(); }
    const std::vector<std::string>& lines() const { return m_lines; }
    std::string FormatLine(size_t line) const;
    static const std::vector<int>& fieldStarts();
    std::string ClipboardText(int from, int to) const;

    // Written whole or not at all; an empty structure writes nothing.
    bool WritePap(const std::string& path);
    // Only into an empty structure; a short tail is dropped.
    bool ReadPap(const std::string& path);
    // The file's bytes, and the structure from them (as ReadPap).
    std::string PapBytes() const;
    bool ReadPapBytes(std::span<const uint8_t> bytes);
    void Clear() { m_lines.clear(); }

private:
    struct Call
    {
        BlockKey key;
        uint16_t marks = 0;
        bool expand = false; // a block of the program that may be read
    };
    // The calls of one block, listed once per build.
    const std::vector<Call>* callsOf(CS5Doc& program, const BlockKey& key);
    void collect(CS5Doc& program, const BlockKey& key, CallNode& parent, std::vector<BlockKey>& path);
    void drawNode(const CallNode& node, int level);

    StructureSettings m_settings;
    ListHost* m_host;
    std::vector<std::string> m_lines;
    std::map<std::pair<uint8_t, uint16_t>, std::unique_ptr<std::vector<Call>>> m_calls;
};

} // namespace tarlon::lists
