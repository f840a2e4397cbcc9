// Fuzzes the PLC side of AS511: the input is what a programming device
// sends; the link answers into nothing. No job may make the engine read or
// write outside its memory and tables, wait for ever, or crash.

#include "emulator/engine/EngineProcess.h"
#include "emulator/engine/EngineState.h"
#include "emulator/engine/Execution.h"
#include "emulator/engine/PgLink.h"
#include "emulator/engine/SharedSection.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace tarlon::emulator;

namespace {

// The device's bytes, handed out one by one; nothing more comes after them.
class ScriptedLine : public PgLine
{
public:
    ScriptedLine(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool inputWaiting() override { return m_at < m_size; }
    bool waitInput(int) override { return m_at < m_size; }
    bool receive(uint8_t* c) override
    {
        if (m_at >= m_size)
            return false;
        *c = m_data[m_at++];
        return true;
    }
    bool transmit(uint8_t) override { return true; }
    int lineState() override { return 0; }
    bool done() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

TARLON_FUZZ_TARGET(emulator_as511)(const uint8_t* data, size_t size)
{
    static std::unique_ptr<EngineShared> e = std::make_unique<EngineShared>();
    EngineProcess& p = engineProcess();
    p.saveProgramImage = false;
    initialiseSection(*e);
    EmuNeustart(*e, 0, true);

    ScriptedLine line(data, size);
    As511Server server(*e, line, 0);
    for (int jobs = 0; jobs < 64 && !line.done(); ++jobs) {
        server.serve();
        // The PLC runs a little between jobs, so traces get recorded.
        for (int i = 0; i < 50; ++i)
            EmuStep(*e);
    }
    server.deliverTrace();
    p.takeMessages();
    return 0;
}
