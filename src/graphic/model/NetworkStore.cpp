// Loading a network of the block into the grid and storing a changed grid
// back as the network's statement lines.
//
// A store writes the new lines first and only then takes the old ones out:
// a grid that cannot be written as statements leaves the block as it was.
// What a store writes anew is only what an edit changed: an output whose
// statements write as they did when the network was loaded keeps the
// block's own lines (a programming package writes brackets and orders
// boxes its own way, and the lines carry comments), and the lines no
// diagram shows stay between the outputs as they stood.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/BoxRecognition.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"

#include <algorithm>
#include <map>

namespace tarlon::graphic {

bool GfxSkipDisplayCheck = false;

void GfxNetwork::LoadNetwork(unsigned n)
{
    m_networkNo = n;
    m_errorCursor = false;
    m_kept = KeptNetwork();
    m_notShown = NotShown::Shown;
    auto report = [this] {
        if (!GfxQuietLoad && m_poster)
            m_poster(kCmdShowStatementList);
    };
    // An S5 function block opens with its parameter declarations, which no
    // graphic shows.
    if (!stl::engine().settings.s7Mode && n == 1 && (m_block.type == 5 || m_block.type == 8)) {
        m_stateFlags = StateNotDisplayable;
        m_notShown = NotShown::Parameters;
        report();
        return;
    }
    ClearGrid();
    SetUsedSize(0, 0);
    if (!m_lines)
        return;
    // The marks follow the diagram the network is drawn in (branches and
    // boxes are marked otherwise for LAD than for FBD), not the mode byte
    // of the engine, which says what the next editor opens and is passed to
    // the engine only when the program or project starts.
    stl::PrepareNetworkForGraphic(*m_lines, IsKop());
    const std::optional<stl::LinePos> start = FindNetworkStart(n);
    if (!start)
        return;
    m_stateFlags = 0;
    const std::optional<stl::LinePos> next = FindNetworkStart(n + 1);
    const stl::LinePos end = next ? *next : m_lines->end();
    if (std::any_of(*start, end, [](const stl::TextLine& line) { return stl::IsStatementListMark(line); })) {
        m_stateFlags = StateNotDisplayable;
        m_notShown = NotShown::MarkedStatementList;
        report();
        return;
    }
    const int taken = BuildLayers(*start, end);
    if (m_stateFlags == 0) {
        if (IsKop())
            ConvertLadLayers();
        else if (IsFbd())
            ConvertFbdLayers();
        FreeLayers();
        int rows = 0;
        int columns = 0;
        GetUsedSize(rows, columns);
        SetUsedSize(rows, columns);
        TidyGrid();
        GetUsedSize(rows, columns);
        SetUsedSize(rows, columns);
        if ((rows == 0 || columns == 0) && (GfxQuietLoad || taken > 2))
            m_stateFlags |= StateNotDisplayable;
        if (!CheckDisplayable() && !GfxSkipDisplayCheck)
            m_stateFlags |= StateNotDisplayable;
    }
    FreeLayers();
    // What is shown can be stored: a grid the statements cannot be written
    // from (logic that drives nothing, say) is not shown.
    if (!keepLoadedNetwork() && !GfxSkipDisplayCheck)
        m_stateFlags |= StateNotDisplayable;
    if (m_stateFlags & (StateUnknownStatement | StateNotDisplayable | StateClamped))
        report();
}

NotShown GfxNetwork::WhyNotShown() const
{
    if (m_notShown == NotShown::Shown && (m_stateFlags & (StateUnknownStatement | StateNotDisplayable | StateClamped)))
        return NotShown::Statements;
    return m_notShown;
}

void GfxNetwork::GotoNetwork(unsigned n)
{
    if (n == 0 || n > GetNetworkCount())
        return;
    if (m_statusActive) {
        m_networkNo = n;
        return;
    }
    LoadNetwork(n);
}

std::optional<stl::LineList> GfxNetwork::GenerateLines() const
{
    return joinOutputs(writeOutputs());
}

namespace {

// A statement text with its runs of blanks made one, none at its ends: the
// written form of a line, whatever columns the line type has.
std::string squeezedStatement(const stl::TextLine& line)
{
    std::string out;
    for (char c : StatementText(line))
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::vector<std::string> writtenForm(const stl::LineList& lines)
{
    std::vector<std::string> form;
    for (const stl::TextLine& line : lines)
        form.push_back(squeezedStatement(line));
    return form;
}

bool hasComment(const stl::TextLine& line)
{
    const int column = stl::GetCommentCol(line.lineType);
    if (column <= 0 || column >= stl::kLineWidth)
        return false;
    const std::string_view comment = stl::LineText(line, column, stl::kLineWidth - column);
    return comment.find_first_not_of(' ') != std::string_view::npos;
}

// The statements of the network the diagram does not show, which a store
// keeps where they stood: display statements (BLD 130, the blank line of the
// statement list), placeholders, layout statements and empty statements.
bool isUnshownLine(const stl::TextLine& line)
{
    return IsPlaceholderLine(line) || IsLayoutLine(line) || gfxKeywords().matches(KwDisplay, OperationText(line))
        || squeezedStatement(line).empty();
}

// What of an output's old lines outlives it when it is written anew or
// gone: its display statements, and unshown lines that carry a comment.
bool outlivesItsOutput(const stl::TextLine& line)
{
    return isUnshownLine(line) && (gfxKeywords().matches(KwDisplay, OperationText(line)) || hasComment(line));
}

// The statement lines of the network that a store replaces, in their order.
std::vector<stl::TextLine*> networkStatements(stl::LineList& list, int network)
{
    std::vector<stl::TextLine*> out;
    const stl::LinePos last = NetworkLastLine(list, network);
    if (last == list.end())
        return out;
    for (stl::LinePos it = list.begin(); it != last; ++it)
        if (it->network == network && stl::IsCodeAreaLineType(it->lineType) && !(it->stmtFlags & 0x100))
            out.push_back(&*it);
    return out;
}

// The old output the first output after i still written as it was stands
// for; the old count when none is.
size_t nextMatch(const std::vector<int>& match, size_t i, size_t count)
{
    for (size_t j = i + 1; j < match.size(); ++j)
        if (match[j] >= 0)
            return size_t(match[j]);
    return count;
}

std::string_view commentOf(const stl::TextLine& line)
{
    const int column = stl::GetCommentCol(line.lineType);
    return column > 0 && column < stl::kLineWidth ? stl::LineText(line, column, stl::kLineWidth - column)
                                                   : std::string_view();
}

// An output written anew takes the comments of the old outputs it replaces
// (first to last, exclusive): a line of its that has none takes the
// comment of the first old line of the same statement that has one. The
// comment of a bracket or an operation without operand that the new lines
// do not write so (a rewrite writes brackets its own way) stays on a blank
// line of the statement list (BLD 130) in front of them; a statement with
// an operand that is gone took its comment with it.
stl::LineList takeComments(stl::LineList& lines, std::vector<stl::LineList>& old, size_t first, size_t last,
    const stl::TextLine& blank)
{
    const auto take = [](stl::TextLine& to, stl::TextLine& from) {
        const int column = stl::GetCommentCol(to.lineType);
        stl::PutText(to, column, commentOf(from));
        // Taken once.
        stl::BlankColumns(from, stl::GetCommentCol(from.lineType), stl::kLineWidth);
    };
    for (stl::TextLine& line : lines) {
        const int column = stl::GetCommentCol(line.lineType);
        if (hasComment(line) || column <= 0)
            continue;
        const std::string statement = squeezedStatement(line);
        bool taken = false;
        for (size_t k = first; k < last && k < old.size() && !taken; ++k)
            for (stl::TextLine& from : old[k])
                if (hasComment(from) && stl::GetCommentCol(from.lineType) == column && squeezedStatement(from) == statement) {
                    take(line, from);
                    taken = true;
                    break;
                }
    }
    stl::LineList left;
    if (stl::engine().settings.s7Mode)
        return left;
    for (size_t k = first; k < last && k < old.size(); ++k)
        for (stl::TextLine& from : old[k]) {
            if (!hasComment(from) || isUnshownLine(from) || !TrimOperand(OperandText(from), 20).empty())
                continue;
            stl::TextLine& line = left.emplace_back(blank);
            std::string_view keyword = gfxKeywords().text(KwDisplay);
            while (!keyword.empty() && keyword.back() == ' ')
                keyword.remove_suffix(1);
            stl::PutTextN(line, stl::GetOpCol(line.lineType), keyword, 32);
            stl::PutText(line, stl::GetOperandCol(line.lineType), "130");
            take(line, from);
        }
    return left;
}

} // namespace

std::string GfxNetwork::gridSignature() const
{
    std::string out;
    auto slot = [&out](const OperandSlot& s) {
        out += s.GetText();
        out += '/' + std::to_string(s.pin) + '/' + std::to_string(s.direction) + ';';
    };
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (!cell) {
                out += '.';
                continue;
            }
            out += std::to_string(cell->kind) + ',' + std::to_string(cell->flags & ~(FlagStatusNegated | FlagStatusShown))
                + ',' + std::to_string(cell->elementCode) + ',' + std::to_string(cell->inputNumber) + ','
                + std::to_string(cell->outputMark) + ',';
            slot(cell->main);
            for (const OperandSlot& p : cell->params)
                slot(p);
            out += '|';
        }
        out += '\n';
    }
    return out;
}

