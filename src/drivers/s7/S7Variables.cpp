// Variable access and status of the S7 drivers: reading and writing PLC
// areas, variable status with the combination of neighbouring items, and
// block status by statement kind. All of it are programmer-command jobs.

#include "drivers/s7/S7Link.h"

#include "common/DriverEntries.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tarlon;
using namespace tarlon::s7;

namespace {

// Reads and writes PLC memory areas, polls the values of listed operands and follows the
// statements of a block. A job is built, sent with repeats and acknowledged; reads, writes and
// value polls then wait for a second answer. The two status kinds start with an init call that
// keeps the PLC's reference in the shared adapter state, and later requests send that reference
// back. The data calls walk the caller's item list again to match records to items, so the list
// must be the same in the init and data calls.
constexpr int kMaxAreaBytes = 128;
constexpr int kMaxStatusEntries = 25;
constexpr int kVarStatusAnswer = 206;
constexpr int kBstStatusAnswer = 636;
constexpr uint32_t kBstFirstTryTicks = 9;

void commandParams(uint8_t out[12], uint8_t subfunction)
{
    const uint8_t t[12] = { 0x00, 0x01, 0x12, 0x08, 0x12, 0x41, subfunction, 0x00, 0x00, 0x00, 0x00, 0x00 };
    std::memcpy(out, t, 12);
}

int unitSize(int unit)
{
    switch (unit) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

// A job refused as TooLong would be refused the same way next time, so that status ends the
// repeats early.
bool varSend(S7& ag, uint8_t subfunction, const uint8_t* data, uint16_t n)
{
    uint8_t params[12];
    commandParams(params, subfunction);
    for (int32_t i = 0; i < attempts(); ++i) {
        if (S7VarAuftrag(ag, 7, 12, n, params, data))
            return true;
        if (ag.Fehler == status::TooLong)
            return false;
    }
    return false;
}

bool commandSend(S7& ag, uint8_t subfunction, const uint8_t* data, uint16_t n)
{
    uint8_t params[12];
    commandParams(params, subfunction);
    return sendRepeated(ag, 7, 12, n, params, data);
}

// The item head of the area jobs: 00 01, type, count, DB, address.
void itemSpec(uint8_t* out, uint8_t type, int count, uint16_t db, uint16_t address)
{
    out[0] = 0x00;
    out[1] = 0x01;
    out[2] = type;
    out[3] = uint8_t(count);
    storeBe16(out + 4, db);
    storeBe16(out + 6, address);
}

} // namespace

namespace tarlon::s7 {

// Takes two answers: the first accepts or refuses the job, the second carries the values. The
// buffer needs count times the unit size in bytes and is written after the checks, so a failed
// read leaves it unchanged.
int32_t S7VarRead(S7& ag, uint8_t area, int unit, uint16_t db, uint16_t address, int count, uint8_t* buffer)
{
    nextPduRef();
    const int size = unitSize(unit);
    const int n = count * size;
    if (count < 0 || n > kMaxAreaBytes) {
        setStatus(ag, status::TooLong);
        return 0;
    }
    uint8_t data[36] = { 0xFF, 0x09, 0x00, 0x20, 0x00, 0x14, 0x00, 0x08, 0, 0, 0, 0, 0, 0x01, 0x00, 0x08, 0x00, 0x01,
        0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00 };
    itemSpec(data + 28, uint8_t(area | unit), count, db, address);
    if (!varSend(ag, 0x02, data, 36))
        return 0;
    uint8_t params[12] = {};
    uint8_t accepted[4] = {};
    // A refused job brings no values to wait for.
    if (!answerRepeated(ag, 12, 4, params, accepted) || params[10] != 0 || params[11] != 0)
        return 0;
    // Noted before the wait and set to one past this value afterwards, so the next job counts on
    // from here whatever the repeats did. After 65535 it wraps to 0.
    const uint16_t remembered = pduRef();
    std::vector<uint8_t> values(1042, 0);
    int stored = 0;
    bool ok = false;
    for (int32_t i = 0; i < attempts() && !ok; ++i) {
        ok = S7VarAntwort(ag, 7, 12, 1042, params, values.data(), &stored);
        if (!ok && refusedByPlc(ag))
            return 0;
    }
    if (!ok)
        return 0;
    setPduRef(uint16_t(remembered + 1));
    // The values begin at offset 18. The length is taken to count from offset 4, as in the job, so
    // 14 or less means no value bytes. Six value bytes need at least 24 stored ones.
    const uint16_t length = stored >= 4 ? loadBe16(values.data() + 2) : 0;
    // The values must be in the answer: a short one is refused, never
    // filled from what the buffer held before.
    if (length <= 14 || stored < 18 + n) {
        setStatus(ag, status::VariableRefused);
        return 0;
    }
    const uint8_t* v = values.data() + 18;
    if (size == 1) {
        std::memcpy(buffer, v, size_t(n));
    } else {
        // Bytes are swapped per 16-bit word for unit 3 too: on a little-endian host 12 34 56 78
        // becomes 34 12 78 56. S7VarWrite does the reverse, so a value written back stays the
        // same.
        for (int i = 0; i < n; i += 2) {
            const uint16_t w = loadBe16(v + i);
            std::memcpy(buffer + i, &w, 2);
        }
    }
    ag.Fehler = 0;
    return 1;
}

// Waits for the acceptance and then for a confirmation; success needs 0xFF at offset 14 of the
// confirmation, and that byte must really have arrived.
int32_t S7VarWrite(S7& ag, uint8_t area, int unit, uint16_t db, uint16_t address, int count, const uint8_t* buffer)
{
    const int size = unitSize(unit);
    const int n = count * size;
    if (count < 0 || n > kMaxAreaBytes) {
        setStatus(ag, status::TooLong);
        return 0;
    }
    // The value's own length is n bytes (transport size 9: octets); a value
    // of odd length is followed by one fill byte, so that the job's data
    // end on a whole word, as a CPU reads them. The data part after its
    // length field (36 + the value's room) and the job's data from the item
    // on (12 + the room) count the fill byte, which the zeroed buffer holds.
    const int room = n + (n & 1);
    uint8_t data[40 + kMaxAreaBytes] = { 0xFF, 0x09, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0, 0, 0, 0, 0, 0x01, 0x00,
        0x04, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00 };
    // Three single bytes give n = 3 and room = 4: the length fields become 40 and 16, the job is
    // 44 bytes long, and the value's own length at offset 38 stays 3.
    storeBe16(data + 2, uint16_t(36 + room));
    storeBe16(data + 6, uint16_t(12 + room));
    itemSpec(data + 28, uint8_t(area | unit), count, db, address);
    data[36] = 0x00;
    data[37] = 0x09;
    storeBe16(data + 38, uint16_t(n));
    if (size == 1) {
        std::memcpy(data + 40, buffer, size_t(n));
    } else {
        for (int i = 0; i < n; i += 2) {
            uint16_t w = 0;
            std::memcpy(&w, buffer + i, 2);
            storeBe16(data + 40 + i, w);
        }
    }
    if (!varSend(ag, 0x08, data, uint16_t(40 + room)))
        return 0;
    uint8_t params[12] = {};
    uint8_t accepted[4] = {};
    if (!answerRepeated(ag, 12, 4, params, accepted) || ag.Fehler == status::PlcRefused)
        return 0;
    const uint16_t remembered = pduRef();
    uint8_t confirm[16] = {};
    AnswerInfo info;
    const bool ok = answerRepeated(ag, 12, 16, params, confirm, &info);
    setPduRef(uint16_t(remembered + 1));
    if (ok && info.dataStored > 14 && confirm[14] == 0xFF) {
        ag.Fehler = 0;
        return 1;
    }
    setStatus(ag, status::VariableRefused);
    return 0;
}

} // namespace tarlon::s7

namespace {

// One entry of a variable-status job: the (combined) area code, the items
// it stands for and its place in the walk.
struct StatusEntry
{
    int first; // item index
    int items; // items it covers
    int code; // area code after combination
};

// Gives 0 for a code without a type byte, and statusEntries relies on that to leave such items
// out. Combining raises the low digit: codes 1, 7 and 12 give 0x11, 0x12 and 0x13.
uint8_t statusTypeByte(int code)
{
    switch (code) {
    case 1:
        return 0x11;
    case 2:
        return 0x21;
    case 3:
        return 0x01;
    case 4:
        return 0x64;
    case 5:
        return 0x54;
    case 6:
        return 0x72;
    case 7:
        return 0x12;
    case 8:
        return 0x22;
    case 9:
        return 0x02;
    case 12:
        return 0x13;
    case 13:
        return 0x23;
    case 14:
        return 0x73;
    case 15:
        return 0x03;
    default:
        return 0;
    }
}

// The walk over the items with the combination of neighbours; items of
// codes without a type byte (10, 11, above 15) have no entry.
std::vector<StatusEntry> statusEntries(const StatusOperand* items, int count)
{
    // Runs in S5StatusInit to build the job and in S5StatusVarData to read the answer. Both must
    // get the same split, or values land at the wrong items, so a changed list needs a new init.
    std::vector<StatusEntry> out;
    auto follows = [&](int i, int k) {
        return i + k < count && items[i + k].kind == items[i].kind
            && items[i + k].address == uint16_t(items[i].address + k);
    };
    for (int i = 0; i < count;) {
        const int code = items[i].kind;
        if (code >= 1 && code <= 3) {
            // Groups of four are tried before pairs. Five items of kind 1 at addresses 10 to 14
            // give one group of four and a single; a run of three gives a pair and a single.
            if (follows(i, 1) && follows(i, 2) && follows(i, 3)) {
                out.push_back({ i, 4, code == 1 ? 12 : code == 2 ? 13 : 15 });
                i += 4;
            } else if (follows(i, 1)) {
                out.push_back({ i, 2, code == 1 ? 7 : code == 2 ? 8 : 9 });
                i += 2;
            } else {
                out.push_back({ i, 1, code });
                ++i;
            }
        } else if (code >= 6 && code <= 9 && follows(i, 1)) {
            // Indexed by code minus 6: two items of kind 7 become code 12, which four items of
            // kind 1 get as well. The code alone thus does not tell how to unpack a record; the
            // item count is needed too.
            static constexpr int kDouble[4] = { 14, 12, 13, 15 };
            out.push_back({ i, 2, kDouble[code - 6] });
            i += 2;
        } else {
            // An item without a type byte is passed over, so its value stays as the caller left
            // it.
            if (statusTypeByte(code) != 0)
                out.push_back({ i, 1, code });
            ++i;
        }
    }
    return out;
}

// A single byte also takes two bytes in the answer. With the 4-byte head this gives the 6- and
// 8-byte records that S5StatusVarData steps over.
int valueSize(int code)
{
    return code >= 12 ? 4 : 2;
}

} // namespace

int32_t S5StatusInit(S7* ag, StatusOperand* items, int32_t count)
{
    if (!ag || (!items && count > 0))
        return 0;
    S7& r = *ag;
    adapter().flags &= uint8_t(~kStatusArmed);
    if (count < 0 || count > kMaxStatusOperands) {
        setStatus(r, status::TooLong);
        return 0;
    }
    const std::vector<StatusEntry> entries = statusEntries(items, count);
    const int e = int(entries.size());
    // The limit is on entries after combination, so four neighbouring single bytes use up just one
    // of the 25.
    if (e > kMaxStatusEntries) {
        setStatus(r, status::TooLong);
        return 0;
    }
    int sizes = 0;
    for (const StatusEntry& x : entries)
        sizes += valueSize(x.code);
    std::vector<uint8_t> data(size_t(30 + 6 * e), 0);
    uint8_t* d = data.data();
    d[0] = 0xFF;
    d[1] = 0x09;
    storeBe16(d + 2, uint16_t(6 * e + 26));
    d[4] = 0x00;
    d[5] = 0x14;
    storeBe16(d + 6, uint16_t(6 * e + 2));
    const uint8_t mid[7] = { 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00 };
    std::memcpy(d + 8, mid, 7);
    // The size of the records plus 2: for entries of codes 12 and 1 it is 6 value bytes, 8 head
    // bytes and 2, thus 16. With 25 four-byte entries it reaches 202; an entry limit above 31
    // could overflow the byte.
    d[15] = uint8_t(sizes + 4 * e + 2);
    const uint8_t ones[10] = { 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01 };
    std::memcpy(d + 16, ones, 10);
    d[26] = 0x02;
    d[27] = 0x00;
    storeBe16(d + 28, uint16_t(e));
    for (int i = 0; i < e; ++i) {
        const StatusEntry& x = entries[size_t(i)];
        const StatusOperand& item = items[x.first];
        uint8_t* p = d + 30 + 6 * i;
        p[0] = statusTypeByte(x.code);
        p[1] = 0x01;
        const uint16_t word = (x.code == 6 || x.code == 14) ? item.dbNumber : (x.code == 4 || x.code == 5) ? 1 : 0;
        storeBe16(p + 2, word);
        storeBe16(p + 4, item.address);
    }
    if (!commandSend(r, 0x02, d, uint16_t(data.size())))
        return 0;
    uint8_t params[12] = {};
    uint8_t answer[4] = {};
    AnswerInfo info;
    // A refused arming arms nothing.
    if (!answerRepeated(r, 12, 4, params, answer, &info) || info.errorCode != 0)
        return 0;
    // S5StatusVarData sends this reference back with its request, so it is stored after an
    // accepted init and not before.
    adapter().statusRef = params[7];
    return 1;
}

// Needs an accepted S5StatusInit with the same list before it, for the reference and for the order
// of the records. It requests the values, waits for the acceptance, then spreads the second answer
// over the items.
int32_t S5StatusVarData(S7* ag, StatusOperand* items, int32_t count, uint8_t*)
{
    if (!ag || (!items && count > 0))
        return 0;
    S7& r = *ag;
    if (count < 0 || count > kMaxStatusOperands) {
        setStatus(r, status::TooLong);
        return 0;
    }
    nextPduRef();
    const uint8_t data[30] = { 0xFF, 0x09, 0x00, 0x1A, 0x00, 0x14, 0x00, 0x02, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, adapter().statusRef };
    if (!commandSend(r, 0x0E, data, 30))
        return 0;
    uint8_t params[12] = {};
    uint8_t first[4] = {};
    AnswerInfo accepted;
    // A refused request brings no values to wait for.
    if (!answerRepeated(r, 12, 4, params, first, &accepted) || accepted.errorCode != 0)
        return 0;
    uint8_t values[kVarStatusAnswer] = {};
    AnswerInfo info;
    if (!answerRepeated(r, 12, kVarStatusAnswer, params, values, &info))
        return 0;
    if (info.dataStored < 16 || values[14] != 0xFF || values[15] != 0x09)
        return 0;
    int cursor = 14;
    const int end = info.dataStored;
    for (const StatusEntry& x : statusEntries(items, count)) {
        const int code = x.code;
        // Records for codes 12 and 1 lie at offsets 14 and 22, and the walk then ends at 28.
        const int length = code >= 12 || x.items == 4 ? 8 : 6;
        // Every value comes from the answer: a record beyond what arrived
        // ends the walk as a refused answer.
        if (cursor + length > end) {
            // Items before this record already hold their new values, so after a return of 0 the
            // list can be a mix of old and new.
            setStatus(r, status::VariableRefused);
            return 0;
        }
        const uint8_t* rec = values + cursor;
        StatusOperand* it = items + x.first;
        // The item count is asked before the code: code 7 is one big-endian word when it stands
        // for a single item, but two separate bytes when it combines two items of kind 1.
        if (x.items == 4) {
            for (int k = 0; k < 4; ++k)
                it[k].value = rec[4 + k];
        } else if (x.items == 2 && items[x.first].kind <= 3) {
            it[0].value = rec[4];
            it[1].value = rec[5];
        } else if (x.items == 2) {
            it[0].value = loadBe16(rec + 4);
            it[1].value = loadBe16(rec + 6);
        } else if (code >= 1 && code <= 3) {
            it[0].value = rec[4];
        } else if (code == 4 || code == 5) {
            it[0].value = uint16_t(rec[4] | rec[5] << 8);
        } else if (code >= 6 && code <= 9) {
            it[0].value = loadBe16(rec + 4);
        } else {
            // Both halves are taken low byte first: 12 34 56 78 gives 0x3412 in value and 0x7856
            // in value2.
            it[0].value = uint16_t(rec[4] | rec[5] << 8);
            it[0].value2 = uint16_t(rec[6] | rec[7] << 8);
        }
        cursor += length;
    }
    return 1;
}

int32_t S5StatusExit(S7* ag, int32_t)
{
    if (!ag)
        return 0;
    // Cleared before the job goes out, so the mark is off even if the PLC does not answer.
    adapter().flags &= uint8_t(~kStatusArmed);
    const uint8_t* ref = adapter().bstStatusRef;
    const uint8_t data[32] = { 0xFF, 0x09, 0x00, 0x1C, 0x00, 0x14, 0x00, 0x04, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01, ref[0], ref[1] };
    if (!commandSend(*ag, 0x0F, data, 32))
        return 0;
    uint8_t params[12] = {};
    uint8_t answer[4] = {};
    return answerRepeated(*ag, 12, 4, params, answer) ? 1 : 0;
}

namespace {

// The row number is the item's kind. The answerBytes column has to agree with bstRecordLength:
// S5StatusBstInit computes the answer size from it, while S5StatusBstData finds the records with
// the other table.
struct BstKind
{
    uint8_t selection[4];
    int selectionLength;
    int answerBytes;
};

const BstKind kBstKinds[12] = {
    { { 0x01, 0x00 }, 2, 10 },
    { { 0x80, 0x00 }, 2, 4 },
    { { 0x80, 0x01 }, 2, 12 },
    { { 0x80, 0x02 }, 2, 8 },
    { { 0x80, 0x04 }, 2, 8 },
    { { 0x80, 0x06 }, 2, 12 },
    { { 0x80, 0x07 }, 2, 20 },
    { { 0x80, 0x08 }, 2, 10 },
    { { 0x80, 0x80 }, 2, 0 },
    { { 0x80, 0x80, 0x80, 0x00 }, 4, 4 },
    { { 0x80, 0x80, 0x80, 0x80 }, 4, 0 },
    { { 0x80, 0x80, 0x80, 0x01 }, 4, 12 },
};

// The answer head and the start record before the statement records.
constexpr int kBstAnswerHead = 12;
// Two address bytes, two status bytes, 8 for the accumulators, 8 for ar2 and ar1, 2 for dbOpen and
// diOpen and 4 for their numbers make 26.
constexpr int kBstStartRecord = 26;

} // namespace

// One pass over the items collects two lists, the padded selection bytes and the operand heads of
// kinds 0 and 1, which go out one behind the other. A refused init leaves the former references in
// place.
int32_t S5StatusBstInit(S7* ag, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t start)
{
    if (!ag || (!items && count > 0))
        return 0;
    S7& r = *ag;
    if (count < 0 || count > kMaxStatusOperands) {
        setStatus(r, status::TooLong);
        return 0;
    }
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        const StatusOperand& item = items[i];
        // The selection of kinds 9 to 11 is four bytes long, that of the others two. Zeros then
        // fill the piece up to codeAddress: kind 0 with codeAddress 4 gets its two bytes and two
        // zeros.
        const int from = item.kind >= 9 && item.kind <= 11 ? 4 : 2;
        if (item.kind <= 11) {
            const BstKind& k = kBstKinds[item.kind];
            first.insert(first.end(), k.selection, k.selection + k.selectionLength);
            expected += k.answerBytes;
            // The statement's length bounds the piece: a length no statement
            // has makes the job too long and it is refused below.
            if (item.codeAddress > from)
                first.insert(first.end(), size_t(std::min<int>(item.codeAddress, 1024) - from), 0x00);
        }
        if (item.kind <= 1) {
            const uint8_t hi = uint8_t(item.address >> 8);
            const uint8_t lo = uint8_t(item.address);
            if (item.area == 6)
                second.insert(second.end(), { 0x73, 0x01, 0x00, item.dbNumber, hi, lo });
            else if (item.area == 5)
                second.insert(second.end(), { 0x54, 0x01, 0x00, 0x01, hi, lo });
            else if (item.area == 4)
                second.insert(second.end(), { 0x64, 0x01, 0x00, 0x01, hi, lo });
        }
    }
    // The checks below leave 598 bytes for the records, so 29 items of kind 6 at 20 bytes pass and
    // a 30th is refused. The two lists together may take 430 bytes.
    const size_t d = first.size() + second.size();
    // The answer is kept up to 636 bytes; a list whose answer would be
    // longer, or whose job exceeds the PDU, is not sent.
    if (kBstAnswerHead + kBstStartRecord + expected > kBstStatusAnswer
        || 38 + d > 480 - 12) {
        setStatus(r, status::TooLong);
        return 0;
    }
    std::vector<uint8_t> data(38 + d, 0);
    uint8_t* p = data.data();
    p[0] = 0xFF;
    p[1] = 0x09;
    storeBe16(p + 2, uint16_t(d + 34));
    p[4] = 0x00;
    p[5] = 0x1C;
    storeBe16(p + 6, uint16_t(d + 2));
    const uint8_t mid[6] = { 0x00, 0x00, 0x00, 0x01, 0x00, 0x00 };
    std::memcpy(p + 8, mid, 6);
    storeBe16(p + 14, uint16_t(26 + expected));
    const uint8_t ones[10] = { 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01 };
    std::memcpy(p + 16, ones, 10);
    p[26] = 0x06;
    p[27] = 0x00;
    p[28] = 0x00;
    p[29] = typeByte(type);
    storeBe16(p + 30, uint16_t(number));
    storeBe16(p + 32, uint16_t(start));
    storeBe16(p + 34, uint16_t(first.size()));
    p[36] = 0x80;
    p[37] = 0x0F;
    std::copy(first.begin(), first.end(), p + 38);
    std::copy(second.begin(), second.end(), p + 38 + first.size());
    if (!commandSend(r, 0x01, p, uint16_t(data.size())))
        return 0;
    uint8_t params[12] = {};
    uint8_t answer[4] = {};
    AnswerInfo info;
    if (!answerRepeated(r, 12, 4, params, answer, &info) || info.errorCode != 0)
        return 0;
    // The pending mark makes the next S5StatusBstRequestData return 1 without sending a job, so
    // the init itself counts as the first request.
    adapter().flags |= kBstFirstPending | kStatusArmed;
    adapter().bstStatusRef[0] = params[6];
    adapter().bstStatusRef[1] = params[7];
    return 1;
}

