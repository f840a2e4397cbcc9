// The logic of a block survives its round trip through a diagram: each code
// block of the demo program and a seeded set of generated blocks, compiled
// as they are and again after every displayable network was loaded into a
// LAD and an FBD grid and stored back, run in the emulated PLC on the same
// seeded inputs; the outputs, flags, timer and counter words and data words
// must agree after every cycle. Where a round trip writes other lines (the
// placeholders, brackets written otherwise) the run is the judge; a network
// that cannot be shown is reported and stays as it was. A mismatch names
// the seed, the block, the network, the cycle and the address.
//
// Fixed seeds; TARLON_LOGIC_SEED=n starts the seeds at n instead of 1, and
// TARLON_LOGIC_VERBOSE=1 shows the networks a second round trip writes
// otherwise than the first.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"

#include "EngineTestSupport.h"
#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"

#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "emulator/engine/QuorlApi.h"
#include "emulator/engine/Timers.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/Networks.h"

#ifdef TARLON_DEMO_PROGRAM
#include "DemoProgram.h"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

using Rng = std::mt19937;

int below(Rng& rng, int n) { return int(rng() % uint32_t(n)); }
bool chance(Rng& rng, int percent) { return below(rng, 100) < percent; }

std::vector<std::string> lineTexts(const stl::LineList& lines, int network)
{
    std::vector<std::string> out;
    for (const stl::TextLine& line : lines)
        if (network < 0 || line.network == network)
            out.push_back(test::PlainText(stl::LineText(line, 0, stl::kLineWidth)));
    return out;
}

bool isEmptyStatement(const stl::TextLine& line)
{
    const std::string text = test::PlainText(stl::LineText(line, 0, stl::kLineWidth));
    return text.empty() || text == ":";
}

std::string joined(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& row : rows)
        out += "    " + row + "\n";
    return out;
}

// ---------------------------------------------------------------------------
// The emulated PLC and what a run leaves after each cycle.

// The areas compared after each cycle: the process image of the outputs,
// the flags, the timer and counter words and the data words of DB 10.
constexpr int kOutputBytes = 128;
constexpr int kFlagBytes = 256;
constexpr int kTimers = 128;
constexpr int kCounters = 128;
constexpr int kDataWords = 8;

std::string addressName(size_t index)
{
    index ^= 1; // the PLC's memory holds each word with its bytes swapped
    auto bit = [](const char* area, size_t byte) { return std::string(area) + " " + std::to_string(byte); };
    if (index < kOutputBytes)
        return bit("AB", index);
    index -= kOutputBytes;
    if (index < kFlagBytes)
        return bit("MB", index);
    index -= kFlagBytes;
    if (index < 2 * kTimers)
        return "T " + std::to_string(index / 2) + (index % 2 ? " (low byte)" : " (high byte)");
    index -= 2 * kTimers;
    if (index < 2 * kCounters)
        return "Z " + std::to_string(index / 2) + (index % 2 ? " (low byte)" : " (high byte)");
    index -= 2 * kCounters;
    return "DB 10 DW " + std::to_string(index / 2);
}

// What the block reads from outside, the same for every run of one seed:
// input bytes and flag bytes whose bits turn over now and then, and words
// taken from a few values that make compares come out both ways.
struct Stimulus
{
    std::vector<int> inputBytes; // bits turned over
    std::vector<int> flagBytes;
    std::vector<int> inputWords; // whole words set
    std::vector<int> flagWords;
    int turnPercent = 10; // per input bit and cycle
    int offPercent = 0; // when set: an input bit that is on turns off at this rate
    int msPerCycle = 60;
    int flagTurnPercent = 10; // per flag bit and cycle
    // The flags turned over in the PLC, as a disturbance of the states a
    // program keeps, instead of set.
    bool flagsTurnedInPlace = false;
};

struct CycleInput
{
    std::vector<uint8_t> inputs;
    std::vector<uint8_t> flags;
    std::vector<uint16_t> inputWords;
    std::vector<uint16_t> flagWords;
};

