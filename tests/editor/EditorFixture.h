#pragma once

// A program in memory with the statement engine of S5 mode, and an editor
// over one of its blocks, for the editor's tests.

#include "blocks/Block.h"
#include "blocks/ProgramFile.h"
#include "document/CS5Doc.h"
#include "editor/core/StlEditor.h"
#include "blockdoc/TxtDoc.h"
#include "blockdoc/UndoList.h"
#include "platform/ResourcePack.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarlon::editor::test {

inline BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

// An S5 block with its 10-byte header and the code words into a program
// file.
inline void putCode(ProgramFile& program, BlockKey key, const std::vector<uint8_t>& code)
{
    std::vector<uint8_t> image(10, 0);
    image.insert(image.end(), code.begin(), code.end());
    key.length = uint16_t(image.size());
    Block* block = program.GetOrCreateBlock(key);
    ASSERT_TRUE(block);
    block->SetData(image, key);
    block->BuildHeader(key.type, HeaderForm::S5);
}

inline void putCode(CS5Doc& program, BlockKey key, const std::vector<uint8_t>& code)
{
    putCode(program.GetProgramFile(), key, code);
}

// OB 1: two networks and the block end.
inline std::vector<uint8_t> ob1Code()
{
    return {
        0xC0, 0x01, // U E 1.0
        0xD8, 0x82, // = A 2.0
        0x10, 0xFF, // ***
        0xC0, 0x02, // U E 2.0
        0xD8, 0x83, // = A 3.0
        0x65, 0x00, // BE
    };
}

// FB 7 "ZEIT" with the parameters TAKT (E BI) and SPUL (A BI), one or two
// networks.
inline std::vector<uint8_t> fb7Code(bool twoNetworks)
{
    std::vector<uint8_t> code {
        0x2D, 0x0B, 'Z', 'E', 'I', 'T', ' ', ' ', ' ', ' ', // jump over name and 2 parameters
        0x02, 0x80, 'T', 'A', 'K', 'T', //
        0x08, 0x80, 'S', 'P', 'U', 'L', //
        0xC0, 0x01, // U E 1.0
        0xD8, 0x82, // = A 2.0
    };
    if (twoNetworks)
        code.insert(code.end(), { 0x10, 0xFF, 0xC0, 0x02, 0xD8, 0x83 }); // ***, U E 2.0, = A 3.0
    code.insert(code.end(), { 0x65, 0x00 });
    return code;
}

// The statement text of a line (operation and operand, blanks at the end
// left out).
inline std::string statementOf(const stl::TextLine& line)
{
    const int from = stl::GetOpCol(line.lineType);
    const int to = stl::GetStatementEndCol(line.lineType);
    if (to <= from)
        return {};
    std::string s(line.text + from, size_t(to - from));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class S5Program
{
public:
    S5Program()
        : m_scope(m_context)
    {
        EXPECT_EQ(m_pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
        m_packScope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
        EXPECT_EQ(stl::LoadInstrTable("ADEF.TXT"), 0);
        m_context.texts.LoadListingTexts();
        UndoList::instance().Clear();
    }
    ~S5Program() { UndoList::instance().Clear(); }

    CS5Doc program;

    // The block's lines in an editor document.
    std::unique_ptr<TxtDoc> open(const BlockKey& block)
    {
        auto doc = std::make_unique<TxtDoc>();
        shell::EditorKey key;
        shell::MakeEditorKey(&program, block, key, false);
        doc->SetEditorKey(key);
        BlockKey listed = block;
        doc->SetTextLines(stl::BlockToLines(listed, &program, false));
        return doc;
    }

private:
    stl::EngineContext m_context;
    stl::ScopedEngineContext m_scope;
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_packScope;
};

// The statements of a document, in order.
inline std::vector<std::string> statements(const TxtDoc& doc)
{
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetLineCount(); ++i) {
        const stl::TextLine* line = doc.GetLineAt(i);
        if (stl::IsInstructionLineType(line->lineType) || stl::IsCallLineType(line->lineType))
            out.push_back(statementOf(*line));
    }
    return out;
}

// A statement with its blanks squeezed to one.
inline std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

inline std::vector<std::string> squeezedStatements(const TxtDoc& doc)
{
    std::vector<std::string> out;
    for (const std::string& s : statements(doc))
        out.push_back(squeezed(s));
    return out;
}

// Deletes what a new line holds in its statement field.
inline void clearStatement(LineGrid& grid)
{
    for (int i = 0; i < 12; ++i)
        grid.keyDown(GridKey::Delete);
}

// Types a text at the caret, character by character.
inline void type(LineGrid& grid, const std::string& text)
{
    for (char c : text)
        grid.typeChar(uint8_t(c));
}

} // namespace tarlon::editor::test
