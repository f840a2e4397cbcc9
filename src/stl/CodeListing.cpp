/*
 * Turns stored blocks of types 16, 4 and 2 into listing lines. CodeBlockToLines fetches the image,
 * decodes its statements, splits them into networks, merges the texts of the matching comment
 * block and formats the result. The split has to come before the merge, because comments are
 * matched by network number and by position behind a network line. CommentRecords walks the
 * comment block record by record. Trouble shows as a null list or in engine().listingStatus.
 */
#include "stl/CodeListing.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/Networks.h"

#include "platform/ByteReader.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// Block type, type of its comment block, and line type given to its statements.
constexpr CodeBlockKind kKinds[] = {
    { 16, 81, LtObStatement },
    { 4, 49, LtPbStatement },
    { 2, 33, LtSbStatement },
};

// Columns a comment moves right when symbol and absolute operand are both shown.
// checkCommentLength adds the same 11 for lines flagged LineShifted, so the two must agree.
constexpr int kShift = 11;

// Gives 0 when a byte lies outside the image; DecodeStatementList then gets a negative total and
// lists nothing.
uint16_t be16At(std::span<const uint8_t> image, size_t at)
{
    return at + 1 < image.size() ? uint16_t((image[at] << 8) | image[at + 1]) : 0;
}

// Offset 5 turns types 15 to 18 into 20 to 23, offset 10 into 25 to 28; other types stay as they
// are.
void renameGroup(LineList& list, int offset)
{
    for (TextLine& line : list)
        if (line.lineType >= 15 && line.lineType <= 18)
            line.lineType += offset;
}

} // namespace

const CodeBlockKind* CodeBlockKindOf(uint8_t blockType)
{
    for (const CodeBlockKind& k : kKinds)
        if (k.blockType == blockType)
            return &k;
    return nullptr;
}

CommentRecords::CommentRecords(std::span<const uint8_t> image)
    : m_image(image)
{
    // The length in words stands in bytes 8-9 of the comment block header.
    ByteReader header(image);
    header.seek(8);
    const uint16_t length = header.be16();
    const long words = header.ok() ? long(length) : 0;
    // 13 words are the 26 header bytes, so a length of 20 leaves 14 bytes of records. An
    // unreadable length gives -26 and ends the walk at once, as does anything below the 3 bytes of
    // a record head.
    m_remaining = 2 * (words - 13);
    if (m_remaining < 3 || image.size() < 26) {
        m_done = true;
        return;
    }
    readCurrent();
}

// Loads the record at m_pos without moving on. The text is a view into the image and must not
// outlive it.
void CommentRecords::readCurrent()
{
    // A record: the key's low byte, the statement flag with the key's high
    // bits, the text length (7 bits), then the text; at most 32 characters
    // of it are shown, and only what the image holds.
    ByteReader r(m_image);
    r.seek(m_pos);
    const uint8_t keyLow = r.u8();
    const uint8_t byte1 = r.u8();
    const uint8_t length = r.u8() & 0x7F;
    if (!r.ok()) {
        m_done = true;
        // The header's length promises another record, but the image has ended.
        m_overran = m_remaining >= 3;
        return;
    }
    m_key = unsigned(keyLow) | (unsigned(byte1 & 0x7F) << 8);
    m_byte1 = byte1;
    m_length = length;
    const size_t shown = std::min<size_t>({ m_length, 32, r.remaining() });
    m_text = std::string_view(reinterpret_cast<const char*>(r.current()), shown);
}

void CommentRecords::consume()
{
    if (m_done)
        return;
    const long taken = long(std::min<size_t>(m_length, 32)) + 3;
    // The record needs more bytes than the header's length has left.
    if (taken > m_remaining) {
        m_done = true;
        m_overran = true;
        return;
    }
    m_remaining -= taken;
    // One or two bytes left cannot hold a record head; this is a regular end, since a size in
    // whole words may include a padding byte.
    if (m_remaining < 3) {
        m_done = true;
        return;
    }
    m_pos += m_length + 3;
    readCurrent();
}

// Returns 1 to go on and 0 to give up. The set is emptied in either case; with
// suppressListingQuestions nothing is shown and the result is 1.
int ReportMissingBlocks(MissingBlocks& missing, bool failure)
{
    std::string text;
    int count = 0;
    for (const std::string& name : missing) {
        text += ", " + name;
        // A line break follows every fifth name.
        if (++count > 4) {
            text += "\n";
            count = 0;
        }
    }
    const bool any = !missing.empty();
    missing.clear();
    if (any && !engine().suppressListingQuestions) {
        const std::string names = text.size() > 2 ? text.substr(2) : text;
        if (failure) {
            engine().ui().reportError(MsgMissingBlocks, names);
            return 0;
        }
        if (engine().ui().askOkCancel(MsgMissingBlocks, names) != 2)
            return 0;
    }
    return 1;
}

