/*
 * Turns statement-list source files into compiled blocks of a CS5Doc and checks them by listing
 * them again. ReadSourceFolder yields one SourceBlock per file, with the key taken from the file
 * name; CompileBlock sends data blocks to compileDataBlock and the other kinds to BlockCompiler;
 * CheckListing then compares the program's listing with the source rows. A call reads the
 * parameters of the called FB out of the program, so that FB must be compiled before its caller,
 * which is what SortForCompiling arranges between block kinds. Failures are appended to the
 * caller's error list with a row counted from 1, or 0 for the whole block.
 */
#include "demo/DemoCompiler.h"

#include "blocks/BlockNames.h"
#include "document/CS5Doc.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "stl/CodeListing.h"
#include "stl/ConstantFormats.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/S5DataLines.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tarlon::demo {

namespace {

using namespace tarlon::stl;

// The line types of a block kind's rows.
struct Group
{
    int network;
    int statement;
    bool fb;
};

std::optional<Group> groupOf(uint8_t type)
{
    // Types 8 and 5 are the FB and FX of BlockKeyFromFileName and share their line types. Data
    // blocks, 1 and 12, have no group because CompileBlock takes them out beforehand.
    switch (type) {
    case 16: return Group { LtObNetwork, LtObStatement, false };
    case 4: return Group { LtPbNetwork, LtPbStatement, false };
    case 2: return Group { LtSbNetwork, LtSbStatement, false };
    case 8:
    case 5: return Group { LtFbNetwork, LtFbStatement, true };
    default: return std::nullopt;
    }
}

std::string trimmed(std::string_view text)
{
    size_t from = 0;
    size_t to = text.size();
    while (from < to && text[from] == ' ')
        ++from;
    while (to > from && text[to - 1] == ' ')
        --to;
    return std::string(text.substr(from, to - from));
}

std::string rowText(const TextLine& line)
{
    // The padding of the fixed-width line is cut off, as SplitSourceRows cuts trailing blanks from
    // the source, so that CheckListing can compare both as plain strings.
    return std::string(line.text, RTrimLength(line.text, sizeof line.text));
}

const std::string& listingText(uint32_t id)
{
    return engine().texts.text(id);
}

bool startsWithWord(std::string_view row, std::string_view word)
{
    // An empty word must not match, since an empty prefix would fit whatever row is given. Only
    // the prefix is compared; what follows the word in the row plays no part.
    const std::string w = trimmed(word);
    return !w.empty() && row.substr(0, w.size()) == w;
}

// The network header's leading word ("Netzwerk" of "Netzwerk %u von %u").
std::string networkWord()
{
    const std::string& format = listingText(TxtNetworkHeader);
    return trimmed(format.substr(0, format.find('%')));
}

// A declared parameter of an FB: its kind and type bytes and its name.
struct Parameter
{
    uint8_t kind = 0;
    uint8_t type = 0;
    std::string name;
};

// The words one actual parameter takes in a call.
int parameterWords(const Parameter& p)
{
    // Kind 4 with type 8 is the constant that ParseKG reads into two words. The numbers of formal
    // operands and the word count in a call's name row both depend on this.
    return p.kind == 4 && p.type == 8 ? 2 : 1;
}

// The parameter entries of a compiled FB: 0x2D n, the name, (2n - 10) / 6
// entries of kind, type and four name characters.
std::vector<Parameter> parametersOf(CS5Doc& program, const BlockKey& fb)
{
    std::vector<Parameter> out;
    const BlockImage image = program.blockData(fb);
    // Bytes 0 to 19 come before the first entry, so a shorter image has none to read. A missing
    // image or another byte at 10 gives an empty list, and the caller then sees an FB without
    // parameters.
    if (!image || image->size() < 20 || (*image)[10] != 0x2D)
        return out;
    const std::span<const uint8_t> bytes = *image;
    const int n = bytes[11];
    // The max keeps an n below 5 from turning into a huge unsigned count, and the second term
    // keeps the entries inside the image. With n = 11 there are (22 - 10) / 6 = 2 entries, at
    // bytes 20 and 26.
    const size_t count = std::min<size_t>(size_t(std::max(2 * n - 10, 0) / 6), (bytes.size() - 20) / 6);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + 20 + i * 6;
        out.push_back({ e[0], e[1], trimmed(std::string_view(reinterpret_cast<const char*>(e + 2), 4)) });
    }
    return out;
}

