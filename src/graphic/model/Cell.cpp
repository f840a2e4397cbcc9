/*
 * Keeps the program's unused cells in one list and turns cells and operand slots into hexadecimal
 * text and back. A CellSlot takes its cell through AllocCell on first use and hands it to FreeCell
 * on release, which resets it, so a reused cell starts like a new one. Saving appends the fields
 * in a fixed order that loading must follow, each slot passing the unread rest of the text to the
 * next. A load fills a local cell and moves it into place only after the last check has passed.
 */
#include "graphic/model/Cell.h"

#include "graphic/model/HexFields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace tarlon::graphic {

namespace {

// Indexed directly by the CellKind value, so the order must follow the enum.
constexpr std::array<std::string_view, 6> kKindTags { "NOP ", "Opd ", "SYM ", "sym ", "----", "VKE " };

// Cells never name an element beyond this code.
constexpr uint32_t kMaxElementCode = 0xFF;

// Judges mainly by the group in the high four bits. Group 0 allows just 0x00, group 9 just the two
// marks, and group 0xF nothing; in the other groups the size is not checked, so 0x1F passes.
bool isValidOperandKind(uint32_t kind)
{
    if (kind > 0xFF)
        return false;
    switch (kind >> 4) {
    case 0x0:
        return kind == 0;
    case 0x9:
        return kind == 0x95 || kind == 0x96;
    case 0xF:
        return false;
    default:
        return true;
    }
}

// The free cells. The pool outlives every network, also those destroyed
// while the program ends, and stays reachable until FreeCellPool.
std::vector<NetCell*>& pool()
{
    static auto* cells = new std::vector<NetCell*>();
    return *cells;
}

} // namespace

std::string_view CellKindTag(int kind)
{
    return IsValidCellKind(kind) ? kKindTags[size_t(kind)] : std::string_view("????");
}

bool IsValidCellKind(int kind)
{
    return kind >= CellEmpty && kind <= CellRlo;
}

void OperandSlot::SaveText(std::string& text) const
{
    appendHex(text, kind, 4);
    appendHex(text, bit, 4);
    appendHex(text, uint32_t(value), 8);
    appendHex(text, uint32_t(dataBlock), 8);
    appendHex(text, pin, 4);
    appendHex(text, direction, 4);
    text += "\r\n";
}

std::optional<std::string_view> OperandSlot::LoadText(std::string_view text)
{
    HexFieldReader reader(text);
    const uint32_t k = reader.field(4);
    const uint32_t b = reader.field(4);
    const uint32_t v = reader.field(8);
    const uint32_t d = reader.field(8);
    const uint32_t p = reader.field(4);
    const uint32_t dir = reader.field(4);
    reader.lineEnd();
    if (!reader.ok() || !isValidOperandKind(k) || b > 0xFF || p > 0xFF || dir > 0xFF)
        return std::nullopt;
    kind = uint8_t(k);
    bit = uint8_t(b);
    value = int32_t(v);
    dataBlock = int32_t(d);
    pin = uint8_t(p);
    direction = uint8_t(dir);
    // The text carries no line pointer, and the old one would belong to the operand that was just
    // replaced.
    line = nullptr;
    return reader.rest();
}

void NetCell::CopyFrom(NetCell* destination, const NetCell* source)
{
    if (!destination || !source || destination == source)
        return;
    // The plain assignment below overwrites all members, so the destination's generated lines are
    // set aside first. The call lines are shared with the source, not duplicated.
    stl::TextLine* first = destination->firstGenerated;
    stl::TextLine* last = destination->lastGenerated;
    *destination = *source;
    destination->firstGenerated = first;
    destination->lastGenerated = last;
}

int NetCell::UsedSlotCount() const
{
    int count = 0;
    // Stops at the first gap: flags 0x0500 (slots 1 and 3) give 1, because bit 9 is clear.
    while (count < 4 && (flags & (FlagSlot1 << count)))
        ++count;
    return count;
}

void NetCell::SaveText(std::string& text) const
{
    appendHex(text, uint32_t(kind), 4);
    appendHex(text, flags, 4);
    if (kind == CellEmpty)
        return;
    appendHex(text, uint32_t(elementCode), 4);
    appendHex(text, layerNr, 4);
    appendHex(text, uint32_t(statusValue), 8);
    appendHex(text, inputNumber, 4);
    appendHex(text, outputMark, 4);
    text += "\r\n";
    main.SaveText(text);
    for (const OperandSlot& slot : params)
        slot.SaveText(text);
}