std::vector<CycleInput> inputSequence(const Stimulus& s, uint32_t seed, int cycles)
{
    Rng rng(seed);
    const uint16_t values[] = { 0, 1, 3, 5, 0xFFFF, 100, 7 };
    CycleInput now;
    now.inputs.assign(s.inputBytes.size(), 0);
    now.flags.assign(s.flagBytes.size(), 0);
    now.inputWords.assign(s.inputWords.size(), 0);
    now.flagWords.assign(s.flagWords.size(), 0);
    std::vector<CycleInput> out;
    for (int c = 0; c < cycles; ++c) {
        if (s.flagsTurnedInPlace)
            std::fill(now.flags.begin(), now.flags.end(), 0);
        for (uint8_t& b : now.inputs)
            for (int bit = 0; bit < 8; ++bit)
                if (chance(rng, s.offPercent && (b >> bit) & 1 ? s.offPercent : s.turnPercent))
                    b ^= uint8_t(1 << bit);
        for (uint8_t& b : now.flags)
            for (int bit = 0; bit < 8; ++bit)
                if (chance(rng, s.flagTurnPercent))
                    b ^= uint8_t(1 << bit);
        for (auto* words : { &now.inputWords, &now.flagWords })
            for (uint16_t& w : *words)
                if (chance(rng, 3 * s.turnPercent))
                    w = chance(rng, 20) ? uint16_t(rng()) : values[below(rng, int(std::size(values)))];
        out.push_back(now);
    }
    return out;
}

// The PLC blocks of a program (code and data blocks) loaded into a fresh
// emulated PLC, which then runs cycles on the input sequence; after each
// cycle its compared areas.
using Trace = std::vector<std::vector<uint8_t>>;

bool runProgram(CS5Doc& program, const Stimulus& s, const std::vector<CycleInput>& inputs, Trace& trace,
    std::string& why)
{
    emulator::test::Plc plc;
    for (const auto& list : program.GetProgramFile().typeLists()) {
        if (!IsPlcBlockType(list->typeCode(), false))
            continue;
        for (const auto& block : list->blocks()) {
            std::optional<emulator::QuorlBlockImage> image = emulator::QuorlBlockFromImage(block->image());
            if (!image) {
                why = "a block image of " + std::to_string(block->image().size()) + " bytes";
                return false;
            }
            if (emulator::createBlock(plc.e(), list->typeCode(), block->number, image->header, image->body.data()) != 1) {
                why = "the emulated PLC refused block type " + std::to_string(list->typeCode()) + " number "
                    + std::to_string(block->number);
                return false;
            }
        }
    }
    emulator::EmuWiederanlauf(plc.e());
    plc.e().globals.ZeitbasisFreigabe = 1;
    uint32_t now = 5000;
    emulator::timFnAt(plc.e(), now);
    const uint16_t dataBlock = emulator::EmuBstAdresse(plc.c(), emulator::blocktype::DB, 10, false);
    trace.clear();
    for (size_t c = 0; c < inputs.size(); ++c) {
        const CycleInput& in = inputs[c];
        for (size_t i = 0; i < in.inputs.size(); ++i)
            plc.setInputByte(s.inputBytes[i], in.inputs[i]);
        for (size_t i = 0; i < in.flags.size(); ++i)
            plc.setFlagByte(s.flagBytes[i],
                s.flagsTurnedInPlace ? uint8_t(plc.flagByte(s.flagBytes[i]) ^ in.flags[i]) : in.flags[i]);
        for (size_t i = 0; i < in.inputWords.size(); ++i) {
            plc.setInputByte(s.inputWords[i], uint8_t(in.inputWords[i] >> 8));
            plc.setInputByte(s.inputWords[i] + 1, uint8_t(in.inputWords[i]));
        }
        for (size_t i = 0; i < in.flagWords.size(); ++i)
            plc.setFlagWord(s.flagWords[i], in.flagWords[i]);
        if (const int r = plc.cycle(); r != emulator::kStepCycleEnd) {
            why = "cycle " + std::to_string(c) + " ended with " + std::to_string(r) + " " + ::testing::PrintToString(plc.messages());
            return false;
        }
        // The PLC's time of a cycle in ticks of 20 ms (the timer pass
        // comes every third tick).
        for (int tick = 0; tick < s.msPerCycle / 20; ++tick)
            emulator::timFnAt(plc.e(), now += 20);
        // The areas as the PLC's memory holds them (the bytes of each word
        // swapped: addressName takes that back).
        const emulator::EmuCpuState& cpu = plc.c();
        std::vector<uint8_t> state;
        state.reserve(kOutputBytes + kFlagBytes + 2 * (kTimers + kCounters + kDataWords));
        auto take = [&](uint16_t address, int bytes) {
            state.insert(state.end(), cpu.Speicher + address, cpu.Speicher + address + bytes);
        };
        take(cpu.Sys.AdrPAA, kOutputBytes);
        take(cpu.Sys.AdrM, kFlagBytes);
        take(cpu.Sys.AdrT, 2 * kTimers);
        take(cpu.Sys.AdrZ, 2 * kCounters);
        if (dataBlock != 0)
            take(dataBlock, 2 * kDataWords);
        else
            state.resize(state.size() + 2 * kDataWords, 0);
        trace.push_back(std::move(state));
    }
    return true;
}