struct KindName
{
    uint32_t text;
    uint8_t kind;
    int lineType;
};

// The line type decides how the rest of the declaration is read: B, T and Z rows have no type
// field, E and A rows look in kEaTypes, and D rows in kDTypes.
constexpr KindName kKinds[] = {
    { TxtKindE, 2, LtFbParamEA },
    { TxtKindA, 8, LtFbParamEA },
    { TxtKindD, 4, LtFbParamD },
    { TxtKindB, 7, LtFbParamBTZ },
    { TxtKindT, 5, LtFbParamBTZ },
    { TxtKindZ, 6, LtFbParamBTZ },
};

struct TypeName
{
    uint32_t text;
    uint8_t type;
};

// A type byte means something only together with its kind: 128 is BI here but KM in kDTypes.
constexpr TypeName kEaTypes[] = {
    { TxtTypeBI, 128 },
    { TxtTypeBY, 64 },
    { TxtTypeW, 32 },
    { TxtTypeD, 16 },
};

// The text ids run on from TxtDTypeKM, but the bytes do not simply halve along with them: 8 comes
// last. They have to be looked up, not computed.
constexpr TypeName kDTypes[] = {
    { TxtDTypeKM, 128 },
    { TxtDTypeKM + 1, 64 },
    { TxtDTypeKM + 2, 32 },
    { TxtDTypeKM + 3, 16 },
    { TxtDTypeKM + 4, 4 },
    { TxtDTypeKM + 5, 2 },
    { TxtDTypeKM + 6, 1 },
    { TxtDTypeKM + 7, 8 },
};

// The field of a row at a field start of a line type, trimmed.
std::string fieldOf(const TextLine& line, int type, int field, int width)
{
    return trimmed(LineText(line, FieldStart(type, field), width));
}

// A declaration row: kind and type from their fields.
bool readDeclaration(TextLine& line, std::string& why)
{
    for (const KindName& k : kKinds) {
        // The row's kind is not known yet, so the field is read at the columns of each candidate's
        // own line type.
        if (fieldOf(line, k.lineType, 4, 2) != trimmed(listingText(k.text)))
            continue;
        line.lineType = k.lineType;
        line.kind = k.kind;
        line.paramType = 0;
        if (k.lineType == LtFbParamBTZ)
            return true;
        const std::string type = fieldOf(line, k.lineType, 6, 3);
        const auto& table = k.lineType == LtFbParamEA ? std::span<const TypeName>(kEaTypes) : std::span<const TypeName>(kDTypes);
        for (const TypeName& t : table)
            if (type == trimmed(listingText(t.text))) {
                line.paramType = t.type;
                return true;
            }
        // Once the kind has matched, an unknown type ends the search; the remaining kinds are not
        // tried.
        why = "unknown parameter type \"" + type + "\"";
        return false;
    }
    why = "unknown parameter kind";
    return false;
}

