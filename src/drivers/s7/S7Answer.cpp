// The PLC's answers: the answer reader of every service, the upload reader
// with the second part of a two-part answer, and the download engine that
// builds a block's load-memory image and serves the PLC's segment requests.

#include "drivers/s7/S7Link.h"

#include "drivers/common/LineLayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarlon::s7 {

using namespace tarlon::drivers;

namespace {

// Takes telegrams from the line character by character, undoes the DLE doubling, keeps a running
// BCC and answers with DLE, or with NAK to get a repeat. S7Antwort repeats readAnswerOnce as long
// as that reports Retry, while S7VarAntwort and S7BstUpload have their own loops and read again
// only after a wrong BCC. A complete answer is then acknowledged with its sequence number, a split
// one continued. The readers put the PDU reference of the received header into the shared adapter
// state, and S7BstDownload depends on that: it waits for a segment request through S7Antwort and
// answers under the same reference.
constexpr int kSegmentMax = 222;

// Characters of an answer after its header, DLE doubling undone, with the
// running BCC. A DLE followed by anything but DLE is the early end of the
// telegram; the character after it is kept for the end check.
class AnswerChars
{
public:
    AnswerChars(S7& ag, uint8_t bcc)
        : m_ag(ag)
        , m_bcc(bcc)
    {
    }

    enum Result
    {
        Failed,
        Char,
        Ended,
    };

    // Both characters of a DLE pair enter the BCC and cancel each other, since the XOR of equal
    // values is 0. At an early end the DLE and the character after it stay in the BCC, so the
    // caller adds nothing more.
    Result next(uint8_t& out)
    {
        if (m_ended)
            return Ended;
        uint8_t c = 0;
        if (!LinkRxChar(m_ag, c))
            return Failed;
        m_bcc ^= c;
        if (c != DLE) {
            out = c;
            return Char;
        }
        uint8_t n = 0;
        if (!LinkRxChar(m_ag, n))
            return Failed;
        m_bcc ^= n;
        if (n == DLE) {
            out = DLE;
            return Char;
        }
        m_ended = true;
        m_kept = n;
        return Ended;
    }

