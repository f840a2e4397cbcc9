// S7 blocks into line lists: the declaration part from the MC7 interface or
// the declaration records of an S7 program file, names and comments from
// the documentation block, and the address counter of declarations.

#include "stl/S7Blocks.h"

#include "stl/ConstantFormats.h"
#include "stl/Engine.h"
#include "stl/FbListing.h"
#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"
#include "stl/S7LineChecks.h"
#include "stl/S7Messages.h"
#include "stl/TextScan.h"
#include "stl/TimeFormats.h"

#include "common/Mc7Header.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarlon::stl {

namespace {

// One row per block type, with the types under which its documentation and comments are stored.
// findParts keeps the rest of the block key and changes only its type to reach them.
constexpr S7Companions kCompanions[] = {
    { 1, 6, 91 },
    { 8, 13, 65 },
    { 16, 243, 81 },
    { 244, 245, 246 },
    { 250, 252, 251 },
    { 253, 255, 254 },
};

uint16_t le16(std::span<const uint8_t> data, size_t at)
{
    return Le16At(data, at);
}

// Picks one entry from a text whose entries are separated by line feeds. Index 0 is the first;
// index 2 starts behind the second line feed. An index beyond the last entry gives an empty
// string, so an unknown code shows as blank.
std::string listWord(uint32_t id, int index)
{
    const std::string& all = engine().texts.text(id);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t lf = all.find('\n', start);
        if (lf == std::string::npos)
            return {};
        start = lf + 1;
    }
    const size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The types that start at an even byte: all but BOOL, BYTE and CHAR (ARRAY
// and STRUCT are aligned apart); STRING, POINTER and ANY too, in the local
// data as in a data block.
bool wordAligned(int type)
{
    switch (type) {
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14:
    case 19: case 20: case 22: case 23: case 24: case 25: case 26: case 28: case 29:
        return true;
    default:
        return false;
    }
}

// The address step of a type in bytes (BOOL is one bit, handled apart). A
// POINTER takes six: the data block number and the area pointer.
int stepBytes(const TextLine& line)
{
    // A STRING takes its declared length and two bytes more: STRING[10] steps 12. An instance has
    // no fixed size; code bytes 4 and 5 hold the one that the interface reader found for it. A
    // type that gives 0 here takes no room by itself.
    switch (line.paramType) {
    case 0: return 5;
    case 20: return 6;
    case 2: case 3: return 1;
    case 4: case 5: case 9: case 12: case 23: case 24: case 25: case 26: case 28: case 29: return 2;
    case 6: case 7: case 8: case 10: case 11: return 4;
    case 14: return 8;
    case 19: return StringDeclaredLength(line) + 2;
    case 21: case 27: return le16(std::span<const uint8_t>(line.code, 32), 4);
    case 22: return 10;
    default: return 0;
    }
}

bool isMc7Block(std::span<const uint8_t> block)
{
    return block.size() >= kMc7HeaderSize;
}

std::string tempName(int counter)
{
    return "TEMP" + formatDecimal(counter, false, 3);
}

// The names and comments of a documentation block's text, handed out in
// entry order; without a text the entries get generated names.
class NameSource
{
public:
    explicit NameSource(BlockImage documentation)
    {
        if (!documentation || documentation->size() <= kMc7HeaderSize)
            return;
        const auto header = ReadMc7Header(*documentation);
        const size_t body = documentation->size() - kMc7HeaderSize;
        // The length in the header is trusted no further than the bytes that are there; without a
        // readable header the whole body counts as text.
        const size_t length = header ? std::min<size_t>(header->MC7Len.value(), body) : body;
        m_texts = ReadDeclarationText(documentation->subspan(kMc7HeaderSize, length));
    }
    DeclText next()
    {
        // The generated names have a count of their own. With three texts for five entries the
        // last two get the numbers 0 and 1.
        if (m_next < m_texts.size())
            return m_texts[m_next++];
        return { tempName(m_generated++), {} };
    }

private:
    std::vector<DeclText> m_texts;
    size_t m_next = 0;
    int m_generated = 0;
};

TextLine* addDeclLine(LineList& list, int type)
{
    TextLine* line = AddNewLineTail(list);
    line->lineType = type;
    return line;
}

// Question 5227 for an unknown type code; false when the listing stops.
bool acceptUnknownType(int code)
{
    EngineContext& e = engine();
    if (IsKnownS7Type(code) || e.suppressListingQuestions)
        return true;
    // Answer 2 goes on with the listing. Another answer leaves status 4 behind, and the false
    // result passes up through the reader until the listing ends.
    if (e.ui().askYesNo(MsgUnknownS7Type, formatDecimal(code)) == 2)
        return true;
    e.listingStatus = 4;
    return false;
}

// Reads the entries of an MC7 parameter list into declaration lines, the
// start values from its value area (or, with actual values shown, from a
// data block's data area). Without a name source (the members of an
// instance's structure, read for its size) no names are given and an
// unknown type asks nothing.
class InterfaceReader
{
public:
    // Keeps views of the interface and data bytes and a reference to the list, so all of them must
    // outlive the reader.
    InterfaceReader(InterfaceParts parts, std::span<const uint8_t> data, LineList& list, int declType, bool db,
        NameSource* names)
        : m_params(parts.params)
        , m_values(parts.values)
        , m_data(data)
        , m_list(list)
        , m_declType(declType)
        , m_db(db)
        , m_names(names)
    {
    }

    // An instance whose entry carries no whole structure takes its size
    // from its block in the document, as the compiler takes the structure
    // from it.
    void takeInstanceSizesFrom(BlockSource* document) { m_document = document; }

    // The entries from `from` to the end of the list; false when the
    // listing stops at an unknown type.
    bool readEntries(size_t from)
    {
        // An entry has at least a type and a kind byte, so a single byte left at the end is
        // ignored. Each entry moves the position on by two bytes or more, which ends the loop on
        // any input.
        m_pos = from;
        while (m_pos + 2 <= m_params.size()) {
            if (!entry())
                return false;
        }
        return true;
    }

    // The position behind a data block's header: an FB or SFB instance
    // header when present, then the outer structure, which a global data
    // block puts around its entries.
    size_t dbEntriesStart() const
    {
        // An instance header takes three bytes. The outer structure takes three, or five when its
        // count byte is 0xFF and two more bytes hold the count. With both in their short form the
        // entries start at 6.
        const std::span<const uint8_t> p = m_params;
        size_t at = 0;
        if (at + 3 <= p.size() && (p[at] == S7FbInstance || p[at] == S7SfbInstance))
            at += 3;
        if (at + 3 <= p.size() && p[at] == S7Struct)
            at += p[at + 2] == 0xFF && at + 5 <= p.size() ? 5 : 3;
        return at;
    }

private:
    bool entry()
    {
        // Reads type and kind, then the bytes that this type adds, and leaves the position at the
        // next entry. Afterwards the line gets its name, its address and its start value, in that
        // order.
        const uint8_t type = m_params[m_pos];
        const uint8_t kind = m_params[m_pos + 1];
        m_pos += 2;
        if (m_names && !acceptUnknownType(type))
            return false;
        TextLine* line = addDeclLine(m_list, m_declType);
        line->paramType = type;
        line->kind = kind;
        // The entry behind an ARRAY describes its elements. It gets a line but takes no name,
        // because the documentation has one text for both.
        const bool element = m_afterArray;
        m_afterArray = false;
        const size_t end = m_params.size();
        switch (type) {
        case S7FbInstance:
        case S7SfbInstance:
            // Type and kind are already passed, so the entry itself begins two bytes back.
            if (IsSixByteInstanceEntry(m_params, m_pos - 2))
                readSixByteInstance(*line);
            else
                readInstance(*line, kind);
            break;
        case S7String:
            line->code[0] = m_pos < end ? m_params[m_pos] : 0;
            line->code[1] = 0;
            line->codeLength = line->code[0];
            m_pos = std::min(m_pos + 1, end);
            break;
        case S7Array: {
            // Four bytes per dimension, a low and a high bound. The line keeps up to 28 bytes,
            // which is seven dimensions.
            const size_t dims = m_pos < end ? m_params[m_pos] : 0;
            m_pos = std::min(m_pos + 1, end);
            const size_t bytes = std::min({ dims * 4, end - m_pos, size_t(28) });
            std::memcpy(line->code, m_params.data() + m_pos, bytes);
            // Passes over all dimensions, also those the line has no room for, so that the next
            // entry is found.
            m_pos += std::min(dims * 4, end - m_pos);
            // The address counter and the formatter get the dimensions back as (length - 3) / 4:
            // two dimensions give 8 + 3 = 11, and 8 / 4 = 2.
            line->codeLength = uint8_t(bytes + 3);
            break;
        }
        case S7Struct:
            line->code[0] = S7Struct;
            line->code[1] = kind;
            line->code[2] = m_pos < end ? m_params[m_pos] : 0;
            line->codeLength = 3;
            m_pos = std::min(m_pos + 1, end);
            if (line->code[2] == 0xFF && m_pos + 2 <= end) {
                // More than 254 members: the count in the next two bytes.
                line->code[3] = m_params[m_pos];
                line->code[4] = m_params[m_pos + 1];
                m_pos += 2;
            }
            break;
        default:
            break;
        }
        if (!element && m_names) {
            const DeclText text = m_names->next();
            SetDeclName(*line, text.name);
            SetDeclComment(*line, text.comment);
        }
        // Must come before readValue, which overwrites the code bytes: the address step still
        // needs the string length or the instance size in them, and actual values are found by the
        // address set here.
        m_counter.next(*line);
        if (type == S7Array)
            m_afterArray = true;
        readValue(*line);
        return true;
    }

    // An instance's block number, then its structure: its size goes into
    // the line, its members and their start values are passed over.
    void readInstance(TextLine& line, uint8_t kind)
    {
        line.code[0] = line.paramType;
        line.code[1] = kind;
        uint16_t number = 0;
        if (m_pos < m_params.size()) {
            number = m_params[m_pos];
            ++m_pos;
            // 0xFB announces a number of two bytes, low byte first. 0A is block 10, FB 2C 01 is
            // block 300.
            if (number == 0xFB && m_pos + 2 <= m_params.size()) {
                number = le16(m_params, m_pos);
                m_pos += 2;
            }
        }
        line.code[2] = uint8_t(number);
        line.code[3] = uint8_t(number >> 8);
        // An instance is listed as static whatever section its kind byte names; only the start
        // value flag is taken over.
        line.kind = SectionStat | (kind & kKindHasValue);
        uint16_t size = 0;
        bool own = false;
        if (m_pos + 3 <= m_params.size() && m_params[m_pos] == S7Struct) {
            // A structure cut by the end of the list is passed over; the
            // compiler writes the block's in its place.
            const InterfaceExtent structure = MeasureInterfaceEntry(m_params, m_pos);
            own = structure.whole;
            if (own)
                size = InstanceSizeOf(m_params.subspan(m_pos, structure.bytes));
            // Both positions move on, in the parameter list and in the value area. Otherwise the
            // next declaration would read the start values of this instance's members.
            m_pos += structure.bytes;
            m_value += structure.values;
        }
        // The interface has no whole structure of its own here, so the size comes from the block
        // in the document, if the reader was given one. Without a document the size is 0.
        if (!own && m_document)
            size = InstanceSize(m_document, line.paramType, number);
        // Where stepBytes looks for the size when the addresses are laid out.
        line.code[4] = uint8_t(size);
        line.code[5] = uint8_t(size >> 8);
        line.codeLength = 3;
    }

    // An instance entry of six bytes: the block number and the size stand
    // in it.
    void readSixByteInstance(TextLine& line)
    {
        // Here the number stands where other entries have their kind byte, so the bytes are taken
        // from the start of the entry. Byte 3 is kept apart in code byte 6, and the size goes to 4
        // and 5 as in readInstance.
        const size_t at = m_pos - 2;
        line.code[0] = line.paramType;
        line.code[1] = 0;
        line.code[2] = m_params[at + 1];
        line.code[3] = m_params[at + 2];
        line.code[4] = m_params[at + 4];
        line.code[5] = m_params[at + 5];
        line.code[6] = m_params[at + 3];
        line.kind = SectionStat;
        line.codeLength = kSixByteInstance;
        m_pos = at + kSixByteInstance;
    }

    void readValue(TextLine& line)
    {
        const uint8_t type = line.paramType;
        // These have no value of their own; the values of an array or structure belong to the
        // entries that follow.
        if (type == S7Array || type == S7Struct || type == S7FbInstance || type == S7SfbInstance)
            return;
        // Actual values are shown for data blocks alone. They come from the data area by address,
        // start values from the value area in sequence.
        const bool actual = engine().showActualValues && m_db;
        if (!(line.kind & kKindHasValue) && !actual)
            return;
        const int size = S7StartValueSize(type, StringDeclaredLength(line));
        // A type of size 0 has no bytes in the value area, so the position there stays.
        if (size == 0)
            return;
        std::span<const uint8_t> from;
        size_t at = 0;
        if (actual) {
            from = m_data;
            at = DeclAddress(line) / 16;
        } else {
            from = m_values;
            at = m_value;
        }
        // The value area is passed over in either case.
        if (line.kind & kKindHasValue)
            m_value += size_t(size);
        uint8_t value[32] = {};
        // The line keeps the first 32 bytes. The position in the value area has moved by the full
        // size, so a STRING[254] still leaves the next value at the right place.
        const size_t n = std::min<size_t>(size_t(size), sizeof value);
        // Bytes beyond the end of the area stay zero, so a shortened block lists zeros for them.
        if (at < from.size())
            std::memcpy(value, from.data() + at, std::min(n, from.size() - at));
        // The value area has numbers low byte first, the line has them high byte first: a WORD
        // stored as 34 12 becomes 12 34. The data area already has the line's order.
        if (!actual && StartValueLowByteFirst(type))
            std::reverse(value, value + n);
        // In the data area eight BOOLs share a byte, so the bit is cut out by the low three
        // address bits. In the value area a BOOL has a byte to itself.
        if (type == S7Bool && actual)
            value[0] = uint8_t((value[0] >> (DeclAddress(line) & 7)) & 1);
        std::memcpy(line.code, value, n);
        line.codeLength = uint8_t(n);
        // Makes the formatter print the value also for a declaration without a start value.
        if (actual)
            line.kind |= kKindHasValue;
    }

    std::span<const uint8_t> m_params;
    std::span<const uint8_t> m_values;
    std::span<const uint8_t> m_data;
    LineList& m_list;
    int m_declType;
    bool m_db;
    NameSource* m_names;
    BlockSource* m_document = nullptr;
    // Lays out the entries in reading order, so one reader has to see the whole list from its
    // start.
    DeclAddressCounter m_counter;
    size_t m_pos = 0;
    // The next unread byte of the value area; it moves only for entries that have values there.
    size_t m_value = 0;
    // Set by an ARRAY entry and cleared by the one behind it, which describes the elements.
    bool m_afterArray = false;
};

// Reads an MC7 interface: its kind and bytes 1-2 and its padding byte into
// the head line, its entries into declaration lines.
bool readInterface(std::span<const uint8_t> interface, std::span<const uint8_t> data, LineList& list, TextLine& head,
    int declType, bool db, NameSource& names, BlockSource* document)
{
    // Too short for a kind and its two bytes: no declarations are listed, but the listing goes on.
    if (interface.size() < 3)
        return true;
    // The interface's kind and number are the block's own: kept in the head
    // line for the compiler.
    head.code[0] = interface[0];
    head.code[1] = interface[1];
    head.code[2] = interface[2];
    if (interface.size() <= 7)
        return true;
    // The byte that pads the interface to a word: any value.
    const size_t padAt = 7 + size_t(le16(interface, 3)) + size_t(le16(interface, 5));
    // Seven bytes precede the two areas, whose lengths stand at bytes 3 and 5. With lengths 10 and
    // 4 the areas end at 21, so an interface of 22 bytes has one padding byte at 21. A longer rest
    // is not taken for padding.
    if (padAt + 1 == interface.size())
        head.code[3] = interface[padAt];
    InterfaceReader reader(SplitInterface(interface), data, list, declType, db, &names);
    reader.takeInstanceSizesFrom(document);
    // An instance data block holds the entries of its FB as they are; a
    // global one holds them in an outer structure.
    const size_t from = db && !IsInstanceInterfaceKind(interface[0]) ? reader.dbEntriesStart() : 0;
    return reader.readEntries(from);
}

} // namespace

// Measures an instance from its structure entry by listing the members into a temporary list. The
// reader gets neither names nor a document, so it asks nothing, and an inner instance without a
// whole structure counts as 0 bytes.
uint16_t InstanceSizeOf(std::span<const uint8_t> structure)
{
    // Instances within instances: deeper than any block STEP 7 writes, a
    // hostile interface ends here (each level reads the levels below it).
    constexpr int kMaxNesting = 16;
    // Counts the levels in progress: reading the members comes back here for an instance inside.
    // It is kept per thread, so listings in parallel do not use up each other's levels.
    thread_local int nesting = 0;
    // The members laid out as the block's own declarations are.
    if (structure.size() < 3 || structure[0] != S7Struct || nesting >= kMaxNesting)
        return 0;
    const size_t from = structure[2] == 0xFF ? 5 : 3;
    LineList members;
    InterfaceReader reader({ structure, {} }, {}, members, LtS7DeclFb, false, nullptr);
    ++nesting;
    // Without a name source the reader does not stop at unknown types, so its result needs no
    // test.
    reader.readEntries(std::min(from, structure.size()));
    --nesting;
    return InstanceSizeOf(members);
}

// Also writes the computed addresses into the given lines. An empty list gives 0.
uint16_t InstanceSizeOf(LineList& members)
{
    uint32_t end = 0;
    DeclAddressCounter counter;
    for (TextLine& m : members)
        end = counter.next(m);
    // Whole bytes, rounded up to a word as an instance takes them.
    const uint32_t bytes = (end + 15) / 16;
    // An end address of 80 is 5 bytes and becomes 6; 82, which is 5 bytes and 2 bits, also becomes
    // 6. The limit 0xFFFE is the largest even number that fits the result.
    return uint16_t(std::min<uint32_t>((bytes + 1) / 2 * 2, 0xFFFE));
}

namespace {

// The declaration records of a block of an S7 program file. The start
// values come from the value text of the FB layout, and for a data block
// from its data area.
void readRecords(std::span<const uint8_t> block, LineList& list, int declType, bool db)
{
    // Counts the records first, because the data area begins behind the last one. Records take 128
    // bytes from byte 10 and start with 02 65; the first that does not ends the run. After three
    // records the data starts at 10 + 384 = 394.
    DeclAddressCounter counter;
    size_t records = 0;
    for (size_t at = 10; at + 128 <= block.size(); at += 128) {
        if (block[at] != 0x02 || block[at + 1] != 0x65)
            break;
        ++records;
    }
    const size_t dataAt = 10 + records * 128;
    const std::span<const uint8_t> data = block.subspan(std::min(dataAt, block.size()));
    for (size_t k = 0; k < records; ++k) {
        const size_t at = 10 + k * 128;
        TextLine* line = addDeclLine(list, declType);
        line->kind = block[at + 2];
        line->paramType = block[at + 3];
        SetDeclName(*line, std::string_view(reinterpret_cast<const char*>(block.data() + at + 4), 24));
        const std::string_view rest(reinterpret_cast<const char*>(block.data() + at + 28), 40);
        // The 40 characters from the line's field 4: the comment of the OB
        // and DB layout, the start value field of the FB layout.
        PutTextN(*line, FieldStart(declType, 4), rest, 40);
        const uint8_t* detail = block.data() + at + kRecordDetailAt;
        // A detail of nothing but zeros counts as absent, and the start value is then looked for
        // elsewhere.
        const bool hasDetail = std::any_of(detail, detail + 33, [](uint8_t b) { return b != 0; });
        if (hasDetail) {
            line->codeLength = detail[0];
            std::memcpy(line->code, detail + 1, sizeof line->code);
        }
        // Comes after the detail bytes, which hold the string length or array bounds the step is
        // computed from, and before the data block branch, which needs the address.
        counter.next(*line);
        if (!(line->kind & kKindHasValue) || hasDetail)
            continue;
        // In the FB layout the 40 characters copied above are the text of the start value, so it
        // is parsed from the line itself.
        if (declType == LtS7DeclFb) {
            ParseDeclStartValue(*line);
        } else if (db) {
            const int size = S7StartValueSize(line->paramType, StringDeclaredLength(*line));
            const size_t from = DeclAddress(*line) / 16;
            // Limited by the value's size, by the line's code bytes and by what is left of the
            // data, so an address behind the end copies nothing.
            const size_t n = std::min<size_t>({ size_t(size), sizeof line->code, from < data.size() ? data.size() - from : 0 });
            std::memcpy(line->code, data.data() + std::min(from, data.size()), n);
            if (line->paramType == S7Bool)
                line->code[0] = uint8_t((line->code[0] >> (DeclAddress(*line) & 7)) & 1);
            line->codeLength = uint8_t(std::min<size_t>(size_t(size), sizeof line->code));
        }
    }
}

} // namespace

// Low byte first. If either byte lies outside the data the result is 0, so callers may read
// lengths from short blocks without a test of their own.
uint16_t Le16At(std::span<const uint8_t> data, size_t at)
{
    return at + 2 <= data.size() ? uint16_t(data[at] | (data[at + 1] << 8)) : 0;
}

// Behind the header follow code, interface and a second part, each with its length in the header.
// The parts are views into the image and must not outlive it. An image without a readable header
// gives three empty parts.
Mc7Segments SplitMc7Image(std::span<const uint8_t> image)
{
    Mc7Segments p;
    const auto header = ReadMc7Header(image);
    if (!header)
        return p;
    const size_t body = image.size() - kMc7HeaderSize;
    // Each length is cut to what the parts before it have left. In a body of 100 bytes, lengths of
    // 80, 30 and 10 give 80, 20 and 0.
    const size_t code = std::min<size_t>(header->MC7Len.value(), body);
    const size_t interface = std::min<size_t>(header->SSBLen.value(), body - code);
    const size_t second = std::min<size_t>(header->ADDLen.value(), body - code - interface);
    p.code = image.subspan(kMc7HeaderSize, code);
    p.interface = image.subspan(kMc7HeaderSize + code, interface);
    p.second = image.subspan(kMc7HeaderSize + code + interface, second);
    return p;
}

const S7Companions* S7CompanionsOf(uint8_t blockType)
{
    for (const S7Companions& c : kCompanions)
        if (c.block == blockType)
            return &c;
    return nullptr;
}

// The types of the companion table except 1, the data block, which has no statements.
bool IsS7CodeBlockType(uint8_t blockType)
{
    return blockType == 8 || blockType == 16 || blockType == 244 || blockType == 250 || blockType == 253;
}

bool IsKnownS7Type(int code)
{
    // Within 1 to 29 the codes 13, 15 and 18 are unknown. Code 0 is unknown too, although the
    // formatter accepts it for a row without a type.
    return (code >= 1 && code <= 12) || code == 14 || code == 16 || code == 17 || (code >= 19 && code <= 29);
}

// The room of a start value in the value area, which is not the same as the address step: a BOOL
// takes a whole byte here. A STRING[10] takes 12 bytes, one without a declared length 257. The
// result can exceed the 32 bytes a line keeps, so callers cut it.
int S7StartValueSize(int code, int declaredLength)
{
    switch (code) {
    case 0: case 14: case 20: case 22: return 8;
    case 1: case 2: case 3: return 1;
    case 4: case 5: case 9: case 12: case 23: case 24: case 25: case 26: case 28: case 29: return 2;
    case 6: case 7: case 8: case 10: case 11: return 4;
    case 19: return (declaredLength == 0 ? 255 : declaredLength) + 2;
    default: return 0;
    }
}

bool StartValueLowByteFirst(int code)
{
    return (code >= S7Word && code <= S7S5Time) || (code >= S7BlockFb && code <= S7BlockSdb) || code == S7Counter
        || code == S7Timer;
}

bool IsInstanceInterfaceKind(uint8_t kind)
{
    return kind == kInterfaceFbInstance || kind == kInterfaceSfbInstance;
}

// 0xFF in the count byte means that the count follows in two bytes, low byte first: FF 2C 01 is
// 300 members.
unsigned StructMemberCount(const TextLine& line)
{
    if (line.code[2] == 0xFF)
        return unsigned(line.code[3] | (line.code[4] << 8));
    return line.code[2];
}

// A length byte of 0 stands for a STRING declared without a length, which has the full 255.
int StringDeclaredLength(const TextLine& line)
{
    return line.code[0] == 0 ? 255 : line.code[0];
}

std::string S7SectionName(int section)
{
    return listWord(TxtS7Sections, section);
}

std::string S7TypeName(int code)
{
    return listWord(TxtS7Types, code);
}

namespace {

uint32_t wordUp(uint32_t address)
{
    // An address counts 16 per byte, so a word is 32. Byte 2 bit 3 is 35 and goes up to 64, byte
    // 4; an address already on a word stays.
    return (address + 31) / 32 * 32;
}

} // namespace

uint32_t DeclAddress(const TextLine& line)
{
    // Byte times 16 plus bit: 5.3 is 83. Large blocks exceed 16 bits, so the third byte of the
    // address is kept in reserved1, and both halves must be set together through SetDeclAddress.
    return uint32_t(line.address) | (uint32_t(line.reserved1) << 16);
}

void SetDeclAddress(TextLine& line, uint32_t address)
{
    line.address = uint16_t(address);
    line.reserved1 = uint8_t(address >> 16);
}

// Called with the address behind a finished member. It closes each structure whose last member
// that was; a closed structure is itself a member of the one around it, so the loop goes on
// outwards until one still expects members.
uint32_t DeclAddressCounter::memberDone(uint32_t after)
{
    while (!m_frames.empty()) {
        Frame& f = m_frames.back();
        if (f.remaining > 0)
            --f.remaining;
        if (f.remaining > 0)
            break;
        // A structure fills its last word before it is repeated. One of 3 bytes at address 0,
        // repeated 5 times, takes 64 * 5 = 320, so the next declaration starts at byte 20.
        const uint32_t size = wordUp(std::max(after, f.start) - f.start);
        after = f.start + size * f.times;
        m_frames.pop_back();
    }
    return std::min<uint32_t>(after, kMaxDeclAddress);
}

// Gives the line its address and returns the one behind it. State runs from line to line (section,
// pending array, open structures), so the lines must come in list order, from the first
// declaration on, to a fresh counter.
uint32_t DeclAddressCounter::next(TextLine& line)
{
    const int section = line.kind & 7;
    const bool element = m_arrayPending;
    const bool nested = !m_frames.empty();
    m_lastTopLevel = !element && !nested;
    uint32_t a = element ? 0 : m_address;
    // Sections matter at the top level only. Temporary variables lie in the local data and start
    // again at 0; another new section goes on at the next word.
    if (!element && !nested && section != m_section) {
        if (section == SectionTemp)
            a = 0;
        else
            a = wordUp(a);
        m_section = section;
    }
    const int type = line.paramType;
    // A BOOL takes the next free bit. Other types start at a whole byte, and the wider ones at an
    // even one.
    if (type != S7Bool) {
        const bool word = wordAligned(type) || type == S7Struct || type == S7Array;
        a = (a + 15) / 16 * 16;
        if (word)
            a = wordUp(a);
    }
    // The element line shows the address of its array.
    SetDeclAddress(line, element ? m_arrayAddress : a);
    uint32_t after = 0;
    if (type == S7Array && !element) {
        // The number of elements is the product over the dimensions: [1..3, 0..4] gives 3 * 5 =
        // 15. A high bound below the low one gives 0. The limit at each step keeps the product
        // from overflowing.
        uint64_t count = 1;
        const int dims = std::max(0, (int(line.codeLength) - 3) / 4);
        for (int k = 0; k < dims; ++k) {
            const int low = int16_t(line.code[4 * k] | (line.code[4 * k + 1] << 8));
            const int high = int16_t(line.code[4 * k + 2] | (line.code[4 * k + 3] << 8));
            count = std::min<uint64_t>(count * uint64_t(std::max(0, high - low + 1)), kMaxDeclAddress);
        }
        m_arrayPending = true;
        m_arrayCount = uint32_t(count);
        m_arrayAddress = a;
        // The size is still unknown, because the element type comes with the next line; the
        // address stays at the start of the array until then.
        return m_address = a;
    }
    if (type == S7Struct) {
        // The members follow; an ARRAY of STRUCT repeats the structure.
        const uint32_t members = StructMemberCount(line);
        const uint32_t start = element ? m_arrayAddress : a;
        const uint32_t times = element ? m_arrayCount : 1;
        m_arrayPending = false;
        // Opens a frame that waits for this many members. For an array of structures it also holds
        // the element count, so the size is multiplied when the last member is done.
        m_frames.push_back({ members, start, times });
        // An empty structure has no member to close it, so that happens at once.
        return m_address = members == 0 ? memberDone(start) : start;
    }
    if (element) {
        m_arrayPending = false;
        uint64_t bytes = 0;
        if (type == S7Bool)
            bytes = (uint64_t(m_arrayCount) + 7) / 8;
        else
            bytes = uint64_t(stepBytes(line)) * m_arrayCount;
        // An array fills its last word: ARRAY[1..3] OF BYTE takes four
        // bytes, ARRAY[1..8] OF BOOL two.
        after = wordUp(uint32_t(std::min<uint64_t>(m_arrayAddress + bytes * 16, kMaxDeclAddress)));
    } else if (type == S7Bool) {
        // Behind bit 7 comes bit 0 of the next byte: 7 goes to 16, while 2 goes to 3.
        after = a % 16 >= 7 ? (a / 16 + 1) * 16 : a + 1;
    } else {
        after = a + uint32_t(stepBytes(line)) * 16;
    }
    return m_address = memberDone(std::min<uint32_t>(after, kMaxDeclAddress));
}

std::vector<bool> TopLevelDeclarations(const LineList& list)
{
    std::vector<bool> top;
    DeclAddressCounter counter;
    for (const TextLine& line : list) {
        if (!IsDeclarationLine(line))
            continue;
        // The counter writes an address into the line it is given, so it works on a copy and the
        // list stays as it is. The answers have one entry per declaration line; head and network
        // lines have none.
        TextLine copy = line;
        counter.next(copy);
        top.push_back(counter.lastWasTopLevel());
    }
    return top;
}

bool IsDeclarationLine(const TextLine& line)
{
    return line.lineType == LtS7DeclObDb || line.lineType == LtS7DeclFb;
}

bool IsDeclarationPartLine(const TextLine& line)
{
    // Takes in head lines as well, which IsDeclarationLine leaves out; renumbering the code skips
    // them all.
    return line.lineType >= LtS7HeadObDb && line.lineType <= LtS7DeclFb;
}

int DeclNameCol(int type)
{
    // The FB layout has the section as its field 1. The OB and DB layout has no such field, so
    // name, type, value and comment each come one field earlier there.
    return type == LtS7DeclObDb ? FieldStart(type, 1) : FieldStart(type, 2);
}

int DeclTypeCol(int type)
{
    return type == LtS7DeclObDb ? FieldStart(type, 2) : FieldStart(type, 3);
}

int DeclValueCol(int type)
{
    return type == LtS7DeclObDb ? FieldStart(type, 3) : FieldStart(type, 4);
}

int DeclCommentCol(int type)
{
    return type == LtS7DeclObDb ? FieldStart(type, 4) : FieldStart(type, 5);
}

std::string DeclName(const TextLine& line)
{
    const std::string_view s = LineText(line, DeclNameCol(line.lineType), 24);
    return std::string(s.substr(0, RTrimLength(s.data(), s.size())));
}

std::string DeclComment(const TextLine& line)
{
    const std::string_view s = LineText(line, DeclCommentCol(line.lineType), 80);
    return std::string(s.substr(0, RTrimLength(s.data(), s.size())));
}

void SetDeclName(TextLine& line, std::string_view name)
{
    const int col = DeclNameCol(line.lineType);
    // Blanked first, so that a shorter name leaves nothing of a longer one behind.
    BlankColumns(line, col, col + 24);
    PutTextN(line, col, name, 24);
}

void SetDeclComment(TextLine& line, std::string_view comment)
{
    const int col = DeclCommentCol(line.lineType);
    BlankColumns(line, col, std::min(col + 80, kLineWidth));
    PutTextN(line, col, comment, 80);
}

std::string DeclValueText(const TextLine& line)
{
    const uint8_t* c = line.code;
    // Start values in the PLC's byte order, as the value area holds them.
    const uint16_t w = uint16_t((c[0] << 8) | c[1]);
    const uint32_t d = (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | uint32_t(c[3]);
    switch (line.paramType) {
    case S7Bool: return c[0] == 1 ? "TRUE" : "FALSE";
    case S7Byte: return formatDecimal(c[0], false, 3);
    case S7Char: return formatDecimal(c[0], false, 1, 3);
    case S7Word: return formatDecimal(w, false, 5);
    case S7Int: return formatDecimal(int16_t(w), false, 1, 5);
    case S7Dword: return formatDecimal(d, false, 8);
    case S7Dint: return formatDecimal(int32_t(d), false, 1, 8);
    case S7Real: {
        return FormatS7Real(std::bit_cast<float>(d));
    }
    case S7Date: return FormatDate(w);
    case S7TimeOfDay: return FormatTimeOfDay(d);
    case S7Time: return FormatTime(d);
    case S7S5Time: return FormatS5Time(w);
    case S7DateAndTime: return FormatDateAndTime(c);
    case S7String: {
        // A STRING value begins with its maximum and its current length, and the characters follow
        // from byte 2. The column shows 18 of them at most, which also keeps the read within the
        // line's code bytes.
        const size_t n = std::min<size_t>({ c[1], 18, size_t(StringDeclaredLength(line)) });
        return "'" + std::string(reinterpret_cast<const char*>(c + 2), n) + "'";
    }
    default: return {};
    }
}

// Rebuilds the address, section, type and value columns from the line's data. Name and comment
// exist only as text in the line, so their columns are not touched.
void FormatDeclLine(TextLine& line)
{
    const int t = line.lineType;
    if (t != LtS7DeclObDb && t != LtS7DeclFb)
        return;
    const int f1 = FieldStart(t, 1);
    BlankColumns(line, 0, f1);
    // Address 83 is shown as byte 5, bit 3.
    PutText(line, 0, formatDecimal(DeclAddress(line) / 16, false, 3) + "." + formatDecimal(DeclAddress(line) & 7));
    if (t == LtS7DeclFb) {
        BlankColumns(line, f1, f1 + 6);
        PutTextN(line, f1, S7SectionName(line.kind & 7), 6);
    }
    const int typeCol = DeclTypeCol(t);
    const int valueCol = DeclValueCol(t);
    BlankColumns(line, typeCol, valueCol);
    // Type code 0 is no type yet: the ready row of a new block's interface.
    std::string type = line.paramType == 0 ? std::string() : S7TypeName(line.paramType);
    if (line.paramType == S7String) {
        type += "[" + formatDecimal(line.code[0]) + "]";
    } else if (line.paramType == S7Array) {
        for (int k = 0; 2 * k < (int(line.codeLength) - 3) / 2; ++k) {
            const int low = int16_t(line.code[4 * k] | (line.code[4 * k + 1] << 8));
            const int high = int16_t(line.code[4 * k + 2] | (line.code[4 * k + 3] << 8));
            type += "[" + formatDecimal(low) + ".." + formatDecimal(high) + "]";
        }
    } else if (line.paramType == S7FbInstance || line.paramType == S7SfbInstance) {
        // The type word is cut or filled to three characters so that the block number starts in
        // the same column for each instance.
        type = type.substr(0, 3);
        type.resize(3, ' ');
        type += formatDecimal(uint16_t(line.code[2] | (line.code[3] << 8)), false, 1, 5);
    }
    PutTextN(line, typeCol, type, valueCol - typeCol - 1);
    const int valueEnd = t == LtS7DeclObDb ? DeclCommentCol(t) : DeclCommentCol(t);
    BlankColumns(line, valueCol, valueEnd);
    // One column stays free before the comment. With actual values on, types without a value print
    // an empty text.
    if ((line.kind & kKindHasValue) || engine().showActualValues)
        PutTextN(line, valueCol, DeclValueText(line), valueEnd - valueCol - 1);
}

// Reads one declaration per row, in the order NameSource hands them out. Rows without a colon and
// the section rows that open or close a part are passed over, so they do not use up an entry's
// place.
std::vector<DeclText> ReadDeclarationText(std::span<const uint8_t> text)
{
    std::vector<DeclText> out;
    const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    size_t p = 0;
    while (p < all.size()) {
        size_t end = all.find('\n', p);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view row = all.substr(p, end - p);
        p = end + 1;
        while (!row.empty() && (row.back() == '\r' || row.back() == ' '))
            row.remove_suffix(1);
        size_t lead = 0;
        while (lead < row.size() && row[lead] == ' ')
            ++lead;
        row.remove_prefix(lead);
        const size_t colon = row.find(':');
        if (row.empty() || colon == std::string_view::npos || row.rfind("END_", 0) == 0 || row.rfind("VAR", 0) == 0)
            continue;
        DeclText d;
        std::string_view name = row.substr(0, colon);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        d.name = std::string(name.substr(0, 24));
        const size_t tab = row.find('\t', colon);
        // A comment counts only behind a tab and two slashes. In "Speed : INT;", a tab and
        // "//Motor" the text begins three characters after the tab, and the comment is "Motor".
        if (tab != std::string_view::npos && row.substr(tab + 1, 2) == "//")
            d.comment = std::string(row.substr(tab + 3, 80));
        out.push_back(std::move(d));
    }
    return out;
}

// Decides how a block is read and how long a network separator is. A project has the MC7 form, and
// so has an online source while the S7 mode is on; without a document the records of a program
// file are assumed.
bool UsesMc7Form(const BlockSource* document)
{
    return document && (document->isS7Project() || (document->isOnline() && engine().settings.s7Mode));
}

int S7DeclarationsToLines(std::span<const uint8_t> block, BlockImage documentation, LineList& list,
    BlockSource* document, uint8_t blockKind)
{
    const bool obOrDb = blockKind == 1 || blockKind == 16;
    const int declType = obOrDb ? LtS7DeclObDb : LtS7DeclFb;
    TextLine* head = AddNewLineHead(list);
    head->lineType = obOrDb ? LtS7HeadObDb : LtS7HeadFb;
    if (!UsesMc7Form(document)) {
        readRecords(block, list, declType, blockKind == 1);
    } else if (isMc7Block(block)) {
        const Mc7Segments parts = SplitMc7Image(block);
        NameSource names(documentation);
        // The code part of a data block is its data, from which the actual values are read; other
        // blocks have none to show.
        const std::span<const uint8_t> data = blockKind == 1 ? parts.code : std::span<const uint8_t>();
        if (!readInterface(parts.interface, data, list, *head, declType, blockKind == 1, names, document))
            return 0;
    }
    // The code follows the declarations, so its first network header closes this part. A data
    // block ends with its declarations.
    if (blockKind != 1) {
        TextLine* header = AddNewLineTail(list);
        header->lineType = GetNetworkLineType(LtS7Statement);
        header->network = 1;
    }
    return 1;
}

namespace {

// What findParts collects for one block. Only the block itself is required; documentation and
// comments stay empty when the document has none, and the readers then do without them.
struct BlockParts
{
    BlockImage block;
    BlockImage documentation;
    BlockImage comments;
    const S7Companions* kinds = nullptr;
};

bool findParts(const BlockKey& key, BlockSource* document, bool withoutComments, BlockParts& parts)
{
    // Fails for a type without a companion row, without a document and for a block that is not
    // there or has no data.
    parts.kinds = S7CompanionsOf(key.type);
    if (!parts.kinds || !document || !document->hasBlock(key))
        return false;
    parts.block = document->blockData(key);
    if (!parts.block)
        return false;
    BlockKey doc = key;
    doc.type = parts.kinds->documentation;
    if (document->hasBlock(doc))
        parts.documentation = document->blockData(doc);
    if (!withoutComments) {
        BlockKey comment = key;
        comment.type = parts.kinds->comment;
        if (document->hasBlock(comment))
            parts.comments = document->blockData(comment);
    }
    return true;
}

} // namespace

// Lists the declaration part alone, for data blocks and for the interface of a called block. Null
// when the block is missing or the listing was stopped at an unknown type.
LineListPtr S7InterfaceToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    BlockParts parts;
    if (!findParts(key, document, withoutComments, parts))
        return nullptr;
    auto list = std::make_unique<LineList>();
    if (!S7DeclarationsToLines(*parts.block, parts.documentation, *list, document, key.type))
        return nullptr;
    FormatLineList(*list, document, key);
    return list;
}

LineListPtr S7BlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    BlockParts parts;
    if (!findParts(key, document, withoutComments, parts))
        return nullptr;
    // A data block has no statements, so its interface is the whole listing.
    if (key.type == 1)
        return S7InterfaceToLines(key, document, withoutComments);
    auto list = std::make_unique<LineList>();
    if (!S7DeclarationsToLines(*parts.block, parts.documentation, *list, document, key.type))
        return nullptr;
    if (!S7CodeToLines(*parts.block, *list, document)) {
        engine().listingStatus = 1;
        return nullptr;
    }
    // The code is listed as one run and divided into networks afterwards. Comments come after
    // that, once the lines they belong to are in the list.
    SplitIntoNetworks(LtS7Statement, *list);
    S7CommentsToLines(parts.comments, *list, document);
    MarkParameterOperandLines(*list);
    // The label map belongs to the engine and not to this listing. It is emptied before the labels
    // are read and again after use, so that labels of one block do not reach another.
    engine().labelMap.clear();
    // The MC7 form brings its labels in the block and its comments; a program file has a label
    // table in the documentation block. Either must be read before the jumps are resolved, and
    // unused labels are dropped last.
    if (UsesMc7Form(document))
        S7JumpLabelsToLines(*parts.block, parts.comments, *list, document);
    else if (parts.documentation)
        ApplyLabelTable(parts.documentation, *list);
    ResolveJumps(*list);
    DropUnusedLabels(*list);
    engine().labelMap.clear();
    // Fills the library fields of the caller's key, which are then stored in the head line.
    document->blockLibrary(key, key.libNumber, key.libFlags);
    StoreLibraryInHeadLine(*list, key);
    FormatLineList(*list, document, key);
    return list;
}

