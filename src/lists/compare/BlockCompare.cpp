// Two blocks compared by bytes or by lines.

#include "lists/compare/BlockCompare.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace tarlon::compare {

namespace {

constexpr size_t kMc7Header = 36;
constexpr size_t kS5Header = 10;
constexpr size_t kMaxCodeBytes = sizeof(stl::TextLine::code);

uint16_t mc7CodeLength(std::span<const uint8_t> image)
{
    return uint16_t(image[34] << 8 | image[35]);
}

bool sameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

size_t codeBytes(const stl::TextLine& line)
{
    return std::min(size_t(line.codeLength) * 2, kMaxCodeBytes);
}

// The print text of a line: the width of the source line's type, each from
// its own type's column.
std::string_view printSlice(const stl::TextLine& line, int width, bool wide)
{
    const int column = stl::GetPrintTextCol(line.lineType, stl::engine().settings.s7Mode, wide);
    if (column < 0 || column >= stl::kLineWidth || width <= 0)
        return {};
    return std::string_view(line.text + column, size_t(std::min(width, stl::kLineWidth - column)));
}

} // namespace

bool CompareBlockData(std::span<const uint8_t> source, std::span<const uint8_t> target, bool s7Mode,
    const CompareSettings& settings)
{
    if (s7Mode) {
        if (source.size() < kMc7Header || target.size() < kMc7Header)
            return !sameBytes(source, target);
        const size_t length = mc7CodeLength(source);
        if (length != mc7CodeLength(target))
            return true;
        if (source.size() < kMc7Header + length || target.size() < kMc7Header + length)
            return true;
        return !sameBytes(source.subspan(kMc7Header, length), target.subspan(kMc7Header, length));
    }
    if (source.size() != target.size())
        return true;
    const size_t from = settings.compareHeaders ? 3 : 8;
    if (source.size() < kS5Header)
        return !sameBytes(source, target);
    return !sameBytes(source.subspan(from), target.subspan(from));
}

bool CompareLines(const stl::TextLine& source, const stl::TextLine& target, const CompareSettings& settings)
{
    if (settings.binary) {
        if (stl::IsHeaderOrNetworkLineType(source.lineType) && stl::IsHeaderOrNetworkLineType(target.lineType)
            && source.network == 1 && target.network == 1)
            return source.flags != target.flags || std::memcmp(source.code, target.code, 3) != 0;
        if (source.codeLength != target.codeLength)
            return true;
        return std::memcmp(source.code, target.code, codeBytes(source)) != 0;
    }
    const bool wide = settings.withComments;
    if (source.lineType == stl::LtFbJump && target.lineType == stl::LtFbJump) {
        // Jumps of different code lengths differ even where one is the
        // start of the other.
        if (source.codeLength != target.codeLength
            || std::memcmp(source.code, target.code, codeBytes(source)) != 0)
            return true;
        if (!wide)
            return false;
        const int a = stl::GetCommentCol(source.lineType);
        const int b = stl::GetCommentCol(target.lineType);
        if (a < 0 || b < 0 || a + 32 > stl::kLineWidth || b + 32 > stl::kLineWidth)
            return false;
        return std::memcmp(source.text + a, target.text + b, 32) != 0;
    }
    const int width = stl::GetPrintTextWidth(source.lineType, stl::engine().settings.s7Mode, wide);
    const std::string_view a = printSlice(source, width, wide);
    const std::string_view b = printSlice(target, width, wide);
    return a != b;
}

