/*
 * Converts blocks that hold only text between their stored bytes and editor lines, in both
 * directions. Comment blocks go record by record: the key becomes a line's network number or
 * address, and the comment goes to the comment column. Named blocks are a character stream, cut
 * into lines at 80 characters or at a paragraph end and joined again by the marks and text lengths
 * of the lines. On the way back a Build function makes the bytes and sets the key's length, and
 * only then is the block stored.
 */
#include "stl/TextBlocks.h"

#include "stl/BlockSource.h"
#include "stl/Compiler.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// The key keeps the length in 16 bits: an image of 65536 bytes would be recorded with length 0.
constexpr size_t kMaxImage = 0xFFFF;
constexpr uint8_t kParagraphEnd = 13;
constexpr uint8_t kTextEnd = 0x19;

// The mark line of number 1, then the end of its paragraph and of the text.
constexpr uint8_t kDefaultText[] = { '$', '1', ' ', ' ', ' ', ' ', '@', kParagraphEnd, kTextEnd };

bool zeroBased(uint8_t type)
{
    return type == 91 || type == 92;
}

// The numbering base of the whole list sits in its first line, so callers add a line before this;
// an empty list is left alone.
void setZeroBased(LineList& list, uint8_t type)
{
    if (list.empty())
        return;
    if (zeroBased(type))
        list.front().flags |= LineFirstFlag;
    else
        list.front().flags &= uint8_t(~LineFirstFlag);
}

void formatCommentLines(LineList& list, BlockSource* document, const BlockKey& key)
{
    FormatLineList(list, document, key);
}

// Reads the same 32 characters that CommentRecordsToLines fills, at the section line's comment
// column for either line type. A blank field gives an empty string, which BuildCommentBlockImage
// tests for.
std::string commentOf(const TextLine& line)
{
    const std::string_view text = LineText(line, GetCommentCol(LtSection), 32);
    return std::string(text.substr(0, RTrimLength(text.data(), text.size())));
}

TextLine* newDocLine(LineList& list)
{
    TextLine* line = AddNewLineTail(list);
    line->lineType = LtDocText;
    return line;
}

} // namespace

bool IsCommentBlockType(uint8_t t)
{
    return t == 33 || t == 49 || t == 65 || t == 81 || t == 90 || t == 91 || t == 92;
}

int CommentRecordsToLines(BlockImage image, LineList& list)
{
    if (!image)
        return 0;
    for (CommentRecords records(*image); !records.atEnd(); records.consume()) {
        TextLine* line = AddNewLineTail(list);
        if (records.isStatement()) {
            line->lineType = LtNumbered;
            line->address = uint16_t(records.key());
        } else {
            line->lineType = LtSection;
            line->network = uint16_t(records.key());
        }
        PutTextN(*line, GetCommentCol(line->lineType), records.text(), 32);
    }
    return 1;
}

// A block that does not exist gives null and leaves the listing status alone; a block without data
// gives null and sets the status to 1.
LineListPtr CommentBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    (void)withoutComments;
    if (!document || !document->hasBlock(key))
        return nullptr;
    auto list = std::make_unique<LineList>();
    if (CommentRecordsToLines(document->blockData(key), *list) == 0) {
        engine().listingStatus = 1;
        return nullptr;
    }
    // An image without records still needs one line, which carries the numbering flag.
    if (list->empty())
        AddNewLineTail(*list);
    setZeroBased(*list, key.type);
    formatCommentLines(*list, document, key);
    return list;
}

LineListPtr NewCommentBlockLines(BlockKey& key, BlockSource* document)
{
    auto list = std::make_unique<LineList>();
    TextLine* section = AddNewLineTail(*list);
    section->lineType = LtSection;
    section->network = 1;
    TextLine* numbered = AddNewLineTail(*list);
    numbered->lineType = LtNumbered;
    numbered->address = zeroBased(key.type) ? 0 : 1;
    setZeroBased(*list, key.type);
    formatCommentLines(*list, document, key);
    return list;
}

// The bytes A, B, 13, 0x19 give two lines: "AB" with the paragraph mark at column 2 and length 2,
// then a line with just the end mark and length 0. Bytes behind 0x19 are ignored.
int NamedTextToLines(std::optional<std::span<const uint8_t>> text, LineList& list)
{
    const std::span<const uint8_t> chars = text ? *text : std::span<const uint8_t>(kDefaultText);
    TextLine* line = newDocLine(list);
    int j = 0;
    for (const uint8_t c : chars) {
        if (c == kTextEnd)
            break;
        // A full line is closed only when another byte follows. After exactly 80 characters, a 13
        // therefore puts its mark at column 0 of a new line, while a 0x19 puts the end mark at
        // column 80 of the full one.
        if (j >= kDocLineWidth) {
            line->textLength = kDocLineWidth;
            line = newDocLine(list);
            j = 0;
        }
        if (c == kParagraphEnd) {
            line->text[j] = char(kParagraphMark);
            line->textLength = uint8_t(j);
            line = newDocLine(list);
            j = 0;
            continue;
        }
        line->text[j++] = char(c);
    }
    line->text[j] = char(kTextEndMark);
    line->textLength = uint8_t(j);
    return 1;
}

