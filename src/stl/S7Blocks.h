#pragma once

// S7 blocks (OB, FB, FC, SFC, SFB, DB) as line lists: a head line and one
// declaration line per variable of the block interface, then, for code
// blocks, the networks of statements. A block is kept as up to three blocks
// of the same number: the block (interface and code), its documentation
// block (the declaration source text with names and comments) and its
// comment block (network titles and statement comments).
//
// Declaration lines keep their data in the line record: the declaration
// address (byte x 16 + bit) in the address field, the section and the start
// value flag in the kind byte, the data type code in the type byte, and in
// the code bytes the start value (the PLC's value bytes as they stand in
// the value area), or for compound types:
//   ARRAY     per dimension the low and the high bound, 16 bits each, low
//             byte first; code length 4 x dimensions + 3. The element type
//             is the declaration line that follows.
//   STRING    byte 0 the declared length, byte 1 the current length of the
//             start value, then its characters.
//   STRUCT    17, the entry's kind byte, the member count (0xFF: the count
//             in bytes 3-4, low byte first); code length 3. The members are
//             the declaration lines that follow.
//   FB / SFB  the type code, the entry's kind byte, the block number (16
//   instance  bits, low byte first), the size of the instance (16 bits, low
//             byte first); code length 3. An instance entry of six bytes
//             (kSixByteInstance) has code length 6 and the entry's fourth
//             byte in code byte 6.

#include "stl/BlockSource.h"
#include "stl/CodeListing.h"
#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarlon::stl {

class EngineHooks;

// The head line of a listed MC7 block keeps its interface's kind byte and
// bytes 1-2 (a number, low byte first) in code bytes 0-2 and the byte that
// pads the interface to a word in code byte 3; a kind byte of 0 leaves them
// to the compiler.

// Block kinds and the kinds of their two companions.
struct S7Companions
{
    uint8_t block;
    uint8_t documentation;
    uint8_t comment;
};
const S7Companions* S7CompanionsOf(uint8_t blockType);
bool IsS7CodeBlockType(uint8_t blockType);

enum DeclarationSection : uint8_t {
    SectionTempDefault = 0, // handled as temporary
    SectionIn = 1,
    SectionOut = 2,
    SectionInOut = 3,
    SectionStat = 4,
    SectionTemp = 5,
    SectionReturn = 6,
};
constexpr uint8_t kKindHasValue = 0x08;

enum S7DataTypeCode : uint8_t {
    S7Any0 = 0,
    S7Bool = 1,
    S7Byte = 2,
    S7Char = 3,
    S7Word = 4,
    S7Int = 5,
    S7Dword = 6,
    S7Dint = 7,
    S7Real = 8,
    S7Date = 9,
    S7TimeOfDay = 10,
    S7Time = 11,
    S7S5Time = 12,
    S7DateAndTime = 14,
    S7Array = 16,
    S7Struct = 17,
    S7String = 19,
    S7Pointer = 20,
    S7FbInstance = 21,
    S7Any = 22,
    S7BlockFb = 23,
    S7BlockFc = 24,
    S7BlockDb = 25,
    S7BlockSdb = 26,
    S7SfbInstance = 27,
    S7Counter = 28,
    S7Timer = 29,
};

bool IsKnownS7Type(int code);
// Types whose start value the interface stores low byte first (the line
// and a data block's data area keep the PLC's order, high byte first).
bool StartValueLowByteFirst(int code);
// The kind byte that opens an MC7 interface.
constexpr uint8_t kInterfaceCodeBlock = 0x01;
constexpr uint8_t kInterfaceGlobalDb = 0x05;
constexpr uint8_t kInterfaceFbInstance = 0x0A;
constexpr uint8_t kInterfaceSfbInstance = 0x0B;
bool IsInstanceInterfaceKind(uint8_t kind);
// The member count of a STRUCT declaration line (more than 254 members:
// 0xFF, then the count in code bytes 3-4, low byte first).
unsigned StructMemberCount(const TextLine& line);
// Bytes of a start value in the value area (0 for types without one); a
// STRING takes its declared length + 2 (a declared length of 0 as 255).
int S7StartValueSize(int code, int declaredLength);
// The declared length of a STRING declaration line (255 when it is 0).
int StringDeclaredLength(const TextLine& line);
// The words of the language lists: section names (text 20368, index =
// section code) and type names (text 20369, index = type code).
std::string S7SectionName(int section);
std::string S7TypeName(int code);

