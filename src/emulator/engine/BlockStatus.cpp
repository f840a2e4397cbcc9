/*
 * Keeps two kinds of monitoring state in e.status: a list of operands read from memory at the
 * moment of the query, and a trace of one block gathered while it runs. A trace request becomes a
 * record table whose step indexes say which records are filled together. EmuStatusStarten starts
 * the trace at the trigger, EmuStatusAufzeichnen fills records as steps complete, and
 * statusBstData hands them out once StatusBstFertig is set. Fetching clears that flag, so the
 * still armed trace can start again at the next pass over the trigger.
 */
#include "emulator/engine/BlockStatus.h"

#include "emulator/engine/Blocks.h"
#include "emulator/engine/Memory.h"

#include <algorithm>

namespace tarlon::emulator {

namespace {

// The registers are stored whatever the kind; the kind decides which operand is read as well.
// Memory is read at once, so the values are those left by the step just finished.
void fill(EngineShared& e, StatusBstSatz& r)
{
    const EmuCpuState& c = e.cpu;
    r.saz = saz(c);
    r.status = statusByte(c);
    r.zero = 0;
    r.akku2 = akku2(c);
    r.akku1 = akku1(c);
    switch (r.kind) {
    case record::byteOperand:
    case record::stepByte: r.byteValue = rdByte(c, r.address); break;
    case record::wordOperand:
    case record::stepWord: r.wordValue = rdWord(c, r.address); break;
    case record::dwordOperand:
        // The word at the lower address is the high half: 0x1234 followed by 0x5678 gives
        // 0x12345678.
        r.dwordValue = (uint32_t(rdWord(c, r.address)) << 16) | rdWord(c, uint16_t(r.address + 2));
        break;
    case record::blockWord:
    case record::blockDword: {
        // The recorder lets no other block reach this point, so the current block is the watched
        // one.
        const uint16_t body = EmuBstAdresse(c, c.BstTyp, c.BstNr, false);
        if (body == 0)
            break;
        // The address of a block operand counts words from the start of the block: 3 reads at body
        // + 6.
        const uint16_t a = uint16_t(body + 2 * r.address);
        if (r.kind == record::blockWord)
            r.wordValue = rdWord(c, a);
        else
            r.dwordValue = (uint32_t(rdWord(c, a)) << 16) | rdWord(c, uint16_t(a + 2));
        break;
    }
    default: break;
    }
}

} // namespace

// Kind 0 is not an error at this level: statusBstEin turns such an item into a plain step record.
StatusCode firstLevelCode(uint8_t code)
{
    switch (code) {
    case '0':
    case '1':
    case '2': return { record::stepByte, true };
    case '3':
    case '4': return { record::stepWord, true };
    case '5': return { record::step, false };
    case '6': return { record::registers, false };
    case '9': return { record::group, false };
    default: return { 0, false };
    }
}

// Unlike at the first level, kind 0 here makes statusBstEin refuse the whole request.
StatusCode groupCode(uint8_t code)
{
    switch (code) {
    case 0x11:
    case 0x21:
    case 0x41: return { record::byteOperand, true };
    case 0x15:
    case 0x25:
    case 0x45:
    case 0x80:
    case 0x90: return { record::wordOperand, true };
    case 0x17:
    case 0x27:
    case 0x47: return { record::dwordOperand, true };
    case 0x5D: return { record::blockWord, true };
    case 0x5F: return { record::blockDword, true };
    case 0x70: return { record::skipped, true };
    case 0xB0: return { record::statusOnly, false };
    case 0xF0: return { record::group, false };
    default: return { 0, false };
    }
}

void EmuStatusStarten(EngineShared& e)
{
    StatusVariables& s = e.status;
    const EmuCpuState& c = e.cpu;
    // A finished trace blocks a new start until it is fetched, so its records are not overwritten
    // before statusBstData reads them.
    if (!s.StatusBstAktiv || s.StatusBstLaeuft || s.StatusBstFertig)
        return;
    // Block and address must both match, tested before the instruction runs; record 0 therefore
    // shows the state after the instruction at the trigger.
    if (c.BstTyp != s.watchedType || c.BstNr != s.watchedNumber || saz(c) != s.trigger)
        return;
    s.cursor = 0;
    s.StatusBstLaeuft = 1;
}

void EmuStatusAufzeichnen(EngineShared& e)
{
    StatusVariables& s = e.status;
    const EmuCpuState& c = e.cpu;
    // While executeInSlot runs a substituted word, its inner steps must not use up records. Blocks
    // called from the watched one pause the trace, which goes on after the return.
    if (!s.StatusBstLaeuft || c.BearbeiteAktiv || c.BstTyp != s.watchedType || c.BstNr != s.watchedNumber)
        return;
    const uint16_t count = std::min<uint16_t>(s.recordCount, kStatusBstMax);
    if (s.cursor == 0)
        s.capturedDBAdr = dbAdr(c);
    for (;;) {
        if (s.cursor < count) {
            // Neighbouring records with the same index belong to one step and are filled together.
            const uint16_t index = s.records[s.cursor].index;
            while (s.cursor < count && s.records[s.cursor].index == index)
                fill(e, s.records[s.cursor++]);
        }
        // An empty table also ends here, at the first recorded step.
        if (s.cursor >= count) {
            s.StatusBstLaeuft = 0;
            s.StatusBstFertig = 1;
            return;
        }
        // A group adds operands to the step before it, so it is filled in the same pass. Any other
        // kind waits for the next step.
        if (s.records[s.cursor].kind != record::group)
            return;
    }
}

// Byte kinds are widened with a zero high byte. For an unknown kind *value stays untouched.
bool variableValue(const EmuCpuState& c, uint8_t kind, uint16_t address, uint16_t* value)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 48:
    case 49:
    case 50: *value = rdByte(c, address); return true;
    case 6:
    case 7:
    case 8:
    case 9:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56: *value = rdWord(c, address); return true;
    default: return false;
    }
}

