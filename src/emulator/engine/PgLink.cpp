/*
 * Serves the jobs of a programming device over a serial line, with DLE, STX and ETX handshakes
 * around the data. Each call of serve runs at most one waiting job and then sends a finished block
 * trace if one was requested. Jobs exchange their telegrams without the section lock and take it
 * for the moments in which they read or change the engine state, so a slow device does not hold up
 * whoever else needs it. A wait or send that fails in the middle of a job abandons the job. What
 * must outlast a job, such as an armed status list, lives in the shared state.
 */
#include "emulator/engine/PgLink.h"

#include "emulator/engine/BlockStatus.h"
#include "emulator/engine/Blocks.h"
#include "emulator/engine/ComPort.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/Interface.h"
#include "emulator/engine/Memory.h"
#include "emulator/engine/SharedSection.h"

#include "platform/LineClock.h"

#include <algorithm>
#include <cstring>

namespace tarlon::emulator {

using namespace as511;

namespace {

constexpr uint8_t kAccepted = 0x16;
constexpr uint8_t kFinished = 0x12;
// Stands for a missing block or list. readBlock and blockInformation send it in place of the
// leading 0x00, directory behind that byte, and deleteBlock in a frame of its own.
constexpr uint8_t kAbsent = 0x14;
constexpr uint8_t kStatusArmed = 0x10;
constexpr uint8_t kStatusEnded = 0x11;

// Appends the high byte first: 0x1234 becomes 0x12, 0x34. A DLE value is not doubled here; that
// happens on sending, in sendData.
void put(std::vector<uint8_t>& v, uint16_t w)
{
    v.push_back(uint8_t(w >> 8));
    v.push_back(uint8_t(w));
}

// The difference wraps to 16 bits, so one comparison covers both ends of the 256 bytes. If AdrBS
// were 0x1000, address 0x10FF would give 255 and match, while 0x0FFF would give 0xFFFF and not
// match.
bool overlapsBs(const EmuCpuState& c, uint16_t a)
{
    return uint16_t(a - c.Sys.AdrBS) < 256;
}

} // namespace

bool ComPortLine::inputWaiting()
{
    return EmuComCInQ(m_port) != 0;
}

bool ComPortLine::waitInput(int timeoutMs)
{
    return comWaitInput(m_port, timeoutMs);
}

bool ComPortLine::receive(uint8_t* c)
{
    return EmuComRxC(m_port, c) != 0;
}

bool ComPortLine::transmit(uint8_t c)
{
    return EmuComTxC(m_port, c) != 0;
}

int ComPortLine::lineState()
{
    return EmuComLineState(m_port);
}

As511Server::As511Server(EngineShared& e, PgLine& line, int charTimeoutMs)
    : m_e(e)
    , m_line(line)
    , m_timeoutMs(charTimeoutMs)
{
}

// Gives up when the timeout has passed or the line reports state -2. The timeout applies to one
// character and starts afresh with each call, so a long telegram may take much longer in total.
bool As511Server::waitChar(uint8_t* c)
{
    // Time in the line layer's clock, so a link under test can run on a
    // faster or a virtual clock.
    const uint32_t start = platform::lineTickMs();
    for (;;) {
        // Checked before the input on every pass, so in state -2 the device gets DLE NAK and a
        // waiting character is not taken.
        const int state = m_line.lineState();
        if (state == -2) {
            sendDle(NAK);
            return false;
        }
        if (m_line.inputWaiting() && m_line.receive(c))
            return true;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x00000010 is 32 ms.
        const uint32_t spent = platform::lineTickMs() - start;
        if (spent >= uint32_t(m_timeoutMs))
            return false;
        const uint32_t left = uint32_t(m_timeoutMs) - spent;
        // waitInput gets real milliseconds, while lineWaitPassed gets the span in the line's own
        // clock, and only when the wait ended without input.
        if (!m_line.waitInput(platform::lineRealWaitMs(left)))
            platform::lineWaitPassed(left);
    }
}

// State -3 fails without sending anything. State -2 puts DLE NAK on the line first and still sends
// the character, whose result alone is returned.
bool As511Server::send(uint8_t c)
{
    const int state = m_line.lineState();
    if (state == -3)
        return false;
    if (state == -2) {
        m_line.transmit(DLE);
        m_line.transmit(NAK);
    }
    return m_line.transmit(c);
}

bool As511Server::sendDle(uint8_t c)
{
    return send(DLE) && send(c);
}

// Takes the character off the line even when it is the wrong one, so a caller cannot try another
// value after a failure.
bool As511Server::expect(uint8_t want)
{
    uint8_t c = 0;
    return waitChar(&c) && c == want;
}

bool As511Server::waitDleAck()
{
    return expect(DLE) && expect(ACK);
}

// A data byte equal to DLE goes out twice. The receiver can then tell it from the DLE that
// introduces ETX at the end of a frame.
bool As511Server::sendData(uint8_t b)
{
    if (!send(b))
        return false;
    return b != DLE || send(b);
}

bool As511Server::sendDataWord(uint16_t w)
{
    return sendData(uint8_t(w >> 8)) && sendData(uint8_t(w));
}

// Sends one complete telegram: STX, the data, then DLE ETX. True means that the device has
// answered DLE ACK both to the opening and to the end.
bool As511Server::frame(const std::vector<uint8_t>& data)
{
    if (!send(STX) || !waitDleAck())
        return false;
    for (uint8_t b : data)
        if (!sendData(b))
            return false;
    return sendDle(ETX) && waitDleAck();
}

// The counterpart of sendData: DLE DLE gives one byte, and DLE before anything else is a failure
// with both characters consumed. It therefore suits data whose length is known; the end of a
// telegram has to be read with readPgEnd.
bool As511Server::readDataByte(uint8_t* b)
{
    uint8_t c = 0;
    if (!waitChar(&c))
        return false;
    if (c != DLE) {
        *b = c;
        return true;
    }
    if (!waitChar(&c) || c != DLE)
        return false;
    *b = DLE;
    return true;
}

bool As511Server::readDataWord(uint16_t* w)
{
    uint8_t high = 0;
    uint8_t low = 0;
    if (!readDataByte(&high) || !readDataByte(&low))
        return false;
    *w = uint16_t((high << 8) | low);
    return true;
}

// Either DLE ETX or DLE EOT closes what the device sends.
bool As511Server::readPgEnd()
{
    uint8_t c = 0;
    if (!expect(DLE) || !waitChar(&c))
        return false;
    return c == ETX || c == EOT;
}

// Discards characters as they come from the line. A doubled DLE counts as two here, unlike in
// readDataByte.
bool As511Server::readRaw(int count)
{
    uint8_t c = 0;
    for (int i = 0; i < count; ++i)
        if (!waitChar(&c))
            return false;
    return true;
}

// Takes the place of the acceptance frame. The device still sends its end mark, which is read and
// acknowledged before the job is closed.
bool As511Server::reject()
{
    return frame({ 0x0D, 0x02 }) && readPgEnd() && sendDle(ACK) && frame({ kFinished });
}

bool As511Server::acceptJob()
{
    return frame({ kAccepted });
}

// Serves jobs without parameters: after the acceptance frame nothing but the device's end mark is
// expected.
bool As511Server::beginJob()
{
    return acceptJob() && readPgEnd() && sendDle(ACK);
}

// Reads the two parameters of a block job and its end mark. Just the low six bits of the type are
// kept, so 0xC1 becomes 0x01. After a failure the outputs may already have been written.
bool As511Server::beginBlockJob(uint8_t* type, uint8_t* number)
{
    if (!acceptJob() || !readDataByte(type) || !readDataByte(number) || !readPgEnd() || !sendDle(ACK))
        return false;
    *type &= 0x3F;
    return true;
}

// The end telegram follows only when the device has acknowledged the data.
void As511Server::reply(const std::vector<uint8_t>& data)
{
    if (frame(data))
        frame({ kFinished });
}

void As511Server::finishAndSave()
{
    // The program image is saved before the end telegram: the change is in
    // memory already, and a device may look at the file as soon as the job
    // has ended.
    {
        // The lock ends with the save, because the frame below waits for the device's
        // acknowledgements.
        SectionLock lock(m_e);
        EmuProgrammSichern(m_e);
    }
    frame({ kFinished });
}

// When the PLC runs, the whole rejection has already been exchanged on return, so the caller has
// nothing left to send.
bool As511Server::stoppedOrReject(bool* stopped)
{
    {
        SectionLock lock(m_e);
        *stopped = !isRunning(m_e.cpu);
    }
    if (!*stopped)
        reject();
    return *stopped;
}

// Does not wait for a job to begin. The trace is looked at even after a job that failed, since it
// may have been requested by an earlier call.
void As511Server::serve()
{
    if (m_line.inputWaiting())
        serveJob();
    deliverTrace();
}

void As511Server::serveJob()
{
    uint8_t c = 0;
    if (!waitChar(&c))
        return;
    // A character that does not open a telegram is answered with DLE NAK and dropped; the next
    // call starts again with the one behind it.
    if (c != STX) {
        sendDle(NAK);
        return;
    }
    if (!sendDle(ACK))
        return;
    uint8_t code = 0;
    if (!waitChar(&code))
        return;
    switch (code) {
    case 0x03: writeMemory(); break;
    case 0x04: readMemory(); break;
    // Codes 0x05 and 0x08 share one method. The flag decides whether a block that exists already
    // may be replaced.
    case 0x05: writeBlock(false); break;
    case 0x06: readBlock(); break;
    case 0x07: compress(); break;
    case 0x08: writeBlock(true); break;
    case 0x09: deleteBlock(); break;
    case 0x11: overallReset(); break;
    case 0x14: variableStatusRequest(); break;
    case 0x15: blockStatusRequest(); break;
    case 0x18: systemData(); break;
    case 0x19: memoryUse(); break;
    case 0x1A: blockInformation(); break;
    case 0x1B: directory(); break;
    case 0x1C: blockStack(); break;
    case 0x1D: interruptStack(); break;
    // These two jobs send no acceptance frame; their handlers begin with the device's end mark.
    case 0x80: statusNext(); break;
    case 0x81: statusEnd(); break;
    default: reject(); break;
    }
}

// The telegram gives a start address but no length, so the loop looks for the end mark itself
// instead of using readDataByte.
void As511Server::writeMemory()
{
    uint16_t start = 0;
    if (!acceptJob() || !readDataWord(&start))
        return;
    std::vector<uint8_t> data;
    data.reserve(kPgReceiveSize);
    bool tooMany = false;
    for (;;) {
        uint8_t c = 0;
        if (!waitChar(&c))
            return;
        if (c == DLE) {
            if (!waitChar(&c))
                return;
            if (c == ETX || c == EOT)
                break;
            // DLE DLE is one 0x10; a single DLE before another character
            // is dropped.
        }
        // Beyond the limit the bytes are dropped but still read, so that the refusal comes after
        // the device's end mark and not in the middle of its data.
        if (data.size() < size_t(kPgReceiveSize))
            data.push_back(c);
        else
            tooMany = true;
    }
    if (data.empty())
        return;
    if (tooMany) {
        // More than the receive buffer holds: refused, nothing written.
        sendDle(NAK);
        return;
    }
    if (!sendDle(ACK))
        return;
    {
        // The bytes go in once acknowledged, before the end telegram, so a
        // device that reads them back right after the job finds them.
        SectionLock lock(m_e);
        EmuCpuState& cpu = m_e.cpu;
        // copyBackBsMirror takes back all 128 words, not just the written ones. Without this
        // refresh, old image contents would overwrite live registers that the device never
        // touched.
        refreshBsMirror(cpu);
        bool systemData = false;
        for (size_t i = 0; i < data.size(); ++i) {
            // Addresses wrap at 64 KB: with start 0xFFFF the second byte goes to 0x0000.
            const uint16_t a = uint16_t(start + i);
            wrByte(cpu, a, data[i]);
            systemData = systemData || overlapsBs(cpu, a);
        }
        // The image's system data area mirrors the live words: a write
        // there reaches them (a programming device stops and starts the
        // PLC so).
        if (systemData)
            copyBackBsMirror(cpu);
        EmuProgrammSichern(m_e);
    }
    frame({ kFinished });
}

void As511Server::readMemory()
{
    uint16_t start = 0;
    uint16_t end = 0;
    if (!acceptJob() || !readDataWord(&start) || !readDataWord(&end) || !readPgEnd() || !sendDle(ACK))
        return;
    // The end address is included: 0x1000 to 0x100F is 16 bytes. An end below the start runs
    // through address 0, so 0xFFFE to 0x0001 is 4 bytes.
    const uint16_t count = uint16_t(end - start + 1);
    std::vector<uint8_t> data(5, 0);
    {
        SectionLock lock(m_e);
        // Brings the live words into the image, so that a read of the BS area shows their present
        // values. Copying under the same lock makes the answer a picture of one moment.
        refreshBsMirror(m_e.cpu);
        for (uint32_t i = 0; i < count; ++i)
            data.push_back(rdByte(m_e.cpu, uint16_t(start + i)));
    }
    reply(data);
}

// Works in two telegrams. The first announces type, number and length in words and is answered
// with a code; only after answer 9 does the device send the block itself in a second one.
void As511Server::writeBlock(bool replacing)
{
    uint8_t type = 0;
    uint8_t number = 0;
    uint16_t words = 0;
    if (!acceptJob() || !readDataByte(&type) || !readDataByte(&number) || !readDataWord(&words) || !readPgEnd()
        || !sendDle(ACK))
        return;
    type &= 0x3F;
    uint8_t answer = 9;
    {
        SectionLock lock(m_e);
        const EmuCpuState& c = m_e.cpu;
        const uint16_t present = EmuBstAdresse(c, type, number, false);
        // The entry address lies behind the ten header bytes, so entry - 8 is header byte 2, which
        // holds the type and the flags.
        const bool fixed = present != 0 && (rdByte(c, uint16_t(present - 8)) & kFlagFixed) == kFlagFixed;
        if (replacing)
            answer = fixed ? 6 : 9;
        else
            answer = present == 0 ? 9 : fixed ? 6 : 5;
        // Lack of space outranks the other answers, even for a block that is present or fixed.
        if (EmuPlatzFrei(c, words) == 0)
            answer = 4;
    }
    if (!frame({ answer }))
        return;
    if (answer == 9) {
        uint8_t c = 0;
        uint8_t lead = 0;
        if (!waitChar(&c) || c != STX || !sendDle(ACK) || !readDataByte(&lead) || lead != 0x00)
            return;
        // The size comes from the announcement. With 20 words exactly 40 bytes are read, and a
        // longer block fails at the end mark that must follow.
        std::vector<uint8_t> block(size_t(words) * 2);
        for (uint8_t& b : block)
            if (!readDataByte(&b))
                return;
        if (!readPgEnd())
            return;
        // The header must describe the announced block: sync word, type,
        // number and length; anything else is refused and nothing stored.
        bool valid = words >= 5 && blocktype::listIndex(type) >= 0 && block[0] == 0x70 && block[1] == 0x70
            && (block[2] & 0x3F) == type && block[3] == number && ((block[8] << 8) | block[9]) == words;
        // In the condition above, words >= 5 must stay ahead of the header comparisons: it
        // guarantees the ten bytes that they index. The length in bytes 8 and 9 includes the
        // header, so 0x00, 0x14 means 20 words in all.
        if (valid) {
            SectionLock lock(m_e);
            EmuCpuState& cpu = m_e.cpu;
            // Space is looked up again because the lock was free while the block came over the
            // line, and the earlier result may no longer hold.
            const uint16_t at = EmuPlatzFrei(cpu, words);
            valid = at != 0;
            if (valid) {
                for (size_t i = 0; i < block.size(); ++i)
                    wrByte(cpu, uint16_t(at + i), block[i]);
                // Replaces the type byte as received, whose upper two bits the comparison had
                // ignored.
                wrByte(cpu, uint16_t(at + 2), type); // the engine sets the flags
                EmuBstAnlegen(cpu, type, number, words);
            }
        }
        if (!valid) {
            sendDle(NAK);
            return;
        }
        if (!sendDle(ACK))
            return;
    }
    // Also reached after answers 4, 5 and 6, so a device that was turned down still gets the end
    // telegram.
    finishAndSave();
}

void As511Server::readBlock()
{
    uint8_t type = 0;
    uint8_t number = 0;
    if (!beginBlockJob(&type, &number))
        return;
    std::vector<uint8_t> data;
    {
        SectionLock lock(m_e);
        const EmuCpuState& c = m_e.cpu;
        const uint16_t entry = EmuBstAdresse(c, type, number, false);
        if (entry == 0) {
            data.push_back(kAbsent);
        } else {
            data.push_back(0x00);
            // Header and data go out together, starting ten bytes before the entry: a block with 3
            // data words gives 16 bytes.
            const uint32_t bytes = 10 + 2u * dataWordsAt(c, entry);
            for (uint32_t i = 0; i < bytes; ++i)
                data.push_back(rdByte(c, uint16_t(entry - 10 + i)));
        }
    }
    reply(data);
}

void As511Server::compress()
{
    if (!beginJob())
        return;
    {
        SectionLock lock(m_e);
        requestCompression(m_e);
    }
    finishAndSave();
}

// A successful deletion gets just the end telegram. An absent or undeletable block gets one extra
// frame before it.
void As511Server::deleteBlock()
{
    uint8_t type = 0;
    uint8_t number = 0;
    if (!beginBlockJob(&type, &number))
        return;
    int outcome = 0; // 0 deleted, 1 absent, 2 not deletable
    {
        SectionLock lock(m_e);
        if (EmuBstAdresse(m_e.cpu, type, number, false) == 0)
            outcome = 1;
        else if (!EmuBstUngueltig(m_e.cpu, type, number))
            outcome = 2;
    }
    if (outcome == 1 && !frame({ kAbsent }))
        return;
    if (outcome == 2 && !frame({ 0x06 }))
        return;
    finishAndSave();
}

void As511Server::overallReset()
{
    bool stopped = false;
    if (!stoppedOrReject(&stopped))
        return;
    if (!beginJob())
        return;
    {
        SectionLock lock(m_e);
        // The qualified name is needed: inside the class, overallReset alone would find this
        // method and not the engine's function.
        tarlon::emulator::overallReset(m_e);
    }
    finishAndSave();
}

// After seven skipped characters each operand arrives as DLE, a kind and an address word. DLE with
// EOT or ETX in place of the kind ends the list.
void As511Server::variableStatusRequest()
{
    if (!acceptJob() || !readRaw(7))
        return;
    std::vector<StatusVarEintrag> items;
    bool tooMany = false;
    for (;;) {
        uint8_t c = 0;
        if (!expect(DLE) || !waitChar(&c))
            return;
        if (c == EOT || c == ETX)
            break;
        StatusVarEintrag item {};
        item.kind = c;
        uint16_t address = 0;
        if (!readDataWord(&address))
            return;
        item.address = address;
        if (items.size() < size_t(kStatusVarMax))
            items.push_back(item);
        else
            tooMany = true;
    }
    if (tooMany) {
        // The list holds 64 operands: a longer one is refused.
        sendDle(NAK);
        return;
    }
    {
        // The list is replaced only once it has arrived complete, so a broken telegram leaves an
        // earlier one in force. The size check above guarantees that it fits.
        SectionLock lock(m_e);
        StatusVariables& s = m_e.status;
        std::copy(items.begin(), items.end(), s.StatusVarListe);
        s.varCount = uint16_t(items.size());
        s.StatusVarAktiv = 1;
    }
    if (sendDle(ACK))
        frame({ kStatusArmed });
}

// Turns the device's item codes into trace records with a step index. Outside a group each item is
// a step of its own; inside a group the items share one. An item, a group of two and another item
// get the indexes 0, then 1 for the group record and both members, then 2.
void As511Server::blockStatusRequest()
{
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t number = 0;
    if (!acceptJob() || !readDataWord(&offset) || !readRaw(2) || !readDataByte(&type) || !readDataByte(&number)
        || !expect(DLE))
        return;
    // Records are gathered here first, so the shared trace table stays untouched if the telegram
    // breaks off or proves too long.
    struct Rec
    {
        uint8_t kind;
        uint16_t address;
        uint16_t index;
    };
    std::vector<Rec> records;
    bool tooMany = false;
    auto add = [&](uint8_t kind, uint16_t address, uint16_t index) {
        if (records.size() < size_t(kStatusBstMax))
            records.push_back({ kind, address, index });
        else
            tooMany = true;
    };
    uint16_t n = 0;
    bool nested = false;
    for (;;) {
        uint8_t code = 0;
        if (!waitChar(&code))
            return;
        if (code == DLE) {
            if (!waitChar(&code))
                return;
            if (code == EOT)
                break;
            // A DLE between items separates them; the code follows.
        }
        // The same code can mean different things inside and outside a group, hence the two
        // lookups.
        const StatusCode sc = nested ? groupCode(code) : firstLevelCode(code);
        uint16_t w = 0;
        // The operand word is read before the kind is looked at, even for items that are then
        // skipped; otherwise its bytes would be taken for the next codes.
        if (sc.operand && !readDataWord(&w))
            return;
        if (!nested) {
            if (sc.kind == record::group) {
                add(record::group, 0, n);
                nested = true;
            } else if (sc.kind != 0) {
                add(sc.kind, w, n++);
            } // other first-level codes are skipped
            continue;
        }
        if (sc.kind == 0)
            return; // an unknown code inside a group ends the job
        if (sc.kind == record::group) {
            nested = false;
            ++n;
        } else if (sc.kind == record::skipped) {
            // Its word is not kept; two records, each a step of its own,
            // and what follows joins the second.
            add(record::skipped, 0, uint16_t(n + 1));
            add(record::skipped, 0, uint16_t(n + 2));
            // With n at 1 the two records get 2 and 3, later members of the group join 3, and the
            // next item after the group gets 4.
            n = uint16_t(n + 2);
        } else {
            add(sc.kind, w, n);
        }
    }
    if (tooMany) {
        // More records than the trace table holds: refused.
        sendDle(NAK);
        return;
    }
    {
        SectionLock lock(m_e);
        // Begin, fill and arm happen under one lock, so no other holder of the lock sees a
        // half-filled table.
        beginBlockStatus(m_e, type & 0x3F, number, offset);
        for (const Rec& r : records)
            addBlockStatusRecord(m_e, r.kind, r.address, r.index);
        armBlockStatus(m_e);
    }
    if (sendDle(ACK))
        frame({ kStatusArmed });
}

void As511Server::systemData()
{
    if (!beginJob())
        return;
    std::vector<uint8_t> data { 0x00 };
    {
        SectionLock lock(m_e);
        // Reads 44 bytes of the structure from AdrPE onwards, so the answer depends on the order
        // of the fields behind it. Moving or inserting one changes what the device receives.
        const uint16_t* words = &m_e.cpu.Sys.AdrPE;
        for (int i = 0; i < 22; ++i) {
            uint16_t w = 0;
            std::memcpy(&w, reinterpret_cast<const uint8_t*>(words) + 2 * i, 2);
            put(data, w);
        }
    }
    reply(data);
}

void As511Server::memoryUse()
{
    if (!beginJob())
        return;
    std::vector<uint8_t> data { 0x00 };
    {
        SectionLock lock(m_e);
        put(data, m_e.cpu.BSWorte[bs::anwAnfang]);
        put(data, freiZeiger(m_e.cpu));
    }
    reply(data);
}

// Like readBlock, but sends the entry address and the header alone: 13 bytes with the leading
// 0x00.
void As511Server::blockInformation()
{
    uint8_t type = 0;
    uint8_t number = 0;
    if (!beginBlockJob(&type, &number))
        return;
    std::vector<uint8_t> data;
    {
        SectionLock lock(m_e);
        const EmuCpuState& c = m_e.cpu;
        const uint16_t entry = EmuBstAdresse(c, type, number, false);
        if (entry == 0) {
            data.push_back(kAbsent);
        } else {
            data.push_back(0x00);
            put(data, entry);
            for (int i = 0; i < 10; ++i)
                data.push_back(rdByte(c, uint16_t(entry - 10 + i)));
        }
    }
    reply(data);
}

void As511Server::directory()
{
    uint8_t type = 0;
    if (!acceptJob() || !readDataByte(&type) || !readPgEnd() || !sendDle(ACK))
        return;
    type &= 0x3F;
    std::vector<uint8_t> data { 0x00 };
    {
        SectionLock lock(m_e);
        const EmuCpuState& c = m_e.cpu;
        const int index = blocktype::listIndex(type);
        // A type without an index comes back negative and must not reach the array; it is treated
        // like a list at address 0.
        const uint16_t list = index < 0 ? 0 : c.BstListeAdr[index];
        // A type without a list, and a code that is no block type, answer
        // "none" and close the frame as usual.
        if (list == 0) {
            data.push_back(kAbsent);
        } else {
            // An OB list gives 96 bytes, the others 512. Entry 5 lies at list + 10.
            const int entries = type == blocktype::OB ? 48 : 256;
            for (int i = 0; i < entries; ++i)
                put(data, rdWord(c, uint16_t(list + 2 * i)));
        }
    }
    reply(data);
}

void As511Server::blockStack()
{
    bool stopped = false;
    if (!stoppedOrReject(&stopped))
        return;
    if (!beginJob())
        return;
    std::vector<uint8_t> data { 0x00 };
    {
        SectionLock lock(m_e);
        uint16_t words[kBlockStackWords];
        uint16_t count = 0;
        // Qualified for the same reason as in overallReset: the plain name would find this method.
        tarlon::emulator::blockStack(m_e, words, &count);
        for (uint16_t i = 0; i < count; ++i)
            put(data, words[i]);
    }
    reply(data);
}

void As511Server::interruptStack()
{
    bool stopped = false;
    if (!stoppedOrReject(&stopped))
        return;
    if (!beginJob())
        return;
    std::vector<uint8_t> data { 0x00 };
    {
        SectionLock lock(m_e);
        // Runs downwards with both ends included, and reads BSWorte directly, so the mirror in the
        // image need not be refreshed.
        for (int w = bs::last; w >= bs::akku1; --w)
            put(data, m_e.cpu.BSWorte[w]);
    }
    reply(data);
}

void As511Server::statusNext()
{
    if (!readPgEnd() || !sendDle(ACK))
        return;
    std::vector<uint8_t> data;
    {
        SectionLock lock(m_e);
        StatusVariables& s = m_e.status;
        if (!s.StatusVarAktiv) {
            // Without an active variable list the request is for the block trace. It is only noted
            // here; deliverTrace, which serve calls next, answers as soon as a trace is finished.
            s.StatusBstAnforderung = 1;
            return;
        }
        const EmuCpuState& c = m_e.cpu;
        data = { 0x00, uint8_t(isRunning(c) ? 0xFF : 0x00), 0x00 };
        const int n = std::min<int>(s.varCount, kStatusVarMax);
        for (int i = 0; i < n; ++i) {
            const StatusVarEintrag& item = s.StatusVarListe[i];
            data.insert(data.end(), { 0xFF, 0xFF, 0xFF });
            // The kind decides the length: below 0x33 an item takes 4 bytes, otherwise 6, with a
            // zero ahead of the word.
            if (item.kind < 0x33) {
                data.push_back(rdByte(c, item.address));
            } else {
                data.push_back(0x00);
                put(data, rdWord(c, item.address));
            }
        }
    }
    // No end telegram follows, because the status stays active for further requests until
    // statusEnd.
    frame(data);
}

// Ends one status per call, the variable list before the block trace. With neither active nothing
// is sent back.
void As511Server::statusEnd()
{
    if (!readPgEnd())
        return;
    bool ended = false;
    {
        SectionLock lock(m_e);
        StatusVariables& s = m_e.status;
        if (s.StatusVarAktiv) {
            s.StatusVarAktiv = 0;
            ended = true;
        } else if (s.StatusBstAktiv) {
            s.StatusBstAktiv = 0;
            s.StatusBstLaeuft = 0;
            ended = true;
        }
    }
    if (ended && sendDle(ACK))
        frame({ kStatusEnded });
}

// Sends a trace when three things hold: the status is active, the device has asked, and the
// capture is finished. Otherwise it returns at once.
void As511Server::deliverTrace()
{
    std::vector<uint8_t> data;
    {
        SectionLock lock(m_e);
        StatusVariables& s = m_e.status;
        if (!s.StatusBstAktiv || !s.StatusBstAnforderung || !s.StatusBstFertig)
            return;
        // One request yields one delivery. If sending then fails, StatusBstFertig stays set and
        // the trace is still there for the next request.
        s.StatusBstAnforderung = 0;
        data.push_back(0x00);
        put(data, s.capturedDBAdr);
        const int n = std::min<int>(s.recordCount, kStatusBstMax);
        for (int i = 0; i < n; ++i) {
            const StatusBstSatz& r = s.records[i];
            // No kind is sent along, so the device has to know from its own request how long each
            // record is: 8 bytes for registers, 4 for step, 6 for stepWord.
            switch (r.kind) {
            case record::registers:
                put(data, r.saz);
                data.insert(data.end(), { r.status, 0x00 });
                put(data, r.akku2);
                put(data, r.akku1);
                break;
            case record::step:
                put(data, r.saz);
                data.insert(data.end(), { r.status, 0x00 });
                break;
            case 3: data.insert(data.end(), { r.status, 0x00 }); break;
            case record::statusOnly: data.push_back(r.status); break;
            case record::byteOperand: data.push_back(r.byteValue); break;
            case record::wordOperand:
            case record::blockWord: put(data, r.wordValue); break;
            case record::dwordOperand:
            case record::blockDword:
                // Double words go out high word first: 0x12345678 becomes 0x12, 0x34, 0x56, 0x78.
                put(data, uint16_t(r.dwordValue >> 16));
                put(data, uint16_t(r.dwordValue));
                break;
            case record::stepByte:
                put(data, r.saz);
                data.insert(data.end(), { r.status, r.byteValue });
                break;
            case record::stepWord:
                put(data, r.saz);
                data.insert(data.end(), { r.status, 0x00 });
                put(data, r.wordValue);
                break;
            case 14:
                put(data, r.saz);
                put(data, uint16_t(r.dwordValue >> 16));
                put(data, uint16_t(r.dwordValue));
                break;
            default: break;
            }
        }
    }
    // Done step by step instead of with frame, because the flag has to be cleared between the data
    // and DLE ETX. Once the device sees the end, the old trace no longer counts as finished.
    if (!send(STX) || !waitDleAck())
        return;
    for (uint8_t b : data)
        if (!sendData(b))
            return;
    {
        SectionLock lock(m_e);
        m_e.status.StatusBstFertig = 0;
    }
    if (sendDle(ETX))
        waitDleAck();
}

// Line and server are built anew for every call, so nothing in them carries over; an armed status
// survives because it lives in the shared state.
void serveProgrammingDevice()
{
    EngineProcess& p = engineProcess();
    if (!p.opened || !p.shared || p.pgPort == kNoPort)
        return;
    ComPortLine line(p.pgPort);
    As511Server server(*p.shared, line, p.pgCharTimeoutMs);
    server.serve();
}

} // namespace tarlon::emulator