// The code of an actual parameter: a constant of the declared format, or
// the statement word of its operand.
bool assembleParameter(TextLine& line, const Parameter& p, std::string& why)
{
    const int t = line.lineType;
    const std::string operand = trimmed(LineText(line, GetOperandCol(t), GetStatementEndCol(t) - GetOperandCol(t)));
    std::memset(line.code, 0, sizeof line.code);
    line.kind = p.kind;
    line.paramType = p.type;
    if (p.kind == 4) {
        // Drops the three leading characters that name the format, so "KF +10" leaves "+10". The
        // parser is chosen by the declared type, not by this prefix. An operand of three
        // characters or fewer leaves an empty value.
        const std::string value = operand.size() > 3 ? trimmed(std::string_view(operand).substr(3)) : std::string();
        uint16_t word = 0;
        uint16_t low = 0;
        bool ok = false;
        switch (p.type) {
        case 128: ok = ParseKM(value, word, value.size()); break;
        case 64: ok = ParseHex(value, word, value.size()); break;
        case 32: ok = ParseKY(value, word); break;
        case 4: ok = ParseKF(value, word, value.size()); break;
        case 2: ok = ParseKT(value, word); break;
        case 1: ok = ParseKZ(value, word, value.size()); break;
        case 8: ok = ParseKG(value, low, word, value.size(), false); break;
        default: break;
        }
        if (!ok) {
            why = "the constant \"" + operand + "\" does not fit the parameter";
            return false;
        }
        // High byte first, and the word before low, which only ParseKG fills. A word of 0x1234
        // gives 12 34 00 00. The code length counts words, so it is 1 here and 2 for KG.
        line.code[0] = uint8_t(word >> 8);
        line.code[1] = uint8_t(word);
        line.code[2] = uint8_t(low >> 8);
        line.code[3] = uint8_t(low);
        line.codeLength = uint8_t(parameterWords(p));
        return true;
    }
    // The statement word of the operand, by the language's test mnemonics
    // for bit and for word operands ("U" and "L" in German).
    const bool bit = (p.kind == 2 || p.kind == 8) && p.type == 128;
    // The operand alone cannot be assembled, so a test mnemonic goes in front of it: a bit
    // parameter with "E 1.0" becomes "U E 1.0" in German. The resulting statement word is what the
    // call stores.
    std::string statement = trimmed(listingText(bit ? TxtTestBit : TxtTestWord)) + " " + operand;
    std::vector<uint8_t> code;
    uint16_t flags = 0;
    uint32_t cls = 0;
    // Assemble reports success with -1. A parameter of this sort takes one word, so an operand
    // that needs a longer statement is refused as well.
    if (Assemble(statement, code, flags, cls) != -1 || code.size() != 2) {
        why = "the operand \"" + operand + "\" does not fit the parameter";
        return false;
    }
    std::memcpy(line.code, code.data(), 2);
    line.codeLength = 1;
    return true;
}

// A row with a formal operand ("U    =FREI") becomes the table's form with
// the parameter's number ("UX 1"); a jump to a label ("SPB  =M001") is
// assembled with the displacement 0, resolved once every address is known.
enum class Operand { Plain, Formal, Jump };

Operand rewriteFbOperand(std::string& statement, const std::vector<Parameter>& parameters,
    const std::vector<std::string>& labels)
{
    // The search starts at 1 because an equals sign in the first place is the operation itself,
    // not the mark of a formal operand. A name that is neither a parameter nor a label leaves the
    // statement as it was.
    const size_t eq = statement.find('=', 1);
    if (eq == std::string::npos)
        return Operand::Plain;
    const std::string op = trimmed(std::string_view(statement).substr(0, eq));
    const std::string name = trimmed(std::string_view(statement).substr(eq + 1));
    if (op.empty() || name.empty())
        return Operand::Plain;
    // Counts words, not parameters: after a KG constant as number 1 the next parameter is number
    // 3. Parameters are tried before labels, so a name used for both is taken as the parameter.
    int number = 1;
    for (const Parameter& p : parameters) {
        if (p.name == name) {
            statement = op + "X " + std::to_string(number);
            return Operand::Formal;
        }
        number += parameterWords(p);
    }
    if (std::find(labels.begin(), labels.end(), name) != labels.end()) {
        statement = op + " 0";
        return Operand::Jump;
    }
    return Operand::Plain;
}

bool isCodeLine(const TextLine& line, bool fb)
{
    const int t = line.lineType;
    if (fb)
        return (t >= 9 && t <= 14) || t == 46;
    return IsStatementLineType(t) || IsCallLineType(t) || IsCallNameLineType(t) || IsCallParamLineType(t);
}

