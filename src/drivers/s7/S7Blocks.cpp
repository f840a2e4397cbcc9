// The block services of the S7 drivers: the block list of a type, block
// information, upload, download and insert, delete, memory reset and
// compression, RAM to ROM, system status list extracts and the password.

#include "drivers/s7/S7Link.h"

#include "common/DriverEntries.h"
#include "common/DriverProgress.h"
#include "drivers/common/LineLayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarlon::s7 {

namespace {

// Builds the jobs for blocks and CPU services, sends them with sendRepeated and passes the answers
// on to the caller's buffers; the services return 1 for success and 0 for failure. Transfers need
// a fixed order: S5RdBst opens an upload, fetches parts under the id from the PLC and closes it,
// while S5WrBst requests a download, lets S7BstDownload serve the segments, answers the end and
// inserts the block. S5RdDir asks for the block counts first and then reads the list by hand, as
// it may come in parts. The current PDU reference is shared adapter state that both jobs and
// answers change.
const char kTypeChars[] = "0A0B0D0E080C0F";
// In the same order as the pairs of kTypeChars: index 1 is "0B" there and 0x0B here.
constexpr uint8_t kTypeBytes[7] = { 0x0A, 0x0B, 0x0D, 0x0E, 0x08, 0x0C, 0x0F };

} // namespace

bool validTypeIndex(int32_t index)
{
    return index >= 0 && index < 7;
}

// The result points into the table, with no terminator after the pair, so callers take exactly two
// characters. An invalid index gives the pair of index 0.
const char* typeChars(int32_t index)
{
    return kTypeChars + 2 * (validTypeIndex(index) ? index : 0);
}

uint8_t typeByte(int32_t index)
{
    return validTypeIndex(index) ? kTypeBytes[index] : 0;
}

// Fills from the last place to the first, with leading zeros and no terminator. Digits that do not
// fit are lost at the front: in five places 198 is 00198, but 123456 is 23456.
void putDigits(uint8_t* out, uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = uint8_t('0' + value % 10);
        value /= 10;
    }
}

void userDataParams(uint8_t out[8], uint8_t group, uint8_t subfunction)
{
    const uint8_t t[8] = { 0x00, 0x01, 0x12, 0x04, 0x11, group, subfunction, 0x00 };
    std::memcpy(out, t, 8);
}

// Sends one job and asks for 12 parameter characters, so answerParams needs room for 12. The pair
// at 10 and 11 is the PLC's error code; a caller that relies on the data checks it itself, as
// S5RdDir does.
bool userDataJob(S7& ag, uint8_t group, uint8_t subfunction, const uint8_t* data, uint16_t dataLength,
    uint8_t* answerParams, uint8_t* answer, int answerMax, AnswerInfo* info, JobSecrecy secrecy)
{
    uint8_t params[8];
    userDataParams(params, group, subfunction);
    if (!sendRepeated(ag, 7, 8, dataLength, params, data, secrecy))
        return false;
    return answerRepeated(ag, 12, answerMax, answerParams, answer, info);
}

} // namespace tarlon::s7

using namespace tarlon;
using namespace tarlon::s7;
namespace line = tarlon::drivers;

