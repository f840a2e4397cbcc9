/*
 * Joins the code words carried by an edited line list into block images and stores them in the
 * program. LinesToCodeBlock and LinesToFbBlock work on a copy of the caller's key, take the
 * library number from the first line, and then build and store the code image before the images
 * that accompany it. The keys of those images are copied from the same key, so number and library
 * stay equal and only the type differs. A builder answers nothing when its image is too long.
 * There is no rollback: what was stored before a later step fails stays stored.
 */
#include "stl/Compiler.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// The limit includes the header bytes. Each builder checks it before the size is narrowed to
// uint16_t, where a longer image would wrap to a small length.
constexpr size_t kMaxImage = 0xFFFF;

// Lines whose code words make up a code image.
bool isCodeLine(int t, bool fb)
{
    // FBs have their own set of line types. A type missing from the set that applies drops its
    // code words from the image without any message, so a new line type has to be considered for
    // both sets.
    if (fb)
        return (t >= 9 && t <= 14) || (t >= 16 && t <= 19) || t == 41 || t == 46;
    return t == 12 || t == 19 || t == 24 || t == 29 || IsCallLineType(t) || IsCallNameLineType(t)
        || IsCallParamLineType(t) || t == 46;
}

// Lines whose comment goes into the comment block.
bool isCommentLine(int t, bool fb)
{
    if (IsStatementLineType(t) || IsCallLineType(t) || IsCallParamLineType(t) || t == LtFbName
        || t == LtUndecodable)
        return true;
    return fb && (t == LtFbJump || t == LtFbParamOperand || t == LtS7DeclOperand);
}

void appendCode(std::vector<uint8_t>& image, const TextLine& line)
{
    // codeLength counts 16-bit words, hence the doubling; the cap keeps the read inside the line's
    // code buffer.
    const size_t n = std::min<size_t>(size_t(line.codeLength) * 2, sizeof line.code);
    image.insert(image.end(), line.code, line.code + n);
}

std::string lineComment(const TextLine& line)
{
    // With the setting on, a line flagged LineSymbolComment supplies savedComment instead of its
    // comment column. Otherwise the column is read, 11 characters further right on a shifted line.
    // Trailing blanks go, so a blank comment comes back empty.
    const int t = line.lineType;
    std::string_view text;
    if (engine().settings.symbolComment && (line.flags & LineSymbolComment))
        text = std::string_view(line.savedComment, 32);
    else
        text = LineText(line, GetCommentCol(t) + ((line.flags & LineShifted) ? 11 : 0), 32);
    return std::string(text.substr(0, RTrimLength(text.data(), text.size())));
}

// A list whose image would not fit the 16-bit lengths of a block.
int refuseTooLong()
{
    // The 0 is the failure result of the compile functions, which return this call directly.
    engine().ui().reportError(MsgBlockTooLong, std::string());
    return 0;
}

} // namespace

void AppendCommentRecord(std::vector<uint8_t>& image, unsigned key, bool statement, std::string_view text)
{
    // The key goes in low byte first with 15 bits, because the top bit marks a statement record.
    // Key 3 with the statement text "ab" gives 03 80 82 61 62. The length shares its byte with a
    // set top bit, which is why 127 characters are the limit.
    image.push_back(uint8_t(key & 0xFF));
    image.push_back(uint8_t(((key >> 8) & 0x7F) | (statement ? 0x80 : 0)));
    image.push_back(uint8_t(0x80 | text.size()));
    image.insert(image.end(), text.begin(), text.end());
}

bool StoreBlockImage(BlockSource* document, BlockKey key, std::vector<uint8_t> image)
{
    // The key is passed by value, so the length set here reaches the program but not the caller's
    // key.
    key.length = uint16_t(image.size());
    return document->storeBlock(key, std::move(image));
}

void TakeLibraryNumber(const LineList& list, BlockKey& key)
{
    // An empty list leaves the library fields of the key as the caller set them.
    if (list.empty())
        return;
    key.libFlags = list.front().libFlags;
    std::memcpy(key.libNumber, list.front().libNumber, 3);
}

std::optional<std::vector<uint8_t>> BuildCodeImage(const LineList& list, BlockKey& key)
{
    std::vector<uint8_t> image(10, 0);
    for (const TextLine& line : list)
        if (isCodeLine(line.lineType, false))
            appendCode(image, line);
    if (image.size() > kMaxImage)
        return std::nullopt;
    key.length = uint16_t(image.size());
    return image;
}

std::optional<std::vector<uint8_t>> BuildCommentImage(const LineList& list, BlockKey& key, bool fb)
{
    std::vector<uint8_t> image(26, 0);
    unsigned position = 0;
    for (const TextLine& line : list) {
        const int t = line.lineType;
        if (IsNetworkLineType(t)) {
            // A title record is keyed by the network number and written even when the title is
            // blank. Statement records are keyed by their position within the network and left out
            // when empty.
            const std::string_view title = LineText(line, GetCommentCol(t), 32);
            AppendCommentRecord(image, line.network, false, title.substr(0, RTrimLength(title.data(), title.size())));
            position = 0;
        } else if (isCommentLine(t, fb)) {
            const std::string text = lineComment(line);
            if (!text.empty())
                AppendCommentRecord(image, position, true, text);
        }
        // The name line of network 1 takes up two positions: with the network line at 0, the name
        // has key 1 and the line after it key 3. Lines without a comment count as well, so every
        // line must pass through here to keep later keys right.
        if (fb && t == LtFbName && line.network == 1)
            ++position;
        ++position;
    }
    if (image.size() > kMaxImage)
        return std::nullopt;
    key.length = uint16_t(image.size());
    return image;
}