// The first cycle and place where two runs part; nothing when they agree.
std::optional<std::string> firstDifference(const Trace& before, const Trace& after)
{
    for (size_t c = 0; c < before.size() && c < after.size(); ++c)
        for (size_t i = 0; i < before[c].size(); ++i)
            if (before[c][i] != after[c][i]) {
                std::ostringstream text;
                text << "cycle " << c << ", " << addressName(i) << ": " << int(before[c][i]) << " before the round trip, "
                     << int(after[c][i]) << " after";
                return text.str();
            }
    if (before.size() != after.size())
        return "the runs have " + std::to_string(before.size()) + " and " + std::to_string(after.size()) + " cycles";
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Round trips.

struct TripCount
{
    int networks = 0;
    int shown = 0;
    int refused = 0;
    int sameLines = 0;
};

class LogicKept : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_fbd.Load(1, "FDEF.TXT"), BoxLoadDone);
        ASSERT_EQ(m_lad.Load(2, "KDEF.TXT"), BoxLoadDone);
        m_engine.context().texts.LoadListingTexts();
    }

    // Loads the networks of the block (all, or only one) into a grid of
    // the mode and writes each that can be shown back anew, as the editor
    // commits it: the stored lines assembled again and the networks
    // numbered. False when a shown network could not be stored or a stored
    // line does not assemble.
    bool roundTrip(stl::LineList& lines, const BlockKey& key, CS5Doc* program, int mode, unsigned only,
        TripCount& count, std::string& why)
    {
        m_engine.context().settings.editorMode = mode;
        GfxNetwork network;
        network.SetBoxLibrary(mode == 1 ? &m_fbd : &m_lad);
        network.SetBlock(key);
        network.SetProgramDoc(program);
        network.SetLineList(&lines);
        int posted = 0;
        network.SetCommandPoster([&posted](int command) { posted += command == kCmdShowStatementList; });
        const unsigned networks = network.GetNetworkCount();
        for (unsigned n = 1; n <= networks; ++n) {
            if (only != 0 && n != only)
                continue;
            ++count.networks;
            const std::vector<std::string> before = lineTexts(lines, int(n));
            posted = 0;
            network.LoadNetwork(n);
            if (network.GetStateFlags() != 0) {
                ++count.refused;
                if (posted != 1) {
                    why = "network " + std::to_string(n) + " was refused without saying so";
                    return false;
                }
                if (lineTexts(lines, int(n)) != before) {
                    why = "network " + std::to_string(n) + " was refused but its lines changed";
                    return false;
                }
                continue;
            }
            ++count.shown;
            // Written anew, as a store writes what an edit changed (a store
            // of the grid as loaded keeps the lines as they are).
            if (!test::StoreAnew(network)) {
                why = "network " + std::to_string(n) + " was shown but cannot be stored";
                return false;
            }
            // The empty statements between rungs ("NOPVKE") stay empty.
            for (stl::TextLine& line : lines)
                if (line.network == n && stl::IsStatementLineType(line.lineType) && !isEmptyStatement(line)
                    && stl::AssembleLine(line, program) <= 0) {
                    why = "network " + std::to_string(n) + " stored the line \""
                        + test::PlainText(stl::LineText(line, 0, stl::kLineWidth)) + "\", which does not assemble";
                    return false;
                }
            if (lineTexts(lines, int(n)) == before)
                ++count.sameLines;
        }
        if (!lines.empty()) {
            stl::NumberNetworks(nullptr, lines);
            stl::RenumberLines(lines, lines.front());
        }
        return true;
    }

    test::GraphicEngine m_engine { "tarlonger.dll", 2 };
    BoxLibrary m_fbd;
    BoxLibrary m_lad;
};