std::optional<std::string_view> NetCell::LoadText(std::string_view text)
{
    HexFieldReader reader(text);
    const uint32_t k = reader.field(4);
    const uint32_t f = reader.field(4);
    if (!reader.ok() || !IsValidCellKind(int(k)))
        return std::nullopt;
    NetCell cell;
    cell.kind = int32_t(k);
    cell.flags = uint16_t(f);
    // Mirrors the early return in SaveText: an empty cell has no line end and no slots, so the
    // next cell's text begins right after its flags.
    if (k != CellEmpty) {
        const uint32_t code = reader.field(4);
        const uint32_t layer = reader.field(4);
        const uint32_t status = reader.field(8);
        const uint32_t input = reader.field(4);
        const uint32_t mark = reader.field(4);
        reader.lineEnd();
        if (!reader.ok() || code > kMaxElementCode || input > 0xFF || mark > 0xFF)
            return std::nullopt;
        cell.elementCode = int32_t(code);
        cell.layerNr = uint16_t(layer);
        cell.statusValue = int32_t(status);
        cell.inputNumber = uint8_t(input);
        cell.outputMark = uint8_t(mark);
        std::string_view rest = reader.rest();
        for (OperandSlot* slot : { &cell.main, &cell.params[0], &cell.params[1], &cell.params[2], &cell.params[3] }) {
            const auto next = slot->LoadText(rest);
            if (!next)
                return std::nullopt;
            rest = *next;
        }
        *this = std::move(cell);
        return rest;
    }
    *this = std::move(cell);
    return reader.rest();
}

NetCell* AllocCell()
{
    auto& cells = pool();
    if (cells.empty())
        return new NetCell();
    NetCell* cell = cells.back();
    cells.pop_back();
    return cell;
}

void FreeCell(NetCell* cell)
{
    if (!cell)
        return;
    // The reset also drops the cell's share of its call lines, which a waiting cell would
    // otherwise keep alive. A cell may be given back just once, or the pool would hand the same
    // pointer to two owners.
    cell->Init();
    pool().push_back(cell);
}

void FreeCellPool()
{
    // Deletes waiting cells only; a cell still held by a slot enters the pool again when that slot
    // lets go.
    for (NetCell* cell : pool())
        delete cell;
    pool().clear();
    pool().shrink_to_fit();
}

size_t CellPoolSize()
{
    return pool().size();
}

CellSlot& CellSlot::operator=(CellSlot&& other) noexcept
{
    // Without this test a self-move would release the cell and lose it. Clearing the other slot
    // keeps a single owner.
    if (this != &other) {
        Release();
        m_cell = other.m_cell;
        other.m_cell = nullptr;
    }
    return *this;
}

NetCell* CellSlot::GetOrCreate()
{
    if (!m_cell)
        m_cell = AllocCell();
    return m_cell;
}

void CellSlot::releaseCell()
{
    FreeCell(m_cell);
    m_cell = nullptr;
}

int TrimLength(char* buffer, int n, bool upper)
{
    if (upper)
        for (int i = 0; i < n; ++i)
            buffer[i] = char(std::toupper(static_cast<unsigned char>(buffer[i])));
    while (n > 0 && (buffer[n - 1] == ' ' || buffer[n - 1] == '\0'))
        --n;
    return std::max(n, 0);
}

int UpperTrimLength(char* buffer, int n)
{
    return TrimLength(buffer, n, true);
}

// The terminator goes after the kept characters, which can be position n, so the buffer needs room
// for n + 1. "iw 12" with n = 5 becomes "IW12" and returns 4.
int TrimOperand(char* buffer, int n)
{
    int out = 0;
    for (int i = 0; i < n && buffer[i] != '\0'; ++i) {
        const char c = char(std::toupper(static_cast<unsigned char>(buffer[i])));
        if (c != ' ')
            buffer[out++] = c;
    }
    buffer[out] = '\0';
    return out;
}

std::string TrimOperand(std::string_view text, size_t n)
{
    std::string result;
    for (char c : text.substr(0, std::min(n, text.size()))) {
        if (c == '\0')
            break;
        if (c != ' ')
            result += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

} // namespace tarlon::graphic
