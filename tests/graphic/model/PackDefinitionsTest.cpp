// The graphic definitions the packs ship: every pack's keyword catalogue is
// complete, its FDEF.TXT and KDEF.TXT load, every box pattern is a statement
// form of the pack's own instruction table and classifies to its box, and the
// statements the engine marks as boxes find their templates.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

#include "GraphicTestLines.h"

#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tarlon::graphic {
namespace {

struct PackCase
{
    const char* pack;
    bool s7;
};

const PackCase kPacks[] = {
    { "tarlonger", false }, { "tarloneng", false }, { "tarlonfra", false },
    { "tarlons7g", true }, { "tarlons7e", true }, { "tarlons7f", true },
};

class PackDefinitions : public ::testing::TestWithParam<PackCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pack.load(std::string(GetParam().pack) + ".dll"), platform::ResourcePack::Status::Loaded)
            << m_pack.error();
        m_scope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
        m_context.settings.s7Mode = GetParam().s7;
        m_keywords.load();
        const auto adef = m_pack.text("ADEF.TXT");
        ASSERT_TRUE(adef);
        ASSERT_EQ(m_table.loadText(*adef), 0) << m_table.lastError();
    }

    int statementType() const { return GetParam().s7 ? stl::LtS7Statement : stl::LtPbStatement; }

    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_scope;
    stl::EngineContext m_context;
    stl::ScopedEngineContext m_engineScope { m_context };
    GfxKeywords m_keywords;
    stl::InstrTable m_table;
};

TEST_P(PackDefinitions, KeywordCatalogueIsComplete)
{
    EXPECT_TRUE(m_keywords.problems().empty()) << "first problem: " << m_keywords.problems().front();
    // The head word of a layer's text is the same in every language, so that
    // undo entries and the clipboard survive a language switch.
    EXPECT_EQ(m_pack.string(kLayerTextHead).value_or(""), "TARLON-GFX-LAYER");
    // Every keyword of an operation ends with its blank, its bracket or the
    // prefix of its operand, so that no keyword matches a longer operation.
    for (uint32_t id : GfxKeywords::ids()) {
        const std::string& text = m_keywords.text(id);
        if (text.empty() || id == KwAreaNames || id == KwSizeNames || id == KwAccu1 || id == KwAccu2
            || id == KwEmptyOperand || id >= 20000 || id == KwFxPrefix || id == KwFbPrefix)
            continue;
        const char last = text.back();
        if (last != ' ' && last != '(' && last != ')' && last != '#')
            ADD_FAILURE() << id << " \"" << text << "\" does not end its operation";
    }
}

TEST_P(PackDefinitions, BlockOperandsComeBackAsTheyWereTyped)
{
    // Each block kind has its own name: a jump to PB 2 is never shown or
    // written as another block.
    const std::vector<std::string> operands = GetParam().s7
        ? std::vector<std::string> { "FB 1", "FC 2", "OB 3", "SFB 4", "SFC 5", "DI 6" }
        : std::vector<std::string> { "FB 1", "PB 2", "OB 3", "SB 4", "FX 5", "DB 6", "DX 7" };
    for (const std::string& operand : operands) {
        OperandSlot slot;
        slot.Parse(nullptr, operand);
        EXPECT_EQ(slot.GetText(), operand);
    }
}

TEST_P(PackDefinitions, BoxDefinitionsLoadAndEveryBoxHasItsCode)
{
    for (const char* name : { "FDEF.TXT", "KDEF.TXT" }) {
        const bool fbd = name[0] == 'F';
        BoxLibrary lib;
        ASSERT_EQ(lib.Load(fbd ? 1 : 2, name), BoxLoadDone) << name << " line " << lib.errorLine();
        EXPECT_EQ(lib.IsFbd(), fbd) << name;
        EXPECT_GE(lib.templates().size(), 85u) << name;
        EXPECT_LE(lib.templates().size(), 110u) << name;
        std::set<int> codes;
        for (const auto& t : lib.templates()) {
            const int code = lib.ElementCodeOf(t.get());
            EXPECT_NE(code, 0) << name << ": " << t->name;
            EXPECT_TRUE(codes.insert(code).second || (!fbd && code <= 5)) << name << ": two templates give " << code;
            // The template of the code is this one: no name shadows another.
            if (code >= 20) {
                EXPECT_EQ(lib.TemplateOf(code), t.get()) << name << ": " << t->name;
            }
            // A pin is the n-th connector element: one per pin.
            int connectors = 0;
            for (const TemplateElement& e : t->elements)
                connectors += e.kind == 'K' || e.kind == 'k';
            EXPECT_EQ(connectors, t->pinCount()) << name << ": " << t->name;
            // A text on a filled body is seen: its ink is not the body's colour.
            for (const TemplateElement& fill : t->elements) {
                if (fill.kind != 'F' || (fill.pen & 0x0F) != 1)
                    continue;
                for (const TemplateElement& text : t->elements) {
                    if (text.kind == 'T' && !text.textView().empty()) {
                        EXPECT_NE(text.colour & 0xFF, fill.colour & 0x0F) << name << ": " << t->name << " "
                                                                           << text.textView();
                    }
                }
            }
        }
        if (!GetParam().s7) {
            for (uint32_t id : { MsgBoxNoTemplate, MsgBoxNoMemory, MsgBoxBadParameter, MsgFbdDefinitions, MsgLadDefinitions,
                     MsgBoxNameTooLong, MsgBoxBadElement, MsgBoxTooManyElements, MsgBoxBadPin, MsgBoxTooManyPins,
                     MsgBoxTooManyPatterns })
                EXPECT_TRUE(m_pack.hasString(id)) << "no message " << id;
        }
        for (int code : { 1, 2, 10, 11, 12, 14, 20, 21, 22, 23, 24, 35, 36, 40, 45, 58, 59, 60, 62, 77, 127, 150, 156 })
            EXPECT_TRUE(codes.count(code)) << name << " has no template of code " << code;
    }
}