    bool ended() const { return m_ended; }
    void forgetEnd() { m_ended = false; }
    uint8_t kept() const { return m_kept; }
    uint8_t bcc() const { return m_bcc; }
    void add(uint8_t c) { m_bcc ^= c; }

private:
    S7& m_ag;
    uint8_t m_bcc;
    bool m_ended = false;
    uint8_t m_kept = 0;
};

// The last four header bytes are two big-endian lengths, parameters before data: 00 0C 00 20 means
// 12 and 32.
uint16_t headerParamLength(const uint8_t* header)
{
    return loadBe16(header + answerHeaderSize() - 4);
}

uint16_t headerDataLength(const uint8_t* header)
{
    return loadBe16(header + answerHeaderSize() - 2);
}

// Bytes 4 and 5 of the S7 header, which stands behind the adapter header, replace the reference in
// the adapter state. S7BstDownload copies them into its next segment, which thus carries the
// reference of the request it answers.
void takeHeaderPduRef(const uint8_t* header)
{
    const uint8_t* s7 = header + adapterHeaderSize();
    adapter().pduRef[0] = s7[4];
    adapter().pduRef[1] = s7[5];
}

// The header of an answer, without end. A failed read takes what follows
// (an adapter telegram that began meanwhile).
bool readHeader(S7& ag, uint8_t* header)
{
    if (LinkReceiveFixed(ag, header, answerHeaderSize(), false))
        return true;
    uint8_t c = 0;
    if (LinkRxChar(ag, c)) {
        LinkPollChar(ag, c);
        if (c == STX)
            LinkReadStray(linePort(ag));
    }
    return false;
}

enum class Take
{
    Retry,
    Taken,
    Failed,
};

// An answer header that announces more than any answer holds.
Take refuseLength(S7& ag)
{
    LinkTxChar(ag, NAK);
    setStatus(ag, status::TooLong);
    return Take::Failed;
}

// One pass over one telegram: header, parameters, data, end and BCC. info takes what the header
// announces and what was really stored; a repeated pass sets the stored counts back to 0 and
// writes the buffers from their start.
Take readAnswerOnce(S7& ag, int paramCount, int dataMax, uint8_t* params, uint8_t* data, AnswerInfo& info)
{
    if (!LinkAccept(ag))
        return Take::Retry;
    uint8_t header[18] = {};
    if (!readHeader(ag, header))
        return Take::Retry;
    const int h = answerHeaderSize();
    takeHeaderPduRef(header);
    info.paramLength = headerParamLength(header);
    info.dataLength = headerDataLength(header);
    info.kind = header[kindOffset()];
    info.seq = header[seqOffset()];
    info.paramsStored = 0;
    info.dataStored = 0;
    if (info.paramLength + info.dataLength > kAnswerBytesMax)
        return refuseLength(ag);
    AnswerChars chars(ag, LinkBcc(header, h, 0xFFFF));
    uint8_t c = 0;

    if (paramCount != 0 && info.paramLength != 0) {
        // For these counts the two characters between header and parameters are read and dropped.
        // With larger counts nothing is dropped, and the first character after the header becomes
        // params[0].
        if (paramCount == 1 || paramCount == 2) {
            for (int i = 0; i < 2; ++i) {
                const auto r = chars.next(c);
                if (r == AnswerChars::Failed)
                    return Take::Retry;
            }
        }
        while (info.paramsStored < paramCount) {
            const auto r = chars.next(c);
            if (r == AnswerChars::Failed)
                return Take::Retry;
            if (r == AnswerChars::Ended)
                break;
            params[info.paramsStored++] = c;
        }
        // A code found here does not stop the reading: the telegram is taken to its end and
        // acknowledged, so S7Antwort can return true with errorCode filled. 0x81 and 0x04 at 10
        // and 11 give 0x8104.
        if (info.paramLength > 8 && info.paramsStored >= 12 && (params[10] != 0 || params[11] != 0)) {
            ag.FehlerZeichen = uint16_t(params[10] << 8 | params[11]);
            info.errorCode = ag.FehlerZeichen;
            setStatus(ag, status::PlcRefused);
        }
    }
    // Announced characters beyond dataMax are read and dropped, because the BCC covers them and
    // the end comes after them. With dataMax 0 this part is not read at all.
    if (dataMax != 0) {
        chars.forgetEnd();
        for (int i = 0; i < info.dataLength; ++i) {
            const auto r = chars.next(c);
            if (r == AnswerChars::Failed)
                return Take::Retry;
            if (r == AnswerChars::Ended)
                break;
            if (info.dataStored < dataMax)
                data[info.dataStored++] = c;
        }
    }
    if (!chars.ended()) {
        if (!LinkRxChar(ag, c))
            return Take::Retry;
        if (c == DLE) {
            if (ag.Fehler != status::PlcRefused)
                ag.FehlerZeichen = 0;
            if (!LinkExpectChar(ag, ETX))
                return Take::Failed;
            chars.add(DLE);
            chars.add(ETX);
        } else {
            // An error trailer in place of the end: error class and code,
            // then the telegram's DLE ETX BCC.
            uint8_t low = 0;
            LinkRxChar(ag, low);
            // An answer without parameters gets here with the two characters right after its
            // header: 0x85 and 0x00 give the code 0x8500.
            ag.FehlerZeichen = uint16_t(c << 8 | low);
            info.errorCode = ag.FehlerZeichen;
            for (int i = 0; i < 3; ++i) {
                uint8_t drop = 0;
                LinkRxChar(ag, drop);
            }
            LinkTxChar(ag, DLE);
            setStatus(ag, status::PlcRefused);
            SendAnswerAck(ag, info.seq);
            setStatus(ag, status::PlcRefused);
            return Take::Failed;
        }
    }
    uint8_t check = 0;
    if (!LinkRxChar(ag, check))
        return Take::Failed;
    // NAK asks for the telegram again, and the next pass starts from the header. A BCC that cannot
    // be read at all ends the job instead.
    if (check != chars.bcc()) {
        if (!LinkTxChar(ag, NAK))
            return Take::Failed;
        return Take::Retry;
    }
    if (!LinkTxChar(ag, DLE))
        return Take::Retry;
    return Take::Taken;
}

} // namespace