namespace {

// The wait for the block list of a type, with progress, and its end report.
constexpr uint32_t kBlockListTicks = 1090;
constexpr int32_t kBlockListPeriods = 60;
// Block numbers in one answer of the block list, and the data bytes of its
// first part when the adapter splits it.
constexpr uint32_t kEntriesPerAnswer = 51;
// The first 4 of these bytes are no entries. The other 214 are 53 entries and 2 bytes of the next
// one, which BlockListReader joins with the part that follows.
constexpr int kFirstPartData = 218;
constexpr int kFragmentData = 250;
// Parts of one block list: 65,536 entries of 4 bytes in parts of 250.
constexpr int kMaxListParts = 1100;
constexpr uint32_t kRamToRomTicks = 10909;

// The block name characters of a job: type characters, five digits and the
// file-system letter.
void blockName(uint8_t* out, int32_t type, uint32_t number, char letter)
{
    // Writes 8 characters without a terminator: index 1, number 10 and 'P' give 0B00010P. The
    // callers pass 16-bit numbers, so five digits are enough.
    const char* t = typeChars(type);
    out[0] = uint8_t(t[0]);
    out[1] = uint8_t(t[1]);
    putDigits(out + 2, number, 5);
    out[7] = uint8_t(letter);
}

// A program invocation with an argument text and a service name.
int programInvocation(uint8_t* out, const uint8_t* argument, int argumentLength, const char* service)
{
    // Returns the length, which is 11 bytes plus argument and service name; the caller's buffer
    // must hold it. "_INSE" with 10 argument bytes makes 26, "_GARB" without an argument 16.
    int k = 0;
    out[k++] = 0x28;
    for (int i = 0; i < 6; ++i)
        out[k++] = 0x00;
    out[k++] = 0xFD;
    out[k++] = uint8_t(argumentLength >> 8);
    out[k++] = uint8_t(argumentLength);
    if (argumentLength > 0)
        std::memcpy(out + k, argument, size_t(argumentLength));
    k += argumentLength;
    const int n = int(std::strlen(service));
    out[k++] = uint8_t(n);
    std::memcpy(out + k, service, size_t(n));
    return k + n;
}

// A program invocation on a block ("_INSE", "_DELE"), answered with one
// parameter byte.
int blockInvocation(uint8_t* out, int32_t type, uint32_t number, char letter, const char* service)
{
    uint8_t argument[10] = { 0x01, 0x00 };
    blockName(argument + 2, type, number, letter);
    return programInvocation(out, argument, 10, service);
}

// The block list of a type, read by hand: the block numbers come in one
// answer or in parts, each entry of 4 bytes (number, flag, language); an
// entry split between two parts is joined.
class BlockListReader
{
public:
    // list needs 65,536 slots, because entries() uses the 16-bit block number as its index.
    // expected is the block count that the PLC gave for the type.
    BlockListReader(uint16_t* list, uint32_t expected)
        : m_list(list)
        , m_expected(expected)
    {
    }

    uint32_t& expected() { return m_expected; }
    // Entries of a data part from an offset; carry joins a split entry with
    // the next part of the same answer.
    void entries(const uint8_t* data, int n, int from, bool carry)
    {
        if (!carry)
            m_carried = 0;
        for (int i = from; i < n; ++i) {
            m_entry[m_carried++] = data[i];
            if (m_carried < 4)
                continue;
            m_carried = 0;
            const uint16_t number = loadBe16(m_entry);
            // The entry 00 0A 22 05 marks slot 10. A number that is not above the greatest so far
            // is not marked, yet it counts as received.
            if (!m_marked || number > m_greatest) {
                m_list[number] = 0xFFFF;
                m_greatest = number;
                m_marked = true;
            }
            if (m_expected > 0)
                --m_expected;
        }
    }

private:
    uint16_t* m_list;
    uint32_t m_expected;
    bool m_marked = false;
    uint16_t m_greatest = 0;
    uint8_t m_entry[4] = {};
    int m_carried = 0;
};

// Characters of a telegram with DLE doubling and the running BCC.
struct HandReader
{
    S7& ag;
    uint8_t bcc = 0;

