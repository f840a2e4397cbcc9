/*
 * Cuts the operand field out of a statement or symbol-table line by the columns of its line type,
 * then reduces it to one operand according to the display settings. Other line types and blank
 * fields give an empty string.
 */
#include "editor/core/CrossReferenceOperand.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/Symbols.h"

namespace tarlon::editor {

namespace {

std::string trimmed(std::string text)
{
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

} // namespace

std::string CrossReferenceOperand(const stl::TextLine& line, stl::BlockSource* document)
{
    const int type = line.lineType;
    int from = 0;
    int to = 0;
    if (type == stl::LtSymbol) {
        from = stl::FieldStart(type, 0);
        to = stl::FieldStart(type, 1);
    } else if (stl::IsInstructionLineType(type) || stl::IsCallParamLineType(type)) {
        from = stl::GetOperandCol(type);
        to = stl::GetStatementEndCol(type);
    } else {
        return {};
    }
    const stl::EngineSettings& s = stl::engine().settings;
    if (s.symbolAndAbsolute() && type != stl::LtSymbol)
        to += 11;
    // The widening by 11 may pass the line's end; the clamp keeps the read below within the line
    // width.
    to = std::min(to, stl::kLineWidth);
    if (from < 0 || to <= from)
        return {};
    std::string text = trimmed(std::string(line.text + from, size_t(to - from)));
    if (text.empty())
        return {};
    if (s.symbolicDisplay && !s.symbolAbsOperand && text.size() > 1) {
        // The symbol shown stands behind its prefix character.
        std::string name = text.substr(1);
        // Blank-padded or cut to 24 characters for the search: a 6-character text gives 5
        // characters and 19 blanks. Without a match the text is returned with its prefix.
        name.resize(24, ' ');
        if (const stl::SymbolEntry* symbol = stl::SearchSymLstSym(document, name)) {
            text = trimmed(std::string(symbol->operand, sizeof symbol->operand));
            if (text.size() > 10)
                text.resize(10);
        }
    } else if (s.symbolAndAbsolute() && text.size() > 11) {
        // Counted from the first non-blank character, since the text is already trimmed.
        text = trimmed(text.substr(0, 11));
    }
    return text;
}

} // namespace tarlon::editor