// Compiles one statement-list block in several passes. Labels are gathered first because a jump
// may lead to a later row; then each row becomes a line of m_list, addresses are given out, and
// jump displacements are filled in before the engine builds the block. The parsing state is not
// reset, so an object serves a single run.
class BlockCompiler
{
public:
    BlockCompiler(const SourceBlock& block, CS5Doc& program, std::vector<SourceError>& errors, const Group& group)
        : m_block(block)
        , m_program(program)
        , m_errors(errors)
        , m_group(group)
    {
    }

    bool run()
    {
        collectLabels();
        for (size_t i = 0; i < m_block.rows.size(); ++i)
            if (!takeRow(i))
                return false;
        // takeRow turns away a row ahead of the first header by itself; a block without rows gets
        // as far as this check.
        if (m_list.empty() || !IsNetworkLineType(m_list.front().lineType))
            return fail(1, "the block does not begin with a network header");
        setAddresses();
        if (!resolveJumps())
            return false;
        // Has to come last: the lines need their final addresses, and the jumps their
        // displacements instead of the 0 they were assembled with.
        if (LinesToBlock(m_list, &m_program, m_block.key) != 1)
            return fail(0, "the statement engine did not compile the block");
        return true;
    }

private:
    // Returns false so that a caller can record the error and give up in one statement.
    bool fail(size_t row, std::string text)
    {
        m_errors.push_back({ m_block.name, row, std::move(text) });
        return false;
    }

    // Only FBs have labels. A label starts in column 0 and has a colon in column 5, as in "M001
    // :U". Name and parameter rows of the same shape are gathered too, but only takeStatement
    // writes a label into a line, so a jump to such a name still fails in resolveJumps.
    void collectLabels()
    {
        if (!m_group.fb)
            return;
        for (const std::string& row : m_block.rows)
            if (row.size() > 5 && row[5] == ':' && row[0] != ' ')
                m_labels.push_back(trimmed(std::string_view(row).substr(0, 4)));
    }

    TextLine& add(const std::string& row, int type)
    {
        TextLine& line = m_list.emplace_back(NewClearedLine());
        PutText(line, 0, row);
        line.lineType = type;
        line.network = uint16_t(m_network);
        return line;
    }

    // The order of the tests decides what a row is, since name, parameter and labelled statement
    // rows all have the colon in column 5. Whatever no earlier test claims is assembled as a
    // statement.
    bool takeRow(size_t i)
    {
        const std::string& row = m_block.rows[i];
        const size_t number = i + 1;
        if (row.empty())
            return fail(number, "an empty row: the editor shows none");
        if (startsWithWord(row, networkWord())) {
            // Counted up before add, which stamps the line with m_network, so that the header
            // carries the number of the network it opens.
            ++m_network;
            TextLine& header = add(row, m_group.network);
            // An FB of the program's own is a standard block, as a new
            // FB's first header says.
            if (m_group.fb && m_network == 1)
                header.libFlags = 0x84;
            m_call = nullptr;
            return true;
        }
        if (m_network == 0)
            return fail(number, "a row before the first network header");
        const bool nameRow = startsWithWord(row, listingText(TxtNameKeyword)) && row.size() > 5 && row[5] == ':';
        // Directly after a call a name row belongs to the called FB. Only without an open call can
        // it be the block's own name, which is accepted once and in the first network.
        if (nameRow && m_call && !m_callName)
            return takeCallName(row, number);
        if (nameRow && m_group.fb && !m_fbName && m_network == 1) {
            add(row, LtFbName);
            m_fbName = true;
            return true;
        }
        if (m_group.fb && startsWithWord(row, listingText(TxtDeclKeyword)))
            return takeDeclaration(row, number);
        // Columns 6 to 10 hold the operation of a statement; a parameter row leaves them blank. So
        // "FREI :     E 1.0" is a parameter and "M001 :U    E 1.0" a labelled statement. The size
        // test comes first and keeps row.size() - 6 from wrapping round.
        const bool parameterRow = row.size() > 5 && row[5] == ':' && row[0] != ' '
            && trimmed(std::string_view(row).substr(6, std::min<size_t>(5, row.size() - 6))).empty();
        if (parameterRow && m_callName)
            return takeCallParameter(row, number);
        return takeStatement(row, number);
    }