int DecodeStatementList(int baseType, std::span<const uint8_t> image, LineList& list, BlockSource* document)
{
    MissingBlocks missing;
    // The length in the header includes the 5 header words.
    long total = long(be16At(image, 8)) - 5;
    const long inImage = image.size() > 10 ? long((image.size() - 10) / 2) : 0;
    // An image shorter than its header says is decoded as far as it goes, with status 5 as the
    // trace of it.
    if (total > inImage) {
        total = inImage;
        engine().listingStatus = 5;
    }
    if (total <= 0)
        return 1;
    const std::span<const uint8_t> code = image.subspan(10, size_t(total) * 2);
    long address = 0;
    // FB code that begins with 0x2D and a second byte of 5 or more is decoded from the word this
    // byte names: 2D 08 starts at word 8 and leaves words 0 to 7 out of the list.
    if (baseType == LtFbStatement && code.size() >= 2 && code[0] == 0x2D && code[1] >= 5)
        address = std::min<long>(code[1], total);
    while (address < total) {
        // Appended before decoding, because the decoder is given the line's position in the list.
        TextLine* line = AddNewLineTail(list);
        line->lineType = baseType;
        line->address = uint16_t(address);
        const LinePos position = std::prev(list.end());
        int n = DecodeStatementAt(code.subspan(size_t(address) * 2), list, position, document, missing);
        if (n == 0) {
            ReportMissingBlocks(missing, true);
            return 0;
        }
        // The data behind the statement is skipped, or it would be decoded as code: 00 0A in the
        // third and fourth byte is 10 bytes and adds 5 words.
        if (line->stmtFlags & StmtInlineData)
            n += uint16_t((line->code[2] << 8) | line->code[3]) / 2;
        address += n;
        // Inline data can carry the address past the total, so the progress is capped.
        engine().ui().drawProgressBar(uint32_t(total), uint32_t(std::min(address, total)));
    }
    return ReportMissingBlocks(missing, false);
}

int MergeCommentBlock(BlockImage image, LineList& list)
{
    if (!image)
        return 1;
    CommentRecords records(*image);
    const bool shifted = engine().settings.symbolAndAbsolute();
    const int shift = shifted ? kShift : 0;

    // Records of network 0 at the start, with their statement records.
    if (!records.atEnd() && !records.isStatement() && records.key() == 0) {
        records.consume();
        while (!records.atEnd() && records.isStatement())
            records.consume();
    }
    unsigned position = 0;
    for (TextLine& line : list) {
        if (records.atEnd())
            break;
        if (IsNetworkLineType(line.lineType)) {
            // The first statement line behind a network line has position 1.
            position = 1;
            if (!records.isStatement() && records.key() == line.network) {
                PutTextN(line, GetCommentCol(line.lineType), records.text(), 32);
                records.consume();
            } else {
                // Statement records still left here belong to an earlier network and would land on
                // the wrong lines. A network record with another number is kept for a later
                // network line.
                while (!records.atEnd() && records.isStatement())
                    records.consume();
                if (!records.atEnd() && !records.isStatement() && records.key() == line.network) {
                    PutTextN(line, GetCommentCol(line.lineType), records.text(), 32);
                    records.consume();
                }
            }
            continue;
        }
        // A record waits until the position reaches its key: with key 3 the first two statement
        // lines get no text and the third does. A key already passed goes to the next statement
        // line.
        if (records.byte1Set() && (records.key() == 0 || records.key() <= position)) {
            PutTextN(line, GetCommentCol(line.lineType) + shift, records.text(), 32);
            if (shifted)
                line.flags |= LineShifted;
            records.consume();
        }
        ++position;
    }
    // On an overrun the texts merged so far stay in the lines.
    return records.overran() ? 0 : 1;
}

void StoreLibraryInHeadLine(LineList& list, const BlockKey& key)
{
    if (list.empty())
        return;
    list.front().libFlags = key.libFlags;
    std::memcpy(list.front().libNumber, key.libNumber, 3);
}

LineListPtr CodeBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    const CodeBlockKind* kind = CodeBlockKindOf(key.type);
    if (!kind || !document)
        return nullptr;
    // The look-ups use this copy, while key receives the library number and flags for the caller.
    BlockKey blockKey = key;
    BlockImage image = document->blockData(blockKey);
    if (!image)
        return nullptr;
    BlockKey commentKey = blockKey;
    commentKey.type = kind->commentType;
    BlockImage comments;
    if (!withoutComments && document->hasBlock(commentKey))
        comments = document->blockData(commentKey);

    auto list = std::make_unique<LineList>();
    if (DecodeStatementList(kind->baseLineType, *image, *list, document) == 0) {
        engine().listingStatus = 1;
        return nullptr;
    }
    SplitIntoNetworks(kind->baseLineType, *list);
    // Does nothing when comments is empty. The result is not looked at, so a comment block that
    // overruns does not stop the listing.
    MergeCommentBlock(comments, *list);
    document->blockLibrary(blockKey, key.libNumber, key.libFlags);
    StoreLibraryInHeadLine(*list, key);
    FormatLineList(*list, document, key);
    return list;
}

LineListPtr PbBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    LineListPtr list = CodeBlockToLines(key, document, withoutComments);
    if (list)
        renameGroup(*list, 5);
    return list;
}

LineListPtr SbBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    LineListPtr list = CodeBlockToLines(key, document, withoutComments);
    if (list)
        renameGroup(*list, 10);
    return list;
}

// The lines a new block starts from: one network with a single one-word statement at address 0.
// They get the LtOb line types whatever the key's type is.
LineListPtr NewCodeBlockLines(BlockKey& key, BlockSource* document)
{
    auto list = std::make_unique<LineList>();
    TextLine* header = AddNewLineTail(*list);
    header->lineType = LtObNetwork;
    header->network = 1;
    // The same flags that blockLibrary gives for an image without the 0x70 0x70 mark.
    key.libFlags = 0x80;
    TextLine* statement = AddNewLineTail(*list);
    statement->lineType = LtObStatement;
    statement->address = 0;
    statement->codeLength = 1;
    statement->network = 1;
    statement->code[0] = 0x10;
    statement->code[1] = 0x82;
    PutText(*statement, GetColonCol(LtObStatement), ":");
    StoreLibraryInHeadLine(*list, key);
    FormatLineList(*list, document, key);
    return list;
}

} // namespace tarlon::stl