bool GfxNetwork::keepLoadedNetwork()
{
    m_kept = KeptNetwork();
    if (m_stateFlags != 0 || !m_lines)
        return true;
    m_kept.known = true;
    m_kept.grid = gridSignature();
    const std::vector<stl::TextLine*> statements = networkStatements(*m_lines, int(m_networkNo));
    const auto copyOf = [&statements](size_t from, size_t to) {
        stl::LineList lines;
        for (size_t i = from; i < to && i < statements.size(); ++i)
            lines.push_back(*statements[i]);
        return lines;
    };
    // Without outputs told apart, a store keeps the display statements at
    // the network's start.
    const auto leadingOnly = [&] {
        size_t n = 0;
        while (n < statements.size() && isUnshownLine(*statements[n]))
            ++n;
        m_kept.written.clear();
        m_kept.outputs.clear();
        m_kept.gaps.assign(1, copyOf(0, n));
    };
    std::optional<std::vector<WrittenOutput>> outputs = writeOutputs();
    if (!outputs) {
        leadingOnly();
        return false;
    }
    // Each output stands for the run of lines from the first to the last
    // statement its cells were read from.
    std::map<const stl::TextLine*, int> index;
    for (size_t i = 0; i < statements.size(); ++i)
        index[statements[i]] = int(i);
    std::vector<std::pair<int, int>> runs;
    for (const WrittenOutput& output : *outputs) {
        int first = int(statements.size());
        int last = -1;
        const auto take = [&](const stl::TextLine* line) {
            const auto at = index.find(line);
            if (at == index.end())
                return;
            first = std::min(first, at->second);
            last = std::max(last, at->second);
        };
        for (const NetCell* cell : output.cells) {
            take(cell->main.line);
            for (const OperandSlot& p : cell->params)
                take(p.line);
            if (cell->firstSource && *cell->firstSource != m_lines->end()) {
                take(&**cell->firstSource);
                // A box's lines end before its last position, an
                // element's at it.
                if (cell->lastSource && *cell->lastSource != *cell->firstSource && *cell->lastSource != m_lines->begin())
                    take(&*std::prev(*cell->lastSource));
            }
        }
        if (last < 0 || (!runs.empty() && first <= runs.back().second)) {
            leadingOnly();
            return true;
        }
        runs.emplace_back(first, last);
    }
    // A statement of no run (an opening bracket before an output's first
    // element, a closing one after its last) belongs to the output after
    // it, or to the last one.
    size_t k = 0;
    for (int i = 0; i < int(statements.size()); ++i) {
        while (k < runs.size() && i > runs[k].second)
            ++k;
        if (k < runs.size() && i >= runs[k].first)
            continue;
        if (isUnshownLine(*statements[size_t(i)]))
            continue;
        if (k < runs.size())
            runs[k].first = i;
        else if (!runs.empty())
            runs.back().second = i;
    }
    size_t at = 0;
    for (size_t o = 0; o < runs.size(); ++o) {
        m_kept.gaps.push_back(copyOf(at, size_t(runs[o].first)));
        m_kept.outputs.push_back(copyOf(size_t(runs[o].first), size_t(runs[o].second) + 1));
        m_kept.written.push_back(writtenForm((*outputs)[o].lines));
        at = size_t(runs[o].second) + 1;
    }
    m_kept.gaps.push_back(copyOf(at, statements.size()));
    return true;
}