// Reads an answer in up to attempts() passes and acknowledges it. False means that no telegram was
// taken, that the PLC sent an error in place of the end, or that the acknowledgement failed. True
// does not exclude a refusal, which the caller finds in errorCode and ag.Fehler.
bool S7Antwort(S7& ag, uint8_t, int paramCount, int dataMax, uint8_t* params, uint8_t* data, AnswerInfo* info)
{
    AnswerInfo local;
    AnswerInfo& seen = info ? *info : local;
    seen = AnswerInfo {};
    bool taken = false;
    for (int32_t i = 0; i < attempts() && !taken; ++i) {
        const Take t = readAnswerOnce(ag, paramCount, dataMax, params, data, seen);
        if (t == Take::Failed)
            return false;
        taken = t == Take::Taken;
    }
    if (!taken)
        return false;
    // Set before the acknowledgement, so that a caller can tell a failed acknowledgement from a
    // missing answer; S5BstInfo goes on with the data in that case.
    seen.taken = true;
    const uint16_t fehler = ag.Fehler;
    const uint16_t zeichen = ag.FehlerZeichen;
    if (!SendAnswerAck(ag, seen.seq))
        return false;
    // The acknowledgement's own steps do not hide the PLC's refusal.
    if (fehler == status::PlcRefused) {
        ag.Fehler = fehler;
        ag.FehlerZeichen = zeichen;
    }
    return true;
}

// A stricter reader than S7Antwort: a line failure or a DLE without its double ends it at once,
// and a wrong BCC alone starts another pass. It takes exactly paramCount parameters whatever the
// header announces, and it does not look for an error code in them.
bool S7VarAntwort(S7& ag, uint8_t, int paramCount, int dataMax, uint8_t* params, uint8_t* data, int* dataStored)
{
    for (int32_t attempt = 0; attempt < attempts(); ++attempt) {
        if (!LinkAccept(ag))
            return false;
        uint8_t header[18] = {};
        if (!LinkReceiveFixed(ag, header, answerHeaderSize(), false))
            return false;
        uint8_t bcc = LinkBcc(header, answerHeaderSize(), 0xFFFF);
        takeHeaderPduRef(header);
        const int announced = headerDataLength(header);
        if (headerParamLength(header) + announced > kAnswerBytesMax) {
            refuseLength(ag);
            return false;
        }
        // Reads one data character with the DLE rule.
        auto read = [&](uint8_t& c) {
            if (!LinkRxChar(ag, c))
                return false;
            bcc ^= c;
            if (c != DLE)
                return true;
            if (!LinkExpectChar(ag, DLE))
                return false;
            bcc ^= DLE;
            return true;
        };
        uint8_t c = 0;
        if (paramCount == 1 || paramCount == 2) {
            if (!read(c) || !read(c))
                return false;
        }
        for (int i = 0; i < paramCount; ++i) {
            if (!read(c))
                return false;
            params[i] = c;
        }
        // Every announced data character is read; those beyond the maximum
        // are dropped.
        int stored = 0;
        for (int i = 0; i < announced; ++i) {
            if (!read(c))
                return false;
            if (stored < dataMax)
                data[stored++] = c;
        }
        if (dataStored)
            *dataStored = stored;
        if (!LinkExpectChar(ag, DLE) || !LinkExpectChar(ag, ETX))
            return false;
        uint8_t check = 0;
        if (!LinkRxChar(ag, check))
            return false;
        if (check != uint8_t(bcc ^ DLE ^ ETX)) {
            if (!LinkTxChar(ag, NAK))
                return false;
            continue;
        }
        if (!LinkTxChar(ag, DLE))
            return false;
        return SendAnswerAck(ag, header[seqOffset()]);
    }
    return false;
}

