/*
 * Turns stored data blocks into editor lines and edited lines back into stored blocks. One listing
 * draws on three images: the data words, a format block saying which word range is shown in which
 * format, and a comment block. Reading reduces the formats to sorted markers, cuts the data into
 * lines between them, then puts a header line in front and merges the comments by word address.
 * Saving rebuilds the three images from the same list, data first. Both directions rely on the
 * first line being the header; the format choice and the reason for an aborted listing go through
 * the shared engine state.
 */
#include "stl/S5DataBlocks.h"

#include "stl/BlockSource.h"
#include "stl/Compiler.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/S5DataLines.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <string>

namespace tarlon::stl {

namespace {

// A block type without a row here is neither listed nor saved, because S5DbToLines and
// LinesToDbBlock both stop when the lookup gives null.
constexpr DbBlockKind kKinds[] = {
    { 1, 6, 91 },
    { 12, 17, 92 },
};

// The image size goes into the key's length as 16 bits, so anything larger would be cut off. With
// the 10-byte head this leaves room for 32762 data words.
constexpr size_t kMaxImage = 0xFFFF;
constexpr size_t kMaxCommentImage = 0xFFFF;

// A format change of the format block.
struct Marker
{
    // Word address from which the format applies; it lasts until the address of the next marker.
    unsigned address;
    uint8_t format;
};

// InsertFormatMarker: a marker at an address that has one takes the
// format; otherwise it goes before the first marker with a higher address.
void insertMarker(std::vector<Marker>& markers, unsigned address, uint8_t format)
{
    // Addresses stay ascending and unique, which valuesToLines needs because it takes each pair of
    // neighbours as one range. With markers at 0 and 5, address 3 goes between them and address 5
    // only changes the format.
    auto it = markers.begin();
    for (; it != markers.end(); ++it) {
        if (it->address == address) {
            it->format = format;
            return;
        }
        if (it->address > address)
            break;
    }
    markers.insert(it, Marker { address, format });
}

// The entries of the format block, or the one format for the whole block
// (the preset, or the user's choice). False with the listing status set.
bool formatsToMarkers(BlockImage formatBlock, const BlockKey& key, std::vector<Marker>& markers)
{
    EngineContext& e = engine();
    // Formats can be borrowed from a block of another document; if that block does not exist, the
    // block's own formats stay in use.
    if (e.dbFormatSourceDocument) {
        auto* source = static_cast<BlockSource*>(const_cast<void*>(e.dbFormatSourceDocument));
        if (source->hasBlock(e.dbFormatSourceKey))
            formatBlock = source->blockData(e.dbFormatSourceKey);
    }
    if (formatBlock && e.dbFormatPreset < 0) {
        ByteReader r(*formatBlock);
        r.seek(6);
        // The word at byte 6 counts the words of the entries, two per entry, so 6 gives three
        // entries. If it can't be read there are none, and the format choice below takes over.
        const unsigned words = r.be16();
        const unsigned entries = r.ok() ? words / 2 : 0;
        r.seek(8);
        for (unsigned i = 0; i < entries; ++i) {
            r.u8();
            const uint8_t format = r.u8();
            const unsigned address = r.be16();
            // A truncated block keeps the entries read so far.
            if (!r.ok())
                break;
            // No marker is set for this entry, so the preceding format simply runs on across its
            // address.
            if (format == 9)
                continue;
            if (format == 10) {
                e.listingStatus = 3;
                return false;
            }
            // The closing entry also has format 0 and becomes a KH marker; as the last marker it
            // only supplies the end address.
            insertMarker(markers, address, format == 0 ? uint8_t(DbKH) : format);
        }
        if (!markers.empty())
            return true;
    }
    uint8_t start = DbNotSet;
    int index = e.dbFormatPreset;
    // Without a preset the user is asked, and -1 from the dialog ends the listing with status 2.
    if (index < 0) {
        const std::string name = std::string(key.type == 1 ? "DB" : "DX") + std::to_string(key.number);
        e.ui().setStatusText(e.languageText(TxtChooseDbFormat) + name);
        index = e.ui().chooseDbFormat(name);
        e.ui().setStatusText(std::string());
        if (index == -1) {
            e.listingStatus = 2;
            return false;
        }
    }
    // Choices 0 to 7 map to formats 1 to 8, so choice 3 gives format 4; 8 and 9 have formats
    // outside that run. Any other value leaves the format unset.
    if (index >= 0 && index <= 7)
        start = uint8_t(index + 1);
    else if (index == 8)
        start = DbKY2;
    else if (index == 9)
        start = DbKC2;
    markers.push_back(Marker { 0, start });
    markers.push_back(Marker { 256, 0 });
    return true;
}

// High byte first. There is no range check, so the caller must keep the word inside the data.
uint16_t be16(std::span<const uint8_t> data, unsigned word)
{
    return uint16_t((data[2 * word] << 8) | data[2 * word + 1]);
}

// The caller still has to set codeLength, the number of data words the line covers.
TextLine dataLine(unsigned address, uint8_t format)
{
    TextLine line = NewClearedLine();
    line.lineType = LtDbLine;
    line.address = uint16_t(address);
    line.dataFormat = format;
    return line;
}

// Uses a scratch line because the test works on a TextLine; the words must fit into its code
// array.
bool charsPrintable(std::span<const uint8_t> data, unsigned word, unsigned words)
{
    TextLine probe = NewClearedLine();
    probe.codeLength = uint8_t(words);
    std::copy_n(data.begin() + 2 * word, 2 * words, probe.code);
    return IsPrintableValue(probe);
}

// SpanToDbLines: the lines of the words [from, to) in one format.
void spanToLines(LineList& list, uint8_t format, unsigned from, unsigned to, std::span<const uint8_t> data)
{
    unsigned p = from;
    while (p < to) {
        TextLine line = dataLine(p, format);
        if (IsDbCharFormat(format)) {
            // Up to 12 words; a line of characters that are not all
            // printable is shortened down to 2 words until they are, or
            // covers one word, marked.
            unsigned n = std::min<unsigned>(kDbMaxCharWords, to - p);
            // If the word at offset 5 of 12 is unprintable, the line shrinks to 5 words. The next
            // line then starts at that word, can't pass even with 2 words, and takes it alone.
            while (n > 2 && !charsPrintable(data, p, n))
                --n;
            if (n == 2 && !charsPrintable(data, p, 2))
                n = 1;
            line.lineType = LtDbChars;
            line.codeLength = uint8_t(n);
            std::copy_n(data.begin() + 2 * p, 2 * n, line.code);
            line.textLength = uint8_t(2 * n);
            // Tested again because a single word left at the end of the range skips both checks
            // above.
            if (!IsPrintableValue(line))
                line.flags |= DbUnprintable;
        } else if (format == DbKG) {
            // A KG span of an odd number of words ends with a line of one.
            const unsigned n = std::min(2u, to - p);
            line.codeLength = uint8_t(n);
            for (unsigned i = 0; i < n; ++i)
                SetDbValueWord(line, int(i), be16(data, p + i));
        } else {
            line.codeLength = 1;
            SetDbValueWord(line, 0, be16(data, p));
        }
        // Each branch sets codeLength to at least 1; a zero here would loop forever.
        p += line.codeLength;
        list.push_back(line);
    }
}

// DbValuesToLines: the data lines between the markers; the last marker is
// the end of the data.
void valuesToLines(std::vector<Marker>& markers, std::span<const uint8_t> data, unsigned dataWords, LineList& list)
{
    // Words before the first entry and behind the last one are listed too,
    // so that no data word is dropped when the block is stored again.
    if (!markers.empty() && markers.front().address > 0)
        markers.insert(markers.begin(), Marker { 0, DbKH });
    if (!markers.empty() && markers.back().address < dataWords)
        markers.push_back(Marker { dataWords, 0 });
    // Markers beyond the data are clipped to this end, so their ranges become empty and no line
    // reads past the last word.
    const unsigned end = markers.empty() ? 0 : std::min(markers.back().address, dataWords);
    for (size_t i = 0; i + 1 < markers.size(); ++i) {
        const unsigned from = std::min(markers[i].address, end);
        const unsigned to = std::min(markers[i + 1].address, end);
        // Format 0 and formats the engine does not know list as KH.
        uint8_t format = markers[i].format;
        if (format == 0 || (format > 13 && format != DbNotSet))
            format = DbKH;
        spanToLines(list, format, from, to, data);
    }
    // The header is not in the list yet, so this counts data lines alone. A block with one line or
    // none gets a blank line behind its data for typing new values.
    if (list.size() < 2) {
        TextLine blank = dataLine(end, DbKH);
        if (!list.empty())
            blank.address = uint16_t(list.back().address + list.back().codeLength);
        blank.flags = DbValueNotSet | DbBlankLine;
        list.push_back(blank);
    }
}

// DbCommentsToLines: the header line at the head of the list, with the
// block comment; the data lines' comments by word address.
void commentsToLines(BlockImage comments, LineList& list)
{
    // Added even without comments, since saving treats the first line as the header.
    TextLine* header = AddNewLineHead(list);
    header->lineType = LtDbHead;
    if (!comments)
        return;
    CommentRecords records(*comments);
    if (records.atEnd())
        return;
    // The first record is the block comment, whatever its key says.
    PutTextN(*header, GetCommentCol(LtDbHead), records.text(), 32);
    records.consume();
    // Lines and records are walked together in ascending address order. With lines at 4 and 6, a
    // record for word 5 is passed over, as no line starts there.
    for (auto it = std::next(list.begin()); it != list.end() && !records.atEnd(); ++it) {
        while (!records.atEnd() && records.key() < it->address)
            records.consume();
        if (!records.atEnd() && records.key() == it->address) {
            PutTextN(*it, GetCommentCol(it->lineType), records.text(), 32);
            records.consume();
        }
    }
}

void formatDbLines(LineList& list)
{
    for (TextLine& line : list)
        FormatDbHeaderOrLine(line);
}

void copyLibraryToHeader(LineList& list, const BlockKey& key)
{
    StoreLibraryInHeadLine(list, key);
}

bool isDataLine(const TextLine& line)
{
    return line.lineType == LtDbLine || line.lineType == LtDbChars;
}

// Trailing blanks are cut, so a blank comment field yields an empty string, which counts as no
// comment when saving.
std::string dbComment(const TextLine& line)
{
    const std::string_view text = LineText(line, GetCommentCol(line.lineType), 32);
    return std::string(text.substr(0, RTrimLength(text.data(), text.size())));
}

void storeBe16(std::vector<uint8_t>& image, size_t at, unsigned value)
{
    image[at] = uint8_t(value >> 8);
    image[at + 1] = uint8_t(value);
}

} // namespace

const DbBlockKind* DbBlockKindOf(uint8_t blockType)
{
    for (const DbBlockKind& k : kKinds)
        if (k.blockType == blockType)
            return &k;
    return nullptr;
}

// Null means an unknown block type, no document, no image, or an aborted format choice; in the
// last case listingStatus holds the reason. The key is also an output, as it receives the library
// number and flags.
LineListPtr S5DbToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    const DbBlockKind* kind = DbBlockKindOf(key.type);
    if (!kind || !document)
        return nullptr;
    BlockImage image = document->blockData(key);
    if (!image)
        return nullptr;
    BlockKey formatKey = key;
    formatKey.type = kind->formatType;
    BlockImage formatBlock = document->hasBlock(formatKey) ? document->blockData(formatKey) : std::nullopt;
    BlockKey commentKey = key;
    commentKey.type = kind->commentType;
    BlockImage comments;
    if (!withoutComments && document->hasBlock(commentKey))
        comments = document->blockData(commentKey);

