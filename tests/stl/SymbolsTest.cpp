/*
 * Tests how symbols and absolute operands replace each other in statement lines, and how the lines
 * of the symbol table are checked, searched, sorted and turned back into records. The statement
 * tests run on a small program with two symbols: typed text goes through resolution or assembly,
 * and the test then reads back columns, code bytes and the recorded result. The table tests build
 * lines by column and call the checks directly or through the installed hooks. Settings, hooks and
 * the UI pointer belong to the engine context, so each test makes its own engine and detaches its
 * UI before that object dies.
 */
#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/SymbolTableLines.h"
#include "stl/Symbols.h"

#include "symbols/SymbolFile.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::field;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
namespace sym = tarlon::symbols;

namespace {

// Stands in for the user interface: it keeps what the engine reports and answers each question
// with yesNoAnswer, which a test sets beforehand.
class RecordingUi : public EngineUi
{
public:
    std::vector<std::string> status;
    int yesNoAnswer = 1;
    std::vector<uint32_t> questions;
    void setStatusText(const std::string& text) override
    {
        // Empty texts are dropped, so tests that expect no message are not upset by a mere
        // clearing of the status bar.
        if (!text.empty())
            status.push_back(text);
    }
    int message(const tarlon::MessageRequest& request) override
    {
        // Any other kind of message box fails the running test, though it still gets an answer.
        EXPECT_EQ(request.kind, tarlon::MessageKind::AskYesNoIdStr);
        questions.push_back(request.id);
        return yesNoAnswer;
    }
};

// Engine, UI and a program with one bit symbol and one word symbol. The context holds the
// program's address, so the fixture has to outlive every call that uses it.
struct SymbolEngine
{
    test::S5Engine engine;
    RecordingUi ui;
    MemoryProgram program;
    FormatContext context;

    SymbolEngine()
    {
        engine.context().setUi(&ui);
        // Without this flag a refused symbol sets only the result code and leaves the status bar
        // silent.
        engine.context().lineCheckMessages = true;
        program.addSymbol("E 1.0", "Motor_Ein", "Motor einschalten");
        program.addSymbol("MW10", "Drehzahl", "Istwert");
        context = MakeFormatContext(&program, keyOf(4, 1));
    }
    // ui is declared after engine and so is destroyed first; the context must not keep pointing at
    // it.
    ~SymbolEngine() { engine.context().setUi(nullptr); }
    EngineSettings& settings() { return engine.context().settings; }