// A null list is accepted for a count of 0, which arms an empty list.
int statusVarEin(EngineShared& e, const StatusOperand* items, int count)
{
    // The list holds 64 operands; a longer request is refused, not cut.
    if (count < 0 || count > kStatusVarMax || (count > 0 && !items))
        return 0;
    StatusVariables& s = e.status;
    for (int i = 0; i < count; ++i) {
        s.StatusVarListe[i].kind = items[i].kind;
        s.StatusVarListe[i].address = items[i].codeAddress;
    }
    s.varCount = uint16_t(count);
    s.StatusVarAktiv = 1;
    return 1;
}

int statusVarData(EngineShared& e, StatusOperand* items, int count, uint8_t* runFlag)
{
    const EmuCpuState& c = e.cpu;
    StatusVariables& s = e.status;
    if (runFlag)
        *runFlag = isRunning(c) ? 255 : 0;
    // A null list or a negative count gives 0 items, so the run flag can be queried alone.
    const int n = std::min<int>({ s.varCount, kStatusVarMax, items ? std::max(count, 0) : 0 });
    for (int i = 0; i < n; ++i) {
        uint16_t v = 0;
        // An item of an unknown kind keeps the value the caller passed in.
        if (variableValue(c, s.StatusVarListe[i].kind, s.StatusVarListe[i].address, &v))
            items[i].value = v;
    }
    return 1;
}

// Empties the table and drops a trace in progress; records must be added after this call, not
// before.
void beginBlockStatus(EngineShared& e, unsigned type, unsigned number, uint16_t offset)
{
    StatusVariables& s = e.status;
    s.recordCount = 0;
    s.StatusBstFertig = 0;
    s.StatusBstAnforderung = 0;
    s.StatusBstLaeuft = 0;
    s.StatusBstAktiv = 1;
    s.watchedType = uint8_t(type);
    s.watchedNumber = uint8_t(number);
    s.startOffset = offset;
    // The offset counts bytes: a block at 0x2000 with offset 6 triggers at 0x2006.
    s.trigger = uint16_t(EmuBstAdresse(e.cpu, type, number, false) + offset);
}

// Records to be filled in one step must be added next to each other with equal index, since the
// recorder compares neighbours only.
bool addBlockStatusRecord(EngineShared& e, uint8_t kind, uint16_t address, uint16_t index)
{
    StatusVariables& s = e.status;
    if (s.recordCount >= kStatusBstMax)
        return false;
    StatusBstSatz& r = s.records[s.recordCount++];
    r = StatusBstSatz {};
    r.kind = kind;
    r.address = address;
    r.index = index;
    return true;
}

// Keeps table, block and trigger, so the same request can be traced anew; the cursor is reset when
// the trigger is reached.
void armBlockStatus(EngineShared& e)
{
    StatusVariables& s = e.status;
    s.StatusBstFertig = 0;
    s.StatusBstAktiv = 1;
    s.StatusBstAnforderung = 0;
    s.StatusBstLaeuft = 0;
}