std::optional<std::vector<uint8_t>> BuildFbCodeImage(const LineList& list, BlockKey& key)
{
    std::vector<uint8_t> image(10, 0);
    // The name and parameter part comes first whatever the lines' order; a
    // list without a name line gets a blank name.
    const TextLine* name = nullptr;
    for (const TextLine& line : list)
        if (line.lineType == LtFbName) {
            name = &line;
            break;
        }
    // The jump over the parameter part holds its place with the distance for no parameters; the
    // real distance is written once the entries have been counted.
    image.push_back(0x2D);
    image.push_back(0x05);
    if (name) {
        const std::string_view chars = LineText(*name, GetOpCol(LtFbName), 8);
        image.insert(image.end(), chars.begin(), chars.end());
        // Header, jump word and name end at byte 20, where the parameter entries must start, so a
        // short name is filled up with blanks.
        image.resize(20, ' ');
    } else {
        image.resize(20, ' ');
    }
    int parameters = 0;
    for (const TextLine& line : list) {
        const int t = line.lineType;
        if (!IsFbParamDeclLineType(t))
            continue;
        // An entry is the kind, the type and four name characters: six bytes, or three words of
        // the jump distance.
        ++parameters;
        image.push_back(line.kind);
        image.push_back(line.paramType);
        const std::string_view chars = LineText(line, GetParamNameCol(t), 4);
        image.insert(image.end(), chars.begin(), chars.end());
    }
    for (const TextLine& line : list)
        if (isCodeLine(line.lineType, true))
            appendCode(image, line);
    image[10] = 0x2D;
    // The distance counts words from the jump word itself: one for the jump, four for the name,
    // three per entry. Two parameters give 11, and the decoder gets back (2 * 11 - 10) / 6 = 2
    // entries from it.
    image[11] = uint8_t(3 * parameters + 5);
    // The distance has to fit one byte, so 83 parameters (254) pass and 84 (257) are refused.
    if (image.size() > kMaxImage || 3 * parameters + 5 > 255)
        return std::nullopt;
    key.length = uint16_t(image.size());
    return image;
}

std::optional<std::vector<uint8_t>> BuildFbLabelImage(const LineList& list, BlockKey& key)
{
    std::vector<uint8_t> image(8, 0);
    for (const TextLine& line : list) {
        const int t = line.lineType;
        // A first label byte of 0 means that the line has no label. Each label found adds six
        // bytes, the four characters and then a word address with the low byte first.
        if (!(t == 9 || t == 12 || t == 13 || t == 14 || t == 41) || line.label[0] == 0)
            continue;
        image.insert(image.end(), line.label, line.label + 4);
        // The stored address lies five words above the line's: address 20 is written as 25, bytes
        // 19 00 in hex.
        const unsigned address = unsigned(line.address) + 5;
        image.push_back(uint8_t(address & 0xFF));
        image.push_back(uint8_t(address >> 8));
    }
    if (image.size() > kMaxImage)
        return std::nullopt;
    key.length = uint16_t(image.size());
    return image;
}

int LinesToCodeBlock(LineList& list, BlockSource* document, const BlockKey& callerKey)
{
    if (!document)
        return 0;
    BlockKey key = callerKey;
    TakeLibraryNumber(list, key);
    uint8_t commentType = 0;
    switch (key.type) {
    case 16: commentType = 81; break;
    case 4: commentType = 49; break;
    case 2: commentType = 33; break;
    default: return 0;
    }
    auto code = BuildCodeImage(list, key);
    if (!code)
        return refuseTooLong();
    if (!StoreBlockImage(document, key, std::move(*code)))
        return 0;
    if (document->isOnline())
        document->copyToReference(key);
    BlockKey commentKey = key;
    commentKey.type = commentType;
    // Comments are secondary here: when their image is too long, the comment block is removed, so
    // that no earlier comments remain beside the new code, and the compile still counts as done.
    if (auto comments = BuildCommentImage(list, commentKey, false))
        StoreBlockImage(document, commentKey, std::move(*comments));
    else
        document->removeBlock(commentKey);
    return 1;
}

int LinesToFbBlock(LineList& list, BlockSource* document, const BlockKey& callerKey)
{
    if (!document)
        return 0;
    BlockKey key = callerKey;
    TakeLibraryNumber(list, key);
    const bool fb = key.type == 8;
    if (!fb && key.type != 5)
        return 0;
    auto code = BuildFbCodeImage(list, key);
    if (!code)
        return refuseTooLong();
    if (!StoreBlockImage(document, key, std::move(*code)))
        return 0;
    if (document->isOnline())
        document->copyToReference(key);
    BlockKey labelKey = key;
    labelKey.type = fb ? 13 : 10;
    auto labels = BuildFbLabelImage(list, labelKey);
    if (!labels)
        return refuseTooLong();
    if (!StoreBlockImage(document, labelKey, std::move(*labels)))
        return 0;
    BlockKey commentKey = key;
    commentKey.type = fb ? 65 : 90;
    // Unlike for OB, PB and SB, a comment image that is too long makes the compile fail, although
    // code and labels have been stored by then.
    auto comments = BuildCommentImage(list, commentKey, true);
    if (!comments)
        return refuseTooLong();
    if (!StoreBlockImage(document, commentKey, std::move(*comments)))
        return 0;
    return 1;
}

} // namespace tarlon::stl
