/*
 * Builds MC5 blocks as the engine takes them and runs a PLC on them for the tests. A Plc owns its
 * section and normally its own data folder, while messages, carries and the last error code live
 * in the process-wide engine state, which is why they are cleared around use. Blocks pass from
 * word lists through makeBlock into createBlock, and the stepping methods then run OB 1.
 */
#include "EngineTestSupport.h"

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/SharedSection.h"

#include <cstdlib>

namespace tarlon::emulator::test {

BlockImage makeBlock(uint8_t type, uint8_t number, const std::vector<uint16_t>& body, uint8_t pgByte)
{
    BlockImage b {};
    // The length counts words and includes the five header words: a body of 3 words gives 8. It is
    // stored low byte first, unlike the body words, which go high byte first.
    const uint16_t words = uint16_t(body.size() + 5);
    b.header[0] = 0x70;
    b.header[1] = 0x70;
    b.header[2] = type;
    b.header[3] = number;
    b.header[4] = pgByte;
    b.header[8] = uint8_t(words);
    b.header[9] = uint8_t(words >> 8);
    for (uint16_t w : body) {
        b.body.push_back(uint8_t(w >> 8));
        b.body.push_back(uint8_t(w));
    }
    return b;
}

std::vector<uint16_t> fbBody(const char* name, std::initializer_list<FbParameter> parameters,
    std::initializer_list<uint16_t> code)
{
    std::vector<uint16_t> body;
    const int np = int(parameters.size());
    // A jump over the declarations: itself, four name words and three words per parameter. Three
    // parameters give 14, so the word is 0x2D0E and the code starts at word 14.
    body.push_back(uint16_t(0x2D00 + 3 * np + 5));
    // Pads with blanks to an even length. Once the terminator is met, ended stops further reads of
    // text, so "IN" in four characters becomes 0x494E, 0x2020.
    auto chars = [&body](const char* text, int length) {
        bool ended = false;
        for (int i = 0; i < length; i += 2) {
            uint8_t a = ' ';
            uint8_t b = ' ';
            if (!ended && text[i])
                a = uint8_t(text[i]);
            else
                ended = true;
            if (!ended && text[i + 1])
                b = uint8_t(text[i + 1]);
            else
                ended = true;
            body.push_back(uint16_t((a << 8) | b));
        }
    };
    chars(name, 8);
    for (const FbParameter& p : parameters) {
        body.push_back(uint16_t((p.kind << 8) | p.type));
        chars(p.name, 4);
    }
    body.insert(body.end(), code.begin(), code.end());
    return body;
}

namespace {

// The program image is saved after every change; a folder in memory keeps
// those saves cheap.
std::filesystem::path makeDataFolder()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tarlon-plc-XXXXXX").string();
    // mkdtemp fills in the pattern in place. On failure the sandbox root stands in, and the
    // destructor must not delete that.
    if (!::mkdtemp(pattern.data()))
        return tarlon::test::SandboxEnvironment::root();
    return pattern;
}

} // namespace

Plc::Plc()
    : m_dir(makeDataFolder())
    , m_e(std::make_unique<EngineShared>())
{
    ::setenv("TARLON_EMULATOR_DIR", m_dir.c_str(), 1);
    initialiseSection(*m_e);
    m_e->VorherZustand = 0;
    EmuNeustart(*m_e, 0, true);
    engineProcess().takeMessages();
    for (auto& c : engineProcess().carry)
        c = 0;
}

Plc::~Plc()
{
    engineProcess().takeMessages();
    std::error_code ec;
    if (m_dir != tarlon::test::SandboxEnvironment::root())
        std::filesystem::remove_all(m_dir, ec);
}

bool Plc::load(uint8_t type, uint8_t number, const std::vector<uint16_t>& body)
{
    const BlockImage b = makeBlock(type, number, body);
    return createBlock(*m_e, type, number, b.header, b.body.data()) == 1;
}

void Plc::program(std::initializer_list<uint16_t> words)
{
    std::vector<uint16_t> body(words);
    body.push_back(mc5::BE);
    load(blocktype::OB, 1, body);
    EmuWiederanlauf(*m_e);
}

// Returns the last statement's result only; a stop earlier in the batch shows only if the last
// step reports it too.
int Plc::step(int count)
{
    int r = 0;
    for (int i = 0; i < count; ++i)
        r = EmuStep(*m_e);
    return r;
}

int Plc::cycle()
{
    uint32_t left = 1;
    return runSteps(*m_e, left, 1'000'000);
}

int Plc::runToError(int count)
{
    // Cleared first so that a code left by an earlier run is not returned.
    engineProcess().lastErrorCode = 0;
    for (int i = 0; i < count; ++i)
        if (EmuStep(*m_e) == kStepStopped)
            return engineProcess().lastErrorCode;
    return 0;
}

uint16_t Plc::dataWord(int db, int n) const
{
    const uint16_t entry = EmuBstAdresse(m_e->cpu, blocktype::DB, unsigned(db), false);
    return rdWord(m_e->cpu, uint16_t(entry + 2 * n));
}

std::vector<std::string> Plc::messages()
{
    std::vector<std::string> out;
    for (auto& [title, text] : engineProcess().takeMessages())
        out.push_back(title + "|" + text);
    return out;
}

} // namespace tarlon::emulator::test