    // Unlike AnswerChars this knows no early end: a DLE without its double fails the read. The
    // caller must therefore work out beforehand how many characters the part holds.
    bool read(uint8_t& c)
    {
        if (!LinkRxChar(ag, c))
            return false;
        bcc ^= c;
        if (c != DLE)
            return true;
        if (!LinkExpectChar(ag, DLE))
            return false;
        bcc ^= DLE;
        return true;
    }
    // DLE ETX BCC; a wrong BCC is answered with NAK. Then DLE and the next
    // send turn.
    bool finish()
    {
        if (!LinkExpectChar(ag, DLE) || !LinkExpectChar(ag, ETX))
            return false;
        bcc ^= DLE ^ ETX;
        uint8_t check = 0;
        if (!LinkRxChar(ag, check))
            return false;
        if (check != bcc) {
            LinkTxChar(ag, NAK);
            return false;
        }
        // closeListPart sends without connecting first, so it may follow only a finish() that
        // returned true.
        return LinkTxChar(ag, DLE) && LinkConnect(ag);
    }
};

struct ListPart
{
    uint8_t kind = 0;
    uint8_t seq = 0;
    uint16_t announced = 0;
    int dataCount = 0;
    uint8_t params[12] = {};
    std::vector<uint8_t> data;
};

// One answer of the block list after its STX was accepted: header,
// parameters, data (at most firstPartLimit when the adapter splits it),
// end.
bool readListAnswer(S7& ag, ListPart& part, bool splitAllowed)
{
    const int h = answerHeaderSize();
    uint8_t header[18] = {};
    if (!LinkReceiveFixed(ag, header, h, false))
        return false;
    adapter().pduRef[0] = header[adapterHeaderSize() + 4];
    adapter().pduRef[1] = header[adapterHeaderSize() + 5];
    HandReader r { ag, LinkBcc(header, h, 0xFFFF) };
    part.kind = header[kindOffset()];
    part.seq = header[seqOffset()];
    const uint16_t paramLength = loadBe16(header + h - 4);
    part.announced = loadBe16(header + h - 2);
    part.dataCount = part.announced;
    // Kind 0xF0 means that the adapter has more of this answer. Of 300 announced bytes 218 are
    // read here, and 82 are left for the parts that S5RdDir fetches.
    if (splitAllowed && part.dataCount > kFirstPartData && part.kind == 0xF0)
        part.dataCount = kFirstPartData;
    uint8_t c = 0;
    if (paramLength == 1) {
        for (int i = 0; i < 2; ++i) {
            if (!r.read(c) || c != 0)
                return false;
        }
    }
    for (int i = 0; i < paramLength; ++i) {
        if (!r.read(c))
            return false;
        if (i < 12)
            part.params[i] = c;
    }
    part.data.assign(size_t(part.dataCount), 0);
    for (int i = 0; i < part.dataCount; ++i) {
        if (!r.read(c))
            return false;
        part.data[size_t(i)] = c;
    }
    return r.finish();
}

// After a part: the continuation request of a split answer, else the
// answer acknowledgement (the send turn is already established).
bool closeListPart(S7& ag, uint8_t kind, uint8_t seq, bool readOne)
{
    // With readOne a character is waited for, otherwise one is taken only if it is already in the
    // queue. An STX there is the start of another telegram, which is read away before the
    // continuation goes out.
    if (kind == 0xF0) {
        uint8_t c = 0;
        const bool got = readOne ? LinkRxChar(ag, c) : (line::ComCInQ(linePort(ag)) && LinkRxChar(ag, c));
        if (got && c == STX)
            LinkReadStray(linePort(ag));
        return SendContinuation(ag);
    }
    uint8_t ack[9];
    int n = 0;
    if (lanBuild()) {
        const uint8_t t[] = { 0x00, 0x0C, 0x03, 0x03, 0xB0, 0x01, seq };
        std::memcpy(ack, t, sizeof t);
        n = int(sizeof t);
    } else {
        const uint8_t t[] = { 0x04, uint8_t(0x80 | adapter().partnerAddress), 0x80, 0x0C, adapter().connRef, 0x03,
            0xB0, 0x01, seq };
        std::memcpy(ack, t, sizeof t);
        n = int(sizeof t);
    }
    return LinkSendBlock(ag, ack, n, true);
}

} // namespace