    bool takeCallName(const std::string& row, size_t number)
    {
        TextLine& name = add(row, GetCallNameLineType(m_call->lineType));
        int words = 0;
        for (const Parameter& p : m_calledParameters)
            words += parameterWords(p);
        name.code[0] = 0x2D;
        // One more than the parameter words that follow: two one-word parameters and a KG constant
        // give 1 + 4 = 5. The count comes from the called FB's declaration, before the parameter
        // rows have been read.
        name.code[1] = uint8_t(1 + words);
        name.codeLength = 1;
        m_callName = &name;
        m_nextParameter = 0;
        (void)number;
        return true;
    }

    bool takeCallParameter(const std::string& row, size_t number)
    {
        // Parameters are matched by position, and the name in the row must agree with the
        // declaration there, so swapped rows are refused even if their operands would fit.
        if (m_nextParameter >= m_calledParameters.size())
            return fail(number, "more parameter rows than the called FB declares");
        const Parameter& p = m_calledParameters[m_nextParameter];
        const std::string given = trimmed(std::string_view(row).substr(0, 4));
        if (given != p.name)
            return fail(number, "the parameter here is " + p.name + ", not " + given);
        TextLine& line = add(row, GetCallParamLineType(m_call->lineType));
        std::string why;
        if (!assembleParameter(line, p, why))
            return fail(number, why);
        ++m_nextParameter;
        return true;
    }

    bool takeDeclaration(const std::string& row, size_t number)
    {
        // The line type is provisional: readDeclaration replaces it once the kind is known, and
        // the name's column is looked up only after that.
        TextLine& line = add(row, LtFbParamEA);
        std::string why;
        if (!readDeclaration(line, why))
            return fail(number, why);
        const std::string name = trimmed(LineText(line, GetParamNameCol(line.lineType), 4));
        if (name.empty())
            return fail(number, "a parameter without name");
        // The order of these entries gives the formal operands their numbers. Statements are
        // rewritten as their rows come up, so a parameter has to be declared above its first use,
        // unlike a label.
        m_parameters.push_back({ line.kind, line.paramType, name });
        // Three words are the six bytes of an entry as parametersOf reads it: kind, type and four
        // name characters.
        line.codeLength = 3;
        return true;
    }

    bool takeStatement(const std::string& row, size_t number)
    {
        // A statement closes the parameter rows of the call above it, so the parameters declared
        // by the called FB must have been given by now.
        if (m_call && m_callName && m_nextParameter < m_calledParameters.size())
            return fail(number, "the call lacks the parameter " + m_calledParameters[m_nextParameter].name);
        m_call = nullptr;
        m_callName = nullptr;
        TextLine& line = add(row, m_group.statement);
        const int opCol = GetOpCol(line.lineType);
        const int endCol = GetStatementEndCol(line.lineType);
        Operand kind = Operand::Plain;
        if (m_group.fb) {
            const std::string label = trimmed(LineText(line, 0, 4));
            // resolveJumps looks for its target in this field. The four characters are copied with
            // their blanks and without a terminator, so they must be read by length.
            if (!label.empty())
                std::memcpy(line.label, LineText(line, 0, 4).data(), 4);
            std::string statement(LineText(line, opCol, endCol - opCol));
            kind = rewriteFbOperand(statement, m_parameters, m_labels);
            if (kind != Operand::Plain) {
                // The table's form can be shorter than the listed one, as "SPB 0" is against "SPB
                // =M001"; without the blanking, the rest of the old operand would be assembled
                // with it.
                BlankColumns(line, opCol, endCol);
                PutTextN(line, opCol, statement, endCol - opCol);
            }
        }
        const int r = AssembleLine(line, &m_program);
        // A result other than 1 is taken as the negated column counted from 0, so -6 is reported
        // as column 7.
        if (r != 1)
            return fail(number, "not a statement (column " + std::to_string(-r + 1) + ")");
        if (kind == Operand::Jump) {
            // The label is taken from the source row, since the line itself now shows the 0. It
            // ends at the next blank, which leaves a comment behind it out. The row number is kept
            // for errors found after all rows are read.
            const std::string target = row.substr(std::min(row.size(), row.find('=') + 1));
            m_jumps.push_back({ &line, target.substr(0, target.find(' ')), number });
        }
        if (IsCallLineType(line.lineType)) {
            m_call = &line;
            // Read now because the rows that follow are checked against this list. If the program
            // has no image of the FB, the list is empty and the first parameter row is refused.
            m_calledParameters = parametersOf(m_program, GetCalledBlockKey(line));
        }
        // The formal operand's form stays as listed; the code is what counts.
        if (kind != Operand::Plain) {
            BlankColumns(line, 0, kLineWidth);
            PutText(line, 0, row);
        }
        return true;
    }

