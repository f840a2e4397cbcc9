#pragma once

// Blocks that hold only text, opened in the statement editor as they are:
//
// - comment blocks (types 33, 49, 65, 81, 90, 91, 92: the statement and
//   network comments of a code or data block) opened by themselves: a
//   network record becomes a section line (type 34) numbered by its key, a
//   statement record a numbered line (type 33) whose address holds the key;
//   the first line's flag 0x01 numbers from 0 (the comment blocks of DB and
//   DX, whose keys are word addresses);
// - named blocks (type 32): a documentation text without header, paragraphs
//   each ended by 13 and one end mark 0x19. Its lines (type 30) hold at most
//   80 characters; 0xA6 ends a paragraph, 0xB6 the text, and the line's text
//   length counts the characters in front of the mark (80 for a full line,
//   whose paragraph goes on in the next line).

#include "stl/CodeListing.h"

#include <optional>
#include <vector>

namespace tarlon::stl {

constexpr uint8_t kParagraphMark = 0xA6;
constexpr uint8_t kTextEndMark = 0xB6;
constexpr int kDocLineWidth = 80;

bool IsCommentBlockType(uint8_t type);

LineListPtr CommentBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr NewCommentBlockLines(BlockKey& key, BlockSource* document);
// The lines of a comment block image's records: 1, or 0 without an image.
int CommentRecordsToLines(BlockImage image, LineList& list);

LineListPtr NamedBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr NewNamedBlockLines(BlockKey& key, BlockSource* document);
// The lines of a named block's text; without a text, the default text.
int NamedTextToLines(std::optional<std::span<const uint8_t>> text, LineList& list);

int LinesToCommentBlock(LineList& list, BlockSource* document, const BlockKey& key);
int LinesToNamedBlock(LineList& list, BlockSource* document, const BlockKey& key);

std::optional<std::vector<uint8_t>> BuildCommentBlockImage(const LineList& list, BlockKey& key);
std::optional<std::vector<uint8_t>> BuildNamedBlockText(const LineList& list, BlockKey& key);

} // namespace tarlon::stl
