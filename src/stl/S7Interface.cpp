// The entries of MC7 interfaces as they stand: their extent in the
// parameter list and the value area, the entry of a declaration line, and
// the structure of an FB or SFB instance taken from the block's interface.

#include "stl/S7Blocks.h"

#include "stl/BlockSource.h"

#include "common/Mc7Header.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// Deeper than any interface STEP 7 writes; a hostile one ends here.
constexpr int kMaxEntryDepth = 256;

void putLe16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

InterfaceExtent measure(std::span<const uint8_t> p, size_t at, int depth)
{
    InterfaceExtent e;
    if (at + 2 > p.size() || depth > kMaxEntryDepth)
        return { std::min<size_t>(2, p.size() - std::min(at, p.size())), 0, false };
    const uint8_t type = p[at];
    const uint8_t kind = p[at + 1];
    size_t pos = at + 2;
    auto members = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (pos + 2 > p.size()) {
                e.whole = false;
                return;
            }
            const InterfaceExtent m = measure(p, pos, depth + 1);
            pos += m.bytes;
            e.values += m.values;
            e.whole = e.whole && m.whole;
        }
    };
    auto has = [&](size_t n) {
        e.whole = e.whole && pos + n <= p.size();
        return pos + n <= p.size();
    };
    switch (type) {
    case S7String:
        if (has(1)) {
            if (kind & kKindHasValue)
                e.values = size_t(S7StartValueSize(S7String, p[pos]));
            ++pos;
        }
        break;
    case S7Array:
        if (has(1)) {
            const size_t dims = p[pos];
            if (has(1 + dims * 4)) {
                pos += 1 + dims * 4;
                members(1);
            }
            pos = std::min(pos, p.size());
        }
        break;
    case S7Struct:
        if (has(1)) {
            size_t count = p[pos++];
            if (count == 0xFF && has(2)) {
                count = size_t(p[pos] | (p[pos + 1] << 8));
                pos += 2;
            }
            members(count);
        }
        break;
    case S7FbInstance:
    case S7SfbInstance:
        if (IsSixByteInstanceEntry(p, at)) {
            pos = at + kSixByteInstance;
        } else if (has(1)) {
            pos += p[pos] == 0xFB && has(3) ? 3 : 1;
            if (pos + 3 <= p.size() && p[pos] == S7Struct) {
                const InterfaceExtent s = measure(p, pos, depth + 1);
                pos += s.bytes;
                e.values += s.values;
                e.whole = e.whole && s.whole;
            }
        }
        break;
    default:
        if (kind & kKindHasValue)
            e.values = size_t(S7StartValueSize(type, 0));
        break;
    }
    e.bytes = pos - at;
    return e;
}

// The interface of a block of the program as it is stored, when the block
// keeps one (MC7 form).
std::span<const uint8_t> storedInterface(BlockSource* document, const BlockKey& key, BlockImage& image)
{
    if (!document || !UsesMc7Form(document) || !document->hasBlock(key))
        return {};
    image = document->blockData(key);
    if (!image || !ReadMc7Header(*image))
        return {};
    return SplitMc7Image(*image).interface;
}

bool isTemporary(uint8_t kind)
{
    const int section = kind & 7;
    return section == SectionTemp || section == SectionTempDefault;
}

// An FB or SFB instance entry with no structure behind its block number.
bool isInstanceWithoutStructure(std::span<const uint8_t> p, size_t at, const InterfaceExtent& e)
{
    if (e.bytes < 3 || (p[at] != S7FbInstance && p[at] != S7SfbInstance) || IsSixByteInstanceEntry(p, at))
        return false;
    const size_t head = p[at + 2] == 0xFB && e.bytes >= 5 ? 5 : 3;
    return e.bytes <= head;
}

} // namespace

bool IsSixByteInstanceEntry(std::span<const uint8_t> params, size_t at)
{
    return at + kSixByteInstance <= params.size() && (params[at] == S7FbInstance || params[at] == S7SfbInstance)
        && params[at + 2] != 0xFB && params[at + 3] == 0;
}

bool IsSixByteInstanceLine(const TextLine& line)
{
    return (line.paramType == S7FbInstance || line.paramType == S7SfbInstance) && line.codeLength == kSixByteInstance;
}

InterfaceExtent MeasureInterfaceEntry(std::span<const uint8_t> params, size_t at)
{
    return measure(params, at, 0);
}