// Marks the existing blocks of a type with 0xFFFF in list, which needs 65,536 entries. The list is
// cleared here only when the PLC counts no blocks; otherwise slots of missing numbers keep their
// values, so the caller must zero it before. A return of 0 can leave it partly marked.
int32_t S5RdDir(S7* ag, int32_t type, uint16_t* list, void* window)
{
    if (!ag || !list || !validTypeIndex(type))
        return 0;
    S7& r = *ag;
    const char* chars = typeChars(type);

    nextPduRef();
    const uint8_t all[4] = { 0x0A, 0x00, 0x00, 0x00 };
    uint8_t params[12] = {};
    uint8_t counts[32] = {};
    AnswerInfo info;
    if (!userDataJob(r, 0x43, 0x01, all, 4, params, counts, 32, &info))
        return 0;
    // A refused count list is no empty PLC.
    if (params[10] != 0 || params[11] != 0)
        return 0;
    uint32_t total = 0;
    // An entry is two type characters and a big-endian count: 30 42 00 07 means 7 blocks of type
    // 0B.
    for (int i = 4; i + 4 <= info.dataStored; i += 4) {
        if (counts[i] == uint8_t(chars[0]) && counts[i + 1] == uint8_t(chars[1])) {
            total = loadBe16(counts + i + 2);
            break;
        }
    }
    // A type that the answer does not mention counts as empty too, and no list is asked for.
    if (total == 0) {
        std::fill(list, list + 0x10000, 0);
        return 1;
    }

    nextPduRef();
    uint8_t uparams[8];
    userDataParams(uparams, 0x43, 0x02);
    const uint8_t ofType[6] = { 0xFF, 0x09, 0x00, 0x02, uint8_t(chars[0]), uint8_t(chars[1]) };
    if (!sendRepeated(r, 7, 8, 6, uparams, ofType))
        return 0;

    const uint16_t id = uint16_t(type);
    ReportDriverProgress(window, id, 0);
    bool accepted = false;
    {
        // The braces end the scope, so the long limit covers the wait for the first answer and not
        // the reading of it.
        AnswerTimeoutScope longer(kBlockListTicks);
        accepted = LinkAcceptProgress(r, id, window);
    }
    if (!accepted)
        return 0;
    ReportDriverProgress(window, id, kBlockListPeriods);

    ListPart first;
    if (!readListAnswer(r, first, true))
        return 0;
    // Entry bytes still to come after the first answer. With 120 blocks and 208 bytes received, 4
    // of them no entries, 480 - 204 = 276 are left.
    uint32_t remaining = 0;
    if (first.announced > kFirstPartData && first.kind == 0xF0)
        remaining = first.announced - uint32_t(kFirstPartData);
    else if (total > kEntriesPerAnswer && first.dataCount > 4 && 4 * total > uint32_t(first.dataCount - 4))
        // What the first answer did not bring: 4 bytes for each entry
        // beyond those it held.
        remaining = 4 * total - uint32_t(first.dataCount - 4);
    if (!closeListPart(r, first.kind, first.seq, false))
        return 0;
    BlockListReader entries(list, total);
    entries.entries(first.data.data(), first.dataCount, 4, false);
    if (remaining == 0)
        return 1;

    uint8_t lastKind = first.kind;
    // Follow-up requests repeat the subfunction and the sequence number of the PLC's last answer,
    // so sequence is renewed after each of them.
    const uint8_t subfunction = first.params[6];
    uint8_t sequence = first.params[7];
    // The bound ends a list whose parts do not add up to the expected amount; the result is then
    // 0.
    for (int parts = 0; parts < kMaxListParts; ++parts) {
        // After 0xF1 the PLC's answer is complete, and the next one must be asked for. After 0xF0
        // the adapter goes on with the same answer: that part has an adapter header only, and its
        // data start without the 4 leading bytes.
        if (total > kEntriesPerAnswer && lastKind == 0xF1) {
            nextPduRef();
            const uint8_t follow[12] = { 0x00, 0x01, 0x12, 0x08, 0x12, 0x43, subfunction, sequence, 0x00, 0x00, 0x00,
                0x00 };
            if (!sendRepeated(r, 7, 12, 4, follow, all))
                return 0;
            if (!LinkAccept(r))
                return 0;
            ListPart next;
            if (!readListAnswer(r, next, false))
                return 0;
            const int a = next.dataCount;
            // With 276 bytes open an answer of 208 leaves 72, and the next one of 76 closes the
            // list. expected is then set to 0 before entries() runs, which does not count below 0,
            // so the end test holds.
            if (a > 4 && uint32_t(a - 4) < remaining) {
                remaining -= uint32_t(a - 4);
            } else {
                remaining = 0;
                entries.expected() = 0;
            }
            if (!closeListPart(r, next.kind, next.seq, false))
                return 0;
            entries.entries(next.data.data(), a, 4, false);
            sequence = next.params[7];
            lastKind = next.kind;
        } else {
            if (!LinkAccept(r))
                return 0;
            uint8_t fragment[8] = {};
            const int a = adapterHeaderSize();
            if (!LinkReceiveFixed(r, fragment, a, false))
                return 0;
            HandReader reader { r, LinkBcc(fragment, a, 0xFFFF) };
            int n = 0;
            // 300 open bytes come as 250 and 50. The size must be known before reading, as
            // HandReader does not look for the end.
            if (remaining < uint32_t(kFragmentData + 1)) {
                n = int(remaining);
                remaining = 0;
                entries.expected() = 0;
            } else {
                n = kFragmentData;
                remaining -= uint32_t(kFragmentData);
            }
            std::vector<uint8_t> data(size_t(n), 0);
            for (int i = 0; i < n; ++i) {
                if (!reader.read(data[size_t(i)]))
                    return 0;
            }
            if (!reader.finish())
                return 0;
            lastKind = fragment[kindOffset()];
            if (!closeListPart(r, lastKind, fragment[seqOffset()], true))
                return 0;
            entries.entries(data.data(), n, 0, true);
        }
        if (lastKind != 0xF0 && remaining == 0 && entries.expected() == 0)
            return 1;
    }
    return 0;
}