    // The data words behind the header, as many as the header's length says
    // and the image holds.
    ByteReader header(*image);
    // The length at byte 8 includes the 5 header words: 25 means 20 data words. If the image has
    // only 30 bytes, just 10 of them are listed.
    header.seek(8);
    const unsigned lengthWords = header.be16();
    unsigned dataWords = header.ok() && lengthWords > 5 ? lengthWords - 5 : 0;
    dataWords = std::min<unsigned>(dataWords, image->size() > 10 ? unsigned(image->size() - 10) / 2 : 0);
    // Clamped because taking a subspan beyond the end of a shorter image is undefined.
    const std::span<const uint8_t> data = image->subspan(std::min<size_t>(10, image->size()));

    std::vector<Marker> markers;
    if (!formatsToMarkers(formatBlock, key, markers))
        return nullptr;
    auto list = std::make_unique<LineList>();
    valuesToLines(markers, data, dataWords, *list);
    commentsToLines(comments, *list);
    // Must come before the header is filled, which takes the library number from the key.
    document->blockLibrary(key, key.libNumber, key.libFlags);
    copyLibraryToHeader(*list, key);
    formatDbLines(*list);
    return list;
}

// Builds the smallest editable list: the header and one blank KH line without a value.
LineListPtr NewS5DbLines(BlockKey& key, BlockSource* document)
{
    (void)document;
    auto list = std::make_unique<LineList>();
    AddNewLineTail(*list)->lineType = LtDbHead;
    TextLine* blank = AddNewLineTail(*list);
    blank->lineType = LtDbLine;
    blank->dataFormat = DbKH;
    blank->flags = DbValueNotSet | DbBlankLine;
    copyLibraryToHeader(*list, key);
    formatDbLines(*list);
    return list;
}