constexpr int kModes[] = { 2, 1 };
const char* modeName(int mode) { return mode == 2 ? "LAD" : "FBD"; }

// ---------------------------------------------------------------------------
// Generated blocks.

// A generator of PB networks in German S5 statements. What it writes:
// contacts in series and parallel (U, UN, O, ON), OR of AND groups (a bare
// O), brackets U( and O( two deep, coils (=, S, R), set and reset of one
// flag (the S/R box), a midline flag, the five timers with a reset and
// their value read (plain and BCD), up and down counters with set, reset
// and their value read (each later input of a box an AND group or an OR), the six fixed-point compares, moves and
// fixed-point arithmetic. Inputs are E 0.0 to 1.7 and M 0.0 to 1.7 (bits)
// and EW 2, MW 6 and MW 8 (words); it writes A 0.0 to 1.7, M 2.0 to 3.7,
// the midline flags M 4.x, T 1 to 6, Z 1 to 6 and MW 10 to MW 20.
class NetworkGenerator
{
public:
    explicit NetworkGenerator(uint32_t seed) : m_rng(seed) {}

    std::vector<std::string> block(int networks)
    {
        std::vector<std::string> out;
        for (int n = 0; n < networks; ++n) {
            if (n > 0)
                out.push_back("***");
            std::vector<std::string> one = network();
            out.insert(out.end(), one.begin(), one.end());
        }
        out.push_back("BE");
        return out;
    }

    std::vector<std::string> network()
    {
        m_out.clear();
        m_read.clear();
        switch (below(m_rng, 11)) {
        case 0:
        case 1:
            logic();
            coils();
            break;
        case 2:
            flipFlop();
            break;
        case 3:
            logic();
            midline();
            break;
        case 4:
            timer();
            break;
        case 5:
            counter();
            break;
        case 6:
            compare();
            break;
        case 7:
            move();
            break;
        case 8:
            arithmetic();
            break;
        case 9:
            boxesInBracket();
            break;
        default:
            logic();
            coils();
            break;
        }
        return m_out;
    }

private:
    void put(std::string s) { m_out.push_back(std::move(s)); }
    int pick(int n) { return below(m_rng, n); }
    std::string bitOf(const char* area, int firstByte, int bytes)
    {
        return std::string(area) + " " + std::to_string(firstByte + pick(bytes)) + "." + std::to_string(pick(8));
    }
    // An operand of the network's own now and then: the same operand in
    // two inputs of a box must keep them apart.
    std::string readBit()
    {
        if (!m_read.empty() && chance(m_rng, 20))
            return m_read[size_t(pick(int(m_read.size())))];
        switch (pick(5)) {
        case 0:
        case 1: m_read.push_back(bitOf("E", 0, 2)); break;
        case 2: m_read.push_back(bitOf("M", 0, 2)); break;
        case 3: m_read.push_back(bitOf("A", 0, 2)); break;
        default: m_read.push_back(bitOf("M", 2, 2)); break;
        }
        return m_read.back();
    }
    std::string writeBit() { return chance(m_rng, 50) ? bitOf("A", 0, 2) : bitOf("M", 2, 2); }
    std::string readWord()
    {
        const char* words[] = { "EW 2", "MW 6", "MW 8", "MW 10" };
        if (chance(m_rng, 25))
            return "KF +" + std::to_string(pick(8));
        return words[pick(4)];
    }
    std::string writeWord() { return "MW " + std::to_string(10 + 2 * pick(6)); }

