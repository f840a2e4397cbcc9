// Variable status (job 0x14), block status (job 0x15), the requests for
// their values (0x80) and the end of status mode (0x81).

#include "common/DriverEntries.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"
#include "drivers/s5service/S5StatusAreas.h"

#include <cstring>

using namespace tarlon::s5;
namespace line = tarlon::drivers;

namespace {

bool countValid(S7& ag, int32_t count)
{
    return statusCountValid(ag, count);
}

// Returns false in every case, so a resolver can leave in one statement; the caller finds BadItem
// in Fehler and the item's index, counted from 0, in FehlerZeichen.
bool refuseItem(S7& ag, int32_t index)
{
    refuseStatusItem(ag, index);
    return false;
}

// The address and item code of one variable-status item. A DB or DX item
// asks the PLC for its block's address first.
bool varItem(S7& ag, StatusOperand& item, int32_t index, bool wide, uint32_t& address, uint8_t& code)
{
    // Over H1 two more areas: the peripheral inputs and outputs by their
    // byte offset from the area's address.
    if (h1Build() && (item.kind == 18 || item.kind == 19)) {
        const uint16_t base = item.kind == 18 ? ag.Sys.AdrPE : ag.Sys.AdrPA;
        code = item.kind == 18 ? 0xC5 : 0xC1;
        address = uint32_t(base) + item.address;
        if (!wide)
            item.codeAddress = uint16_t(address);
        item.area = code;
        return true;
    }
    const VarStatusArea* area = varStatusArea(item.kind);
    if (!area)
        return refuseItem(ag, index);
    uint32_t base = 0;
    if (area->block) {
        S7BST header {};
        uint16_t blockAddress = 0;
        if (!S5BstInfo(&ag, &header, varStatusBlockType(item.kind), item.dbNumber, &blockAddress))
            return false;
        // On a wide CPU the block address stays in codeAddress. On the others it is replaced below
        // by the address of the word itself: block 0x1000 and word 5 with a step of 1 leave 0x1005
        // there, while a wide CPU keeps 0x1000.
        item.codeAddress = blockAddress;
        base = blockAddress;
        code = dataWordCode(ag.Sys, wide);
    } else {
        base = statusAreaBase(ag, area->base, area->sFlags);
        code = area->code;
    }
    address = statusAddress(ag.Sys, base, item.address, area->scaled, wide);
    if (!wide)
        item.codeAddress = uint16_t(address);
    // S5StatusVarData tells one-byte from two-byte values by this code, so it has to survive in
    // the item until the values are fetched.
    item.area = code;
    return true;
}

// A wide address goes out high word first: 0x00012345 is sent as 0x0001, then 0x2345. The narrow
// form sends the low 16 bits alone.
bool sendAddressWord(S7& ag, uint32_t address, bool wide)
{
    if (wide)
        return AsTxDataWord(ag, uint16_t(address >> 16)) && AsTxDataWord(ag, uint16_t(address));
    return AsTxDataWord(ag, uint16_t(address));
}

// The PLC's answer to an arming job: one data byte 0x10. Over H1 the two
// arming jobs tell their unexpected answers apart.
int32_t armed(S7& ag, uint16_t h1Unexpected)
{
    uint8_t b = 0;
    if (!AsRxDataByte(ag, b))
        return 0;
    if (b == 0x10) {
        if (!AsCloseAnswer(ag))
            return 0;
        AsStampJobEnd();
        return 1;
    }
    // The status and the odd byte are recorded before the answer is read to its end. The result
    // stays 0 even when closing succeeds.
    setStatus(ag, siteStatus(status::Unexpected, h1Unexpected));
    ag.FehlerZeichen = b;
    if (AsCloseAnswer(ag))
        AsJobEnd(ag);
    return 0;
}

// Block-status item: its code and the address it sends, by area and by
// whether a bracket (areas 23 to 25) is open.
struct BstItem
{
    uint8_t code = 0;
    uint32_t address = 0;
    bool sendsAddress = false;
    bool oneWord = false; // the wide form sends one word for this item
};

// Fills the plan entry of one item without sending anything, so a refused item is found before job
// 0x15 starts. The caller tracks the bracket and passes it as inside.
bool bstItem(S7& ag, StatusOperand& item, int32_t index, bool inside, bool wide, bool flag, BstItem& out)
{
    const BlockStatusArea* area = blockStatusArea(item.kind);
    if (!area)
        return refuseItem(ag, index);
    const int code = blockStatusCode(*area, inside, wide || flag);
    if (code < 0)
        return refuseItem(ag, index);
    out.code = uint8_t(code);
    if (item.kind == 24) {
        // The address of the statement the bracket watches.
        out.sendsAddress = true;
        out.oneWord = true;
        // Here codeAddress is input from the caller; for the items with an operand address further
        // down it is output, written on narrow CPUs.
        out.address = item.codeAddress;
        return true;
    }
    if (item.kind >= kFirstAddressless)
        return true;
    out.sendsAddress = true;
    // Inside a bracket an item marked as offset travels as an offset in one word, even on a wide
    // CPU. Its base is 0 in either position, so operand 10 with a step of 2 gives 20.
    out.oneWord = inside && area->offset;
    const uint32_t base = area->offset ? 0 : statusAreaBase(ag, area->base, area->sFlags);
    out.address = statusAddress(ag.Sys, base, item.address, area->scaled, wide);
    if (!wide)
        item.codeAddress = uint16_t(out.address);
    return true;
}

// The statement header of a block-status answer item: the statement
// address, the first status byte and, where asked, the second.
bool readStatementHeader(S7& ag, StatusOperand& item, bool withSecond, bool wide)
{
    uint16_t address = 0;
    // A wide answer carries two address words. The first is read only to get past it and is
    // overwritten by the second, which is what statementAddress keeps.
    if (wide && !AsRxDataWord(ag, address))
        return false;
    uint8_t first = 0;
    if (!AsRxDataWord(ag, address) || !AsRxDataByte(ag, first))
        return false;
    item.statementAddress = address;
    item.statusS5 = first;
    if (withSecond) {
        uint8_t second = 0;
        if (!AsRxDataByte(ag, second))
            return false;
        item.statusS7 = second;
    }
    return true;
}

// Reads the answer part of one item; how many bytes that takes depends on the kind and on the
// bracket. The inside flag belongs to the caller and carries over from item to item: kind 23 sets
// it, kind 25 clears it, and value items between them come without a statement header of their
// own.
bool readBstItem(S7& ag, StatusOperand& item, bool& inside, bool wide)
{
    uint8_t b = 0;
    uint16_t w = 0;
    switch (item.kind) {
    case 1:
    case 2:
    case 3:
    case 10:
    case 19:
        if (!inside && !readStatementHeader(ag, item, false, wide))
            return false;
        if (!AsRxDataByte(ag, b))
            return false;
        item.value = b;
        return true;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 18:
        // These kinds deliver a word and, outside a bracket, a second status byte in the header.
        // The one-byte kinds above have only the first status byte, so mixing up the groups would
        // shift all later reads.
        if (!inside && !readStatementHeader(ag, item, true, wide))
            return false;
        if (!AsRxDataWord(ag, w))
            return false;
        item.value = w;
        return true;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        if (!inside && !readStatementHeader(ag, item, true, wide))
            return false;
        if (!AsRxDataWord(ag, w))
            return false;
        // The first of the two words goes to value2, the second to value.
        item.value2 = w;
        if (!AsRxDataWord(ag, w))
            return false;
        item.value = w;
        return true;
    case 20: {
        // The accumulators: accu 2 high and low, accu 1 high and low in the
        // long form the caller asks for with bit 1 of bD1, else the two
        // high words.
        if (!readStatementHeader(ag, item, true, wide))
            return false;
        // The lowest bit of bD1 decides between four words and two. With two, words[1] is the high
        // word of accu 1 rather than the low word of accu 2, and both low-word fields stay as they
        // were.
        const bool longForm = (ag.bD1 & 1) != 0;
        uint16_t words[4] = {};
        for (int i = 0; i < (longForm ? 4 : 2); ++i) {
            if (!AsRxDataWord(ag, words[i]))
                return false;
        }
        item.accu2High = words[0];
        if (longForm) {
            item.accu2Low = words[1];
            item.accu1High = words[2];
            item.accu1Low = words[3];
        } else {
            item.accu1High = words[1];
        }
        return true;
    }
    case 21:
        return readStatementHeader(ag, item, true, wide);
    case 22:
        // A single status byte with no statement address before it; it shares the field statusS5
        // with the header's first status byte.
        if (!AsRxDataByte(ag, b))
            return false;
        item.statusS5 = b;
        return true;
    case 23:
        inside = true;
        return true;
    // Nothing in the answer belongs to this item, so no byte may be read for it.
    case 24:
        return true;
    case 25:
        inside = false;
        return true;
    default:
        return false;
    }
}

} // namespace