int32_t S5BstInfo(S7* ag, S7BST* block, int32_t type, int32_t number, uint16_t* address)
{
    if (!ag || !block || !validTypeIndex(type))
        return 0;
    S7& r = *ag;
    uint8_t data[12] = { 0xFF, 0x09, 0x00, 0x08 };
    blockName(data + 4, type, uint32_t(number) & 0xFFFF, 'B');
    uint8_t uparams[8];
    userDataParams(uparams, 0x43, 0x03);
    if (!sendRepeated(r, 7, 8, 12, uparams, data))
        return 0;
    // The answer buffer starts empty, so that a failed answer never passes
    // for the success mark of an earlier one.
    uint8_t params[12] = {};
    uint8_t answer[82] = {};
    AnswerInfo info;
    // An answer that was read but could not be acknowledged is still used; info.taken tells this
    // case from a missing answer.
    if (!S7Antwort(r, 7, 12, 82, params, answer, &info)) {
        LinkTxChar(r, DLE);
        if (!info.taken)
            return 0;
    }
    if (answer[0] != 0xFF || answer[1] != 0x09)
        return 0;
    if (address)
        *address = 0xFFFF;
    block->SynchronMuster[0] = answer[10];
    block->SynchronMuster[1] = answer[11];
    block->Kennung = uint8_t(type);
    block->Nummer = answer[17];
    block->PGKennung = 0x84;
    block->BibNr[0] = answer[70];
    block->BibNr[1] = 0;
    block->BibNr[2] = 0;
    block->LaengeMitKopf = loadBe16(answer + 20);
    return 1;
}

namespace {

// The end of an upload: answered 1 also when no answer came without an
// error code, since the data are complete.
int32_t endUpload(S7& r, const uint8_t id[2])
{
    // id is the pair from the answer that opened the upload. Only a refusal by the PLC makes the
    // result 0.
    const uint8_t end[8] = { 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, id[0], id[1] };
    if (!sendRepeated(r, 1, 8, 0, end, nullptr))
        return refusedByPlc(r) ? 0 : 1;
    uint8_t params[4] = {};
    if (answerRepeated(r, 1, 0, params, nullptr))
        return 1;
    return refusedByPlc(r) ? 0 : 1;
}

} // namespace