    // One AND group: contacts and, now and then, an OR bracket.
    void andGroup(int depth)
    {
        const int terms = 1 + pick(3);
        for (int t = 0; t < terms; ++t) {
            if (depth < 2 && chance(m_rng, 20)) {
                put("U(");
                orGroup(depth + 1);
                put(")");
            } else {
                put(std::string(chance(m_rng, 30) ? "UN " : "U ") + readBit());
            }
        }
    }
    // An OR of contacts, of AND brackets or of AND groups after a bare O.
    void orGroup(int depth)
    {
        const int terms = 2 + pick(2);
        for (int t = 0; t < terms; ++t) {
            const int shape = pick(4);
            if (shape == 0 && depth < 2) {
                put("O(");
                andGroup(depth + 1);
                put(")");
            } else if (shape == 1 && t > 0) {
                put("O");
                andGroup(depth);
            } else {
                put(std::string(chance(m_rng, 30) ? "ON " : "O ") + readBit());
            }
        }
    }
    // A logic operation: an AND group, an OR, or an AND group followed by
    // ORs and more ANDs (x O y U z).
    void logic()
    {
        switch (pick(4)) {
        case 0: andGroup(0); break;
        case 1: orGroup(0); break;
        case 2:
            andGroup(0);
            put("O");
            andGroup(0);
            break;
        default:
            put("U " + readBit());
            put(std::string(chance(m_rng, 30) ? "ON " : "O ") + readBit());
            andGroup(1);
            break;
        }
    }
    // The logic of a later input of a box (a flip-flop's second input, a
    // timer's reset, a counter's other inputs): an AND group, or an OR of
    // contacts, of AND brackets and of AND groups after a bare O.
    void laterInput()
    {
        if (chance(m_rng, 50))
            andGroup(1);
        else
            orGroup(1);
    }
    void coils()
    {
        const char* kinds[] = { "= ", "S ", "R " };
        const int count = 1 + pick(3);
        for (int c = 0; c < count; ++c)
            put(kinds[chance(m_rng, 60) ? 0 : 1 + pick(2)] + writeBit());
    }
    void flipFlop()
    {
        const std::string flag = writeBit();
        const bool setFirst = chance(m_rng, 50);
        logic();
        put((setFirst ? "S " : "R ") + flag);
        laterInput();
        put((setFirst ? "R " : "S ") + flag);
        if (chance(m_rng, 60)) {
            put("U " + flag);
            put("= " + writeBit());
        }
    }
    void midline()
    {
        const std::string flag = "M 4." + std::to_string(pick(8));
        put("= " + flag);
        put("U " + flag);
        if (chance(m_rng, 70))
            put(std::string(chance(m_rng, 30) ? "UN " : "U ") + readBit());
        coils();
    }
    void timer()
    {
        const std::string t = timerBody(true);
        if (chance(m_rng, 70)) {
            put("U " + t);
            put("= " + writeBit());
        }
    }
    // A timer's statements without its output; its logic written before
    // when asked. The timer.
    std::string timerBody(bool withLogic)
    {
        const char* starts[] = { "SI", "SV", "SE", "SS", "SA" };
        const std::string t = "T " + std::to_string(1 + pick(6));
        if (withLogic)
            logic();
        put("L KT 00" + std::to_string(1 + pick(9)) + "." + std::to_string(pick(2)));
        put(std::string(starts[pick(5)]) + " " + t);
        if (chance(m_rng, 50)) {
            laterInput();
            put("R " + t);
        }
        if (chance(m_rng, 30)) {
            put("L " + t);
            put("T " + writeWord());
        }
        if (chance(m_rng, 30)) {
            put("LC " + t);
            put("T " + writeWord());
        }
        return t;
    }
    // Boxes in a bracket, as the programming package writes a box whose
    // output feeds an AND box: a contact in front now and then, a timer or
    // a counter (now and then a timer fed by the first), its output read at
    // the bracket's end, then more logic and the coils.
    void boxesInBracket()
    {
        if (chance(m_rng, 50))
            put(std::string(chance(m_rng, 30) ? "UN " : "U ") + readBit());
        put("U(");
        std::string box = chance(m_rng, 70) ? timerBody(true) : counterBody();
        if (chance(m_rng, 40)) {
            put("U " + box);
            box = timerBody(false);
        }
        put("U " + box);
        put(")");
        put(std::string(chance(m_rng, 30) ? "UN " : "U ") + readBit());
        coils();
    }
    void counter()
    {
        const std::string z = counterBody();
        if (chance(m_rng, 60)) {
            put("U " + z);
            put("= " + writeBit());
        }
    }
    // A counter's statements with its logic, without its output.
    std::string counterBody()
    {
        const std::string z = "Z " + std::to_string(1 + pick(6));
        const bool up = chance(m_rng, 50);
        logic();
        put((up ? "ZV " : "ZR ") + z);
        if (chance(m_rng, 40)) {
            laterInput();
            put((up ? "ZR " : "ZV ") + z);
        }
        if (chance(m_rng, 40)) {
            laterInput();
            put("L KZ 00" + std::to_string(1 + pick(9)));
            put("S " + z);
        }
        if (chance(m_rng, 50)) {
            laterInput();
            put("R " + z);
        }
        if (chance(m_rng, 40)) {
            put("L " + z);
            put("T " + writeWord());
        }
        return z;
    }
    void compare()
    {
        const char* compares[] = { "!=F", "><F", ">F", ">=F", "<F", "<=F" };
        put("L " + readWord());
        put("L " + readWord());
        put(compares[pick(6)]);
        if (chance(m_rng, 40))
            put(std::string(chance(m_rng, 30) ? "UN " : "U ") + readBit());
        coils();
    }
    void move()
    {
        put("L " + readWord());
        put("T " + writeWord());
    }
    void arithmetic()
    {
        const char* operations[] = { "+F", "-F" };
        put("L " + readWord());
        put("L " + readWord());
        put(operations[pick(2)]);
        put("T " + writeWord());
    }