bool GfxNetwork::StoreNetwork()
{
    if (!(m_modifiedFlags & ModifiedStructure)) {
        m_modifiedFlags = 0;
        return true;
    }
    if (!m_lines)
        return false;
    const std::string grid = gridSignature();
    if (m_kept.known && grid == m_kept.grid) {
        m_modifiedFlags = 0;
        return true;
    }
    std::optional<std::vector<WrittenOutput>> outputs = writeOutputs();
    if (!outputs)
        return false;
    const size_t count = outputs->size();
    const size_t keptCount = m_kept.outputs.size();
    // The outputs still written as they were, in their order.
    std::vector<std::vector<std::string>> written;
    std::vector<int> match(count, -1);
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
        written.push_back(writtenForm((*outputs)[i].lines));
        for (size_t k = from; k < keptCount; ++k)
            if (m_kept.written[k] == written[i]) {
                match[i] = int(k);
                from = k + 1;
                break;
            }
    }
    // The network as the root layer and a layer per output: the lines
    // between the outputs as they stood, the lines of an output written as
    // it was as they were, the others written anew; what an output gone or
    // written anew left of its old lines stays.
    FreeLayers();
    Layer& root = addLayer(0, m_lines->end(), m_lines->end());
    root.Flags = 1;
    KeptNetwork kept;
    kept.known = true;
    kept.grid = grid;
    kept.written = written;
    kept.gaps.resize(count + 1);
    std::vector<stl::LineList> gaps = m_kept.gaps;
    std::vector<stl::LineList> keptOutputs = m_kept.outputs;
    if (gaps.empty())
        gaps.emplace_back();
    size_t next = 0; // the first of the old outputs not passed yet
    int lastGap = -1; // the last of the old gaps written
    // Lines into the root layer in front of output slot. The blank lines
    // that only parted an old output that is gone from its neighbours go
    // with it.
    const auto put = [&](size_t slot, const stl::LineList& lines, bool withBlankLines) {
        stl::LineList taken;
        for (const stl::TextLine& line : lines)
            if (withBlankLines || !squeezedStatement(line).empty() || hasComment(line))
                taken.push_back(line);
        kept.gaps[slot].insert(kept.gaps[slot].end(), taken.begin(), taken.end());
        MoveLinesToLayer(root, taken);
    };
    const auto putGap = [&](size_t slot, size_t gap, bool withBlankLines) {
        if (int(gap) > lastGap && gap < gaps.size()) {
            put(slot, gaps[gap], withBlankLines);
            lastGap = int(gap);
        }
    };
    // The old outputs up to (not including) until are gone or written
    // anew: what outlives them, and the gaps behind them.
    const auto passOver = [&](size_t slot, size_t until) {
        for (; next < until && next < keptCount; ++next) {
            stl::LineList left;
            for (const stl::TextLine& line : keptOutputs[next])
                if (outlivesItsOutput(line))
                    left.push_back(line);
            put(slot, left, false);
            const bool inFrontOfKept = next + 1 == until && until < keptCount && slot > 0;
            putGap(slot, next + 1, inFrontOfKept || next + 1 == keptCount);
        }
    };
    for (size_t i = 0; i < count; ++i) {
        // The lines in front of an old output go in front of what takes its
        // place; those after the last old output stay at the end.
        if (match[i] >= 0) {
            putGap(i, next, true);
            passOver(i, size_t(match[i]));
        } else if (next < keptCount || keptCount == 0) {
            putGap(i, next, true);
        }
        const bool fresh = match[i] < 0 || (i > 0 && match[i - 1] < 0);
        if (i > 0 && kept.gaps[i].empty() && fresh && m_storeOptions.emptyLineBetweenRungs)
            put(i, stl::LineList { NewEmptyStatement() }, true);
        if (match[i] < 0)
            put(i, takeComments((*outputs)[i].lines, keptOutputs, next, nextMatch(match, i, keptCount), NewEmptyStatement()),
                true);
        auto layer = std::make_unique<Layer>();
        layer->LayerNr = uint16_t(i + 1);
        stl::LineList& lines = match[i] >= 0 ? keptOutputs[size_t(match[i])] : (*outputs)[i].lines;
        kept.outputs.push_back(lines);
        MoveLinesToLayer(*layer, lines);
        if (match[i] >= 0)
            next = size_t(match[i]) + 1;
        m_layers.push_back(std::move(layer));
        MoveLayerLines(root, *m_layers.back());
    }
    putGap(count, next, next == keptCount);
    passOver(count, keptCount);
    InsertRootLayerLines();
    FreeLayers();
    // The cells' statements are the ones just written.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (NetCell* cell = GetCell(row, column)) {
                cell->main.SetLine(nullptr);
                for (OperandSlot& p : cell->params)
                    p.SetLine(nullptr);
                cell->firstSource.reset();
                cell->lastSource.reset();
            }
    relinkOperandLines();
    m_kept = std::move(kept);
    m_modifiedFlags = 0;
    return true;
}