// Builds the list of an empty block: a head and one declaration row, and for a block with code
// also the first network and one closing statement. The caller's key gets its library flags set
// here.
LineListPtr NewS7BlockLines(BlockKey& key, BlockSource* document)
{
    const bool db = key.type == 1;
    const bool obOrDb = db || key.type == 16;
    auto list = std::make_unique<LineList>();
    TextLine* head = AddNewLineTail(*list);
    head->lineType = obOrDb ? LtS7HeadObDb : LtS7HeadFb;
    TextLine* decl = AddNewLineTail(*list);
    decl->lineType = obOrDb ? LtS7DeclObDb : LtS7DeclFb;
    decl->kind = SectionIn;
    if (db) {
        // A data block starts with a complete variable, a static WORD with the value 0, the same
        // that Enter adds. The other blocks get a row without a type, which the formatter leaves
        // blank.
        decl->kind = SectionStat | kKindHasValue;
        decl->paramType = S7Word;
        decl->codeLength = 2;
    }
    key.libFlags = 0x80;
    if (!db) {
        TextLine* header = AddNewLineTail(*list);
        header->lineType = LtFbNetwork;
        header->network = 1;
        TextLine* end = AddNewLineTail(*list);
        end->lineType = LtS7Statement;
        end->network = 1;
        end->codeLength = 1;
        end->code[0] = 0x65;
        end->code[1] = 0x00;
        StoreLibraryInHeadLine(*list, key);
    }
    FormatLineList(*list, document, key);
    return list;
}

} // namespace tarlon::stl