    Rng m_rng;
    std::vector<std::string> m_out;
    std::vector<std::string> m_read;
};

BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey key {};
    key.type = type;
    key.number = number;
    return key;
}

// OB 1 calls PB 1, the generated block.
void addCaller(CS5Doc& program)
{
    stl::LineList ob = test::PbLines({ "SPA PB 1", "BE" });
    ASSERT_EQ(stl::LinesToBlock(ob, &program, keyOf(BlockType::OB, 1)), 1);
}

uint32_t baseSeed()
{
    const char* given = std::getenv("TARLON_LOGIC_SEED");
    return given ? uint32_t(std::strtoul(given, nullptr, 10)) : 1u;
}

TEST_F(LogicKept, GeneratedNetworksRunAlikeBeforeAndAfterTheirRoundTrips)
{
    const Stimulus stimulus { { 0, 1 }, { 0, 1 }, { 2 }, { 6, 8 }, 12 };
    constexpr int kBlocks = 40;
    constexpr int kNetworks = 5;
    constexpr int kCycles = 150;
    TripCount counts[2];
    int unsettled[2] = {};
    int runs = 0;
    const uint32_t base = baseSeed();
    for (uint32_t seed = base; seed < base + kBlocks; ++seed) {
        NetworkGenerator generator(seed);
        const std::vector<std::string> statements = generator.block(kNetworks);
        const BlockKey key = keyOf(BlockType::PB, 1);
        CS5Doc original;
        ASSERT_NO_FATAL_FAILURE(addCaller(original));
        stl::LineList source = test::PbLines(statements);
        ASSERT_EQ(stl::LinesToBlock(source, &original, key), 1) << "seed " << seed << "\n" << joined(statements);
        const std::vector<CycleInput> inputs = inputSequence(stimulus, seed, kCycles);
        Trace expected;
        std::string why;
        ASSERT_TRUE(runProgram(original, stimulus, inputs, expected, why)) << "seed " << seed << ": " << why;
        ++runs;
        for (int m = 0; m < 2; ++m) {
            const int mode = kModes[m];
            // The whole block first; when its run parts from the
            // original's, network by network to name the ones at fault.
            auto tripAndRun = [&](unsigned only, TripCount& count, stl::LineList& lines, Trace& trace) {
                lines = test::PbLines(statements);
                CS5Doc program;
                addCaller(program);
                std::string failure;
                if (!roundTrip(lines, key, &program, mode, only, count, failure)) {
                    ADD_FAILURE() << "seed " << seed << " PB 1 " << modeName(mode) << ": " << failure << "\n"
                                  << joined(statements);
                    return false;
                }
                if (stl::LinesToBlock(lines, &program, key) != 1) {
                    ADD_FAILURE() << "seed " << seed << " PB 1 " << modeName(mode) << ": the stored lines do not compile\n"
                                  << joined(lineTexts(lines, -1));
                    return false;
                }
                if (!runProgram(program, stimulus, inputs, trace, failure)) {
                    ADD_FAILURE() << "seed " << seed << " PB 1 " << modeName(mode) << ": " << failure;
                    return false;
                }
                ++runs;
                return true;
            };
            stl::LineList lines;
            Trace trace;
            if (!tripAndRun(0, counts[m], lines, trace))
                continue;
            // What a round trip wrote reads back into the same networks:
            // a second round trip writes the same lines.
            {
                stl::LineList again = lines;
                CS5Doc program;
                TripCount ignored;
                std::string failure;
                EXPECT_TRUE(roundTrip(again, key, &program, mode, 0, ignored, failure))
                    << "seed " << seed << " PB 1 " << modeName(mode) << ", second round trip: " << failure;
                for (unsigned n = 1; n <= kNetworks; ++n)
                    if (lineTexts(again, int(n)) != lineTexts(lines, int(n))) {
                        ++unsettled[m];
                        if (std::getenv("TARLON_LOGIC_VERBOSE"))
                            std::cout << "seed " << seed << " PB 1 network " << n << " " << modeName(mode)
                                      << ": a second round trip writes other lines\n  generated:\n"
                                      << joined(lineTexts(test::PbLines(statements), int(n))) << "  after the first:\n"
                                      << joined(lineTexts(lines, int(n))) << "  after the second:\n"
                                      << joined(lineTexts(again, int(n)));
                    }
            }
            if (!firstDifference(expected, trace))
                continue;
            const stl::LineList before = test::PbLines(statements);
            for (unsigned n = 1; n <= kNetworks; ++n) {
                TripCount ignored;
                if (!tripAndRun(n, ignored, lines, trace))
                    continue;
                if (const auto difference = firstDifference(expected, trace))
                    ADD_FAILURE() << "seed " << seed << " PB 1 network " << n << " " << modeName(mode) << ", "
                                  << *difference << "\n  lines before:\n"
                                  << joined(lineTexts(before, int(n))) << "  lines after:\n"
                                  << joined(lineTexts(lines, int(n)));
            }
        }
    }
    for (int m = 0; m < 2; ++m)
        std::cout << modeName(kModes[m]) << ": " << counts[m].networks << " generated networks, " << counts[m].shown
                  << " shown and stored (" << counts[m].sameLines << " with the same lines), " << counts[m].refused
                  << " not shown; " << unsettled[m] << " written otherwise by a second round trip\n";
    std::cout << runs << " runs of " << kCycles << " cycles\n";
    // Most of what the generator writes can be shown, and what a round
    // trip wrote reads back into the grid it was written from.
    for (const TripCount& c : counts)
        EXPECT_GT(c.shown, c.networks / 2);
    EXPECT_EQ(unsettled[0], 0);
    EXPECT_EQ(unsettled[1], 0);
}