// Buffer must hold kBlockBufferSize bytes; it receives the 36-byte block header and the block
// bytes behind it. The fields of block are set after the first part, so a failure in a later one
// returns 0 with the fields and part of the buffer already filled.
int32_t S5RdBst(S7* ag, S7BST* block, int32_t type, int32_t number, int32_t)
{
    if (!ag || !block || !block->Buffer || !validTypeIndex(type))
        return 0;
    S7& r = *ag;
    uint8_t start[18] = { 0x1D, 0, 0, 0, 0, 0, 0, 0, 0x09, '_' };
    blockName(start + 10, type, uint32_t(number) & 0xFFFF, 'A');
    if (!sendRepeated(r, 1, 18, 0, start, nullptr))
        return 0;
    uint8_t answer[18] = {};
    if (!answerRepeated(r, 18, 0, answer, nullptr))
        return 0;
    uint32_t total = 0;
    bool digits = true;
    for (int i = 11; i < 18; ++i) {
        digits = digits && answer[i] >= '0' && answer[i] <= '9';
        total = total * 10 + uint32_t(answer[i] - '0');
    }
    const uint8_t id[2] = { answer[8], answer[9] };
    // The block must fit the transfer buffer; a longer one is not taken.
    if (!digits || total > kBlockBufferSize) {
        // The upload is already open and has to be closed although no part is fetched. The status
        // is set last, because closing may change it.
        endUpload(r, id);
        setStatus(r, status::TooLong);
        return 0;
    }

    const uint8_t upload[8] = { 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, id[0], id[1] };
    if (!sendRepeated(r, 1, 8, 0, upload, nullptr))
        return 0;
    uint8_t params[4] = {};
    // Room for the 4 bytes in front of the block bytes and the 36 header bytes, which are copied
    // to the start of Buffer below.
    uint8_t head[40] = {};
    int count = 0;
    for (int32_t i = 0; i < attempts() && count == 0; ++i)
        count = S7BstUpload(r, 4, 40, params, head, block->Buffer + 36, kBlockBufferSize - 36);
    if (count == 0)
        return 0;
    block->SynchronMuster[0] = 0x70;
    block->SynchronMuster[1] = 0x70;
    block->Kennung = uint8_t(type);
    block->Nummer = uint8_t(number);
    block->PGKennung = 0x84;
    std::memset(block->BibNr, 0, 3);
    block->LaengeMitKopf = loadBe16(head + 14);
    std::memcpy(block->Buffer, head + 4, 36);

    if (total >= loadBe16(head)) {
        // The header counts as received. A count of 226 means 222 block bytes, 186 of them behind
        // the header, so the next part continues at Buffer + 222.
        size_t received = count > 4 ? size_t(count - 4) : 0;
        while (received < total) {
            if (!sendRepeated(r, 1, 8, 0, upload, nullptr))
                return 0;
            int c = 0;
            for (int32_t i = 0; i < attempts() && c == 0; ++i)
                c = S7BstUpload(r, 4, 4, params, head, block->Buffer + received, kBlockBufferSize - received);
            if (c == 0)
                return 0;
            // Every part brings block bytes; one without is no answer.
            if (c <= 4) {
                setStatus(r, status::VariableRefused);
                return 0;
            }
            received += size_t(c - 4);
        }
    }
    return endUpload(r, id);
}