// The declaration address of a declaration line or of a call's parameter
// line, byte x 16 + bit. Its bits 16-23 stand in the byte behind the label
// field (neither line has a label), so that a data block or an instance
// may pass 4 KiB.
uint32_t DeclAddress(const TextLine& line);
constexpr uint32_t kMaxDeclAddress = 0xFFFFFF;
void SetDeclAddress(TextLine& line, uint32_t address);

// The running declaration address of a walk over a declaration part: each
// line, given in order, is placed behind the one before (aligned, the
// temporary section starting at 0), and the address behind it is returned.
// A STRUCT takes no bytes of its own: it starts on a word boundary, its
// members follow it (as many as its member count), and it ends on a word
// boundary; an ARRAY takes its element count times the size of its element
// (the line behind it, a STRUCT with its members too) and fills its last
// word.
class DeclAddressCounter
{
public:
    uint32_t next(TextLine& line);
    // Whether the line last given is a member of its block's outermost
    // level (not an array element line, not inside a STRUCT).
    bool lastWasTopLevel() const { return m_lastTopLevel; }

private:
    struct Frame
    {
        uint32_t remaining; // members still to come
        uint32_t start; // address of the structure (of its first element)
        uint32_t times; // elements of an ARRAY of STRUCT, 1 for a STRUCT
    };
    uint32_t memberDone(uint32_t after);

    uint32_t m_address = 0;
    bool m_arrayPending = false;
    uint32_t m_arrayCount = 0;
    uint32_t m_arrayAddress = 0;
    int m_section = -1;
    std::vector<Frame> m_frames;
    bool m_lastTopLevel = false;
};

// Whether each declaration line of a list is a member of its block's
// outermost level (a parameter or variable of its own, not an array's
// element line nor a member of a STRUCT): one flag per declaration line, in
// order.
std::vector<bool> TopLevelDeclarations(const LineList& list);

// An FB or SFB instance entry as STEP 7 writes it: the type code, the block
// number (16 bits, low byte first), a byte kept as it stands (0), the size
// of the instance (16 bits, low byte first); no structure behind it. The
// shorter entry [type][kind][number byte] is told from it by the zero in
// its fourth byte, where that one has its structure or the next entry.
constexpr size_t kSixByteInstance = 6;
bool IsSixByteInstanceEntry(std::span<const uint8_t> params, size_t at);
bool IsSixByteInstanceLine(const TextLine& line);

// The entries of an MC7 parameter list. An entry is its type code and kind
// byte and what belongs to it: a STRING's declared length; an ARRAY's
// bounds and its element (the entry behind them); a STRUCT's member count
// and its members; an FB or SFB instance's block number and the structure
// of its instance ([0x11][kind][member count] and the members). The start
// values of an entry and its members stand in the value area in entry
// order.
struct InterfaceExtent
{
    size_t bytes = 0; // of the parameter list
    size_t values = 0; // of the value area
    bool whole = true; // false when the list ends inside the entry or its members
};
// The extent of the entry at `at`, cut to the list.
InterfaceExtent MeasureInterfaceEntry(std::span<const uint8_t> params, size_t at);
// The parameter list and the value area of an MC7 interface, each cut to
// what the interface holds.
struct InterfaceParts
{
    std::span<const uint8_t> params;
    std::span<const uint8_t> values;
};
InterfaceParts SplitInterface(std::span<const uint8_t> interface);

// The structure of an FB or SFB instance with the start values of its
// members, as an interface entry of the instance carries them.
struct InstanceImage
{
    std::vector<uint8_t> structure;
    std::vector<uint8_t> values;
};
// The structure of an instance of FB (type code 21) or SFB (27) `number`:
// the entries of the block's interface but its temporary data, with their
// start values.
InstanceImage InstanceStructure(BlockSource* document, uint8_t type, uint16_t number);
// The size in bytes of an instance: from its structure, from the
// declaration lines of its members (the section words laid out as an
// instance lays them out), of FB (21) or SFB (27) `number` of the program.
uint16_t InstanceSizeOf(std::span<const uint8_t> structure);
uint16_t InstanceSizeOf(LineList& members);
uint16_t InstanceSize(BlockSource* document, uint8_t type, uint16_t number);
// The entry of a declaration line without what its member lines give (a
// STRUCT's members, an array's element) and without an instance's
// structure.
void AppendInterfaceEntry(std::vector<uint8_t>& out, const TextLine& line);