void GfxNetwork::MoveLinesToLayer(Layer& layer, stl::LineList& list)
{
    const std::string_view empty = gfxKeywords().text(KwEmptyOperand);
    for (stl::LinePos it = list.begin(); it != list.end();) {
        const stl::LinePos line = it++;
        const std::string_view operand = OperandText(*line);
        if (!empty.empty() && operand.substr(0, empty.size()) == empty)
            list.erase(line);
        else
            layer.lines.splice(layer.lines.end(), list, line);
    }
}

int GfxNetwork::MoveLayerLines(Layer& parent, Layer& child)
{
    const size_t before = parent.lines.size();
    MoveLinesToLayer(parent, child.lines);
    // In LAD the child's last column is its coil column, which the parent
    // has of its own.
    if (IsKop())
        --child.ClipEndeSpalte;
    // The cells the child stands for in the parent's grid point at the
    // lines the child wrote for them, where both are the same kind of cell.
    for (int i = child.ClipAnfangZeile; i <= child.ClipEndeZeile; ++i)
        for (int j = child.ClipAnfangSpalte; j <= child.ClipEndeSpalte; ++j) {
            NetCell* to = parent.GetCell(ClampRow(&parent, i, 0), ClampColumn(&parent, j, 0));
            const NetCell* from = child.GetCell(i - child.ClipAnfangZeile, j - child.ClipAnfangSpalte);
            if (!to || !from)
                continue;
            if ((to->IsOperand() && from->IsOperand()) || (to->IsBox() && from->IsBox())) {
                to->firstGenerated = from->firstGenerated;
                to->lastGenerated = from->lastGenerated;
            }
        }
    return int(parent.lines.size() - before);
}

