/*
 * Drives the emulated CPU one instruction at a time and decides when it starts, stops and
 * restarts. EmuStep settles the operating mode through EmuZustand, fetches the word at SAZ, runs
 * its handler from Mc5Handlers and hands the result to stepResult. Errors end in EmuFehlerMeldung,
 * which sets STOP and, for many codes, a cause bit; EmuZustand reads those bits on a later step
 * and may restart the program from there. State lives in the EngineShared passed in, apart from
 * the last error code, the message queue and the step limit, which belong to engineProcess().
 */
#include "emulator/engine/Execution.h"

#include "emulator/engine/BlockStatus.h"
#include "emulator/engine/Blocks.h"
#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/IntegratedBlocks.h"
#include "emulator/engine/Memory.h"
#include "emulator/engine/OpcodeTable.h"
#include "emulator/engine/Timers.h"

#include <cstdint>
#include <cstdio>

namespace tarlon::emulator {

namespace {

// The index in the table below is the error code. Some strings are split after a hex escape
// because the escape would otherwise swallow the next letter: in "\xFC" "cksetzart" the c is
// itself a hex digit.
struct ErrorText
{
    const char* german;
    const char* english;
};

// The run-time error texts, Windows-1252, exactly as the engine has always
// shown them (spelling included); 68 is this build's block stack overflow.
constexpr ErrorText kErrorTexts[kErrorCodeCount] = {
    { "", "" },
    { "unbekannter Befehl", "illegal OpCode" },
    { "STS oder STP", "STS or STP" },
    { "SPA FB, der FB ist nicht vorhanden", "SPA FB, the FB does not exists" },
    { "SPA OB, der OB ist nicht vorhanden", "SPA OB, the OB does not exists" },
    { "SPA PB, der PB ist nicht vorhanden", "SPA PB, the PB does not exists" },
    { "SPA SB, der SB ist nicht vorhanden", "SPA SB, the SB does not exists" },
    { "0x70  , unbekannter Befehl", "0x70  , unknown OpCode" },
    { "SPB FB, der FB ist nicht vorhanden", "SPB FB, the FB does not exists" },
    { "SPB OB, der OB ist nicht vorhanden", "SPB OB, the OB does not exists" },
    { "SPB PB, der PB ist nicht vorhanden", "SPB PB, the PB does not exists" },
    { "SPB SB, der SB ist nicht vorhanden", "SPB SB, the SB does not exists" },
    { "SPB   , der Bausteintyp ist unbekannt", "SPB   , the block-type is not known" },
    { "SPx   , unbekannter Sprungtyp", "SPx   , unknown type of jump" },
    { "Kein Anwenderspeicher mehr", "No more User-Memory" },
    { "OB 1 nicht vorhanden", "OB 1 not existing" },
    { "unbekannter indirekter Befehl", "unknown indirect Command" },
    { "unbekannter Schiebebefehl", "unknown Shift/Rotate-Command" },
    { "unbekannter Komplementbefehl", "unknown Complement-Command" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "unbekannter Ladebefehl", "unknown Load-Command" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "unbekannter Transferbefehl", "unknown  Transfer-Command" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "unbekannte Akkuoperation", "unknown Akku-Operation" },
    { "unbekannte bin\xE4re Akkuoperation", "unknown binary Akku-Operation" },
    { "unbekannte Akkuabfrageart", "unknown Akku-Comparison" },
    { "OB 1 nicht vorhanden", "OB 1 not existing" },
    { "unbekannte Akkuabfrageart", "unknown Akku-Comparison" },
    { "unbekannte bin\xE4re Bitabfrageart", "unknown binary Bit-Comparison" },
    { "ausgew\xE4hlter DB unbekannt", "used DB not existing" },
    { "Datenwort ist im DB nicht vorhanden", "Data-Word in DB not existing" },
    { "unbekannter Bitoperand", "unknown Bit-Operand" },
    { "unbekannte Bitoperation", "unknown Bit-Operation" },
    { "unbekannte Akkuoperation (Byte)", "unknown Akku-Operation (Byte)" },
    { "unbekannte Akkuoperation (Wort)", "unknown Akku-Operation (Word)" },
    { "unbekannte Klammeroperation", "unknown KLE Stack-Operation" },
    { "Klammernebene Unterlauf", "KLE Stack Underflow" },
    { "unbekannte Klammeroperation", "unknown KLE Stack Operation" },
    { "unbekannte Alarmoperation", "unknown Alarm-Operation" },
    { "LIR, unbekanntes Register", "LIR, unknown Register" },
    { "TIR, unbekanntes Register", "TIR, unknown Register" },
    { "unbekannte Zeitart", "unknown Type of Timer" },
    { "unbekannte R\xFC" "cksetzart", "unknown Type of Reset" },
    { "Bearbeite Wort, unbekannte Art", "BFW, unknown Type" },
    { "unbekannte Z\xE4hlerart", "unknown Type of Counter" },
    { "Klammerebene \xDC" "berlauf", "KLE Stack Overflow" },
    { "rekursiver OB 13 Aufruf", "recursive call of OB 13" },
    { "Zykluszeit\xFC" "berlauf", "Overflow of cycle-time" },
    { "Timerwort zu gro\xDF", "Timerword is too great" },
    { "unbekannte Timerart", "unknown type of timer" },
    { "Timerwort zu gro\xDF", "Timerword is too great" },
    { "Timerwort zu gro\xDF", "Timerword is too great" },
    { "Z\xE4hlerwort zu gro\xDF", "Counterword is too great" },
    { "Z\xE4hlerwort zu gro\xDF", "Counterword is too great" },
    { "Z\xE4hlerwort zu gro\xDF", "Counterword is too great" },
    { "Z\xE4hlerwort zu gro\xDF", "Counterword is too great" },
    { "Z\xE4hlerwort zu gro\xDF", "Counterword is too great" },
    { "Bausteinstack \xDC" "berlauf", "Block stack overflow" },
};

bool inList(uint8_t code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// Empties the block stack and the bracket nesting. The stack pointer and BStackTiefe describe the
// same stack, so they have to go back to their start values together.
void resetStack(EmuCpuState& c)
{
    c.BSWorte[bs::bstackZeiger] = uint16_t(c.Sys.AdrBS + 0x103);
    c.BStackTiefe = 0;
    c.BSWorte[bs::kleTiefe] = 0;
}

void clearZeitbasis(EngineShared& e)
{
    for (auto& z : e.globals.Zeitbasis)
        z = 0;
}

// Start after STOP or HALT: wipes 256 bytes in each of five operand areas, then enters OB 21 or,
// failing that, OB 1. Unlike EmuWiederanlauf, it clears the control bits and leaves the alarm
// enables at 0.
void coldRestart(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    for (uint16_t base : { c.Sys.AdrPAA, c.Sys.AdrPAE, c.Sys.AdrT, c.Sys.AdrZ, c.Sys.AdrM })
        for (int i = 0; i < 256; ++i)
            wrByte(c, uint16_t(base + i), 0);
    uint16_t start = EmuBstAdresse(c, blocktype::OB, 21, false);
    uint8_t number = 21;
    if (start == 0) {
        start = EmuBstAdresse(c, blocktype::OB, 1, false);
        number = 1;
    }
    // With neither OB loaded, type and number 0 mark that the CPU stands in no block; EmuStep then
    // looks for OB 1 on each step. The operand areas are already cleared by this point.
    if (start == 0) {
        c.BstTyp = 0;
        c.BstNr = 0;
        return;
    }
    setSaz(c, start);
    c.BstTyp = blocktype::OB;
    c.BstNr = number;
    setStatusByte(c, status::ER | status::VKE);
    clearZeitbasis(e);
    c.BSWorte[bs::word96] = 500;
    c.BSWorte[bs::word121] = 0;
    c.BSWorte[bs::word122] = 0;
    c.BSWorte[bs::word123] = 0x8000;
    setBetriebszustand(c, betriebszustand(c) | mode::ANLAUF);
    // Drops the recorded error causes too, so a transferError left from before the restart no
    // longer sends EmuZustand to OB 32.
    setSteuerbits(c, 0);
    resetStack(c);
    setAlarmFreigabe(c, 0);
    e.globals.cycleSteps = 0;
}

} // namespace

// What a handler's result makes of the step: a run-time error stops the
// PLC, the end of OB 1 ends the cycle.
int stepResult(EngineShared& e, uint16_t handlerResult)
{
    // The high byte tells the kind of result and the low byte carries the error code: 0x0114 is an
    // error with code 0x14 = 20, a data word missing in its DB.
    if ((handlerResult & 0xFF00u) == kResultError) {
        EmuFehlerMeldung(e, uint8_t(handlerResult));
        return kStepStopped;
    }
    // Resetting the counter here makes the step limit in EmuStep apply to each cycle and not to
    // the whole run.
    if ((handlerResult & 0xFF00u) == kResultCycleEnd) {
        setStatusByte(e.cpu, status::ER);
        e.globals.cycleSteps = 0;
        return kStepCycleEnd;
    }
    return kStepDone;
}

const char* errorText(int code, uint32_t language)
{
    // Tests the range before indexing, so callers may pass codes from 69 upwards or negative ones.
    if (code < 0 || code >= kErrorCodeCount)
        return "";
    return language == 0 ? kErrorTexts[code].german : kErrorTexts[code].english;
}

const char* blockTypeName(unsigned type)
{
    switch (type) {
    case blocktype::SB: return "SB";
    case blocktype::PB: return "PB";
    case blocktype::FX: return "FX";
    case blocktype::FB: return "FB";
    case blocktype::DX: return "DX";
    case blocktype::OB: return "OB";
    default: return "DB";
    }
}

const char* errorMessageTitle(uint32_t language)
{
    return language == 0 ? "Quorl Fehlermeldung" : "Quorl error message";
}

// Names the block the CPU stands in and the instruction word EmuStep stored before calling the
// handler, so it must be built before either changes. OB 1 with word 0x12 prints as "BST : OB   1
// CMD :   12": both numbers are padded with blanks, not zeros.
std::string errorMessageText(const EmuCpuState& c, uint8_t code, uint32_t language)
{
    char text[160];
    std::snprintf(text, sizeof text, "BST : %s %3d   CMD : %4X\nERR : %s\n", blockTypeName(c.BstTyp), c.BstNr,
        unsigned(befehl(c)), errorText(code, language));
    return text;
}

// Records the code, queues a message, sets the cause bit and puts the CPU into STOP. The message
// is only queued; the caller's process delivers it later.
void EmuFehlerMeldung(EngineShared& e, uint8_t code)
{
    EmuCpuState& c = e.cpu;
    engineProcess().lastErrorCode = code;
    // Looks at the mode before STOP is set below, so the error that stops the CPU is reported,
    // while further errors during STOP only update the code and the bits.
    if ((betriebszustand(c) & mode::STOP) == 0)
        engineProcess().postMessage(errorMessageTitle(e.globals.Sprache), errorMessageText(c, code, e.globals.Sprache));

    // Sorts the code into one cause. Code 20 sets transferError, which lets EmuZustand continue in
    // OB 32; code 19 is in no list and only stops the CPU.
    if (inList(code, { 1, 7, 12, 16, 17, 18, 25, 32, 34, 35, 36, 38, 39, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 53,
            54, 55, 59, 60, 61, 62, 64, 65, 66, 67 }))
        setSteuerbits(c, steuerbits(c) | control::runtimeError);
    else if (code == 2)
        setSteuerbits(c, steuerbits(c) | control::stopInstruction);
    else if (inList(code, { 20, 22, 24, 27, 29, 31, 33, 41 }))
        setSteuerbits(c, steuerbits(c) | control::transferError);
    else if (code == 14)
        setUrsache(c, ursache(c) | kUrsacheNoUserMemory);
    else if (code == kErrorCycleTime)
        setFehlerbits(c, fehlerbits(c) | kFehlerbitsCycleTime);
    else if (code == kErrorStackOverflow)
        setSteuerbits(c, steuerbits(c) | control::stackOverflow);

    setStatusByte(c, status::ER);
    setBetriebszustand(c, betriebszustand(c) | mode::STOP);
}

// Restart that keeps the operand areas: enters OB 22 or, failing that, OB 1, with an empty block
// stack and the OB 13 alarm enabled. Compare coldRestart, which wipes the areas and prefers OB 21.
void EmuWiederanlauf(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    uint16_t start = EmuBstAdresse(c, blocktype::OB, 22, false);
    uint8_t number = 22;
    if (start == 0) {
        start = EmuBstAdresse(c, blocktype::OB, 1, true);
        number = 1;
    }
    if (start == 0) {
        // No program: the CPU stands in no block, and the first OB 1 that
        // comes is looked up when it runs (the place in the program before
        // would run whatever stands there now).
        c.BstTyp = 0;
        c.BstNr = 0;
        resetStack(c);
        return;
    }
    setSaz(c, start);
    c.BstNr = number;
    c.BstTyp = blocktype::OB;
    resetStack(c);
    // The mask keeps only bit 32 of the old mode byte: 0xFF becomes 0x20 before ANLAUF is added.
    setBetriebszustand(c, uint8_t((betriebszustand(c) & ~(128 | 64 | 16 | 8 | 4 | 2 | 1)) | mode::ANLAUF));
    setAlarmFreigabe(c, kAlarmOB13);
    setStatusByte(c, status::ER | status::VKE);
    clearZeitbasis(e);
    e.globals.cycleSteps = 0;
}

// Initialises the CPU, with clear also wiping its memory. The steps depend on their order: the
// wipe comes before anything is written to memory, and the integrated blocks and block lists are
// built before EmuWiederanlauf looks for a start block. The second parameter is ignored.
int EmuNeustart(EngineShared& e, uint16_t, bool clear)
{
    EmuCpuState& c = e.cpu;
    c.Initialisiert = 1;
    c.Clients = 0;
    c.Fehler = 0;
    if (clear) {
        for (auto& b : c.Speicher)
            b = 0;
        c.BSWorte[bs::anwAnfang] = c.AnwSpeicherAdr;
        // Address of the last byte, not one past it: start 0x1000 and length 0x800 give 0x17FF.
        c.BSWorte[bs::anwEnde] = uint16_t(c.AnwSpeicherAdr + c.AnwSpeicherLaenge - 1);
        setFreiZeiger(c, c.AnwSpeicherAdr);
    }
    for (int i = 0; i < 12; ++i)
        wrByte(c, uint16_t(c.Sys.AdrBS + 0x50 + i), uint8_t(c.KennungText[i]));
    c.BSWorte[bs::ob13Raster] = 10;
    setAlarmFreigabe(c, kAlarmOB13);
    c.OB13Zaehler = 10;
    c.BSWorte[bs::word96] = 500;
    EmuIntBstAufbauen(c);
    EmuBstListenAufbauen(c);
    EmuZeitenInit(e);
    EmuWiederanlauf(e);
    // Replaces the status byte EmuWiederanlauf has just set, so VKE is off after an
    // initialisation.
    setStatusByte(c, status::ER);
    return 1;
}

// Works out the mode for the next step from the control bits and the previous mode, and carries
// out what a change of mode calls for.
void EmuZustand(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    uint8_t z = betriebszustand(c);
    if (z & (mode::HALT | mode::STOP)) {
        // A pending compression waits for STOP or HALT, when no program is being stepped through
        // the blocks it may move.
        if (c.KomprimierenAnstehend == 1) {
            EmuKomprimieren(c);
            c.KomprimierenAnstehend = 0;
        }
        c.BSWorte[bs::word122] = 0;
        c.BSWorte[bs::word123] = 0x8000;
    }
    // A stop request turns STOP into HALT. Without one HALT is removed but STOP stays, so
    // withdrawing the request does not end a STOP caused by an error.
    if (steuerbits(c) & control::stopRequest)
        z = uint8_t((z & ~mode::STOP) | mode::HALT);
    else
        z = uint8_t(z & ~mode::HALT);
    setBetriebszustand(c, z);

    // Acts on the change only: the CPU was stopped at the last call and is not now. VorherZustand
    // is updated right after, so one change gives one cold restart.
    if ((z & (mode::STOP | mode::HALT)) == 0 && (e.VorherZustand & (mode::STOP | mode::HALT)) != 0)
        coldRestart(e);
    e.VorherZustand = betriebszustand(c);

    if ((steuerbits(c) & control::transferError) != 0) {
        // With OB 32 loaded, a transfer error leaves STOP and continues there. Without it the bit
        // and the STOP both stay.
        const uint16_t ob32 = EmuBstAdresse(c, blocktype::OB, 32, false);
        if (ob32 != 0) {
            setBetriebszustand(c, betriebszustand(c) & ~(mode::STOP | mode::HALT));
            setSteuerbits(c, 0);
            setSaz(c, ob32);
            c.BstTyp = blocktype::OB;
            c.BstNr = 32;
            resetStack(c);
            e.globals.cycleSteps = 0;
            // OB 32 takes over at once: the next step must not take the way
            // out of STOP for a cold restart and so abandon OB 32.
            e.VorherZustand = betriebszustand(c);
        }
    }
}

// Runs one instruction and returns kStepDone, kStepCycleEnd or kStepStopped. It takes no lock
// itself; the exports hold the section lock around it.
int EmuStep(EngineShared& e)
{
    EmuCpuState& c = e.cpu;
    // The mode handling is a no-op in a steady RUN; test for that first.
    if ((c.BSWorte[bs::zustand] & 0xC000u) != 0 || (steuerbits(c) & (control::stopRequest | control::transferError))
        || (e.VorherZustand & (mode::STOP | mode::HALT)))
        EmuZustand(e);
    if (!isRunning(c))
        return kStepStopped;

    if (c.BstTyp == 0 && c.BstNr == 0) {
        const uint16_t ob1 = EmuBstAdresse(c, blocktype::OB, 1, false);
        if (ob1 != 0) {
            c.BstTyp = blocktype::OB;
            c.BstNr = 1;
            setSaz(c, ob1);
        }
    }
    StatusVariables& sv = e.status;
    // Still no OB 1: an empty cycle is reported, so a caller that counts cycles finishes instead
    // of waiting for ever.
    if (c.BstTyp == 0 && c.BstNr == 0) {
        if (sv.StatusBstLaeuft)
            EmuStatusAufzeichnen(e);
        return kStepCycleEnd;
    }
    const uint16_t at = saz(c);
    const uint16_t word = rdWord(c, at);
    // Kept for errorMessageText, which shows this word if the handler fails.
    c.BSWorte[bs::befehl] = word;
    if (sv.StatusBstAktiv)
        EmuStatusStarten(e);
    // Counts before executing: with a limit of 3, three instructions run and the fourth raises the
    // cycle-time error. SAZ has not moved yet and still points at the instruction that was not
    // run.
    if (++e.globals.cycleSteps > engineProcess().cycleStepLimit) {
        EmuFehlerMeldung(e, kErrorCycleTime);
        return kStepStopped;
    }
    // Moves past the word before the handler runs, so a handler that sets SAZ for a jump is not
    // overwritten afterwards.
    setSaz(c, uint16_t(at + 2));
    // The high byte of the word picks the handler: 0x1234 goes to entry 0x12.
    const int result = stepResult(e, Mc5Handlers[word >> 8](e));
    // Recorded after the handler, so the status shows the state the instruction left behind.
    if (sv.StatusBstLaeuft)
        EmuStatusAufzeichnen(e);
    return result;
}

} // namespace tarlon::emulator