namespace {

// Stores data bytes of an upload within the caller's buffers.
struct UploadSink
{
    int headCount;
    uint8_t* head;
    uint8_t* destination;
    size_t capacity;
    bool overflow = false;

    // The first headCount characters go to head, the rest to destination from its start: with
    // headCount 40, character 40 becomes destination[0]. Characters beyond the capacity are
    // dropped while the caller still counts them, and overflow remembers that this happened.
    void put(size_t index, uint8_t c)
    {
        if (index < size_t(headCount)) {
            head[index] = c;
            return;
        }
        const size_t at = index - size_t(headCount);
        if (at < capacity)
            destination[at] = c;
        else
            overflow = true;
    }
};

bool sendAckWithConnect(S7& ag, uint8_t seq)
{
    return SendAnswerAck(ag, seq);
}

} // namespace

// Returns the number of data characters received, those in head included, or 0 for a failure. A
// first telegram of kind 0xF1 is the whole answer; another kind is followed by a second telegram
// that has an adapter header but no S7 header. The count runs on through both, so head and
// destination are filled as if one telegram had come.
int S7BstUpload(S7& ag, int paramCount, int headCount, uint8_t* params, uint8_t* head, uint8_t* destination,
    size_t capacity)
{
    const int h = answerHeaderSize();
    uint8_t header[18] = {};
    int count = 0;
    UploadSink sink { headCount, head, destination, capacity };
    bool done = false;
    for (int32_t attempt = 0; attempt < attempts() && !done; ++attempt) {
        if (!LinkAccept(ag) || !LinkReceiveFixed(ag, header, h, false))
            return 0;
        takeHeaderPduRef(header);
        uint8_t bcc = LinkBcc(header, h, 0xFFFF);
        const int announced = headerDataLength(header);
        if (headerParamLength(header) + announced > kAnswerBytesMax) {
            refuseLength(ag);
            return 0;
        }
        sink.headCount = std::min(headCount, announced);
        sink.overflow = false;
        auto read = [&](uint8_t& c) {
            if (!LinkRxChar(ag, c))
                return false;
            bcc ^= c;
            return true;
        };
        uint8_t c = 0;
        // The two zeros are left out of the BCC, which they would not change. With other counts
        // the characters after the header go to params.
        if (paramCount == 1) {
            for (int i = 0; i < 2; ++i) {
                if (!LinkExpectChar(ag, 0x00))
                    return 0;
            }
        }
        for (int i = 0; i < paramCount; ++i) {
            if (!read(c))
                return 0;
            if (c == DLE) {
                if (!LinkExpectChar(ag, DLE))
                    return 0;
                bcc ^= DLE;
            }
            params[i] = c;
        }
        bool early = false;
        count = 0;
        for (int i = 0; i < announced; ++i) {
            if (!read(c))
                return 0;
            if (c == DLE) {
                uint8_t n = 0;
                if (!read(n))
                    return 0;
                // The first part of a split answer ends before the announced length, so its DLE
                // ETX turns up in the data loop. read() has already entered both in the BCC, and
                // the normal end below is left out.
                if (n == ETX) {
                    early = true;
                    break;
                }
                if (n != DLE)
                    return 0;
            }
            sink.put(size_t(count++), c);
        }
        if (!early) {
            if (!LinkExpectChar(ag, DLE) || !LinkExpectChar(ag, ETX))
                return 0;
            bcc ^= DLE ^ ETX;
        }
        uint8_t check = 0;
        if (!LinkRxChar(ag, check))
            return 0;
        if (check == bcc) {
            if (!LinkTxChar(ag, DLE))
                return 0;
            done = true;
        } else if (!LinkTxChar(ag, NAK)) {
            return 0;
        }
    }
    if (!done)
        return 0;
    if (header[kindOffset()] == 0xF1) {
        if (!sendAckWithConnect(ag, header[seqOffset()]))
            return 0;
        // Reported after the acknowledgement, so that the exchange with the PLC is closed although
        // the data are not accepted.
        if (sink.overflow) {
            setStatus(ag, status::TooLong);
            return 0;
        }
        return count;
    }

    // The second part: asked for with the continuation request.
    bool asked = false;
    for (int32_t attempt = 0; attempt < attempts() && !asked; ++attempt) {
        if (!LinkConnect(ag))
            return 0;
        TakePendingStx(ag);
        asked = SendContinuation(ag);
    }
    if (!asked)
        return 0;
    const int a = adapterHeaderSize();
    const int firstCount = count;
    // The second part carries what the header announced beyond the first;
    // a part that runs on further is not an answer.
    const int remainder = std::max(0, int(headerDataLength(header)) - firstCount);
    // With 240 characters announced and 218 received, 22 may still come. The limit does not rise
    // above kTelegramMax, however much the header announces.
    const int partLimit = std::min(remainder, kTelegramMax);
    uint8_t fragment[8] = {};
    bool taken = false;
    for (int32_t attempt = 0; attempt < attempts() && !taken; ++attempt) {
        if (!LinkAccept(ag) || !LinkReceiveFixed(ag, fragment, a, false))
            return 0;
        uint8_t bcc = LinkBcc(fragment, a, 0xFFFF);
        count = firstCount;
        // The flag as the first part left it. A second part answered with NAK is undone by going
        // back to this value and to firstCount.
        bool overflow = sink.overflow;
        for (;;) {
            uint8_t c = 0;
            if (!LinkRxChar(ag, c))
                return 0;
            bcc ^= c;
            if (c == DLE) {
                uint8_t n = 0;
                if (!LinkRxChar(ag, n))
                    return 0;
                bcc ^= n;
                if (n == ETX)
                    break;
                if (n != DLE)
                    return 0;
            }
            if (count - firstCount >= partLimit) {
                // Drain nothing more: the part is longer than announced.
                LinkTxChar(ag, NAK);
                setStatus(ag, status::TooLong);
                return 0;
            }
            sink.put(size_t(count++), c);
        }
        uint8_t check = 0;
        if (!LinkRxChar(ag, check))
            return 0;
        if (check == bcc) {
            if (!LinkTxChar(ag, DLE))
                return 0;
            taken = true;
        } else {
            sink.overflow = overflow;
            if (!LinkTxChar(ag, NAK))
                return 0;
        }
    }
    if (!taken)
        return 0;
    if (!sendAckWithConnect(ag, fragment[a - 1]))
        return 0;
    if (sink.overflow) {
        setStatus(ag, status::TooLong);
        return 0;
    }
    return count;
}