LineListPtr NamedBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    (void)withoutComments;
    std::optional<std::span<const uint8_t>> text;
    if (document && document->hasBlock(key)) {
        if (BlockImage data = document->blockData(key)) {
            // A key length of 0 means all the data; otherwise the shorter length counts, so that
            // subspan stays inside the data.
            const size_t length = key.length ? std::min<size_t>(key.length, data->size()) : data->size();
            text = data->subspan(0, length);
        }
    }
    auto list = std::make_unique<LineList>();
    NamedTextToLines(text, *list);
    return list;
}

// Must give the same two lines that NamedTextToLines makes of kDefaultText.
LineListPtr NewNamedBlockLines(BlockKey& key, BlockSource* document)
{
    (void)key;
    (void)document;
    auto list = std::make_unique<LineList>();
    TextLine* mark = newDocLine(*list);
    std::copy_n(kDefaultText, 7, mark->text);
    mark->text[7] = char(kParagraphMark);
    mark->textLength = 7;
    TextLine* end = newDocLine(*list);
    end->text[0] = char(kTextEndMark);
    end->textLength = 0;
    return list;
}

std::optional<std::vector<uint8_t>> BuildCommentBlockImage(const LineList& list, BlockKey& key)
{
    std::vector<uint8_t> image(26, 0);
    for (const TextLine& line : list) {
        const std::string text = commentOf(line);
        // A section is recorded even without a comment, so empty networks survive saving and
        // reopening; any other line is dropped when its comment is blank.
        if (line.lineType == LtSection)
            AppendCommentRecord(image, line.network, false, text);
        else if (!text.empty())
            AppendCommentRecord(image, line.address, true, text);
    }
    if (image.size() > kMaxImage)
        return std::nullopt;
    key.length = uint16_t(image.size());
    return image;
}

std::optional<std::vector<uint8_t>> BuildNamedBlockText(const LineList& list, BlockKey& key)
{
    std::vector<uint8_t> text;
    bool ended = false;
    for (const TextLine& line : list) {
        // Every line is read from its first column: a line that is neither
        // full nor marked goes on with the next line as it stands.
        const int length = std::min<int>(line.textLength, kDocLineWidth);
        int j = 0;
        while (j < length && uint8_t(line.text[j]) != kParagraphMark && uint8_t(line.text[j]) != kTextEndMark)
            text.push_back(uint8_t(line.text[j++]));
        // The mark stands right behind the counted text, at column 80 for a full line. A blank
        // there means the paragraph runs on, and nothing is added between the two lines.
        const uint8_t mark = j < kLineWidth ? uint8_t(line.text[j]) : 0;
        if (mark == kParagraphMark) {
            text.push_back(kParagraphEnd);
        } else if (mark == kTextEndMark) {
            text.push_back(kTextEnd);
            ended = true;
            break;
        }
    }
    if (ended) {
        const bool paragraphEnded = text.size() >= 2 && text[text.size() - 2] == kParagraphEnd;
        // Puts a missing paragraph end in front of the text end: A, B, 0x19 becomes A, B, 13,
        // 0x19.
        if (text.size() > 2 && !paragraphEnded) {
            text.back() = kParagraphEnd;
            text.push_back(kTextEnd);
        }
    } else {
        text.push_back(kParagraphEnd);
        text.push_back(kTextEnd);
    }
    if (text.size() > kMaxImage)
        return std::nullopt;
    key.length = uint16_t(text.size());
    return text;
}

int LinesToCommentBlock(LineList& list, BlockSource* document, const BlockKey& callerKey)
{
    if (!document)
        return 0;
    // The Build function writes the new length into this copy; the caller's key keeps its old one.
    BlockKey key = callerKey;
    auto image = BuildCommentBlockImage(list, key);
    if (!image) {
        engine().ui().reportError(MsgBlockTooLong, std::string());
        return 0;
    }
    return StoreBlockImage(document, key, std::move(*image)) ? 1 : 0;
}

int LinesToNamedBlock(LineList& list, BlockSource* document, const BlockKey& callerKey)
{
    // An empty list would otherwise be stored as a bare paragraph end and text end.
    if (!document || list.empty())
        return 0;
    BlockKey key = callerKey;
    auto text = BuildNamedBlockText(list, key);
    if (!text) {
        engine().ui().reportError(MsgBlockTooLong, std::string());
        return 0;
    }
    return StoreBlockImage(document, key, std::move(*text)) ? 1 : 0;
}

} // namespace tarlon::stl
