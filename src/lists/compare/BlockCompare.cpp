// Two blocks compared by bytes or by lines.

#include "lists/compare/BlockCompare.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <cstring>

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

bool CompareLineLists(const stl::LineList& source, const stl::LineList& target, const CompareSettings& settings,
    std::vector<CompareLine>* detail)
{
    stl::EngineSettings& display = stl::engine().settings;
    stl::ScopedSwitch<bool> symbols(display.symbolicDisplay, false);
    stl::ScopedSwitch<bool> symbolComments(display.symbolComment, false);
    auto a = source.begin();
    auto b = target.begin();
    if (!detail) {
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
    while (a != source.end() && b != target.end()) {
        const uint16_t na = a->network;
        const uint16_t nb = b->network;
        if (na < nb) {
            FormatCompareLine(add(true), kSourceColumn, *a++, wide);
        } else if (nb < na) {
            FormatCompareLine(add(true), targetColumn, *b++, wide);
        } else {
            CompareLine& line = add(CompareLines(*a, *b, settings));
            FormatCompareLine(line, kSourceColumn, *a++, wide);
            const bool header = line.header;
            FormatCompareLine(line, targetColumn, *b++, wide);
            line.header = line.header || header;
        }
    }
    for (; a != source.end(); ++a)
        FormatCompareLine(add(true), kSourceColumn, *a, wide);
    for (; b != target.end(); ++b)
        FormatCompareLine(add(true), targetColumn, *b, wide);
    return any;
}

} // namespace tarlon::compare
