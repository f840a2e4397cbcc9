#pragma once

// The pluggable parts of the statement engine: the listings and compilers of
// the block kinds, the line and character checks by check code, the
// formatters of line types, the graphic classifier, the creator of called
// blocks and the interface lister. The parts of the engine that own them
// install them into the engine's context (EngineContext::hooks), so that a
// fresh context starts without any and a test installs its own without
// resetting anything by hand. A hook that is not installed does nothing, as
// each caller documents.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <array>
#include <cstddef>
#include <memory>

namespace tarlon::stl {

class BlockSource;
struct FormatContext;

// The block kinds whose listings and compilers the S7 part of the engine
// owns (the S5 kinds are called by the front door directly).
enum class BlockKind { S7Block, S7Data };
constexpr size_t kBlockKindCount = 2;

using BlockListing = std::unique_ptr<LineList> (*)(BlockKey& key, BlockSource* document, bool withoutComments);
using NewBlockListing = std::unique_ptr<LineList> (*)(BlockKey& key, BlockSource* document);
using BlockCompiler = int (*)(LineList& list, BlockSource* document, const BlockKey& key);

// A line check: above 0 when the line passes, otherwise 0 or minus the
// column for the caret.
using LineCheck = int (*)(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key);
// A typed character in a field: 1 accepted, 0 refused.
using CharacterCheck = int (*)(TextLine& line, int field, int character);
// The formatter of a line type that another part of the engine owns.
using LineFormatter = void (*)(LineList& list, TextLine& line, const FormatContext& context);
// Writes the graphic element class of a statement line into its class field.
using StatementClassifier = void (*)(TextLine& line);
// Copies a called block from the default library into the program (mode 0)
// or creates the instance data block of a call (mode 1).
using CalledBlockCreator = int (*)(BlockSource* document, TextLine& line, int mode);
// The declaration lines of a block's interface, or null when it has none.
using InterfaceLister = std::unique_ptr<LineList> (*)(const BlockKey& key, BlockSource* document);

constexpr int kCheckCodeCount = 64;
constexpr int kFormattedLineTypeCount = 47; // line types 0..46

struct BlockKindHooks
{
    BlockListing listing = nullptr;
    NewBlockListing skeleton = nullptr;
    BlockCompiler compiler = nullptr;
};

class EngineHooks
{
public:
    void setBlockListing(BlockKind kind, BlockListing listing, NewBlockListing skeleton, BlockCompiler compiler)
    {
        m_kinds[size_t(kind)] = BlockKindHooks { listing, skeleton, compiler };
    }
    const BlockKindHooks& blockKind(BlockKind kind) const { return m_kinds[size_t(kind)]; }

    // Codes outside 0..63 are ignored when set and have no check.
    void setLineCheck(int code, LineCheck check) { setSlot(m_lineChecks, code, check); }
    LineCheck lineCheck(int code) const { return slot(m_lineChecks, code); }
    void setCharacterCheck(int code, CharacterCheck check) { setSlot(m_characterChecks, code, check); }
    CharacterCheck characterCheck(int code) const { return slot(m_characterChecks, code); }

    // Types outside 0..46 are ignored when set and have no formatter.
    void setLineFormatter(int type, LineFormatter formatter) { setSlot(m_formatters, type, formatter); }
    LineFormatter lineFormatter(int type) const { return slot(m_formatters, type); }

    StatementClassifier classifier = nullptr;
    CalledBlockCreator calledBlockCreator = nullptr;
    InterfaceLister interfaceLister = nullptr;

private:
    template <typename T, size_t N>
    static void setSlot(std::array<T, N>& table, int index, T value)
    {
        if (index >= 0 && size_t(index) < N)
            table[size_t(index)] = value;
    }
    template <typename T, size_t N>
    static T slot(const std::array<T, N>& table, int index)
    {
        return index >= 0 && size_t(index) < N ? table[size_t(index)] : nullptr;
    }

    std::array<BlockKindHooks, kBlockKindCount> m_kinds {};
    std::array<LineCheck, kCheckCodeCount> m_lineChecks {};
    std::array<CharacterCheck, kCheckCodeCount> m_characterChecks {};
    std::array<LineFormatter, kFormattedLineTypeCount> m_formatters {};
};

} // namespace tarlon::stl