// The block number comes from the header in Buffer, the type from the argument. The header is
// adjusted and written back there. The steps then follow in a fixed order, and the insert is not
// sent if the request, a segment or the end fails.
int32_t S5WrBst(S7* ag, S7BST* block, int32_t type, int32_t, int32_t)
{
    if (!ag || !block || !block->Buffer || !validTypeIndex(type))
        return 0;
    S7& r = *ag;
    uint8_t* image = block->Buffer;
    S7BSTKopf head;
    std::memcpy(&head, image, sizeof head);
    uint16_t mc7 = head.MC7Len.value();
    uint16_t flags = 0;
    uint32_t load = 0;
    if (head.Typ == 0x0B) {
        load = head.GesLen.value() & 0xFFFF;
    } else if (head.Typ == 0x0A) {
        // An odd code length is raised by one and flagged: 101 becomes 102, and S7BstDownload
        // copies 101 bytes and leaves a zero behind them.
        if (mc7 & 1) {
            ++mc7;
            head.MC7Len.set(mc7);
            flags |= 0x8000;
        }
        load = uint32_t(mc7) + head.SSBLen.value() + 72;
        head.GesLen.set(load);
        head.ADDLen.set(0);
        head.NameLen.set(0);
    } else {
        load = uint32_t(mc7) + head.SSBLen.value() + head.ADDLen.value() + 72;
    }
    std::memcpy(image, &head, sizeof head);
    // The request below has five digits for this length; a larger number would lose its front
    // digits.
    if (load > 99999) {
        setStatus(r, status::TooLong);
        return 0;
    }

    // The CPU's memory state before a download; its answer is not needed.
    {
        const uint8_t query[8] = { 0xFF, 0x09, 0x00, 0x04, 0x01, 0x32, 0x00, 0x04 };
        uint8_t params[12] = {};
        uint8_t answer[52] = {};
        userDataJob(r, 0x44, 0x01, query, 8, params, answer, 52);
    }

    nextPduRef();
    const uint16_t number = head.Nr.value();
    uint8_t request[32] = { 0x1A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, '_' };
    blockName(request + 10, type, number, 'P');
    // 0x0D counts the 13 characters that follow: '1', then twice a '0' with five digits. A load of
    // 198 and a code length of 100 give 1000198000100.
    request[18] = 0x0D;
    request[19] = '1';
    request[20] = '0';
    putDigits(request + 21, load, 5);
    request[26] = '0';
    putDigits(request + 27, mc7, 5);
    if (!sendRepeated(r, 1, 32, 0, request, nullptr))
        return 0;
    uint8_t one[4] = {};
    if (!answerRepeated(r, 1, 0, one, nullptr))
        return 0;

    // The PLC's segment requests overwrite the current reference. The one of the download request
    // is kept, so that the insert can go on from it.
    const uint16_t remembered = pduRef();
    uint32_t length = 0;
    for (int32_t i = 0; i < attempts() && length == 0; ++i) {
        length = S7BstDownload(r, image, kBlockBufferSize, type, number, mc7, flags);
        // A block that is too long would fail in the same way again; after other failures the
        // download restarts from its first segment.
        if (length == 0 && r.Fehler == status::TooLong)
            return 0;
    }
    if (length == 0)
        return 0;

    // After the last segment the PLC sends a request of its own to end the download, which is
    // answered before the insert goes out.
    uint8_t ended[18] = {};
    if (!answerRepeated(r, 18, 0, ended, nullptr))
        return 0;
    const uint8_t endAnswer[1] = { 0x1C };
    if (!sendRepeated(r, 3, 1, 0, endAnswer, nullptr))
        return 0;

    setPduRef(uint16_t(remembered + 1));
    uint8_t insert[26];
    const int n = blockInvocation(insert, type, number, 'P', "_INSE");
    if (!sendRepeated(r, 1, uint16_t(n), 0, insert, nullptr))
        return 0;
    // A refused insert keeps the reader's status word and error code.
    return S7Antwort(r, 1, 1, 0, one, nullptr) ? 1 : 0;
}

// Kennung must hold one of the codes below, not the type index that S5RdBst and S5BstInfo store
// there: index 1 is type 0B, but code 1 leads to index 0. Another code returns 0 and sends
// nothing.
int32_t S5CreateBst(S7* ag, S7BST* block, int32_t unit)
{
    if (!block)
        return 0;
    int32_t type = -1;
    switch (block->Kennung) {
    case 1:
        type = 0;
        break;
    case 8:
        type = 3;
        break;
    case 16:
        type = 4;
        break;
    case 244:
        type = 5;
        break;
    case 247:
        type = 1;
        break;
    case 250:
        type = 2;
        break;
    case 253:
        type = 6;
        break;
    default:
        return 0;
    }
    return S5WrBst(ag, block, type, 0, unit);
}

int32_t S5DelBst(S7* ag, int32_t type, int32_t number)
{
    if (!ag || !validTypeIndex(type))
        return 0;
    uint8_t job[26];
    const int n = blockInvocation(job, type, uint32_t(number) & 0xFFFF, 'B', "_DELE");
    if (!sendRepeated(*ag, 1, uint16_t(n), 0, job, nullptr))
        return 0;
    uint8_t one[4] = {};
    return answerRepeated(*ag, 1, 0, one, nullptr) ? 1 : 0;
}

// A failure of the first query does not stop the reset, and its answer is not looked at. Success
// needs an answer to the second job with 0 as its last parameter character.
int32_t S5ClearAll(S7* ag)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    {
        const uint8_t query[8] = { 0xFF, 0x09, 0x00, 0x04, 0x04, 0x24, 0x00, 0x00 };
        uint8_t params[12] = {};
        uint8_t answer[32] = {};
        userDataJob(r, 0x44, 0x01, query, 8, params, answer, 32);
    }
    const uint8_t params[12] = { 0x00, 0x01, 0x12, 0x08, 0x12, 0x41, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00 };
    const uint8_t data[28] = { 0xFF, 0x09, 0x00, 0x18, 0x00, 0x14, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x01,
        0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00 };
    if (!sendRepeated(r, 7, 12, 28, params, data))
        return 0;
    uint8_t answerParams[12] = {};
    uint8_t answer[4] = {};
    if (!answerRepeated(r, 12, 4, answerParams, answer))
        return 0;
    if (answerParams[11] != 0) {
        setStatus(r, status::PlcRefused);
        return 0;
    }
    return 1;
}

