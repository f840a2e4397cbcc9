#pragma once

// Statement lines for the graphic model's tests: statements written at the
// operation column of a line type, assembled with the instruction table of
// the current engine context and written back as a listing writes them; and
// a German S5 engine with the graphic classifier installed.

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::graphic::test {

// A text with its runs of blanks made one and no blank at its end.
inline std::string PlainText(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A tab parts a statement from its comment.
inline stl::LineList AssembledLines(int type, std::initializer_list<const char*> statements)
{
    stl::LineList list;
    for (const char* text : statements) {
        const std::string_view whole(text);
        const size_t tab = whole.find('\t');
        const std::string statement(whole.substr(0, tab));
        stl::TextLine& line = list.emplace_back(stl::NewClearedLine());
        line.lineType = type;
        stl::PutText(line, stl::GetOpCol(type), statement);
        EXPECT_EQ(stl::AssembleLine(line, nullptr), 1) << statement;
        // The statement as a listing writes it.
        std::string listed;
        uint16_t flags = 0;
        uint32_t instrClass = 0;
        EXPECT_GT(stl::DisassembleInstruction({ line.code, size_t(line.codeLength) * 2 }, listed, flags, instrClass), 0) << statement;
        stl::PutText(line, stl::GetOpCol(type), std::string(stl::kLineWidth - stl::GetOpCol(type), ' '));
        stl::PutText(line, stl::GetOpCol(type), listed);
        if (tab != std::string_view::npos)
            stl::PutText(line, stl::GetCommentCol(type), whole.substr(tab + 1));
    }
    return list;
}

// A PB of statements of any length as its editor holds them: each line with
// its colon, the networks split at "***".
inline stl::LineList PbLines(const std::vector<std::string>& statements)
{
    stl::LineList lines;
    for (const std::string& statement : statements) {
        stl::LineList one = AssembledLines(stl::LtPbStatement, { statement.c_str() });
        lines.splice(lines.end(), one);
    }
    for (stl::TextLine& line : lines)
        stl::PutText(line, stl::GetColonCol(line.lineType), ":");
    EXPECT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, lines), 1);
    return lines;
}

// The network shown written anew from its grid into the block, as a store
// writes it when an edit changed every output (a store of a grid as it was
// loaded keeps the block's lines): false when the grid cannot be written.
inline bool StoreAnew(GfxNetwork& network)
{
    std::optional<stl::LineList> lines = network.GenerateLines();
    if (!lines || !network.GetLineList())
        return false;
    stl::LineList& block = *network.GetLineList();
    const int n = int(network.GetNetworkNo());
    RemoveNetworkLines(block, n);
    for (stl::TextLine& line : *lines) {
        line.network = uint16_t(n);
        ClassifyStatementLine(line);
    }
    block.splice(NetworkLastLine(block, n), *lines);
    network.SetModified(0);
    return true;
}

// The engine of a pack in an editor mode, its keywords loaded and the
// graphic classifier installed, as the program sets it up.
class GraphicEngine
{
public:
    explicit GraphicEngine(const char* pack, int editorMode)
        : m_scope(m_context)
    {
        EXPECT_EQ(m_pack.load(pack), platform::ResourcePack::Status::Loaded) << m_pack.error();
        m_packScope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
        EXPECT_EQ(stl::LoadInstrTable("ADEF.TXT"), 0);
        m_context.settings.editorMode = editorMode;
        LoadGfxKeywords();
        InstallGraphicClassifier();
    }

    stl::EngineContext& context() { return m_context; }

private:
    stl::EngineContext m_context;
    stl::ScopedEngineContext m_scope;
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_packScope;
};

} // namespace tarlon::graphic::test
