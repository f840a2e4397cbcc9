// Why the S5 PLC stopped: the cause bits of its system data and interrupt
// stack turned into messages, with the place of the stop and, for two
// causes, the places of the program that may have caused it.

#include "diagnostics/Diagnosis.h"

#include "blocks/BlockTypes.h"
#include "diagnostics/Mc5Patterns.h"
#include "document/CS5Doc.h"

#include <cstring>
#include <vector>

namespace tarlon::diagnostics {

namespace {

// The stack reads do not pass the buffer's size to the driver, so each buffer must be large enough
// for what its call writes.
constexpr size_t kUstackBytes = 320;
constexpr size_t k945Bytes = 80;
// The extended stack entry has no size limit on the driver's side: room
// for far more levels than any CPU keeps.
constexpr size_t kUstackExBytes = 0x8000;

// Copies two bytes in the machine's own byte order; the offset need not be even. An offset past
// the end reads as 0, which callers cannot tell from a stored 0.
uint16_t wordAt(const std::vector<uint8_t>& buffer, size_t offset)
{
    if (offset + 2 > buffer.size())
        return 0;
    uint16_t w = 0;
    std::memcpy(&w, buffer.data() + offset, 2);
    return w;
}

// One stop cause: the bits that show it and the messages it gives. Rows are tried from the top, so
// their order is the priority: with W = 0x0C00 both 0x0400 and 0x0800 are set, and the 0x0400 row
// wins.
struct CauseRow
{
    int word; // 0 W, 1 V (plain form); 5..8 BS 5..BS 8 (extended form)
    uint16_t mask;
    bool whenClear; // the row matches when the bits are clear
    uint32_t first;
    uint32_t second; // 0: none
    // What follows the messages: the place of the stop or a search of the program. BlockEnds and
    // MissingOrB choose between the two by further stack words; LocationOfB finds the block by a
    // second address.
    enum Extra { None, Location, BlockEnds, LocationOfB, MissingOrB } extra;
};

// The plain form of the interrupt stack: cause words W and V.
constexpr CauseRow kPlainRows[] = {
    { 0, 0x8000, false, 25019, 25020, CauseRow::None },
    { 0, 0x0400, false, 25021, 0, CauseRow::BlockEnds },
    { 0, 0x0800, false, 25023, 0, CauseRow::Location },
    { 0, 0x1000, false, 25024, 0, CauseRow::MissingOrB },
    { 0, 0x4000, false, 25026, 0, CauseRow::None },
    { 0, 0x0200, false, 25027, 0, CauseRow::Location },
    { 0, 0x0010, false, 25028, 25029, CauseRow::Location },
    { 0, 0x0100, false, 25030, 0, CauseRow::None },
    { 0, 0x0080, false, 25031, 0, CauseRow::None },
    { 0, 0x0040, false, 25032, 0, CauseRow::None },
    { 0, 0x0020, false, 25033, 0, CauseRow::None },
    { 0, 0x0008, false, 25034, 0, CauseRow::None },
    { 0, 0x0004, false, 25035, 0, CauseRow::None },
    { 0, 0x0002, false, 25036, 0, CauseRow::None },
    { 0, 0x0001, false, 25037, 0, CauseRow::None },
    { 1, 0x8000, false, 25038, 0, CauseRow::None },
    { 1, 0x4000, false, 25039, 0, CauseRow::None },
    { 1, 0x2000, false, 25040, 0, CauseRow::None },
    { 1, 0x1000, false, 25041, 0, CauseRow::None },
    { 1, 0x0800, false, 25042, 0, CauseRow::None },
    { 1, 0x0400, false, 25043, 25044, CauseRow::None },
    { 1, 0x0200, false, 25045, 0, CauseRow::None },
    { 1, 0x0100, false, 25046, 0, CauseRow::None },
    { 1, 0x0080, false, 25047, 25048, CauseRow::None },
    { 1, 0x0040, false, 25049, 25050, CauseRow::None },
    { 1, 0x0020, false, 25051, 0, CauseRow::None },
    { 1, 0x0002, false, 25052, 0, CauseRow::None },
    { 1, 0x0001, false, 25053, 0, CauseRow::None },
};

// The extended form: system data words BS 5 to BS 8.
constexpr CauseRow kExtendedRows[] = {
    { 5, 0x0400, false, 25019, 25020, CauseRow::None },
    { 5, 0x0200, false, 25021, 0, CauseRow::BlockEnds },
    { 8, 0x0080, false, 25023, 0, CauseRow::Location },
    { 8, 0x0003, false, 25024, 0, CauseRow::MissingOrB },
    { 8, 0x1000, false, 25027, 0, CauseRow::LocationOfB },
    { 8, 0x0800, false, 25028, 25029, CauseRow::LocationOfB },
    { 5, 0x2000, false, 25030, 0, CauseRow::None },
    { 8, 0x8000, false, 25031, 0, CauseRow::None },
    { 8, 0x0400, false, 25032, 0, CauseRow::None },
    { 8, 0x0020, false, 25034, 0, CauseRow::None },
    { 8, 0x4000, false, 25035, 0, CauseRow::None },
    { 8, 0x2000, false, 25036, 0, CauseRow::None },
    { 7, 0x0010, false, 25037, 0, CauseRow::None },
    { 6, 0x0010, true, 25038, 0, CauseRow::None },
    { 6, 0x00E0, true, 25039, 0, CauseRow::None },
    { 7, 0x0200, false, 25043, 25044, CauseRow::None },
    { 8, 0x0010, false, 25051, 0, CauseRow::None },
    { 7, 0x0400, false, 25053, 0, CauseRow::None },
};

// The array is indexed by row.word, so it must reach the highest index in the table: 1 for the
// plain rows, 8 for the extended ones. Null means that no row matched.
template <size_t N> const CauseRow* firstRow(const CauseRow (&rows)[N], const uint16_t* words)
{
    for (const CauseRow& row : rows) {
        // One set bit of the mask is enough. 0x0003 therefore matches on either bit, while 0x00E0
        // with whenClear matches only when all three bits are 0.
        const bool set = (words[row.word] & row.mask) != 0;
        if (set != row.whenClear)
            return &row;
    }
    return nullptr;
}

} // namespace

// Sorts the CPU into classes 0 to 5 by its block header length and the low byte of the second CPU
// identification. IsPlcStopped picks the status word by the class, AnalyseStop the way the stack
// is read.
int GetCpuClass(const S7& record)
{
    const uint16_t headerLength = record.Sys.BstKopfLaenge;
    const uint16_t second = record.Sys.ZweiteCPUKennung;
    const unsigned code = second & 0xFF;
    const unsigned kind = second & 0x0F;
    int cpuClass = 0;
    // Later tests override earlier ones, so their order matters: with header length 5, a low byte
    // of 0x17 gives 1, 0x18 gives 3, 0x19 gives 5, and 0x16 is first set to 3 and ends at 0.
    if (headerLength == 5) {
        cpuClass = 2;
        if (code == 0x17)
            cpuClass = 1;
        if (kind == 6 || kind == 15 || kind == 8)
            cpuClass = 3;
        if (kind == 6)
            cpuClass = 0;
        if (kind == 9)
            cpuClass = 5;
    }
    // Stands outside the header test: a low byte of 5 gives class 4 whatever the header length.
    if (code == 5)
        cpuClass = 4;
    return cpuClass;
}

// False is also the answer when the driver function is missing or the read fails, so it does not
// prove that the PLC is running.
bool CDiagnosis::IsPlcStopped()
{
    const DriverApi& d = m_host.Driver();
    if (!d.S5RdBSW)
        return false;
    S7& ag = m_host.Record();
    uint16_t words[5] = {};
    switch (GetCpuClass(ag)) {
    case 2:
    case 3:
        // In these classes a clear bit 15 of word 6 means stopped. The other classes work the
        // opposite way: bit 15 or 14 set means stopped, in word 5 for class 5 and in word 6 for
        // the rest.
        return d.S5RdBSW(&ag, 6, 1, words) && !(words[0] & 0x8000);
    case 5:
        return d.S5RdBSW(&ag, 5, 5, words) && (words[0] & 0xC000);
    default:
        return d.S5RdBSW(&ag, 6, 4, words) && (words[0] & 0xC000);
    }
}

void CDiagnosis::AnalyseStop()
{
    AddMessage(diag_text::kStopHead);
    const S7& ag = m_host.Record();
    const uint16_t second = ag.Sys.ZweiteCPUKennung;
    const unsigned code = second & 0xFF;
    if (GetCpuClass(ag) != 0) {
        if (code == 5)
            addPlainStackForm(945, 0);
        else if ((code & 0x0F) == 8)
            addPlainStackForm(0, 36);
        else if (second == 0xD10A)
            addPlainStackForm(0, 27);
        else
            AnalyseUstackEx();
        return;
    }
    // Class 0 goes to AnalyseUstack unless the low byte is 0xFF and the header length is not 5.
    if (code != 0xFF || ag.Sys.BstKopfLaenge == 5)
        AnalyseUstack();
    else
        addPlainStackForm(0, 10);
}

// Reports only whether the stack could be read; the buffer ends with the call. entryWords has no
// effect for form 945.
void CDiagnosis::addPlainStackForm(int form, int32_t entryWords)
{
    const DriverApi& d = m_host.Driver();
    S7& ag = m_host.Record();
    bool read = false;
    if (form == 945) {
        std::vector<uint8_t> buffer(k945Bytes);
        read = d.S5Ustack945 && d.S5Ustack945(&ag, buffer.data());
    } else {
        std::vector<uint8_t> buffer(kUstackExBytes);
        uint16_t first = 0;
        uint16_t count = 0;
        read = d.S5UstackEx && d.S5UstackEx(&ag, buffer.data(), entryWords, &first, &count);
    }
    AddMessage(read ? diag_text::kStackRead : diag_text::kNotReachable);
}

void CDiagnosis::addBlockEndList()
{
    AddLocationList(FindInstructions(0x7003, false, kNoValue));
}

// Lists the DB calls whose block the program document does not hold, then the DX calls, as two
// separate lists.
void CDiagnosis::addMissingBlockLists()
{
    AddLocationList(KeepMissingBlockRefs(FindInstructions(0x2000, true, kNoValue), 1));
    AddLocationList(KeepMissingBlockRefs(FindInstructions(0x7803, false, kNoValue), 2));
}

// The block is found by lookup, but the location carries shown. When no block lies at lookup, no
// location is added.
void CDiagnosis::addLocationOfAddress(uint16_t lookup, uint16_t shown)
{
    if (const BlockKey* key = FindBlockAtAddress(lookup))
        AddLocation(key->type, key->number, shown);
}

NodeList CDiagnosis::KeepMissingBlockRefs(NodeList nodes, int kind)
{
    NodeList kept;
    for (const DiagNode& node : nodes) {
        BlockKey key;
        if (kind == 1) {
            // The number is the low byte of the only word checked: 0x200A refers to DB 10.
            if ((node.code[0] >> 8) != 0x20)
                continue;
            key.type = BlockType::DB;
            key.number = node.code[0] & 0xFF;
        } else {
            // Here the number is in the low byte of the second word; a second word with 0x11 in
            // its high byte is passed over.
            if (node.code[0] != 0x7803 || (node.code[1] >> 8) == 0x11)
                continue;
            key.type = BlockType::DX;
            key.number = node.code[1] & 0xFF;
        }
        // Without a program document nothing can be looked up, so no node is kept.
        if (m_plc && !m_plc->FindBlock(key))
            kept.push_back(node);
    }
    return kept;
}

void CDiagnosis::AnalyseUstack()
{
    const DriverApi& d = m_host.Driver();
    S7& ag = m_host.Record();
    std::vector<uint8_t> stack(kUstackBytes);
    uint16_t count = 0;
    if (!d.S5Ustack || !d.S5Ustack(&ag, stack.data(), &count)) {
        AddMessage(diag_text::kNotReachable);
        return;
    }
    // The order is fixed by the plain rows: index 0 is W, index 1 is V.
    const uint16_t words[2] = { wordAt(stack, 8), wordAt(stack, 4) };
    const CauseRow* row = firstRow(kPlainRows, words);
    if (!row)
        return;
    const uint8_t type = stack[36];
    const uint8_t number = stack[34];
    const uint16_t address = wordAt(stack, 38);
    if (row->extra == CauseRow::BlockEnds) {
        // Without a usable place of the stop, every block end found is listed as a candidate.
        // Otherwise 25022 replaces the row's own message and the one location is given.
        if (IsBlockEnd(wordAt(stack, 26)) || wordAt(stack, 24) == 0) {
            AddMessage(row->first);
            addBlockEndList();
        } else {
            AddMessage(25022);
            AddLocation(type, number, address);
        }
        return;
    }
    AddMessage(row->first);
    if (row->second)
        AddMessage(row->second);
    if (row->extra == CauseRow::Location) {
        AddLocation(type, number, address);
    } else if (row->extra == CauseRow::MissingOrB) {
        // A word other than 0 leads to the place of the stop; 0 leads to the search for calls of
        // missing blocks.
        if (wordAt(stack, 20) != 0) {
            AddLocation(type, number, address);
        } else {
            AddMessage(25025);
            addMissingBlockLists();
        }
    }
}

void CDiagnosis::AnalyseUstackEx()
{
    const DriverApi& d = m_host.Driver();
    S7& ag = m_host.Record();
    uint16_t words[10] = {};
    // Stored from index 5 on, so that the array index equals the BS number used in the extended
    // rows.
    if (!d.S5RdBSW || !d.S5RdBSW(&ag, 5, 5, words + 5)) {
        AddMessage(diag_text::kNotReachable);
        return;
    }
    std::vector<uint8_t> stack(kUstackExBytes);
    uint16_t first = 0;
    uint16_t count = 0;
    // With 27 words an entry takes 54 bytes, so the words read below, at 44, 46 and 52, all lie in
    // the first one.
    if (!d.S5UstackEx || !d.S5UstackEx(&ag, stack.data(), 27, &first, &count)) {
        AddMessage(diag_text::kNotReachable);
        return;
    }
    const CauseRow* row = firstRow(kExtendedRows, words);
    if (!row)
        return;
    const uint16_t a = wordAt(stack, 44);
    const uint16_t b = wordAt(stack, 46);
    if (row->extra == CauseRow::BlockEnds) {
        // As in AnalyseUstack, but here the address itself being 0 is what leads to the list of
        // block ends.
        if (IsBlockEnd(wordAt(stack, 52)) || a == 0) {
            AddMessage(row->first);
            addBlockEndList();
        } else {
            AddMessage(25022);
            addLocationOfAddress(a, a);
        }
        return;
    }
    AddMessage(row->first);
    if (row->second)
        AddMessage(row->second);
    switch (row->extra) {
    case CauseRow::Location: addLocationOfAddress(a, a); break;
    // The block is looked up by b, while the address reported stays a.
    case CauseRow::LocationOfB: addLocationOfAddress(b, a); break;
    case CauseRow::MissingOrB:
        if (b != 0) {
            addLocationOfAddress(b, a);
        } else {
            AddMessage(25025);
            addMissingBlockLists();
        }
        break;
    default: break;
    }
}

} // namespace tarlon::diagnostics