// Arms variable status with job 0x14 and returns 1 once the PLC has confirmed with 0x10. No values
// arrive here: S5StatusVarData fetches them, and it needs the same items in the same order, with
// the area codes stored by this call.
int32_t S5StatusInit(S7* ag, StatusOperand* items, int32_t count)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    // The upper limit also protects the local address array, which has kMaxStatusOperands
    // elements.
    if (!countValid(r, count))
        return 0;
    const bool wide = isWideCpu(S5CpuKind(r.Sys));
    uint32_t addresses[kMaxStatusOperands] = {};
    // All addresses are settled before the job starts, because a data word item asks the PLC for
    // its block and that exchange cannot run in the middle of this telegram.
    for (int32_t i = 0; i < count; ++i) {
        if (!varItem(r, items[i], i, wide, addresses[i], items[i].area))
            return 0;
    }
    if (!AsStartJob(r, 0x14))
        return 0;
    static constexpr uint8_t kLead[] = { 0x00, 0x00, 0x00, 0x00, DLE, DLE, 0x3F };
    for (uint8_t c : kLead) {
        if (!AsTxChar(r, c))
            return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!AsTxChar(r, DLE) || !AsTxDataByte(r, items[i].area) || !sendAddressWord(r, addresses[i], wide))
            return 0;
    }
    if (!AsSendEot(r) || !AsAcceptAnswer(r))
        return 0;
    return armed(r, 0x0062);
}