    // A statement line as typed: the text at the operation column.
    static TextLine typed(const std::string& statement)
    {
        TextLine line = NewClearedLine();
        line.lineType = LtPbStatement;
        PutText(line, GetOpCol(LtPbStatement), statement);
        return line;
    }
};

TEST(StatementSymbols, TypedSymbolsResolveInEveryDisplayMode)
{
    struct Mode
    {
        const char* name;
        bool symbolic;
        bool comment;
        bool absolute;
        const char* operandColumns; // columns 11-36 after the resolution
    };
    const Mode modes[] = {
        { "absolute operands", false, false, false, "E   1.0" },
        { "symbols", true, false, false, "-Motor_Ein" },
        { "symbol comments", false, true, false, "E   1.0" },
        { "symbols and absolute operands", true, false, true, "E   1.0    -Motor_Ein" },
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        // A new engine for each mode, so that no setting of the previous row remains.
        SymbolEngine e;
        e.settings().symbolicDisplay = m.symbolic;
        e.settings().symbolComment = m.comment;
        e.settings().symbolAbsOperand = m.absolute;
        TextLine line = SymbolEngine::typed("U -Motor_Ein");
        // The return value has three cases: 1 for a resolved symbol, 0 when there is no prefix,
        // and a negative column when the symbol is refused.
        ASSERT_EQ(ResolveLineSymbol(e.context, line), 1);
        EXPECT_EQ(e.engine.context().symbolResolveResult, SymbolResolved);
        EXPECT_EQ(line.code[0], 0xC0) << "assembled as U E 1.0";
        EXPECT_EQ(line.code[1], 0x01);
        EXPECT_EQ(field(line, 6, 11), "U");
        // With both shown, the operand takes columns 11 to 21 and the symbol starts at 22, so the
        // field read is 11 columns wider and ends at 47 instead of 36.
        EXPECT_EQ(field(line, 11, 36 + (m.absolute ? 11 : 0)), m.operandColumns);
        if (m.comment) {
            EXPECT_EQ(field(line, 39, 91), "Motor einschalten");
        }
        EXPECT_TRUE(e.ui.status.empty());

        // The display of a listed line shows the same.
        TextLine listed = SymbolEngine::typed("U E 1.0");
        // The listed line takes the other way round: absolute text is assembled first, and the
        // formatter then adds the symbol from the table. Both ways must end in the same columns.
        ASSERT_EQ(AssembleLine(listed, &e.program), 1);
        FormatStatementLine(listed, &e.program);
        EXPECT_EQ(field(listed, 11, 36 + (m.absolute ? 11 : 0)), m.operandColumns);
    }
}

TEST(StatementSymbols, UnknownAndUnfittingSymbolsAreRefusedAtThePrefix)
{
    SymbolEngine e;
    TextLine line = SymbolEngine::typed("U -Unbekannt");
    const TextLine before = line;
    // The result is the negated column of the prefix: the operation starts at column 6, so in "U
    // -Unbekannt" the dash stands at 8.
    EXPECT_EQ(ResolveLineSymbol(e.context, line), -8);
    EXPECT_EQ(e.engine.context().symbolResolveResult, SymbolUnknown);
    // Compares the whole structure, not just the text, so a refusal may not leave changed code
    // bytes or flags behind either.
    EXPECT_EQ(std::memcmp(&line, &before, sizeof line), 0) << "the line is left as it was";
    ASSERT_EQ(e.ui.status.size(), 1u);
    EXPECT_EQ(e.ui.status[0], e.engine.context().languageText(MsgSymbolUnknown));
    EXPECT_FALSE(e.ui.status[0].empty());

    // A word operand does not fit a bit operation.
    TextLine word = SymbolEngine::typed("U -Drehzahl");
    EXPECT_EQ(ResolveLineSymbol(e.context, word), -8);
    // Here the name is in the table, yet the return value is the same -8 as for an unknown one.
    // Only symbolResolveResult tells the two cases apart.
    EXPECT_EQ(e.engine.context().symbolResolveResult, SymbolDoesNotFit);
    EXPECT_EQ(e.ui.status.back(), e.engine.context().languageText(MsgSymbolDoesNotFit));
    EXPECT_EQ(field(word, 6, 36), "U -Drehzahl");

    // Outside an interactive check nothing goes to the status bar.
    e.ui.status.clear();
    e.engine.context().lineCheckMessages = false;
    TextLine quiet = SymbolEngine::typed("L -Unbekannt");
    EXPECT_LT(ResolveLineSymbol(e.context, quiet), 0);
    EXPECT_TRUE(e.ui.status.empty());

    // No prefix: nothing to resolve; a program without symbols finds none.
    TextLine plain = SymbolEngine::typed("L MW 10");
    EXPECT_EQ(ResolveLineSymbol(e.context, plain), 0);
    MemoryProgram empty;
    TextLine typed = SymbolEngine::typed("L -Drehzahl");
    EXPECT_LT(ResolveLineSymbol(MakeFormatContext(&empty, keyOf(4, 1)), typed), 0);
}

TEST(StatementSymbols, RetypedAbsoluteOperandBesideTheShownSymbol)
{
    // With symbol and absolute operand shown, the symbol behind the operand
    // is the display's, not typed: retyping the absolute operand alone
    // resolves nothing and assembles the operand.
    SymbolEngine e;
    e.settings().symbolicDisplay = true;
    e.settings().symbolAbsOperand = true;
    TextLine line = SymbolEngine::typed("U E 1.0");
    ASSERT_EQ(AssembleLine(line, &e.program), 1);
    FormatStatementLine(line, &e.program);
    ASSERT_EQ(field(line, 22, 47), "-Motor_Ein");
    // Clears just the operand's columns 11 to 21; the dash of the displayed symbol stays at column
    // 22 and must not be taken for a typed prefix.
    BlankColumns(line, 11, 22);
    PutText(line, 11, "MW 10");
    EXPECT_EQ(ResolveLineSymbol(e.context, line), 0);
    // The displayed symbol is removed before assembling, so the failure below comes from the
    // operation and operand alone.
    BlankColumns(line, 22, 47);
    ASSERT_LT(AssembleLine(line, &e.program), 0) << "U MW 10 is no statement";
    // Overwrites the single character U; "MW 10" at column 11 stays and now fits the operation.
    PutText(line, 6, "L");
    EXPECT_EQ(AssembleLine(line, &e.program), 1);
}

TEST(StatementSymbols, LookUps)
{
    SymbolEngine e;
    EXPECT_EQ(sym::SymbolOf(*SearchSymLstAbs(&e.program, "E 1.0", 5)), "Motor_Ein");
    // The last argument is the length of the text: 5 with the blank, 4 without, and both find the
    // same entry.
    EXPECT_EQ(sym::SymbolOf(*SearchSymLstAbs(&e.program, "E1.0", 4)), "Motor_Ein");
    // Only the first 11 characters count, before the blanks go.
    EXPECT_EQ(SearchSymLstAbs(&e.program, "E          1.0", 14), nullptr);
    // The operand and its blanks fill 11 characters, so "xyz" lies past the cut. In the case above
    // the cut leaves only "E", which matches nothing.
    EXPECT_NE(SearchSymLstAbs(&e.program, "E1.0       xyz", 14), nullptr);
    // A null program is allowed and simply finds nothing.
    EXPECT_EQ(SearchSymLstAbs(nullptr, "E1.0", 4), nullptr);
    EXPECT_EQ(sym::OperandOf(*SearchSymLstSym(&e.program, "Drehzahl")), "MW10");

    TextLine line = NewClearedLine();
    line.lineType = LtPbStatement;
    // The name goes one column past the operand column, leaving room for the prefix;
    // FindSymbolOfLine finds it even while that column is blank.
    PutText(line, GetOperandCol(LtPbStatement) + 1, "Drehzahl");
    // Starts at a value that cannot be right, so the 1 below, the second symbol added, must come
    // from the search.
    size_t index = 99;
    ASSERT_NE(FindSymbolOfLine(&e.program, line, &index), nullptr);
    EXPECT_EQ(index, 1u);
    std::string name;
    PutText(line, GetOperandCol(LtPbStatement), "-");
    EXPECT_EQ(FindSymbolInLine(line, name), GetOperandCol(LtPbStatement));
    EXPECT_EQ(name.substr(0, 8), "Drehzahl");
}

// ---- the symbol table's lines ----

TextLine symbolLine(const char* operand, const char* symbol)
{
    TextLine line = NewClearedLine();
    line.lineType = LtSymbol;
    // Columns of a table line: operand 1 to 11, symbol 12 to 36, comment 37 to 116. Column 0 stays
    // blank.
    PutText(line, 1, operand);
    PutText(line, 12, symbol);
    return line;
}

sym::SymbolList records(std::initializer_list<sym::SymbolEntry> entries)
{
    // Elements of an initializer list are const and cannot be moved out, so each entry is copied
    // into an object that the returned list owns.
    sym::SymbolList list;
    for (const sym::SymbolEntry& e : entries)
        list.push_back(std::make_unique<sym::SymbolEntry>(e));
    return list;
}

// Regression: the symbol editor showed and wrote back only 40 of the 80
// comment characters, so that every save from it cut the comments.
TEST(SymbolTableLines, AllEightyCommentCharactersSurviveEditAndSave)
{
    test::S5Engine engine;
    const std::string longComment = "Motor 1 einschalten, Freigabe durch Schütz K1 und Not-Aus-Kreis, Hand/Automatik";
    // The size counts bytes: the text has 79 letters and signs, and the ü takes two bytes, which
    // fills the comment field exactly.
    ASSERT_EQ(longComment.size(), 80u);
    // CheckLine reaches the symbol checks through these hooks, so they must be installed before
    // the edit is committed.
    InstallSymbolLineChecks(engine.context().hooks);
    // A record with neither operand nor symbol and a comment starting with ";" becomes a comment
    // line, again with the full 80 characters.
    const std::string longRemark = ";" + std::string(79, 'r');
    sym::SymbolList list = records({ sym::MakeSymbolEntry("E1.0", "Motor_Ein", longComment),
        sym::MakeSymbolEntry("", "", longRemark) });
    LineListPtr lines = SymbolsToLines(list);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    const TextLine& header = lines->front();
    EXPECT_EQ(header.lineType, 0);
    EXPECT_EQ(field(header, 1, 12), "Operand");
    EXPECT_EQ(field(header, 12, 37), "Symbol");
    EXPECT_EQ(field(header, 37, 117), "Kommentar");
    TextLine& symbolLine = *std::next(lines->begin());
    EXPECT_EQ(symbolLine.lineType, LtSymbol);
    EXPECT_EQ(field(symbolLine, GetCommentCol(LtSymbol), GetLineEndCol(LtSymbol)), longComment);
    EXPECT_EQ(field(lines->back(), GetCommentCol(LtSymbolComment), GetLineEndCol(LtSymbolComment)), longRemark);

    // An edit of the symbol, committed through the line checks, and the
    // lines back into records: the comment is whole.
    TextLine edited = symbolLine;
    // The trailing blank matters: PutText overwrites only as many columns as it is given, and
    // without it the "n" of "Motor_Ein" would remain.
    PutText(edited, 12, "Motor_An ");
    ASSERT_GT(CheckLine(nullptr, *lines, edited, symbolLine, kKeyEnter), 0);
    // The edit is made on a copy and replaces the listed line only after the check has accepted
    // it.
    symbolLine = edited;
    sym::SymbolTable table;
    LinesToSymbols(*lines, table.list, &table.byOperand, &table.byName);
    // Two records from three lines: the header yields none.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(sym::CommentOf(table.at(0)), longComment);
    EXPECT_EQ(sym::SymbolOf(table.at(0)), "Motor_An");
    EXPECT_EQ(sym::CommentOf(table.at(1)), longRemark);
    EXPECT_EQ(table.findSymbol("Motor_An"), &table.at(0));
    // The operand entered as "E1.0" is written with a blank, "E 1.0". A remark gets a single
    // leading tab, and the text ends with the \x1a byte.
    EXPECT_EQ(sym::FormatSymbolText(table.list),
        "\tE 1.0\tMotor_An\t" + longComment + "\r\n\t" + longRemark + "\r\n\x1a");
}

TEST(SymbolTableLines, EmptyTableAndOperandsWithoutSymbol)
{
    test::S5Engine engine;
    RecordingUi ui;
    engine.context().setUi(&ui);
    LineListPtr lines = SymbolsToLines({});
    ASSERT_EQ(lines->size(), 2u) << "the header and one empty symbol line";
    EXPECT_EQ(lines->back().lineType, LtSymbol);

    for (const char* operand : { "E1.0", "E1.1" }) {
        TextLine* line = AddNewLineTail(*lines);
        line->lineType = LtSymbol;
        PutText(*line, 1, operand);
    }
    // With this answer the operands are taken over as symbol names, as the records below show.
    ui.yesNoAnswer = 2;
    sym::SymbolList list;
    LinesToSymbols(*lines, list);
    EXPECT_EQ(ui.questions, std::vector<uint32_t>({ MsgOperandAsSymbol })) << "asked once";
    // The empty line that came with the empty table yields a record too, so the two operands stand
    // at 1 and 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(sym::SymbolOf(*list[1]), "E1.0");
    EXPECT_EQ(sym::SymbolOf(*list[2]), "E1.1");
    engine.context().setUi(nullptr);
}

TEST(SymbolTableLines, OperandCheck)
{
    test::S5Engine engine;
    RecordingUi ui;
    engine.context().setUi(&ui);
    engine.context().lineCheckMessages = true;
    struct Case
    {
        const char* typed;
        int result;
        const char* operand;
    };
    const Case cases[] = {
        { "E 1.0", 1, "E1.0" },
        { "e1.0", 1, "E1.0" },
        { "MW 10", 1, "MW10" },
        { "T 5", 1, "T5" },
        { "DB 5", 1, "DB5" },
        { "UDT 5", 1, "UDT 5" }, // passes as it stands
        { "VAT1", 1, "VAT1" },
        { "", 1, "" },
        { "XYZ", -1, "XYZ" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TextLine line = NewClearedLine();
        line.lineType = LtSymbol;
        // Set beforehand so that the check has something to clear; the flag must be gone after a
        // refused operand as well.
        line.flags = LineSymbolic;
        PutText(line, 1, c.typed);
        EXPECT_EQ(CheckSymbolOperand(line), c.result);
        EXPECT_EQ(field(line, 1, 12), c.operand);
        EXPECT_EQ(line.flags, 0);
    }
    // One message for the whole loop: only "XYZ" is refused, with -1 for the operand's column 1.
    EXPECT_EQ(ui.status, std::vector<std::string>({ engine.context().languageText(MsgNotAnOperand) }));

    TextLine comment = NewClearedLine();
    comment.lineType = LtSymbol;
    PutText(comment, 1, ";Abschnitt");
    EXPECT_EQ(CheckSymbolOperand(comment), 1);
    EXPECT_EQ(comment.lineType, LtSymbolComment);

    // A fixed field padded with blanks and without a terminating zero, which is why the strings
    // below are built with an explicit length.
    char operand[11];
    sym::SetField(operand, 11, "a 4 . 0");
    EXPECT_EQ(NormalizeSymbolOperand(operand), 1);
    EXPECT_EQ(std::string(operand, 11), "A4.0       ");
    sym::SetField(operand, 11, "Q7");
    // A refused operand stays in the field unchanged.
    EXPECT_EQ(NormalizeSymbolOperand(operand), -11);
    EXPECT_EQ(std::string(operand, 11), "Q7         ");
    engine.context().setUi(nullptr);
}

TEST(SymbolTableLines, DuplicateChecks)
{
    test::S5Engine engine;
    LineList list;
    list.push_back(NewClearedLine()); // header
    list.push_back(symbolLine("E1.0", "A"));
    list.push_back(symbolLine("E1.1", "B"));
    list.push_back(symbolLine("", "C"));
    TextLine& second = *std::next(list.begin(), 2);

    TextLine edited = second;
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, second), 1) << "unchanged";
    edited = symbolLine("E1.0", "Neu");
    // Refusals name the column of the offending field, negated: -1 for the operand, -12 for the
    // symbol.
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, second), -1) << "the operand of another line";
    edited = symbolLine("E1.2", "A");
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, second), -12) << "the symbol of another line";
    edited = symbolLine("E1.0", "B");
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, second), 0) << "the operand of one line, the symbol of another";
    // When one line matches in both fields, the operand is reported first.
    edited = symbolLine("E1.0", "A");
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, second), -1) << "both of one other line";
    // Blank operands compare like any text.
    TextLine& third = list.back();
    edited = symbolLine("", "D");
    list.push_back(symbolLine("", "E"));
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, third), -1);
    engine.context().settings.symbolOperandCheck = false;
    // With the operand check off only the symbol is compared, and "D" occurs nowhere else.
    EXPECT_EQ(CheckSymbolDuplicates(list, edited, third), 1);

    // The search over the list: first pair in order; comment lines, blank
    // fields and page-break lines take no part.
    LineList lines;
    lines.push_back(NewClearedLine());
    lines.push_back(symbolLine("E1.0", "A"));
    lines.push_back(symbolLine("", "B"));
    lines.push_back(symbolLine("", "C"));
    lines.push_back(symbolLine("$SEITE", "X"));
    lines.push_back(symbolLine("$SEITE", "Y"));
    lines.push_back(symbolLine("E1.1", "C"));
    lines.push_back(symbolLine("E1.0", "D"));
    // Returns the later line of the pair, counted from the header as 0: E1.0 stands at 1 and 7.
    // The blank operands at 2 and 3 and the page breaks at 4 and 5 come earlier but do not count.
    EXPECT_EQ(FindDuplicateOperand(lines), 7);
    EXPECT_EQ(GetDupFirstLine(), 1);
    EXPECT_EQ(GetDupSecondLine(), 7);
    // Each search replaces the remembered pair; "C" stands at 3 and 6.
    EXPECT_EQ(FindDuplicateSymbol(lines), 6);
    EXPECT_EQ(GetDupFirstLine(), 3);
    ResetDupLines();
    EXPECT_EQ(GetDupSecondLine(), -1);
    // Removes the second E1.0, so no operand pair is left and the search returns -1.
    lines.pop_back();
    EXPECT_EQ(FindDuplicateOperand(lines), -1);
    EXPECT_EQ(GetDupFirstLine(), -1);
}