// Whether a line is a declaration line of either layout (39, 40).
bool IsDeclarationLine(const TextLine& line);
bool IsDeclarationPartLine(const TextLine& line); // head and declaration lines (37-40)
// Name and comment fields of a declaration line.
int DeclNameCol(int type);
int DeclTypeCol(int type);
int DeclValueCol(int type);
int DeclCommentCol(int type);
std::string DeclName(const TextLine& line);
std::string DeclComment(const TextLine& line);
void SetDeclName(TextLine& line, std::string_view name);
void SetDeclComment(TextLine& line, std::string_view comment);

// The display text of a declaration line from its data: address, section,
// type with its length, bounds or block number, and the start value.
void FormatDeclLine(TextLine& line);
// The text of a start value as FormatDeclLine shows it; empty when the
// type shows none.
std::string DeclValueText(const TextLine& line);

// The listings. Lists are owned by the caller; on failure no list, with
// the reason in the listing status.
LineListPtr S7BlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr S7InterfaceToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr NewS7BlockLines(BlockKey& key, BlockSource* document);
// The head line at the head of the list and the declaration lines at its
// tail; 1 done, 0 failed (listing status set).
int S7DeclarationsToLines(std::span<const uint8_t> block, BlockImage documentation, LineList& list,
    BlockSource* document, uint8_t blockKind);

// The parts of an MC7 image behind its 36-byte header, each cut to what the
// image holds: the code (or a DB's data area), the interface and the second
// segment (the network table; a comment block's label names).
struct Mc7Segments
{
    std::span<const uint8_t> code;
    std::span<const uint8_t> interface;
    std::span<const uint8_t> second;
};
Mc7Segments SplitMc7Image(std::span<const uint8_t> image);
// A 16-bit field of an interface or a network table (low byte first); 0
// beyond the data.
uint16_t Le16At(std::span<const uint8_t> data, size_t at);

// Whether a program keeps its S7 blocks with an MC7 interface (a STEP 7
// project or the PLC) rather than as an S7 program file.
bool UsesMc7Form(const BlockSource* document);

// Where a declaration record of an S7 program file keeps the line's detail
// length and its 32 detail bytes (bytes 68-100, zero in records without
// them).
constexpr size_t kRecordDetailAt = 68;

// The declaration text of a documentation block, read line by line: the
// name and comment of each declaration in order.
struct DeclText
{
    std::string name;
    std::string comment;
};
std::vector<DeclText> ReadDeclarationText(std::span<const uint8_t> text);

// A jump label name in a comment block's label part: 4 characters, padded
// with NUL to a record of 5 bytes.
constexpr size_t kJumpLabelRecord = 5;
// A jump statement keeps its place in the block's jump table (1-based, 0
// for a new one): its low byte in the byte behind the graphic mark, its
// high byte in the data format byte (no S7 statement has another use for
// either).
uint16_t JumpTablePlace(const TextLine& line);
void SetJumpTablePlace(TextLine& line, uint16_t place);

// The code part (code lines, network separators, comments and jump labels).
int S7CodeToLines(std::span<const uint8_t> block, LineList& list, BlockSource* document);
int S7CommentsToLines(BlockImage comments, LineList& list, BlockSource* document);
int S7JumpLabelsToLines(std::span<const uint8_t> block, BlockImage comments, LineList& list, BlockSource* document);
// The first code line at a word address behind the declaration part, or
// end().
LinePos FindStatementAtAddress(uint16_t address, LineList& list);

// The word addresses of the code lines (and of the headers and comment
// lines between them) from the code lengths; network separators take no
// code in the MC7 form and one word in a program file.
void RenumberS7Lines(LineList& list, bool mc7);

// The S7 listings, compilers, checks and formatters into an engine
// context's hooks.
void InstallS7Engine(EngineHooks& hooks);

} // namespace tarlon::stl