int32_t S5StatusVarData(S7* ag, StatusOperand* items, int32_t count, uint8_t* runState)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!countValid(r, count))
        return 0;
    // Over H1 the request always goes out: the processor paces the line.
    if (!h1Build()) {
        AsPaceLine(r);
        // Characters already waiting mean that no request is sent. The result is then 1 although
        // items and runState keep their former contents.
        if (line::ComCInQ(linePort(r)))
            return 1;
    }
    if (!AsOpenLink(r) || !AsTxChar(r, 0x80) || !AsTxDle(r, ETX) || !AsWaitDleAck(r) || !AsAcceptAnswer(r))
        return 0;
    uint8_t state = 0;
    bool ok = AsExpectChar(r, 0x00) && AsRxDataByte(r, state) && AsExpectChar(r, 0x00);
    for (int32_t i = 0; ok && i < count; ++i) {
        uint8_t b = 0;
        // Three bytes per item are read past, each overwriting the last. A byte area (0x30 to
        // 0x32) then has its value as the fourth byte; other areas have one more byte to skip and
        // the value in bytes five and six.
        ok = AsRxDataByte(r, b) && AsRxDataByte(r, b) && AsRxDataByte(r, b);
        if (!ok)
            break;
        if (items[i].area >= 0x30 && items[i].area <= 0x32) {
            ok = AsRxDataByte(r, b);
            if (ok)
                items[i].value = b;
        } else {
            uint16_t w = 0;
            ok = AsRxDataByte(r, b) && AsRxDataWord(r, w);
            if (ok)
                items[i].value = w;
        }
    }
    if (!ok) {
        if (h1Build() && unexpectedCharacter(r))
            setStatus(r, 0x0063);
        AsRecover(r);
        return 0;
    }
    // The run state and the item values are already stored when the answer is closed, so a result
    // of 0 from the closing does not mean they are unchanged.
    if (runState)
        *runState = state;
    if (!AsCloseAnswer(r))
        return 0;
    AsStampJobEnd();
    return 1;
}