namespace {

// Block parts take an even number of bytes: 5 becomes 6, and 6 stays 6.
uint16_t roundEven(uint16_t n)
{
    return uint16_t((n + 1u) & ~1u);
}

} // namespace

// Returns the length of the image once the PLC has confirmed the last segment, else 0. The header
// in source is changed: its four part lengths are rounded up to even, which a repeated call leaves
// as they are. mc7Len is the code length that a rebuilt header shows, and flag 0x8000 says that
// source holds one code byte less than its header states.
uint32_t S7BstDownload(S7& ag, uint8_t* source, size_t sourceSize, int typeIndex, uint16_t number, uint16_t mc7Len,
    uint16_t flags)
{
    if (!source || sourceSize < 36 || !validTypeIndex(typeIndex))
        return 0;
    S7BSTKopf head;
    std::memcpy(&head, source, sizeof head);
    const uint16_t ssb = roundEven(head.SSBLen.value());
    const uint16_t add = roundEven(head.ADDLen.value());
    const uint16_t name = roundEven(head.NameLen.value());
    const uint16_t code = roundEven(head.MC7Len.value());
    head.SSBLen.set(ssb);
    head.ADDLen.set(add);
    head.NameLen.set(name);
    head.MC7Len.set(code);
    std::memcpy(source, &head, sizeof head);

    // The 72 are 36 header and 36 trailer bytes: code 100, ssb 20 and add 6 give 198. The name
    // part has no share in the length.
    const uint32_t length = uint32_t(code) + ssb + add + 72;
    const bool lengthened = (flags & 0x8000) != 0;
    // What the image takes from the source: header, the three parts and at
    // most 36 trailer bytes; the source must hold it.
    const size_t needed = 36 + size_t(code) - (lengthened ? 1 : 0) + add + ssb + 36;
    if (length > 0xFFFF || needed > sourceSize) {
        setStatus(ag, status::TooLong);
        return 0;
    }
    std::vector<uint8_t> image;
    try {
        image.assign(length + name + 4, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    storeBe16(image.data(), uint16_t(length));
    image[2] = 0x00;
    image[3] = 0xFB;
    uint8_t* out = image.data() + 4;
    // A header of type 0x0B is sent with its own values. The others are rebuilt in the local copy,
    // so source keeps its dates and its number.
    if (head.Typ != 0x0B) {
        S7BSTKopf& k = head;
        k.Kennung[0] = 0x70;
        k.Kennung[1] = 0x70;
        k.Flag[0] = 0x01;
        k.Flag[1] = 0x01;
        k.Flag[2] = typeIndex == 0 ? 0x05 : 0x01;
        k.Typ = typeByte(typeIndex);
        k.Nr.set(number);
        k.GesLen.set(length);
        k.Res1.set(0);
        uint8_t now[6];
        S7TimeStamp(now);
        if (std::all_of(k.ErzDatum, k.ErzDatum + 6, [](uint8_t b) { return b == 0; }))
            std::memcpy(k.ErzDatum, now, 6);
        std::memcpy(k.AendDatum, now, 6);
        if (typeIndex == 0)
            k.NameLen.set(0);
        k.MC7Len.set(mc7Len);
    }
    std::memcpy(out, &head, 36);

    size_t from = 36;
    size_t to = 36;
    if (lengthened) {
        // The code part was lengthened by one: its last byte is a pad.
        std::memcpy(out + to, source + from, size_t(code) - 1);
        // From here from and to differ by one. The pad is 0 because the image was filled with
        // zeros.
        from += size_t(code) - 1;
        to += code;
    } else {
        std::memcpy(out + to, source + from, code);
        from += code;
        to += code;
    }
    // An add part of 6 bytes is sent with fixed contents; the six bytes in source are stepped
    // over.
    if (add == 6) {
        static const uint8_t kAdd[6] = { 0x01, 0x00, 0x08, 0x00, 0x00, 0x00 };
        std::memcpy(out + to, kAdd, 6);
    } else {
        std::memcpy(out + to, source + from, add);
    }
    from += add;
    to += add;
    std::memcpy(out + to, source + from, ssb);
    from += ssb;
    to += ssb;
    uint8_t* trailer = out + to;
    // For other blocks the trailer stays zero, apart from byte 24 below. Source gives 24 bytes,
    // and 12 more for type 1 if its add part is not 6 long, which fills the 36.
    if (ssb == 28 || typeIndex == 0 || typeIndex == 1) {
        std::memcpy(trailer, source + from, 24);
        from += 24;
        if (typeIndex == 1 && add != 6)
            std::memcpy(trailer + 24, source + from, 12);
    }
    if (add == 6)
        trailer[24] = 0x01;

    // The segments, each on the PLC's request.
    uint32_t p = 0;
    // The PLC sets the pace: nothing is sent before its request has been read. A length of 500
    // goes out in segments of 222, 222 and 56 bytes. A failure returns 0, and a new call starts
    // again from the first byte.
    while (p < length) {
        uint8_t request[18] = {};
        if (!S7Antwort(ag, 1, 18, 0, request, nullptr))
            return 0;
        const uint32_t n = std::min<uint32_t>(length - p, kSegmentMax);
        uint8_t header[18];
        int k = 0;
        if (lanBuild()) {
            const uint8_t t[] = { 0x00, 0x0C, 0x03, 0x03, 0xF1 };
            std::memcpy(header, t, sizeof t);
            k = int(sizeof t);
        } else {
            const uint8_t t[] = { 0x04, uint8_t(0x80 | adapter().partnerAddress), 0x80, 0x0C, adapter().connRef,
                0x03, 0xF1 };
            std::memcpy(header, t, sizeof t);
            k = int(sizeof t);
        }
        header[k++] = adapter().seqNo;
        // The data length includes the four bytes in front of the block bytes: a full segment has
        // 222 + 4 = 226, 0x00E2.
        const uint8_t s7Header[10] = { 0x32, 0x03, 0x00, 0x00, adapter().pduRef[0], adapter().pduRef[1], 0x00, 0x02,
            uint8_t((n + 4) >> 8), uint8_t(n + 4) };
        std::memcpy(header + k, s7Header, 10);
        k += 10;

        uint8_t segment[10 + kSegmentMax];
        int s = 0;
        segment[s++] = 0x00;
        segment[s++] = 0x00;
        segment[s++] = 0x1B;
        segment[s++] = p + n < length ? 0x01 : 0x00;
        segment[s++] = uint8_t(n >> 8);
        segment[s++] = uint8_t(n);
        segment[s++] = 0x00;
        segment[s++] = 0xFB;
        std::memcpy(segment + s, out + p, n);
        s += int(n);

        bool sent = false;
        for (int32_t attempt = 0; attempt < attempts() && !sent; ++attempt) {
            if (!LinkConnect(ag) || !LinkSendBlock(ag, header, k, false))
                return 0;
            // Room for a segment made up of DLE characters alone, each doubled, plus DLE, ETX and
            // BCC.
            uint8_t line[2 * (10 + kSegmentMax) + 3];
            int m = 0;
            // The header has already gone out without an end, so it opens the BCC of the whole
            // telegram. A doubled DLE cancels itself and is left out below.
            uint8_t bcc = LinkBcc(header, k, 0xFFFF);
            for (int i = 0; i < s; ++i) {
                line[m++] = segment[i];
                if (segment[i] == DLE)
                    line[m++] = DLE;
                else
                    bcc ^= segment[i];
            }
            line[m++] = DLE;
            line[m++] = ETX;
            line[m++] = uint8_t(bcc ^ DLE ^ ETX);
            if (!ComTxBlock(linePort(ag), line, m))
                return 0;
            sent = LinkExpectChar(ag, DLE);
        }
        if (!sent)
            return 0;
        uint8_t confirmation[9] = {};
        bool confirmed = false;
        for (int32_t attempt = 0; attempt < attempts() && !confirmed; ++attempt) {
            if (!LinkAccept(ag))
                return 0;
            confirmed = LinkReceiveFixed(ag, confirmation, lanBuild() ? 7 : 9, true);
        }
        if (!confirmed)
            return 0;
        // The number moves on after the confirmation, so a repeated segment keeps its number. 0 is
        // skipped when it wraps.
        ++adapter().seqNo;
        if (adapter().seqNo == 0)
            adapter().seqNo = 1;
        p += n;
    }
    return length;
}

} // namespace tarlon::s7