TEST(SymbolTableLines, CommentLinesAndKeys)
{
    test::S5Engine engine;
    TextLine line = NewClearedLine();
    line.lineType = LtSymbol;
    // Column 0 and everything from 117 on lie outside the three fields; the check blanks them and
    // leaves the fields alone.
    PutText(line, 0, "x");
    PutText(line, 1, "E1.0");
    PutText(line, 12, "Sym");
    PutText(line, 37, "Kommentar");
    PutText(line, 120, "stray");
    EXPECT_EQ(CheckSymbolComment(line), 1);
    EXPECT_EQ(field(line, 0, 1), "");
    EXPECT_EQ(field(line, 117, 255), "");
    EXPECT_EQ(field(line, 37, 117), "Kommentar");

    EXPECT_EQ(SymbolLineKeyFilter(line, ';', 1), 1);
    EXPECT_EQ(line.lineType, LtSymbolComment);
    SymbolLineKeyFilter(line, kKeyBackspace, 1);
    EXPECT_EQ(line.lineType, LtSymbolComment) << "Backspace at column 1 keeps the comment line";
    // At column 2 Backspace takes away the character in column 1, where the ";" stands, so the
    // line turns back into a symbol line.
    SymbolLineKeyFilter(line, kKeyBackspace, 2);
    EXPECT_EQ(line.lineType, LtSymbol);

    LineList list;
    list.push_back(line);
    list.push_back(line);
    EXPECT_EQ(UpdateSymbolLine(list, list.front(), kKeyEnter), 1);
    // Enter on the last line appends an empty symbol line and returns 2; on an earlier line it
    // returns 1 and adds nothing, unless enterNewLine is set as below.
    EXPECT_EQ(UpdateSymbolLine(list, list.back(), kKeyEnter), 2);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().lineType, LtSymbol);
    engine.context().settings.enterNewLine = true;
    EXPECT_EQ(UpdateSymbolLine(list, list.front(), kKeyEnter), 2);
    EXPECT_EQ(list.size(), 4u);
}

