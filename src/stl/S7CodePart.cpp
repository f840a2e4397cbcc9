// The code part of S7 code blocks: MC7 statements into lines, the network
// separators from the network table, network titles and statement comments
// from the comment block, and the jump-label names.

#include "stl/S7Blocks.h"

#include "stl/Engine.h"
#include "stl/FbListing.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/OpcodePatterns.h"

#include "common/Mc7Header.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace tarlon::stl {

namespace {

constexpr int kShift = 11;

uint16_t le16(std::span<const uint8_t> data, size_t at)
{
    return Le16At(data, at);
}

uint16_t be16(std::span<const uint8_t> data, size_t at)
{
    return at + 2 <= data.size() ? uint16_t((data[at] << 8) | data[at + 1]) : 0;
}

using Segments = Mc7Segments;

Segments segments(std::span<const uint8_t> block)
{
    return SplitMc7Image(block);
}

// The code of a block of an S7 program file: behind the declaration
// records.
std::span<const uint8_t> programFileCode(std::span<const uint8_t> block)
{
    if (block.size() < 10)
        return {};
    size_t records = 0;
    while (10 + (records + 1) * 128 <= block.size() && block[10 + records * 128] == 0x02
        && block[11 + records * 128] == 0x65)
        ++records;
    const long words = long(be16(block, 8)) - 5 - 64 * long(records);
    const size_t start = 10 + records * 128;
    const size_t length = words > 0 ? std::min<size_t>(size_t(words) * 2, block.size() - start) : 0;
    return block.subspan(start, length);
}

LinePos firstAfterDeclarations(LineList& list)
{
    LinePos it = list.begin();
    while (it != list.end() && IsDeclarationPartLine(*it))
        ++it;
    return it;
}

bool isSeparator(const TextLine& line)
{
    return line.codeLength < 2 && op::matches(line.code, op::kNetworkEnd);
}

void makeSeparator(TextLine& line, uint16_t address)
{
    line.lineType = LtS7Statement;
    line.address = address;
    line.code[0] = op::kBld;
    line.code[1] = 0xFF;
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    if (DisassembleInstruction(std::span<const uint8_t>(line.code, 2), text, flags, cls)) {
        line.stmtFlags = flags;
        line.instrClass = cls;
    } else {
        line.stmtFlags = StmtNetworkEnd;
    }
    line.stmtFlags |= StmtNetworkEnd;
    line.codeLength = 0;
}

void putStatementComment(TextLine& line, std::string_view text)
{
    // A line shifted for a long operand keeps its comment behind it.
    const bool shifted = engine().settings.symbolAndAbsolute() || (line.flags & LineShifted);
    const int col = GetCommentCol(line.lineType) + (shifted ? kShift : 0);
    BlankColumns(line, col, kLineWidth);
    PutTextN(line, col, text, std::max(0, kLineWidth - col));
    if (shifted)
        line.flags |= LineShifted;
}

void putFreeComment(TextLine& line, std::string_view text, int column)
{
    line.lineType = LtS7Comment;
    line.codeLength = 0;
    line.flags = 0;
    BlankColumns(line, 0, kLineWidth);
    PutText(line, 0, "//");
    PutTextN(line, column, text, kLineWidth - column);
}

void putLabel(TextLine& line, std::string_view name)
{
    char l[4] = { ' ', ' ', ' ', ' ' };
    std::memcpy(l, name.data(), std::min<size_t>(4, name.size()));
    std::memcpy(line.label, l, 4);
    PutTextN(line, GetLabelCol(line.lineType), std::string_view(l, 4), 4);
}

// The comment block of the STEP 7 form: its network part and the second
// segment behind its 5-byte interface.
Segments commentSegments(std::span<const uint8_t> comments)
{
    return segments(comments);
}

int programFileComments(std::span<const uint8_t> image, LineList& list)
{
    CommentRecords records(image);
    unsigned counter = 1;
    for (LinePos it = firstAfterDeclarations(list); it != list.end() && !records.atEnd();) {
        TextLine& line = *it;
        // A comment line of its own stands before the line at its
        // position; it takes the position, and the same line is looked at
        // again for the next one.
        if (records.isStatement() && records.text().substr(0, 2) == "//" && records.key() == counter
            && !IsNetworkLineType(line.lineType)) {
            TextLine* comment = InsertNewLineBefore(list, it);
            comment->address = line.address;
            comment->network = line.network;
            putFreeComment(*comment, records.text().substr(std::min<size_t>(2, records.text().size())), 3);
            records.consume();
            ++counter;
            continue;
        }
        if (IsNetworkLineType(line.lineType)) {
            counter = 1;
            while (!records.atEnd() && records.isStatement())
                records.consume();
            if (!records.atEnd() && !records.isStatement() && records.key() == line.network) {
                PutTextN(line, GetCommentCol(line.lineType), records.text(), 32);
                records.consume();
            }
            ++it;
            continue;
        }
        if (!isSeparator(line)) {
            if (records.isStatement() && records.key() == counter) {
                putStatementComment(line, records.text().substr(0, 32));
                records.consume();
            }
            ++counter;
        }
        ++it;
    }
    return records.overran() ? 0 : 1;
}

int step7Comments(std::span<const uint8_t> comments, LineList& list)
{
    const Segments seg = commentSegments(comments);
    const std::span<const uint8_t> part = seg.code;
    if (part.size() < 6)
        return 0;
    size_t p = 0;
    LinePos header = firstAfterDeclarations(list);
    while (header != list.end() && !IsNetworkLineType(header->lineType))
        ++header;
    while (header != list.end() && p + 6 <= part.size()) {
        LinePos current = header;
        if (part[p] == 6 && p + 6 <= part.size()) {
            const int length = std::max(0, int(le16(part, p + 1)) - 7);
            const size_t textAt = p + 6;
            const size_t shown = std::min<size_t>({ size_t(length), 32, part.size() - std::min(textAt, part.size()) });
            if (shown > 0)
                PutTextN(*header, GetCommentCol(header->lineType),
                    std::string_view(reinterpret_cast<const char*>(part.data() + textAt), shown), 32);
            const size_t offset = le16(part, p + 3);
            p = offset > 0 ? p + offset : textAt + size_t(length) + 2;
            if (p + 6 <= part.size() && std::all_of(part.begin() + long(p), part.begin() + long(p + 6), [](uint8_t b) { return b == 0; }))
                p += 6;
        }
        // Comment records up to the closing record of the network.
        while (p + 6 <= part.size()) {
            const size_t length = le16(part, p);
            const int step = le16(part, p + 2);
            const uint16_t placement = le16(part, p + 4);
            const size_t textAt = p + 6;
            if (length == 0) {
                p += 6;
                if ((placement >> 8) == 0x28)
                    break;
                continue;
            }
            const size_t n = std::min(length, part.size() - std::min(textAt, part.size()));
            const std::string_view text(reinterpret_cast<const char*>(part.data() + textAt), n);
            p = textAt + length;
            for (int k = 0; k < step && current != list.end(); ++k) {
                ++current;
                while (current != list.end() && isSeparator(*current))
                    ++current;
            }
            if (current == list.end())
                return 1;
            if (placement == 0) {
                TextLine* line = InsertNewLineAfter(list, current);
                ++current;
                const LinePos following = std::next(current);
                line->address = following == list.end() ? current->address : following->address;
                line->network = header->network;
                putFreeComment(*line, text, 3);
            } else if (step > 0) {
                putStatementComment(*current, text);
            }
        }
        // The next network.
        ++header;
        while (header != list.end() && !IsNetworkLineType(header->lineType))
            ++header;
    }
    return 1;
}

} // namespace