    void setAddresses()
    {
        // An FB's code begins behind its name and its parameter entries: 5 words plus 3 for each,
        // so 11 with two parameters. This is the same n that parametersOf reckons back from. Other
        // blocks start at 0.
        unsigned address = m_group.fb ? unsigned(5 + 3 * m_parameters.size()) : 0;
        for (TextLine& line : m_list) {
            line.address = uint16_t(address);
            if (isCodeLine(line, m_group.fb))
                address += line.codeLength;
        }
    }

    bool resolveJumps()
    {
        for (const Jump& jump : m_jumps) {
            // The first line with the label wins if two carry the same one. Lines whose label
            // begins with a zero byte have none and are passed over.
            const auto target = std::find_if(m_list.begin(), m_list.end(), [&](const TextLine& l) {
                return l.label[0] != 0 && trimmed(std::string_view(l.label, 4)) == jump.label;
            });
            if (target == m_list.end())
                return fail(jump.row, "no row carries the label " + jump.label);
            // Counted in words from the jump's own address and limited to a signed byte. A jump at
            // 20 to a label at 15 gives -5, stored as 0xFB; the operation in code[0] stays as
            // assembled.
            const int distance = int(target->address) - int(jump.line->address);
            if (distance < -128 || distance > 127)
                return fail(jump.row, "the label " + jump.label + " is too far for a jump");
            jump.line->code[1] = uint8_t(int8_t(distance));
        }
        return true;
    }

    struct Jump
    {
        TextLine* line;
        std::string label;
        size_t row;
    };

    const SourceBlock& m_block;
    CS5Doc& m_program;
    std::vector<SourceError>& m_errors;
    Group m_group;
    // m_call, m_callName and the jumps keep pointers to lines in this list while more rows are
    // added, so the container must leave its elements in place as it grows.
    LineList m_list;
    int m_network = 0;
    bool m_fbName = false;
    std::vector<Parameter> m_parameters;
    std::vector<std::string> m_labels;
    std::vector<Jump> m_jumps;
    TextLine* m_call = nullptr;
    TextLine* m_callName = nullptr;
    std::vector<Parameter> m_calledParameters;
    size_t m_nextParameter = 0;
};

int compileRank(uint8_t type)
{
    // Data blocks come first, then FB and FX, then the SB, PB and OB that may call them. Other
    // types go last.
    switch (type) {
    case 1: return 0;
    case 12: return 1;
    case 8: return 2;
    case 5: return 3;
    case 2: return 4;
    case 4: return 5;
    case 16: return 6;
    default: return 7;
    }
}