void GfxNetwork::InsertRootLayerLines()
{
    if (!m_lines)
        return;
    const int network = int(m_networkNo);
    RemoveNetworkLines(*m_lines, network);
    const stl::LinePos last = NetworkLastLine(*m_lines, network);
    for (const std::unique_ptr<Layer>& layer : m_layers) {
        if (layer->LayerNr != 0)
            continue;
        for (stl::TextLine& line : layer->lines) {
            line.network = uint16_t(network);
            ClassifyStatementLine(line);
        }
        m_lines->splice(last, layer->lines);
    }
}

int GfxNetwork::GetTemplateLineCount(const BoxTemplate* tmpl)
{
    return tmpl ? tmpl->patternCount() : 0;
}

void GfxNetwork::GetOperandInfo(const OperandSlot* slot, std::string& operand, std::string& symbol,
    std::string& comment) const
{
    operand.clear();
    symbol.clear();
    comment.clear();
    if (!slot)
        return;
    GetSymbolInfo(slot->GetText(), m_document, operand, symbol, comment, false);
}

unsigned GfxNetwork::FindUndisplayableNetwork()
{
    const unsigned shown = m_networkNo;
    const bool quiet = GfxQuietLoad;
    GfxQuietLoad = true;
    unsigned failing = 0;
    const unsigned count = GetNetworkCount();
    for (unsigned n = 1; n <= count && failing == 0; ++n) {
        LoadNetwork(n);
        if (m_stateFlags & (StateUnknownStatement | StateNotDisplayable | StateClamped))
            failing = n;
    }
    GfxQuietLoad = quiet;
    if (failing == 0 && shown >= 1 && shown <= count)
        LoadNetwork(shown);
    return failing;
}

} // namespace tarlon::graphic