LinePos FindStatementAtAddress(uint16_t address, LineList& list)
{
    // A call's parameter line has its parameter's place for an address, not
    // its place in the code.
    LinePos it = firstAfterDeclarations(list);
    while (it != list.end() && (it->address != address || IsCallParamLineType(it->lineType)))
        ++it;
    while (it != list.end() && (!IsInstructionLineType(it->lineType) || isSeparator(*it)))
        ++it;
    return it;
}

int S7CodeToLines(std::span<const uint8_t> block, LineList& list, BlockSource* document)
{
    EngineContext& e = engine();
    MissingBlocks missing;
    const bool mc7 = UsesMc7Form(document);
    const Segments seg = mc7 ? segments(block) : Segments { programFileCode(block), {}, {} };
    const std::span<const uint8_t> code = seg.code;
    const size_t words = code.size() / 2;
    // Where the networks of the table start (words): statements that
    // belong together (a fully qualified operand, a call sequence) are
    // formed only inside one network.
    std::vector<size_t> starts;
    if (mc7 && seg.second.size() >= 2) {
        const size_t n = std::min<size_t>(le16(seg.second, 0), (seg.second.size() - 2) / 2);
        size_t running = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            running += le16(seg.second, 2 + 2 * i) / 2;
            starts.push_back(running);
        }
    }
    size_t nextStart = 0;
    size_t address = 0;
    while (address < words) {
        TextLine* line = AddNewLineTail(list);
        line->lineType = LtS7Statement;
        line->address = uint16_t(address);
        while (nextStart < starts.size() && starts[nextStart] <= address)
            ++nextStart;
        int n = 0;
        if (nextStart < starts.size() && starts[nextStart] < words) {
            const size_t reach = starts[nextStart] - address;
            const int status = e.listingStatus;
            n = DecodeStatementAt(code.subspan(address * 2, reach * 2), list, std::prev(list.end()), document, missing);
            // A table whose network starts inside a statement: the
            // statement is decoded whole.
            if (line->lineType == LtUndecodable) {
                e.listingStatus = status;
                *line = NewClearedLine();
                line->lineType = LtS7Statement;
                line->address = uint16_t(address);
                n = DecodeStatementAt(code.subspan(address * 2), list, std::prev(list.end()), document, missing);
            }
        } else {
            n = DecodeStatementAt(code.subspan(address * 2), list, std::prev(list.end()), document, missing);
        }
        if (n <= 0) {
            ReportMissingBlocks(missing, true);
            return 0;
        }
        if (line->stmtFlags & StmtInlineData) {
            // The inline block stays with its statement: in the code bytes
            // as far as they reach, the rest as words of their own.
            const size_t inline_ = std::min<size_t>(be16(code, address * 2 + 2) / 2, words - address - size_t(n));
            size_t kept = 0;
            while (kept < inline_ && size_t(n) + kept < sizeof line->code / 2) {
                const size_t at = (address + size_t(n) + kept) * 2;
                line->code[(size_t(n) + kept) * 2] = code[at];
                line->code[(size_t(n) + kept) * 2 + 1] = code[at + 1];
                ++kept;
            }
            line->codeLength = uint8_t(size_t(n) + kept);
            for (size_t k = kept; k < inline_; ++k) {
                TextLine* word = AddNewLineTail(list);
                const size_t at = (address + size_t(n) + k) * 2;
                word->lineType = LtUndecodable;
                word->flags |= LineUndecodable;
                word->address = uint16_t(address + size_t(n) + k);
                word->code[0] = code[at];
                word->code[1] = code[at + 1];
                word->codeLength = 1;
            }
            n += int(inline_);
        }
        address += size_t(n);
        e.ui().drawProgressBar(uint32_t(words), uint32_t(std::min(address, words)));
        if (document && document->isOnline() && e.ui().checkUserAbort())
            return 0;
    }
    if (mc7 && seg.second.size() >= 2) {
        const size_t n = std::min<size_t>(le16(seg.second, 0), (seg.second.size() - 2) / 2);
        LinePos at = firstAfterDeclarations(list);
        uint32_t running = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            running += le16(seg.second, 2 + 2 * i) / 2;
            while (at != list.end() && (!IsInstructionLineType(at->lineType) || at->address < running))
                ++at;
            TextLine* separator = InsertNewLineBefore(list, at);
            makeSeparator(*separator, uint16_t(running));
        }
    }
    return ReportMissingBlocks(missing, false);
}

