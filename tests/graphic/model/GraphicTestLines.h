#pragma once

// Statement lines for the graphic model's tests: statements written at the
// operation column of a line type, assembled with the instruction table of
// the current engine context and written back as a listing writes them; and
// a German S5 engine with the graphic classifier installed.

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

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

inline stl::LineList AssembledLines(int type, std::initializer_list<const char*> statements)
{
    stl::LineList list;
    for (const char* s : statements) {
        stl::TextLine& line = list.emplace_back(stl::NewClearedLine());
        line.lineType = type;
        stl::PutText(line, stl::GetOpCol(type), s);
        EXPECT_EQ(stl::AssembleLine(line, nullptr), 1) << s;
        // The statement as a listing writes it.
        std::string text;
        uint16_t flags = 0;
        uint32_t instrClass = 0;
        EXPECT_GT(stl::DisassembleInstruction({ line.code, size_t(line.codeLength) * 2 }, text, flags, instrClass), 0) << s;
        stl::PutText(line, stl::GetOpCol(type), std::string(stl::kLineWidth - stl::GetOpCol(type), ' '));
        stl::PutText(line, stl::GetOpCol(type), text);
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