// Arms block status for the block given by type index and number, from the address start. It walks
// the items twice, first to plan codes and addresses, then to send them. S5StatusBstRequestData
// and S5StatusBstData later fetch the values, the latter with the same items in the same order.
int32_t S5StatusBstInit(S7* ag, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t start)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    const int kind = S5CpuKind(r.Sys);
    line::ComClr(linePort(r));
    if (!countValid(r, count))
        return 0;
    if (blockTypeCode(type) == 0) {
        setStatus(r, status::BlockRefused);
        return 0;
    }
    const bool wide = isWideCpu(kind);
    const bool flag = blockStatusFlag(r.Sys);
    BstItem plan[kMaxStatusOperands];
    bool inside = false;
    for (int32_t i = 0; i < count; ++i) {
        // The bracket opens before item 23 is planned and closes after item 25, so both count as
        // inside. The sending loop and readBstItem follow the same bracket; if one of them
        // differed, codes, separators and answer bytes would no longer match.
        if (items[i].kind == 23)
            inside = true;
        if (!bstItem(r, items[i], i, inside, wide, flag, plan[i]))
            return 0;
        items[i].area = plan[i].code;
        if (items[i].kind == 25)
            inside = false;
    }
    if (!AsStartJob(r, 0x15)) {
        // One more announcement after a purge; the telegram follows either way.
        line::ComClr(linePort(r));
        AsStartJob(r, 0x15);
    }
    if (!AsTxDataWord(r, uint16_t(start)) || !AsTxChar(r, 0x01) || !AsTxChar(r, 0x00)
        || !AsTxDataByte(r, blockTypeCode(type)) || !AsTxDataByte(r, uint8_t(number)) || !AsTxChar(r, DLE))
        return 0;
    inside = false;
    for (int32_t i = 0; i < count; ++i) {
        const int area = items[i].kind;
        if (area == 23)
            inside = true;
        if (!AsTxDataByte(r, plan[i].code))
            return 0;
        if (plan[i].sendsAddress && (area < 20 || area == 24)) {
            // Two address words go out only on a wide CPU and only for items not marked oneWord,
            // such as the statement address of kind 24.
            const bool ok = wide && !plan[i].oneWord ? sendAddressWord(r, plan[i].address, true)
                                                     : AsTxDataWord(r, uint16_t(plan[i].address));
            if (!ok)
                return 0;
        }
        if (area == 25)
            inside = false;
        // DLE separates items, but not within a bracket and not after the last item. Kinds 1, 23,
        // 24, 25, 7 get a DLE after 1 and after 25 only, since inside is already cleared when the
        // closing item reaches this test.
        if (i + 1 < count && !inside && !AsTxChar(r, DLE))
            return 0;
    }
    if (!AsSendEot(r) || !AsAcceptAnswer(r))
        return 0;
    return armed(r, 0x0064);
}

// Only sends the request and waits for its acknowledgement; the answer stays on the line for
// S5StatusBstData. Off H1, waiting characters count as an answer not yet fetched, and the result
// is 1 without a new request.
int32_t S5StatusBstRequestData(S7* ag)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    if (!h1Build()) {
        AsPaceLine(r);
        if (line::ComCInQ(linePort(r)))
            return 1;
    }
    if (!AsOpenLink(r) || !AsTxChar(r, 0x80) || !AsTxDle(r, ETX))
        return 0;
    const bool ok = AsWaitDleAck(r);
    AsStampJobEnd();
    return ok ? 1 : 0;
}