TEST_P(PackDefinitions, PatternsAreStatementsOfTheInstructionTableAndClassifyToTheirBox)
{
    BoxLibrary lib;
    ASSERT_EQ(lib.Load(1, "FDEF.TXT"), BoxLoadDone);
    for (const auto& t : lib.templates()) {
        const int code = BoxLibrary::ElementCodeOfName(t->name, true);
        std::set<int> given;
        for (const StatementPattern& p : t->patterns) {
            if (p.isLogicBlock())
                continue;
            const std::string statement(p.statement());
            bool known = false;
            for (size_t i = 0; i < m_table.size() && !known; ++i)
                known = m_table.at(i).patternText().substr(0, statement.size()) == statement;
            EXPECT_TRUE(known) << t->name << ": \"" << statement << "\" is no statement form of the table";
            // The statement with an operand, as a line of the block.
            stl::TextLine line = stl::NewClearedLine();
            line.lineType = statementType();
            stl::PutText(line, stl::GetOpCol(line.lineType), statement + (p.parameter() ? "1" : ""));
            ClassifyStatementLine(line, m_keywords);
            given.insert(ElementCodeOfClass(line.instrClass, 'K'));
            given.insert(ElementCodeOfClass(line.instrClass, 0));
        }
        // Brackets and second forms get their codes from the marks of the
        // preparation pass, not from one statement.
        if ((code >= 81 && code <= 83) || IsTimerCounterVariant(code))
            continue;
        EXPECT_TRUE(given.count(code)) << t->name << " (code " << code << "): no pattern classifies to it";
    }
}

TEST(EngineMarks, BoxStatementsTheEngineMarksFindTheirTemplates)
{
    platform::ResourcePack pack;
    ASSERT_EQ(pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
    platform::ScopedResourcePack packScope(&pack);
    stl::EngineContext context;
    stl::ScopedEngineContext scope(context);
    ASSERT_EQ(stl::LoadInstrTable("ADEF.TXT"), 0);
    LoadGfxKeywords();
    InstallGraphicClassifier();
    for (int mode : { 1, 2 }) {
        context.settings.editorMode = mode;
        BoxLibrary lib;
        ASSERT_EQ(lib.Load(mode, mode == 1 ? "FDEF.TXT" : "KDEF.TXT"), BoxLoadDone);
        stl::LineList list = test::AssembledLines(stl::LtPbStatement,
            { "U E 1.0", "L KT 10.2", "SI T 1", "U E 1.1", "R T 1", "L T 1", "T MW 10", "U T 1", "= A 1.0",
                "U E 2.0", "ZV Z 1", "U E 2.1", "R Z 1", "U Z 1", "= A 2.0", "L MW 10", "L MW 12", "!=F", "= A 3.0",
                "L MW 20", "L KF +5", "+F", "T MW 22", "U E 3.0", "S M 1.0", "U E 3.1", "R M 1.0", "U M 1.0",
                "= A 4.0", "U E 4.0", "= M 5.0", "U M 5.0", "= A 5.0", "L MW 1", "T MW 2", "BE" });
        ASSERT_EQ(stl::PrepareNetworkForGraphic(list), 1);
        std::set<int> marked;
        for (const stl::TextLine& line : list) {
            if (line.graphicMark != 'K')
                continue;
            const int code = GetElementCode(line);
            marked.insert(code);
            EXPECT_EQ(lib.ElementCodeOf(lib.TemplateOf(code)), code)
                << "mode " << mode << ": " << std::string_view(line.text, 40);
        }
        for (int code : { 20, 36, 40, 127, 58, 77, 14 })
            EXPECT_TRUE(marked.count(code)) << "mode " << mode << ": no box of code " << code;
    }
    context.hooks.classifier = nullptr;
}

std::string packName(const ::testing::TestParamInfo<PackCase>& info)
{
    return info.param.pack;
}

INSTANTIATE_TEST_SUITE_P(Packs, PackDefinitions, ::testing::ValuesIn(kPacks), packName);

} // namespace
} // namespace tarlon::graphic
