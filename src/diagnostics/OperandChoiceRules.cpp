/*
 * Keeps the state behind the operand dialog (list lines, edit text and three display fields) and
 * samples an operand in the PLC. The constructor fills the list and sets the edit text; typing
 * narrows the list and shows its first match, while leaving the edit or choosing a line can write
 * an entry's operand back into the edit text. List lines point into the symbol list, which must
 * therefore outlive this object. SampleOperand and PreselectedChoice do not touch that state: one
 * reads the samples, the other turns their count into a suggested answer.
 */
#include "diagnostics/OperandChoiceRules.h"

#include "diagnostics/Diagnosis.h"
#include "stl/LineTypes.h"

#include <algorithm>

namespace tarlon::diagnostics {

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Takes the full width, since a fixed field may be filled to its end without a terminator; blanks
// and NULs stay in until rtrimmed removes them.
std::string field(const char* data, size_t width)
{
    return std::string(data, width);
}

// "%w.ws" of a fixed field: cut or blank-filled to the width.
std::string fitted(std::string_view text, size_t width)
{
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string rtrimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace

OperandChoiceRules::OperandChoiceRules(const symbols::SymbolList* symbols, std::string_view initialText)
    : m_symbols(symbols)
    , m_showList(ShowListSetting())
{
    // The list must be filled before it is tested. An empty one is hidden for this dialog only;
    // ShowListSetting keeps its value for the next.
    fillList();
    if (m_items.empty())
        m_showList = false;
    if (!initialText.empty())
        m_operand = InitialOperandText(initialText);
}

bool& OperandChoiceRules::ShowListSetting()
{
    static bool shown = false;
    return shown;
}

bool OperandChoiceRules::IsTraceableOperand(const symbols::SymbolEntry& entry)
{
    const char first = upper(entry.operand[0]);
    if (first == 'E' || first == 'A' || first == 'M' || first == 'I' || first == 'Q')
        return true;
    // F counts as a flag, as in FW10, but FX and FB entries are left out.
    const char second = upper(entry.operand[1]);
    return first == 'F' && second != 'X' && second != 'B';
}

std::string OperandChoiceRules::InitialOperandText(std::string_view initialText)
{
    std::string text;
    for (char c : initialText.substr(0, 11))
        if (c != ' ')
            text += c;
    // The test uses the length before blanks are dropped: "E 1.0" gives "E1.0", while a preset of
    // 11 or more characters is filled up again to 11.
    if (initialText.size() >= 11)
        text.resize(11, ' ');
    return text;
}

void OperandChoiceRules::toggleList()
{
    m_showList = !m_showList;
    ShowListSetting() = m_showList;
}

bool OperandChoiceRules::passes(const symbols::SymbolEntry& entry) const
{
    return entry.comment[0] != ';' && IsTraceableOperand(entry);
}

void OperandChoiceRules::show(const symbols::SymbolEntry* entry)
{
    if (!entry) {
        m_shownOperand.clear();
        m_shownSymbol.clear();
        m_shownComment.clear();
        return;
    }
    m_shownOperand = rtrimmed(field(entry->operand, symbols::kOperandWidth));
    m_shownSymbol = rtrimmed(field(entry->symbol, symbols::kSymbolWidth));
    m_shownComment = rtrimmed(field(entry->comment, symbols::kCommentWidth));
}

void OperandChoiceRules::fillList()
{
    show(nullptr);
    m_items.clear();
    if (!m_symbols)
        return;
    for (const auto& entry : *m_symbols) {
        if (!entry || !passes(*entry))
            continue;
        m_items.push_back({ fitted(field(entry->operand, symbols::kOperandWidth), 11) + '\t'
                + fitted(field(entry->symbol, symbols::kSymbolWidth), 24) + '\t'
                + fitted(field(entry->comment, symbols::kCommentWidth), 40),
            entry.get() });
    }
}

void OperandChoiceRules::operandChanged(std::string text)
{
    m_operand = std::move(text);
    // Cleared first, so that a text without a match leaves no earlier entry on display.
    show(nullptr);
    if (m_operand.empty() || !m_symbols)
        return;
    m_items.clear();
    // Each entry is searched for the text as typed and in capitals: "e 1" finds "E 1", but "motor"
    // does not find "Motor".
    std::string upperText = m_operand;
    std::transform(upperText.begin(), upperText.end(), upperText.begin(), upper);
    for (const auto& entry : *m_symbols) {
        if (!entry || !passes(*entry))
            continue;
        const std::string record = field(entry->operand, symbols::kOperandWidth)
            + field(entry->symbol, symbols::kSymbolWidth) + field(entry->comment, symbols::kCommentWidth);
        if (record.find(m_operand) == std::string::npos && record.find(upperText) == std::string::npos)
            continue;
        m_items.push_back({ fitted(field(entry->operand, symbols::kOperandWidth), 11) + '\t'
                + fitted(field(entry->symbol, symbols::kSymbolWidth), 24),
            entry.get() });
    }
    if (!m_items.empty())
        show(m_items.front().entry);
}

void OperandChoiceRules::operandLeft()
{
    // A shown entry without a symbol leaves the typed text alone.
    if (!m_shownOperand.empty() && !m_shownSymbol.empty())
        m_operand = fitted(m_shownOperand, 11);
}

void OperandChoiceRules::itemChosen(int index)
{
    if (index < 0 || size_t(index) >= m_items.size() || !m_items[size_t(index)].entry)
        return;
    const symbols::SymbolEntry* entry = m_items[size_t(index)].entry;
    m_operand = fitted(field(entry->operand, symbols::kOperandWidth), 11);
    show(entry);
}

OperandChoice OperandChoiceRules::choice() const
{
    return { m_operand, m_shownOperand, m_shownSymbol, m_shownComment };
}

std::optional<Samples> SampleOperand(const DriverApi& driver, S7& record, std::string_view operandText)
{
    if (operandText.empty())
        return std::nullopt;
    S5RdEWFn read = nullptr;
    switch (upper(operandText[0])) {
    case 'A':
    case 'O':
    case 'Q': read = driver.S5RdAW; break;
    case 'E':
    case 'I': read = driver.S5RdEW; break;
    case 'F':
    case 'M': read = driver.S5RdMW; break;
    default: return std::nullopt;
    }
    if (!read)
        return std::nullopt;
    DiagOperand op;
    ParseDiagOperand(op, operandText);
    // For byte 5, bit 2 the mask is 0x04 and word 2 is read, whose low half holds the odd byte. A
    // bit number above 7 gives mask 0, so every sample is then 0.
    const uint8_t mask = op.bit < 8 ? uint8_t(1u << op.bit) : 0;
    Samples samples {};
    uint16_t word = 0;
    for (uint8_t& sample : samples) {
        read(&record, op.byte / 2, 1, &word);
        const uint8_t byte = (op.byte & 1) ? uint8_t(word & 0xFF) : uint8_t(word >> 8);
        sample = byte & mask;
    }
    return samples;
}

int PreselectedChoice(const std::optional<Samples>& samples)
{
    if (!samples)
        return -1;
    // With 3 samples set the operand is mostly 0 and 1 is suggested; with 13 set, 0 is suggested;
    // from 4 to 12 nothing is preselected.
    const auto set = std::count_if(samples->begin(), samples->end(), [](uint8_t s) { return s != 0; });
    if (set < 4)
        return 1;
    if (set > 12)
        return 0;
    return -1;
}

} // namespace tarlon::diagnostics