// A data block: the header row, then data rows whose format and value
// fields go through the checks of a typed line; the addresses follow the
// words each row covers.
bool compileDataBlock(const SourceBlock& block, CS5Doc& program, std::vector<SourceError>& errors)
{
    auto fail = [&](size_t row, std::string text) {
        errors.push_back({ block.name, row, std::move(text) });
        return false;
    };
    // Reports the first row that is missing: 1 for an empty source, 2 when only the header is
    // there.
    if (block.rows.size() < 2)
        return fail(block.rows.size() + 1, "a data block has a header row and data rows");
    LineList list;
    unsigned address = 0;
    for (size_t i = 0; i < block.rows.size(); ++i) {
        TextLine& line = list.emplace_back(NewClearedLine());
        PutText(line, 0, block.rows[i]);
        if (i == 0) {
            line.lineType = LtDbHead;
            if (CheckHeaderNumberField(line) != 1)
                return fail(1, "the library number of the header row does not read");
            continue;
        }
        line.lineType = LtDbLine;
        line.address = uint16_t(address);
        if (CheckDbFormatField(line) != 1)
            return fail(i + 1, "no data format");
        if (CheckDbValueField(line) != 1 || (line.flags & DbValueNotSet))
            return fail(i + 1, "the value does not fit its format");
        // The length is known only after the checks above, so the address is moved on for the next
        // row: a row at 4 that covers three words puts the next one at 7.
        address += line.codeLength;
    }
    if (LinesToBlock(list, &program, block.key) != 1)
        return fail(0, "the statement engine did not compile the block");
    return true;
}

} // namespace

std::string FormatError(const SourceError& error)
{
    // Row 0 concerns the whole block and is left out: "FB10.AWL:12: ..." against "FB10.AWL: ...".
    // The message may quote source rows, which are held in code page 1252, so it is converted for
    // output.
    std::string out = error.file;
    if (error.row > 0)
        out += ":" + std::to_string(error.row);
    return out + ": " + platform::cp1252ToUtf8(error.text);
}

std::optional<BlockKey> BlockKeyFromFileName(std::string_view fileName)
{
    const size_t dot = fileName.rfind('.');
    // Two letters and at least one digit have to stand before the last dot.
    if (dot == std::string_view::npos || dot < 3)
        return std::nullopt;
    std::string stem(fileName.substr(0, dot));
    std::string ext(fileName.substr(dot + 1));
    for (char& c : stem)
        c = char(std::toupper(uint8_t(c)));
    for (char& c : ext)
        c = char(std::toupper(uint8_t(c)));
    if (ext != "AWL")
        return std::nullopt;
    static const struct {
        const char* prefix;
        uint8_t type;
    } kTypes[] = { { "OB", 16 }, { "PB", 4 }, { "SB", 2 }, { "FB", 8 }, { "FX", 5 }, { "DB", 1 }, { "DX", 12 } };
    for (const auto& t : kTypes) {
        if (stem.rfind(t.prefix, 0) != 0)
            continue;
        const std::string digits = stem.substr(2);
        // At most three digits and nothing else, so stoi below can neither throw nor overflow.
        if (digits.empty() || digits.size() > 3
            || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const int number = std::stoi(digits);
        // "fb10.awl" gives type 8 and number 10, while "FB256.AWL" and "DB0.AWL" give no key.
        // Number 0 is refused for DB only.
        if (number > 255 || (t.type == 1 && number == 0))
            return std::nullopt;
        BlockKey key;
        key.type = t.type;
        key.number = uint16_t(number);
        SetFormattedKeyName(key);
        return key;
    }
    return std::nullopt;
}

bool SplitSourceRows(std::string_view utf8, std::vector<std::string>& rows, std::string& why)
{
    rows.clear();
    if (!platform::isValidUtf8(utf8)) {
        why = "the text is not UTF-8";
        return false;
    }
    size_t at = 0;
    while (at < utf8.size()) {
        size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view row = utf8.substr(at, end - at);
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        // Converted before the width is measured, because the limit counts columns: an umlaut
        // takes two bytes in UTF-8 but one here.
        std::string text = platform::utf8ToCp1252(row);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (text.find('\t') != std::string::npos) {
            why = "row " + std::to_string(rows.size() + 1) + " holds a tab: the rows are laid out in columns";
            return false;
        }
        if (text.size() > size_t(kLineWidth)) {
            why = "row " + std::to_string(rows.size() + 1) + " is wider than a statement line";
            return false;
        }
        rows.push_back(std::move(text));
        // Steps over the line feed, so one at the very end adds no empty row: "a\nb\n" gives two
        // rows. Without it, at passes the size and the loop ends just the same.
        at = end + 1;
    }
    return true;
}

bool ReadSourceFolder(const std::filesystem::path& folder, std::vector<SourceBlock>& blocks, std::string& why)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && BlockKeyFromFileName(entry.path().filename().string()))
            files.push_back(entry.path());
    if (ec) {
        why = folder.string() + ": " + ec.message();
        return false;
    }
    // The order of directory entries is unspecified; sorting makes the blocks come out the same on
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string text;
        if (!platform::readWholeFile(file, text)) {
            why = file.string() + ": cannot be read";
            return false;
        }
        SourceBlock block;
        block.name = file.filename().string();
        // The name passed this same test when the files were gathered, so the key is there to be
        // taken.
        block.key = *BlockKeyFromFileName(block.name);
        std::string rowsWhy;
        if (!SplitSourceRows(text, block.rows, rowsWhy)) {
            why = block.name + ": " + rowsWhy;
            return false;
        }
        // takeRow refuses an empty row, so blank lines at the end of a file are dropped here;
        // those in between stay and are reported.
        while (!block.rows.empty() && block.rows.back().empty())
            block.rows.pop_back();
        // Appended to what the caller passed in, and blocks already read stay there when a later
        // file fails.
        blocks.push_back(std::move(block));
    }
    if (blocks.empty()) {
        why = folder.string() + ": no block sources";
        return false;
    }
    return true;
}