InterfaceParts SplitInterface(std::span<const uint8_t> interface)
{
    if (interface.size() < 7)
        return {};
    const std::span<const uint8_t> rest = interface.subspan(7);
    const size_t params = std::min<size_t>(Le16At(interface, 3), rest.size());
    const size_t values = std::min<size_t>(Le16At(interface, 5), rest.size() - params);
    return { rest.subspan(0, params), rest.subspan(params, values) };
}

void AppendInterfaceEntry(std::vector<uint8_t>& out, const TextLine& line)
{
    const uint8_t type = line.paramType;
    out.push_back(type);
    switch (type) {
    case S7String:
        out.push_back(line.kind);
        out.push_back(line.code[0]);
        break;
    case S7Array: {
        out.push_back(line.kind);
        const int dims = std::clamp((int(line.codeLength) - 3) / 4, 0, 7);
        out.push_back(uint8_t(dims));
        out.insert(out.end(), line.code, line.code + dims * 4);
        break;
    }
    case S7Struct:
        out.push_back(line.kind);
        out.push_back(line.code[2]);
        if (line.code[2] == 0xFF) {
            out.push_back(line.code[3]);
            out.push_back(line.code[4]);
        }
        break;
    case S7FbInstance:
    case S7SfbInstance: {
        if (IsSixByteInstanceLine(line)) {
            out.insert(out.end(), { line.code[2], line.code[3], line.code[6], line.code[4], line.code[5] });
            break;
        }
        out.push_back(line.code[1] ? line.code[1] : line.kind);
        const uint16_t number = uint16_t(line.code[2] | (line.code[3] << 8));
        if (number < 0xFB) {
            out.push_back(uint8_t(number));
        } else {
            out.push_back(0xFB);
            putLe16(out, number);
        }
        break;
    }
    default:
        out.push_back(line.kind);
        break;
    }
}

InstanceImage InstanceStructure(BlockSource* document, uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type == S7FbInstance ? 8 : 253;
    key.number = number;
    BlockImage image;
    const InterfaceParts parts = SplitInterface(storedInterface(document, key, image));
    // The entries of the block's interface but its temporary data, each
    // with its members and start values as the interface holds them.
    InstanceImage out;
    size_t count = 0;
    size_t value = 0;
    for (size_t at = 0; at + 2 <= parts.params.size();) {
        const InterfaceExtent e = MeasureInterfaceEntry(parts.params, at);
        // An entry cut by the list's end would take what follows it for
        // its members where it is put.
        if (!e.whole)
            break;
        const size_t values = std::min(e.values, parts.values.size() - std::min(value, parts.values.size()));
        if (!isTemporary(parts.params[at + 1])) {
            out.structure.insert(out.structure.end(), parts.params.begin() + long(at), parts.params.begin() + long(at + e.bytes));
            // Such an instance has no room in the structure (InstanceSizeOf);
            // with the temporary data left out, a structure entry could come
            // next to it and be read as its own, so it gets an empty one.
            if (isInstanceWithoutStructure(parts.params, at, e))
                out.structure.insert(out.structure.end(), { S7Struct, SectionStat, 0 });
            out.values.insert(out.values.end(), parts.values.begin() + long(std::min(value, parts.values.size())),
                parts.values.begin() + long(std::min(value, parts.values.size()) + values));
            // A value area shorter than its entries say: zeros for the rest,
            // so that the values of the entries behind stay theirs.
            out.values.resize(out.values.size() + (e.values - values), 0);
            ++count;
        }
        at += std::max<size_t>(e.bytes, 1);
        value += e.values;
    }
    std::vector<uint8_t> head = { S7Struct, SectionStat };
    if (count < 0xFF) {
        head.push_back(uint8_t(count));
    } else {
        head.push_back(0xFF);
        putLe16(head, unsigned(std::min<size_t>(count, 0xFFFF)));
    }
    out.structure.insert(out.structure.begin(), head.begin(), head.end());
    return out;
}

uint16_t InstanceSize(BlockSource* document, uint8_t type, uint16_t number)
{
    if (UsesMc7Form(document))
        return InstanceSizeOf(InstanceStructure(document, type, number).structure);
    // A program file's block: its declarations as the listing gives them.
    BlockKey key;
    key.type = type == S7FbInstance ? 8 : 253;
    key.number = number;
    LineListPtr interface;
    if (document && document->hasBlock(key))
        interface = S7InterfaceToLines(key, document, true);
    LineList members;
    if (interface)
        for (const TextLine& m : *interface)
            if (IsDeclarationLine(m) && !isTemporary(m.kind))
                members.push_back(m);
    return InstanceSizeOf(members);
}

} // namespace tarlon::stl