int32_t S5StatusBstRequestData(S7* ag)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    if (adapter().flags & kBstFirstPending) {
        adapter().flags &= uint8_t(~kBstFirstPending);
        return 1;
    }
    const uint8_t* ref = adapter().bstStatusRef;
    const uint8_t data[30] = { 0xFF, 0x09, 0x00, 0x1A, 0x00, 0x14, 0x00, 0x02, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, ref[0], ref[1] };
    if (!commandSend(r, 0x0E, data, 30))
        return 0;
    uint8_t params[12] = {};
    uint8_t answer[4] = {};
    AnswerInfo info;
    if (!answerRepeated(r, 12, 4, params, answer, &info) || info.errorCode != 0)
        return 0;
    // The LAN build goes by the error code alone; the other build also wants the four answer bytes
    // to be zero.
    if (lanBuild())
        return 1;
    return std::all_of(answer, answer + 4, [](uint8_t b) { return b == 0; }) ? 1 : 0;
}

namespace {

// Big-endian values of a block-status answer, bounded by what arrived.
class BstCursor
{
public:
    BstCursor(const uint8_t* data, int end, int at)
        : m_data(data)
        , m_end(end)
        , m_at(at)
    {
    }
    // The reads below do no check of their own, so this must be asked for the full size first.
    bool has(int n) const { return m_at + n <= m_end; }
    uint8_t byte() { return m_data[m_at++]; }
    uint16_t word()
    {
        const uint16_t w = loadBe16(m_data + m_at);
        m_at += 2;
        return w;
    }
    uint32_t dword()
    {
        const uint32_t w = loadBe32(m_data + m_at);
        m_at += 4;
        return w;
    }
    void skip(int n) { m_at += n; }

private:
    const uint8_t* m_data;
    int m_end;
    int m_at;
};

// Kinds 8 and 10, and those above 11, have no record: S5StatusBstData reads nothing for them, and
// they keep the values carried over from the item before.
int bstRecordLength(uint8_t kind)
{
    static constexpr int kLengths[12] = { 10, 4, 12, 8, 8, 12, 20, 10, 0, 4, 0, 12 };
    return kind <= 11 ? kLengths[kind] : 0;
}

void takeAccus(BstCursor& c, StatusOperand& it)
{
    it.accu1High = c.word();
    it.accu1Low = c.word();
    it.accu2High = c.word();
    it.accu2Low = c.word();
}

} // namespace