bool CompileBlock(const SourceBlock& block, CS5Doc& program, std::vector<SourceError>& errors)
{
    if (block.key.type == 1 || block.key.type == 12)
        return compileDataBlock(block, program, errors);
    const std::optional<Group> group = groupOf(block.key.type);
    if (!group) {
        errors.push_back({ block.name, 0, "no statement-list block" });
        return false;
    }
    return BlockCompiler(block, program, errors, *group).run();
}

bool CheckListing(const SourceBlock& block, CS5Doc& program, std::vector<SourceError>& errors)
{
    BlockKey key = block.key;
    LineListPtr list = BlockToLines(key, &program, false);
    if (!list) {
        errors.push_back({ block.name, 0, "the compiled block does not list" });
        return false;
    }
    size_t row = 0;
    // Stops at the first difference, since one row too many or too few would shift the rest and
    // make each later row differ. The listing must match in its columns as well; only trailing
    // blanks do not count.
    for (const TextLine& line : *list) {
        const std::string shown = rowText(line);
        if (row >= block.rows.size()) {
            errors.push_back({ block.name, row + 1, "the listing goes on with \"" + shown + "\"" });
            return false;
        }
        if (shown != block.rows[row]) {
            errors.push_back({ block.name, row + 1, "the listing shows \"" + shown + "\"" });
            return false;
        }
        ++row;
    }
    // The lines listed so far all agreed, but the source has rows left over.
    if (row < block.rows.size()) {
        errors.push_back({ block.name, row + 1, "the listing ends before this row" });
        return false;
    }
    return true;
}

void SortForCompiling(std::vector<SourceBlock>& blocks)
{
    // Numbers are compared as numbers, so FB2 precedes FB10, which the sorted file names would
    // reverse. Names such as FB1 and FB001 give equal keys, and the stable sort leaves those in
    // the order they were read.
    std::stable_sort(blocks.begin(), blocks.end(), [](const SourceBlock& a, const SourceBlock& b) {
        const int ra = compileRank(a.key.type);
        const int rb = compileRank(b.key.type);
        return ra != rb ? ra < rb : a.key.number < b.key.number;
    });
}

} // namespace tarlon::demo