namespace {

// The lines of both blocks that stand as equal pairs, in order: the
// shortest way from one list to the other (Myers' difference), so that a
// statement put in or taken out stands alone and the rest pair up again.
// None when the blocks differ in more than maxSteps lines (the pairing
// network by network stands then).
using LineAt = std::vector<const stl::TextLine*>;
std::optional<std::vector<std::pair<size_t, size_t>>> equalPairs(
    const LineAt& a, const LineAt& b, const CompareSettings& settings, int maxSteps)
{
    const int n = int(a.size());
    const int m = int(b.size());
    auto same = [&](int x, int y) { return !CompareLines(*a[size_t(x)], *b[size_t(y)], settings); };
    const int reach = std::min(n + m, maxSteps);
    // v[k + offset]: the furthest x on diagonal k = x - y; trace[d] keeps
    // diagonals -d..d after step d.
    const int offset = reach + 1;
    std::vector<int> v(size_t(2 * reach + 3), 0);
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= reach; ++d) {
        std::vector<int>& row = trace.emplace_back(size_t(2 * d + 1), 0);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[size_t(k - 1 + offset)] < v[size_t(k + 1 + offset)]))
                ? v[size_t(k + 1 + offset)]
                : v[size_t(k - 1 + offset)] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[size_t(k + offset)] = x;
            row[size_t(k + d)] = x;
            if (x < n || y < m)
                continue;
            // Back from the end: each step's run of equal lines.
            std::vector<std::pair<size_t, size_t>> pairs;
            for (int step = d; step >= 0; --step) {
                const int diagonal = x - y;
                int startX = 0;
                int prevX = 0;
                int prevY = 0;
                if (step > 0) {
                    const std::vector<int>& before = trace[size_t(step - 1)];
                    auto at = [&](int kk) { return before[size_t(kk + step - 1)]; };
                    const bool down = diagonal == -step || (diagonal != step && at(diagonal - 1) < at(diagonal + 1));
                    const int prevK = down ? diagonal + 1 : diagonal - 1;
                    prevX = at(prevK);
                    prevY = prevX - prevK;
                    startX = down ? prevX : prevX + 1;
                }
                for (int px = x - 1; px >= startX; --px)
                    pairs.emplace_back(size_t(px), size_t(px - diagonal));
                x = prevX;
                y = prevY;
            }
            std::reverse(pairs.begin(), pairs.end());
            return pairs;
        }
    }
    return std::nullopt;
}

// Beyond this many lines put in or taken out the blocks are paired network
// by network: the alignment's work grows with it.
constexpr int kMaxAlignSteps = 400;

} // namespace

bool CompareLineLists(const stl::LineList& source, const stl::LineList& target, const CompareSettings& settings,
    std::vector<CompareLine>* detail)
{
    stl::EngineSettings& display = stl::engine().settings;
    stl::ScopedSwitch<bool> symbols(display.symbolicDisplay, false);
    stl::ScopedSwitch<bool> symbolComments(display.symbolComment, false);
    if (!detail) {
        auto a = source.begin();
        auto b = target.begin();
        for (; a != source.end() && b != target.end(); ++a, ++b)
            if (CompareLines(*a, *b, settings))
                return true;
        return a != source.end() || b != target.end();
    }
    const int targetColumn = TargetColumn(settings.withComments);
    const bool wide = settings.withComments;
    bool any = false;
    auto add = [&](bool differs) -> CompareLine& {
        CompareLine& line = detail->emplace_back();
        line.differs = differs;
        any = any || differs;
        return line;
    };
    auto pair = [&](const stl::TextLine& a, const stl::TextLine& b, bool differs) {
        CompareLine& line = add(differs);
        FormatCompareLine(line, kSourceColumn, a, wide);
        const bool header = line.header;
        FormatCompareLine(line, targetColumn, b, wide);
        line.header = line.header || header;
    };
    // The lines between two equal pairs: paired in order inside each
    // network, a network that one side lacks standing alone.
    auto merge = [&](const stl::TextLine* const* a, const stl::TextLine* const* aEnd, const stl::TextLine* const* b,
                     const stl::TextLine* const* bEnd) {
        while (a != aEnd && b != bEnd) {
            if ((*a)->network < (*b)->network)
                FormatCompareLine(add(true), kSourceColumn, **a++, wide);
            else if ((*b)->network < (*a)->network)
                FormatCompareLine(add(true), targetColumn, **b++, wide);
            else {
                pair(**a, **b, CompareLines(**a, **b, settings));
                ++a;
                ++b;
            }
        }
        for (; a != aEnd; ++a)
            FormatCompareLine(add(true), kSourceColumn, **a, wide);
        for (; b != bEnd; ++b)
            FormatCompareLine(add(true), targetColumn, **b, wide);
    };
    LineAt a;
    LineAt b;
    for (const stl::TextLine& line : source)
        a.push_back(&line);
    for (const stl::TextLine& line : target)
        b.push_back(&line);
    const std::optional<std::vector<std::pair<size_t, size_t>>> equal = equalPairs(a, b, settings, kMaxAlignSteps);
    if (!equal) {
        merge(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
        return any;
    }
    size_t i = 0;
    size_t j = 0;
    for (const auto& [x, y] : *equal) {
        merge(a.data() + i, a.data() + x, b.data() + j, b.data() + y);
        pair(*a[x], *b[y], false);
        i = x + 1;
        j = y + 1;
    }
    merge(a.data() + i, a.data() + a.size(), b.data() + j, b.data() + b.size());
    return any;
}

} // namespace tarlon::compare