// First listens briefly for an answer that may already be on its way; if none comes, it requests
// one and waits with repeats. One call may therefore send a job itself.
int32_t S5StatusBstData(S7* ag, StatusOperand* items, int32_t count, uint16_t*)
{
    if (!ag || !items || count <= 0)
        return 0;
    S7& r = *ag;
    if (count > kMaxStatusOperands) {
        setStatus(r, status::TooLong);
        return 0;
    }
    std::vector<uint8_t> data(kBstStatusAnswer, 0);
    uint8_t params[12] = {};
    AnswerInfo info;
    uint16_t remembered = pduRef();
    bool ok = false;
    {
        AnswerTimeoutScope shortWait(kBstFirstTryTicks);
        ok = S7Antwort(r, 7, 12, kBstStatusAnswer, params, data.data(), &info);
    }
    if (!ok) {
        if (!S5StatusBstRequestData(ag))
            return 0;
        remembered = pduRef();
        if (!answerRepeated(r, 12, kBstStatusAnswer, params, data.data(), &info))
            return 0;
    }
    setPduRef(uint16_t(remembered + 1));

    BstCursor c(data.data(), info.dataStored, kBstAnswerHead);
    if (!c.has(kBstStartRecord)) {
        setStatus(r, status::VariableRefused);
        return 0;
    }
    // The start record fills the first item, and the copy at the end of a loop pass hands values
    // on. A first item of kind 3 gets ar1 from its own record and its accumulators from here.
    StatusOperand& head = items[0];
    head.statementAddress = c.word();
    head.statusS5 = c.byte();
    head.statusS7 = c.byte();
    takeAccus(c, head);
    head.ar2 = c.dword();
    head.ar1 = c.dword();
    head.dbOpen = c.byte();
    head.diOpen = c.byte();
    head.dbOpenNumber = c.word();
    head.diOpenNumber = c.word();
    // Before the next item is read, 22 raw bytes from offset 15 of this one are copied into it.
    // The layout of StatusOperand is thus part of this code: moving, adding or resizing a field
    // can change what is carried over.
    for (int i = 0; i < count; ++i) {
        StatusOperand& it = items[i];
        const uint8_t kind = it.kind;
        const int length = bstRecordLength(kind);
        if (!c.has(length)) {
            setStatus(r, status::VariableRefused);
            return 0;
        }
        // The record length includes these four bytes, and the case below must read exactly the
        // rest, or the following records shift. Kind 6 takes 4 + 8 + 8 = 20; kinds 1 and 9 end
        // here with 4.
        if (length > 0) {
            it.statementAddress = c.word();
            it.statusS5 = c.byte();
            it.statusS7 = c.byte();
        }
        switch (kind) {
        case 0:
            c.skip(4);
            it.value = c.word();
            break;
        case 2:
        case 11:
            takeAccus(c, it);
            break;
        case 3:
            it.ar1 = c.dword();
            break;
        case 4:
            it.ar2 = c.dword();
            break;
        case 5:
            it.ar2 = c.dword();
            it.ar1 = c.dword();
            break;
        case 6:
            takeAccus(c, it);
            it.ar2 = c.dword();
            it.ar1 = c.dword();
            break;
        case 7:
            it.dbOpen = c.byte();
            it.diOpen = c.byte();
            it.dbOpenNumber = c.word();
            it.diOpenNumber = c.word();
            break;
        default:
            break;
        }
        // Values a statement does not report keep those of the one before.
        if (i + 1 < count)
            std::memcpy(reinterpret_cast<uint8_t*>(&items[i + 1]) + 15, reinterpret_cast<uint8_t*>(&it) + 15, 22);
    }
    return 1;
}
