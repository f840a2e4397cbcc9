// The S7 parts of the engine into the hooks of an engine context.

#include "stl/S7Blocks.h"
#include "stl/S7Compiler.h"
#include "stl/S7LineChecks.h"

#include "stl/EngineHooks.h"
#include "stl/Formatter.h"

namespace tarlon::stl {

namespace {

// Adapts FormatDeclLine to the formatter hook: declaration lines are laid out from the line alone,
// so list and context are dropped.
void formatDecl(LineList&, TextLine& line, const FormatContext&)
{
    FormatDeclLine(line);
}

std::unique_ptr<LineList> listInterface(const BlockKey& key, BlockSource* document)
{
    // The caller's key is const; listing works on a copy, so changes to it stay here.
    BlockKey k = key;
    return S7InterfaceToLines(k, document, true);
}

} // namespace

void InstallS7Engine(EngineHooks& hooks)
{
    hooks.setBlockListing(BlockKind::S7Block, S7BlockToLines, NewS7BlockLines, LinesToS7Block);
    // Differs from S7Block only in the lister; new lines and compiling are shared, so changing
    // LinesToS7Block affects both kinds.
    hooks.setBlockListing(BlockKind::S7Data, S7InterfaceToLines, NewS7BlockLines, LinesToS7Block);
    hooks.setLineFormatter(LtS7DeclObDb, formatDecl);
    hooks.setLineFormatter(LtS7DeclFb, formatDecl);
    hooks.interfaceLister = listInterface;
    hooks.calledBlockCreator = CreateCalledBlock;
    InstallS7LineChecks(hooks);
}

} // namespace tarlon::stl
