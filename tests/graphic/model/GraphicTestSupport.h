#pragma once

// The graphic model's tests: a statement engine context in S5 or S7 mode,
// a keyword catalogue of our own (small, complete for what the cells read)
// and a box library that only says LAD or FBD.

#include "graphic/model/Cell.h"
#include "graphic/model/CellTexts.h"
#include "graphic/model/ElementLibrary.h"

#include "stl/Engine.h"

#include <iterator>
#include <map>
#include <string>

namespace tarlon::graphic::test {

inline constexpr const char* kLayerKeyword = "TARLON-LAYER ";

// The operand prefixes in the order of the parser's table: index 15 the
// S5 timer constant, 22 the data block, 24 the data bit, 66 the pointer.
inline std::string operandPrefixes(bool s7)
{
    const char* s5[] = { "ID", "IW", "IB", "I", "QD", "QW", "QB", "Q", "FD", "FW", "FY", "F", "SD", "SW", "SY", "KT",
        "FB", "DH", "DL", "DR", "DW", "DD", "DB", "DX", "D", "T", "C", "PB", "", "OB", "SB", "FX", "KM", "KH", "KC",
        "KY", "KB", "KF", "", "KZ", "KG", "PY", "PW" };
    const char* s7Items[] = { "ID", "IW", "IB", "I", "QD", "QW", "QB", "Q", "MD", "MW", "MB", "M", "LD", "LW", "LB",
        "", "FB", "", "DBB", "DIB", "DBW", "DBD", "DB", "DI", "DBX", "T", "C", "FC", "", "OB", "SFB", "SFC", "",
        "", "", "", "", "", "S5T#", "", "", "PIB", "PIW" };
    static_assert(std::size(s5) == 43 && std::size(s7Items) == 43);
    const char* const* items = s7 ? s7Items : s5;
    std::string list;
    for (int index = 0; index < 67; ++index) {
        std::string item = index < 43 ? items[index] : "";
        if (s7 && index == 56)
            item = "W#16#";
        if (s7 && index == 59)
            item = "2#";
        if (s7 && index == 63)
            item = "+";
        if (index == 66)
            item = "P#";
        list += item;
        if (index < 66)
            list += '\n';
    }
    return list;
}

class FixtureTexts : public CellTextSource
{
public:
    explicit FixtureTexts(bool s7)
    {
        m_texts[TextLayerHeader] = kLayerKeyword;
        m_texts[TextCallEnd] = "BE";
        m_texts[TextCallFb] = "JU";
        m_texts[TextCallFbConditional] = "JC";
        m_texts[TextCallFx] = "DOU";
        m_texts[TextCallFxConditional] = "DOC";
        m_texts[TextMarkA] = "ACCU2";
        m_texts[TextMarkB] = "ACCU1";
        m_texts[TextNoOperand] = "???";
        m_texts[TextAreaNames] = s7 ? "I\nQ\nM\nL\nDB\nT\nC\n\n\n\nP\nO\nQ" : "I\nQ\nF\nS\nD\nT\nC\n\n\n\nP\nO\nQ";
        m_texts[TextSizeNames] = "\n\nB\nL\nR\nW\nD\nSB\nFB\nOB\nPB\nDB\nFX\nDX\nY\nY";
        m_texts[TextConstantPrefixes] = "KB\nKF\nKG\nKH\nKM\nKY\nKZ\nKC\nKT\nDH\nW#16#\nDW#16#\nL#\n2#\nB#\nC#\nS5T#";
        m_texts[TextOperandPrefixes] = operandPrefixes(s7);
        m_texts[TextSymbolMarker] = "-";
    }

    std::string cellText(uint32_t id) const override
    {
        const auto it = m_texts.find(id);
        return it == m_texts.end() ? std::string() : it->second;
    }
    void set(uint32_t id, std::string text) { m_texts[id] = std::move(text); }

private:
    std::map<uint32_t, std::string> m_texts;
};

// A fresh engine context in S5 or S7 mode with the fixture texts installed.
class GraphicEnvironment
{
public:
    explicit GraphicEnvironment(bool s7 = false) : m_scope(m_context), m_texts(s7)
    {
        m_context.settings.s7Mode = s7;
        m_previous = SetCellTextSource(&m_texts);
    }
    ~GraphicEnvironment() { SetCellTextSource(m_previous); }

    stl::EngineContext& context() { return m_context; }
    FixtureTexts& texts() { return m_texts; }

private:
    stl::EngineContext m_context;
    stl::ScopedEngineContext m_scope;
    FixtureTexts m_texts;
    const CellTextSource* m_previous = nullptr;
};

// A character picture of a cell matrix: '.' no cell, '_' empty, 'o'
// operand, 'B' box, 'b' inserted box row, '-' line, 'v' result of logic;
// '|' after a cell with a link down; '/' ends a row.
template <typename Matrix>
std::string picture(const Matrix& m, int rows, int columns)
{
    std::string out;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const NetCell* cell = m.GetCell(row, column);
            out += !cell ? '.' : "_oBb-v"[cell->kind];
            if (cell && cell->HasLinkDown())
                out += '|';
        }
        out += '/';
    }
    return out;
}

class FakeLibrary : public ElementLibrary
{
public:
    explicit FakeLibrary(bool lad) : m_lad(lad) {}
    bool IsKop() const override { return m_lad; }
    bool IsFbd() const override { return !m_lad; }
    const BoxTemplate* GetTemplate(int) const override { return nullptr; }
    const BoxTemplate* DefaultTemplate() const override { return nullptr; }

private:
    bool m_lad;
};

} // namespace tarlon::graphic::test