#ifdef TARLON_DEMO_PROGRAM
// Whether a bit of the compared areas (a byte address of them) was seen 0
// (1) and 1 (2) in a run.
int seenBits(const Trace& trace, size_t byte, int bit)
{
    int seen = 0;
    for (const std::vector<uint8_t>& state : trace)
        seen |= (state[byte ^ 1] >> bit) & 1 ? 2 : 1;
    return seen;
}

TEST_F(LogicKept, EveryBlockOfTheDemoRunsAlikeBeforeAndAfterItsRoundTrips)
{
    // The whole program runs, half a second of the PLC's time a cycle;
    // the inputs E 0.0 to 1.7 come on now and then for a few cycles, and
    // the flags the blocks read (the operating mode M 1.0, the blink flags
    // M 2.0 and 2.1, the steps M 10.1 to 10.3) are turned over seldom, so
    // that the steps also meet states the sequence alone never reaches.
    Stimulus stimulus;
    stimulus.inputBytes = { 0, 1 };
    stimulus.flagBytes = { 1, 2, 10 };
    stimulus.turnPercent = 1;
    stimulus.offPercent = 20;
    stimulus.flagTurnPercent = 1;
    stimulus.flagsTurnedInPlace = true;
    stimulus.msPerCycle = 500;
    constexpr int kCycles = 1500;
    struct Block {
        uint8_t type;
        uint16_t number;
        const char* name;
    };
    const Block blocks[] = { { BlockType::OB, 1, "OB 1" }, { BlockType::PB, 1, "PB 1" }, { BlockType::PB, 2, "PB 2" },
        { BlockType::PB, 3, "PB 3" }, { BlockType::FB, 10, "FB 10" } };
    TripCount counts[2];
    int runs = 0;
    const uint32_t base = baseSeed();
    for (uint32_t seed = base; seed < base + 3; ++seed) {
        const std::vector<CycleInput> inputs = inputSequence(stimulus, seed, kCycles);
        CS5Doc original;
        ASSERT_NO_FATAL_FAILURE(test::CompileDemoProgram(original));
        Trace expected;
        std::string why;
        ASSERT_TRUE(runProgram(original, stimulus, inputs, expected, why)) << "seed " << seed << ": " << why;
        ++runs;
        // The runs go through the program: every step, the belt, the
        // stations, the fault lamp and the order's end come on and off.
        for (const auto& [byte, bit] : { std::pair { 10, 1 }, { 10, 2 }, { 10, 3 } })
            EXPECT_EQ(seenBits(expected, kOutputBytes + byte, bit), 3) << "seed " << seed << " M " << byte << "." << bit;
        for (const auto& [byte, bit] : { std::pair { 4, 0 }, { 4, 1 }, { 4, 2 }, { 4, 3 }, { 4, 7 }, { 5, 0 } })
            EXPECT_EQ(seenBits(expected, byte, bit), 3) << "seed " << seed << " A " << byte << "." << bit;
        for (const Block& b : blocks)
            for (int m = 0; m < 2; ++m) {
                const int mode = kModes[m];
                // The block after a round trip of all its networks, then of
                // one network at a time when that run parts from the first.
                auto tripAndRun = [&](unsigned only, TripCount& count, Trace& trace) {
                    CS5Doc program;
                    test::CompileDemoProgram(program);
                    BlockKey key = keyOf(b.type, b.number);
                    stl::LineListPtr listed = stl::BlockToLines(key, &program, false);
                    if (!listed) {
                        ADD_FAILURE() << b.name << " does not list";
                        return false;
                    }
                    stl::LineList lines = std::move(*listed);
                    std::string failure;
                    if (!roundTrip(lines, key, &program, mode, only, count, failure)) {
                        ADD_FAILURE() << "seed " << seed << " " << b.name << " " << modeName(mode) << ": " << failure;
                        return false;
                    }
                    if (stl::LinesToBlock(lines, &program, key) != 1) {
                        ADD_FAILURE() << "seed " << seed << " " << b.name << " " << modeName(mode)
                                      << ": the stored lines do not compile\n"
                                      << joined(lineTexts(lines, -1));
                        return false;
                    }
                    if (!runProgram(program, stimulus, inputs, trace, failure)) {
                        ADD_FAILURE() << "seed " << seed << " " << b.name << " " << modeName(mode) << ": " << failure;
                        return false;
                    }
                    ++runs;
                    return true;
                };
                Trace trace;
                TripCount whole;
                if (!tripAndRun(0, whole, trace))
                    continue;
                if (seed == base) {
                    counts[m].networks += whole.networks;
                    counts[m].shown += whole.shown;
                    counts[m].refused += whole.refused;
                    counts[m].sameLines += whole.sameLines;
                }
                if (!firstDifference(expected, trace))
                    continue;
                for (unsigned n = 1; n <= unsigned(whole.networks); ++n) {
                    TripCount ignored;
                    if (!tripAndRun(n, ignored, trace))
                        continue;
                    if (const auto difference = firstDifference(expected, trace))
                        ADD_FAILURE() << "seed " << seed << " " << b.name << " network " << n << " "
                                      << modeName(mode) << ", " << *difference;
                }
            }
    }
    for (int m = 0; m < 2; ++m)
        std::cout << modeName(kModes[m]) << ": " << counts[m].networks << " networks of the demo, " << counts[m].shown
                  << " shown and stored (" << counts[m].sameLines << " with the same lines), " << counts[m].refused
                  << " not shown\n";
    std::cout << runs << " runs of " << kCycles << " cycles\n";
    // FB 10's only network (its parameters) is never shown.
    for (const TripCount& c : counts) {
        EXPECT_EQ(c.networks, 14);
        EXPECT_EQ(c.shown, 13);
    }
}
#endif // TARLON_DEMO_PROGRAM

} // namespace
} // namespace tarlon::graphic
