#pragma once

// Networks of the German S5 set edited with the tools: a ladder or function
// block network loaded from statements, what its grid writes back, and the
// undo snapshots the edits recorded.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"

#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"
#include "stl/Networks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarlon::graphic::test {

// A ladder network of the German S5 set edited with the tools: what the
// grid writes back as statements afterwards, and what undo snapshots keep.
class LadEditFixture : public ::testing::Test
{
protected:
    void SetUp() override { prepare(2, "KDEF.TXT"); }
    void prepare(int mode, const char* definitions)
    {
        ASSERT_EQ(m_library.Load(mode, definitions), BoxLoadDone);
        m_network.SetBoxLibrary(&m_library);
        BlockKey key;
        key.type = 4;
        key.number = 7;
        m_network.SetBlock(key);
        StoreOptions options;
        options.emptyLineBetweenRungs = false;
        m_network.SetStoreOptions(options);
        m_network.SetChangeRecorder([this] { m_snapshots.push_back(m_network.SaveGridText()); });
    }
    void load(const std::vector<const char*>& statements)
    {
        m_lines = test::AssembledLines(stl::LtPbStatement, {});
        for (const char* statement : statements) {
            stl::LineList one = test::AssembledLines(stl::LtPbStatement, { statement });
            m_lines.splice(m_lines.end(), one);
        }
        for (stl::TextLine& line : m_lines)
            stl::PutText(line, stl::GetColonCol(line.lineType), ":");
        ASSERT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, m_lines), 1);
        m_network.SetLineList(&m_lines);
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        m_snapshots.clear();
    }
    // The statements the grid writes, blanks made one; "-" when it cannot.
    std::vector<std::string> written() const
    {
        const std::optional<stl::LineList> lines = m_network.GenerateLines();
        if (!lines)
            return { "-" };
        std::vector<std::string> out;
        for (const stl::TextLine& line : *lines)
            out.push_back(test::PlainText(stl::LineText(line, 0, stl::kLineWidth)));
        return out;
    }

    test::GraphicEngine m_engine { "tarlonger.dll", 2 };
    BoxLibrary m_library;
    GfxNetwork m_network;
    stl::LineList m_lines;
    std::vector<std::string> m_snapshots;
};

// A function block network of the German S5 set edited with the tools.
class FbdEditFixture : public LadEditFixture
{
protected:
    void SetUp() override { prepare(1, "FDEF.TXT"); }

public:
    // The place of the operand cell showing the text.
    std::pair<int, int> at(const std::string& operand) const
    {
        for (int r = 0; r < m_network.GetRowCount(); ++r)
            for (int c = 0; c < m_network.GetColumnCount(); ++c)
                if (const NetCell* cell = m_network.GetCell(r, c); cell && cell->IsOperand() && cell->main.GetText() == operand)
                    return { r, c };
        ADD_FAILURE() << operand;
        return { 0, 0 };
    }

protected:
    test::GraphicEngine m_fbdEngine { "tarlonger.dll", 1 };
};

} // namespace tarlon::graphic::test