int S7CommentsToLines(BlockImage comments, LineList& list, BlockSource* document)
{
    if (!comments)
        return UsesMc7Form(document) ? 0 : 1;
    return UsesMc7Form(document) ? step7Comments(*comments, list) : programFileComments(*comments, list);
}

uint16_t JumpTablePlace(const TextLine& line)
{
    return uint16_t(line.reserved2 | (line.dataFormat << 8));
}

void SetJumpTablePlace(TextLine& line, uint16_t place)
{
    line.reserved2 = uint8_t(place);
    line.dataFormat = uint8_t(place >> 8);
}

int S7JumpLabelsToLines(std::span<const uint8_t> block, BlockImage comments, LineList& list, BlockSource* document)
{
    if (!UsesMc7Form(document))
        return 0;
    const Segments own = segments(block);
    const Segments other = comments ? commentSegments(*comments) : Segments {};
    // Behind the network lengths: the jump positions of the block, and the
    // label names of its comment block, in the same order.
    size_t p = 2 + size_t(le16(own.second, 0)) * 2;
    const size_t m = le16(own.second, p);
    p += 2;
    size_t q = 2 + size_t(le16(other.second, 0)) * 2;
    const size_t names = le16(other.second, q);
    q += 2;
    const std::span<const uint8_t> text = other.second;
    // A name is a record of kJumpLabelRecord bytes, padded with NUL; what
    // stands behind the NUL is left over and no part of the name.
    auto nextName = [&]() {
        std::string name;
        for (size_t i = 0; i < kJumpLabelRecord && q + i < text.size() && text[q + i] != 0; ++i)
            name += char(text[q + i]);
        q += kJumpLabelRecord;
        return name.substr(0, 4);
    };
    // The first line at each address, as FindStatementAtAddress looks for
    // it, found once for all jumps.
    std::unordered_map<uint16_t, LinePos> atAddress;
    if (m > 0)
        for (LinePos it = firstAfterDeclarations(list); it != list.end(); ++it)
            if (!IsCallParamLineType(it->lineType))
                atAddress.emplace(it->address, it);
    const S7JumpTargets targets(list);
    for (size_t k = 0; k < m && p + 2 <= own.second.size(); ++k, p += 2) {
        const uint16_t address = le16(own.second, p);
        // The name is taken in every case, so that a label whose statement
        // is missing does not hand its name to the labels behind it.
        const std::string name = k < names ? nextName() : std::string();
        const auto found = atAddress.find(address);
        if (found == atAddress.end())
            continue;
        LinePos line = found->second;
        while (line != list.end() && (!IsInstructionLineType(line->lineType) || isSeparator(*line)))
            ++line;
        if (line == list.end())
            continue;
        // The place of the jump in the table, for the compiler to keep,
        // whether the comment block names its label or not.
        SetJumpTablePlace(*line, uint16_t(std::min<size_t>(k + 1, 0xFFFF)));
        if (name.empty())
            continue;
        if (!(line->stmtFlags & StmtJump)) {
            putLabel(*line, name);
            continue;
        }
        const LinePos target = targets.find(line);
        line->lineType = LtFbJump;
        const int col = GetOperandCol(line->lineType);
        BlankColumns(*line, col, GetStatementEndCol(LtS7Statement));
        PutText(*line, col, "#" + name);
        if (target != list.end()) {
            putLabel(*target, name);
            target->flags |= LineJumpTarget;
        }
    }
    return 1;
}

} // namespace tarlon::stl