// Neither the answers nor a failure of the two queries are looked at; the result comes from the
// "_GARB" job alone.
int32_t S5Compress(S7* ag)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    for (uint8_t index : { uint8_t(4), uint8_t(2) }) {
        if (index == 2)
            nextPduRef();
        const uint8_t query[8] = { 0xFF, 0x09, 0x00, 0x04, 0x01, 0x32, 0x00, index };
        uint8_t params[12] = {};
        uint8_t answer[52] = {};
        userDataJob(r, 0x44, 0x01, query, 8, params, answer, 52);
    }
    nextPduRef();
    uint8_t job[16];
    const int n = programInvocation(job, nullptr, 0, "_GARB");
    if (!sendRepeated(r, 1, uint16_t(n), 0, job, nullptr))
        return 0;
    uint8_t one[4] = {};
    return answerRepeated(r, 1, 0, one, nullptr) ? 1 : 0;
}

int32_t S7RamnachRom(S7* ag, int32_t* result)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    uint8_t job[18];
    const uint8_t ep[2] = { 'E', 'P' };
    // A CPU reads the service from the parameter part, as in every other
    // program invocation (sent as data, with no parameters, it names no
    // service and the CPU copies nothing).
    const int n = programInvocation(job, ep, 2, "_MODU");
    if (!sendRepeated(r, 1, uint16_t(n), 0, job, nullptr))
        return 0;
    // The scope lasts to the end of the function, so the long limit holds for the repeats too.
    AnswerTimeoutScope longer(kRamToRomTicks);
    uint8_t data[1] = {};
    AnswerInfo info;
    for (int32_t i = 0; i < attempts(); ++i) {
        uint8_t params[4] = {};
        const bool ok = S7Antwort(r, 3, 4, 1, params, data, &info);
        // Written in failed passes as well; params start at zero, so a pass that read nothing
        // gives 0.
        if (result)
            *result = int32_t(loadBe32(params));
        if (ok)
            return 1;
        // A refusal is final. Other failures wait for the answer again without sending the job
        // anew.
        if (refusedByPlc(r))
            return 0;
    }
    // When the attempts are used up, the error code outside the LAN build is the data character
    // received, or 0 without one.
    if (!lanBuild())
        r.FehlerZeichen = info.dataStored > 0 ? data[0] : 0;
    return 0;
}

// Reads the list that request names, whatever it holds: 0x00110001 is sent as 00 11 00 01. A null
// buffer or a negative size asks for no data.
int32_t S7GetCPUName(S7* ag, uint32_t request, void* buffer, int32_t size)
{
    if (!ag)
        return 0;
    // The list id and the index as the request word holds them, high byte
    // first.
    const uint8_t data[8] = { 0xFF, 0x09, 0x00, 0x04, uint8_t(request >> 24), uint8_t(request >> 16),
        uint8_t(request >> 8), uint8_t(request) };
    uint8_t params[12] = {};
    const int max = buffer ? std::max(0, size) : 0;
    return userDataJob(*ag, 0x44, 0x01, data, 8, params, static_cast<uint8_t*>(buffer), max) ? 1 : 0;
}

// password must point to at least 8 readable bytes: exactly 8 are copied, and no terminator is
// looked for.
int32_t S7DoPassword(S7* ag, const char* password)
{
    if (!ag || !password)
        return 0;
    uint8_t data[12] = { 0xFF, 0x09, 0x00, 0x08 };
    std::memcpy(data + 4, password, 8);
    uint8_t params[12] = {};
    uint8_t answer[4] = {};
    const bool ok = userDataJob(*ag, 0x45, 0x01, data, 12, params, answer, 4, nullptr, JobSecrecy::Secret);
    std::memset(data, 0, sizeof data);
    return ok ? 1 : 0;
}