TEST(SymbolTableLines, SortKeepsCommentLinesInPlace)
{
    test::S5Engine engine;
    TextLine comment = NewClearedLine();
    comment.lineType = LtSymbolComment;
    PutText(comment, 1, ";Teil 2");
    LineList list;
    list.push_back(NewClearedLine());
    for (const auto& [op, s] : std::vector<std::pair<const char*, const char*>> {
             { "MW10", "Wort" }, { "MD10", "Doppel" }, { "M10.0", "Bit" }, { "MB10", "Byte" }, { "E1.0", "Ein" } })
        list.push_back(symbolLine(op, s));
    // The comment line divides the list: the lines before and after it are sorted separately, so
    // A2.0 and A4.0 never move above it.
    list.push_back(comment);
    list.push_back(symbolLine("A4.0", "Zwei"));
    list.push_back(symbolLine("A2.0", "Eins"));

    auto operands = [](const LineList& l) {
        std::vector<std::string> out;
        for (const TextLine& line : l)
            out.push_back(line.lineType == LtSymbolComment ? field(line, 1, 12) : field(line, 1, 12));
        return out;
    };
    LineList sorted;
    SortSymbolLines(list, sorted, 1, 11);
    // Inputs before flags; one number: bit, byte, word, double word.
    EXPECT_EQ(operands(sorted),
        std::vector<std::string>({ "", "E1.0", "M10.0", "MB10", "MW10", "MD10", ";Teil 2", "A2.0", "A4.0" }));
    // Sorts by the symbol column instead: Bit, Byte, Doppel, Ein, Wort. The target still holds the
    // first result and is replaced, not extended.
    SortSymbolLines(list, sorted, 12, 24);
    EXPECT_EQ(operands(sorted),
        std::vector<std::string>({ "", "M10.0", "MB10", "MD10", "E1.0", "MW10", ";Teil 2", "A2.0", "A4.0" }));
}

} // namespace