// The highest word reached, not a sum: a two-word line at address 10 gives 12 even if lower
// addresses have no line.
unsigned DbDataWords(const LineList& list)
{
    unsigned words = 0;
    for (const TextLine& line : list)
        if (isDataLine(line))
            words = std::max(words, unsigned(line.address) + line.codeLength);
    return words;
}

std::optional<std::vector<uint8_t>> BuildDbDataImage(const LineList& list, BlockKey& key)
{
    // Sized by the line that reaches furthest, whichever line that is.
    const size_t size = 10 + 2 * size_t(DbDataWords(list));
    if (size > kMaxImage)
        return std::nullopt;
    // Zero-filled, so words that no line covers are stored as 0.
    std::vector<uint8_t> image(size, 0);
    for (const TextLine& line : list) {
        if (!isDataLine(line))
            continue;
        const size_t at = 10 + 2 * size_t(line.address);
        const int format = line.dataFormat;
        int words = 0;
        if (IsDbCharFormat(format)) {
            // Limited to the code array, so a too large codeLength can't read past it.
            const size_t n = std::min<size_t>(2 * size_t(line.codeLength), sizeof line.code);
            std::copy_n(line.code, n, image.begin() + long(at));
            continue;
        }
        if (format == DbKG)
            words = 2;
        else if (IsDbOneWordFormat(format) || format == 13 || format == DbNotSet)
            words = 1;
        // A KG line at an odd end covers one word; writing two there would run past the image. A
        // blank line with codeLength 0 writes nothing.
        words = std::min<int>(words, line.codeLength);
        for (int i = 0; i < words; ++i)
            storeBe16(image, at + 2 * size_t(i), DbValueWord(line, i));
    }
    key.length = uint16_t(image.size());
    return image;
}