// Meant to be polled: with nothing on the line it returns 0 at once and sets no status itself, so
// 0 alone does not tell a missing answer from a failed one.
int32_t S5StatusBstData(S7* ag, StatusOperand* items, int32_t count, uint16_t* first)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!line::ComCInQ(linePort(r))) {
        line::lineSleepMs(0); // no answer yet
        return 0;
    }
    if (!countValid(r, count))
        return 0;
    const bool wide = isWideCpu(S5CpuKind(r.Sys));
    if (!AsAcceptAnswer(r)) {
        if (h1Build())
            setStatus(r, 0x0066);
        return 0;
    }
    if (!AsExpectChar(r, 0x00)) {
        // DC1 in place of the leading 0x00 is an answer without values. It is closed so that the
        // line is left in order, and the result is still 0.
        if (unexpectedCharacter(r) && r.FehlerZeichen == DC1)
            AsCloseAnswer(r);
        return 0;
    }
    uint16_t w = 0;
    if (!AsRxDataWord(r, w))
        return 0;
    if (first)
        *first = w;
    bool inside = false;
    for (int32_t i = 0; i < count; ++i) {
        const int area = items[i].kind;
        // The kind is tested before anything is read. Off H1 a read that fails midway also ends as
        // BadItem with the item's index, replacing the status the read left behind.
        if (area == 17 || area < 1 || area > 25 || !readBstItem(r, items[i], inside, wide)) {
            if (h1Build() && unexpectedCharacter(r)) {
                setStatus(r, 0x0065);
                return 0;
            }
            refuseItem(r, i);
            return 0;
        }
    }
    if (!AsCloseAnswer(r))
        return 0;
    AsStampJobEnd();
    return 1;
}

int32_t S5StatusExit(S7* ag, int32_t)
{
    // Off H1 an error already recorded in the connection ends the call before anything is sent.
    if (!ag || (ag->Fehler != 0 && !h1Build()))
        return 0;
    S7& r = *ag;
    const uint16_t port = linePort(r);
    line::ComDelay(2);
    uint8_t c = 0;
    // The character is only peeked at, so anything other than STX stays in the queue for the code
    // that opens the link.
    if (line::ComCInQ(port) && line::ComPeekC(port, &c) && c == STX) {
        // A block-status answer is still on its way: take it first.
        line::ComRxC(port, &c);
        if (!AsTxDle(r, ACK))
            return 1;
        AsArmAnswerDeadline();
        uint16_t w = 0;
        if (AsExpectChar(r, 0x00) && AsRxDataWord(r, w)) {
            bool afterDle = false;
            int timeouts = 0;
            // Draining stops at the closing pair, after two timeouts in total, at the answer
            // deadline or after 0x10000 characters. Timeouts do not count as characters.
            for (int n = 0; n < 0x10000 && timeouts < 2 && !AsAnswerOverdue(r);) {
                if (!line::ComRxC(port, &c)) {
                    ++timeouts;
                    continue;
                }
                ++n;
                AsAnswerCharReceived();
                if (afterDle && (c == ETX || c == EOT))
                    break;
                // A doubled DLE is data and clears the flag again: 10 10 03 runs on, while 10 03
                // ends the answer.
                afterDle = !afterDle && c == DLE;
            }
            AsTxDle(r, ACK);
        }
        AsEndAnswerDeadline();
    }
    if (!AsOpenLink(r)) {
        if (!(unexpectedCharacter(r) && r.FehlerZeichen == STX))
            return 0;
        // The PLC sent STX where the answer's 0x00 stood: its DLE and the
        // character after it decide whether the link is open.
        r.Fehler = 0;
        uint8_t d = 0;
        uint8_t e = 0;
        if (!AsRxChar(r, d) || d != DLE || !AsRxChar(r, e))
            return 0;
        // NAK earns one recovery and one more attempt to open the link; ACK means the link is open
        // and the job can go out.
        if (e == NAK) {
            AsRecover(r);
            r.Fehler = 0;
            if (!AsOpenLink(r))
                return 0;
        } else if (e != ACK) {
            return 0;
        }
    }
    if (!AsTxChar(r, 0x81) || !AsTxDle(r, ETX) || !AsWaitDleAck(r) || !AsAcceptAnswer(r) || !AsRxChar(r, c))
        return 0;
    if (!AsCloseAnswer(r)) {
        AsRecover(r);
        return 0;
    }
    AsStampJobEnd();
    // Only DC1 confirms the end of status mode. The answer has been closed by now, so another
    // character is kept in FehlerZeichen and the line is recovered.
    if (c == DC1)
        return 1;
    r.FehlerZeichen = c;
    AsRecover(r);
    return 0;
}
