#pragma once

// Listing of S5 code blocks: an OB (type 16), PB (4) or SB (2) is a code
// image (10-byte header, MC5 code words) and, optionally, a comment block of
// the same number with its network titles and statement comments. They turn
// into the statement lines of one list, split into networks.

#include "stl/BlockSource.h"
#include "stl/Decoder.h"
#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <memory>
#include <span>
#include <vector>

namespace tarlon::stl {



using LineListPtr = std::unique_ptr<LineList>;

// The companion and line types of the code blocks.
struct CodeBlockKind
{
    uint8_t blockType;
    uint8_t commentType;
    int baseLineType;
};
const CodeBlockKind* CodeBlockKindOf(uint8_t blockType);

LineListPtr CodeBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr PbBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr SbBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr NewCodeBlockLines(BlockKey& key, BlockSource* document);

// Decodes the code words of an image into lines of the base type; 1 done,
// 0 failed. A header length beyond the image is cut to the image (listing
// status 5).
int DecodeStatementList(int baseType, std::span<const uint8_t> image, LineList& list, BlockSource* document);
// Reports the called blocks that the program lacks; 1 go on, 0 abandon.
int ReportMissingBlocks(MissingBlocks& missing, bool failure);
// Network titles and statement comments from a comment block image; 1
// merged or nothing to merge, 0 when the records ran past the image.
int MergeCommentBlock(BlockImage image, LineList& list);
void StoreLibraryInHeadLine(LineList& list, const BlockKey& key);

// Reads the statement comment records of a comment block image: calls
// record(kind, key, text) for each until the records end; false when they
// ran past the image. Shared by the listings of code blocks and FBs.
class CommentRecords
{
public:
    explicit CommentRecords(std::span<const uint8_t> image);

    bool atEnd() const { return m_done; }
    bool overran() const { return m_overran; }
    bool isStatement() const { return (m_byte1 & 0x80) != 0; }
    bool byte1Set() const { return m_byte1 != 0; }
    unsigned key() const { return m_key; }
    std::string_view text() const { return m_text; }
    // Moves to the next record.
    void consume();

private:
    void readCurrent();

    std::span<const uint8_t> m_image;
    size_t m_pos = 26;
    long m_remaining = 0;
    bool m_done = false;
    bool m_overran = false;
    uint8_t m_byte1 = 0;
    unsigned m_key = 0;
    size_t m_length = 0;
    std::string_view m_text;
};

} // namespace tarlon::stl