int statusBstEin(
    EngineShared& e, const StatusOperand* items, int count, unsigned type, unsigned number, uint16_t offset)
{
    // Refused before anything is changed, so an earlier request stays in force.
    if (count < 0 || count > kStatusBstMax || (count > 0 && !items))
        return 0;
    beginBlockStatus(e, type, number, offset);
    StatusVariables& s = e.status;
    // The step index for the next first-level item that has a step of its own.
    uint16_t n = 0;
    bool inGroup = false;
    // Records that the request gives no step of their own are filled with
    // the record before them.
    auto previousIndex = [&s](int i) { return i > 0 ? s.records[i - 1].index : uint16_t(0); };
    for (int i = 0; i < count; ++i) {
        const uint8_t code = items[i].area;
        const uint16_t address = items[i].codeAddress;
        StatusBstSatz& r = s.records[i];
        r = StatusBstSatz {};
        r.address = address;
        if (inGroup) {
            const StatusCode g = groupCode(code);
            if (g.kind == 0) {
                s.recordCount = 0;
                return 0;
            }
            if (g.kind == record::group) {
                // The group ends; the item itself counts as a first-level
                // item without a step of its own.
                inGroup = false;
                // Moves past the index the group used. Codes '6', '9', 0x11, 0xF0, '6' get the
                // indexes 0, 1, 1, 1, 2, and the first four are filled in one step.
                n = uint16_t(n + 1);
                r.kind = record::step;
                r.index = previousIndex(i);
            } else if (g.kind == record::skipped) {
                r.kind = record::skipped;
                // An index above that of the group ends the current pass, so the record uses up a
                // later step without reading an operand.
                r.index = uint16_t(n + 1);
                if (i + 1 < kStatusBstMax) {
                    StatusBstSatz& second = s.records[i + 1];
                    second = StatusBstSatz {};
                    second.kind = record::skipped;
                    second.index = uint16_t(n + 2);
                }
                n = uint16_t(n + 2);
            } else {
                r.kind = g.kind;
                r.index = n;
            }
            continue;
        }
        const StatusCode f = firstLevelCode(code);
        if (f.kind == record::group) {
            r.kind = record::group;
            // n is not advanced: the operands that follow share this index and are filled with the
            // group record.
            r.index = n;
            inGroup = true;
        } else if (f.kind != 0) {
            r.kind = f.kind;
            r.index = n++;
        } else {
            r.kind = record::step;
            r.index = previousIndex(i);
        }
    }
    s.recordCount = uint16_t(count);
    return 1;
}

int statusBstRequestData(EngineShared& e)
{
    // With variable status active no request is noted, yet the call still reports success.
    if (!e.status.StatusVarAktiv)
        e.status.StatusBstAnforderung = 1;
    return 1;
}

int statusBstData(EngineShared& e, StatusOperand* items, int count, uint16_t* dbAddress)
{
    StatusVariables& s = e.status;
    if (!s.StatusBstFertig)
        return 0;
    s.StatusBstAnforderung = 0;
    if (dbAddress)
        *dbAddress = s.capturedDBAdr;
    // Records beyond the caller's count are dropped, as the trace is released below all the same.
    const int n = std::min<int>({ s.recordCount, kStatusBstMax, items ? std::max(count, 0) : 0 });
    for (int i = 0; i < n; ++i) {
        const StatusBstSatz& r = s.records[i];
        StatusOperand& item = items[i];
        switch (r.kind) {
        case record::registers:
            item.statementAddress = r.saz;
            item.statusS5 = r.status;
            item.statusS7 = 0;
            item.accu2High = r.akku2;
            item.accu1High = r.akku1;
            break;
        case record::step:
            item.statementAddress = r.saz;
            item.statusS5 = r.status;
            item.statusS7 = 0;
            break;
        case record::statusOnly: item.statusS5 = r.status; break;
        case record::byteOperand: item.value = r.byteValue; break;
        case record::wordOperand:
        case record::blockWord: item.value = r.wordValue; break;
        case record::dwordOperand:
        case record::blockDword:
            // The high word goes to value2: 0x12345678 gives value2 0x1234 and value 0x5678.
            item.value2 = uint16_t(r.dwordValue >> 16);
            item.value = uint16_t(r.dwordValue);
            break;
        case record::stepByte:
            item.statementAddress = r.saz;
            item.statusS5 = r.status;
            item.value = r.byteValue;
            break;
        case record::stepWord:
            item.statementAddress = r.saz;
            item.statusS5 = r.status;
            item.statusS7 = 0;
            item.value = r.wordValue;
            break;
        default: break;
        }
    }
    s.StatusBstFertig = 0;
    return 1;
}

// Ends one service per call, variable status first; with both active, block status needs a second
// call. The result is 0 when neither was active.
int statusExit(EngineShared& e)
{
    StatusVariables& s = e.status;
    if (s.StatusVarAktiv) {
        s.StatusVarAktiv = 0;
        return 1;
    }
    if (s.StatusBstAktiv) {
        s.StatusBstAktiv = 0;
        s.StatusBstLaeuft = 0;
        return 1;
    }
    return 0;
}

} // namespace tarlon::emulator