// Writes an entry only where the format changes. KH lines at 0 and 1 followed by KG lines at 2 and
// 4 give KH at 0, KG at 2 and the end at 6, 20 bytes with the 8-byte head.
std::optional<std::vector<uint8_t>> BuildDbFormatImage(const LineList& list, BlockKey& key)
{
    std::vector<uint8_t> image(8, 0);
    uint8_t previous = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it == list.begin() || it->codeLength == 0)
            continue; // the header line, and lines that cover no word
        if (it->dataFormat == previous)
            continue;
        previous = it->dataFormat;
        image.push_back(0);
        image.push_back(previous == DbNotSet ? uint8_t(DbKH) : previous);
        image.push_back(0);
        image.push_back(0);
        storeBe16(image, image.size() - 2, it->address);
    }
    // The closing entry has format 0 and the total word count as its address, so the last range
    // has an end when read back.
    image.insert(image.end(), 4, 0);
    storeBe16(image, image.size() - 2, DbDataWords(list));
    if (image.size() > kMaxImage)
        return std::nullopt;
    key.length = uint16_t(image.size());
    return image;
}

// Each record takes its text plus 3 bytes. A 4-character block comment and one 5-character line
// comment need 26 + 7 + 8 = 41 bytes. The size is checked before anything is built.
std::optional<std::vector<uint8_t>> BuildDbCommentImage(const LineList& list, BlockKey& key)
{
    if (list.empty())
        return std::nullopt;
    size_t size = 26 + dbComment(list.front()).size() + 3;
    for (auto it = std::next(list.begin()); it != list.end(); ++it) {
        const size_t n = dbComment(*it).size();
        if (n)
            size += n + 3;
    }
    if (size > kMaxCommentImage) {
        engine().ui().reportError(MsgDbCommentTooLong, std::string());
        return std::nullopt;
    }
    std::vector<uint8_t> image(26, 0);
    image.reserve(size);
    // Written even when empty, because reading takes the first record as the block comment;
    // skipping it would move a line's comment into the header.
    AppendCommentRecord(image, 1, false, dbComment(list.front()));
    for (auto it = std::next(list.begin()); it != list.end(); ++it) {
        const std::string text = dbComment(*it);
        if (!text.empty())
            AppendCommentRecord(image, it->address, true, text);
    }
    key.length = uint16_t(image.size());
    return image;
}

// Returns 1 once the data and format blocks are stored; the outcome for the comment block does not
// change the result.
int LinesToDbBlock(LineList& list, BlockSource* document, const BlockKey& callerKey)
{
    const DbBlockKind* kind = DbBlockKindOf(callerKey.type);
    if (!kind || !document)
        return 0;
    BlockKey key = callerKey;
    // Done before the keys of the format and comment blocks are copied from this one, so they
    // carry the same library number.
    TakeLibraryNumber(list, key);
    auto data = BuildDbDataImage(list, key);
    if (!data) {
        engine().ui().reportError(MsgBlockTooLong, std::string());
        return 0;
    }
    if (!StoreBlockImage(document, key, std::move(*data)))
        return 0;
    if (document->isOnline())
        document->copyToReference(key);

    BlockKey formatKey = key;
    formatKey.libFlags = 0;
    formatKey.type = kind->formatType;
    auto formats = BuildDbFormatImage(list, formatKey);
    if (!formats || !StoreBlockImage(document, formatKey, std::move(*formats)))
        return 0;

    BlockKey commentKey = key;
    commentKey.libFlags = callerKey.libFlags;
    commentKey.type = kind->commentType;
    // When no comment image can be built, for instance because it is too long, the stored comment
    // block is removed, so old comments don't appear beside the new data.
    if (auto comments = BuildDbCommentImage(list, commentKey))
        StoreBlockImage(document, commentKey, std::move(*comments));
    else
        document->removeBlock(commentKey);
    return 1;
}

} // namespace tarlon::stl
