// DornakH1 over real Ethernet frames: two network namespaces joined by a
// veth pair, made and removed by the test. Sentok opens its raw packet
// socket on one end, the processor on the other. Making namespaces needs
// root (as in CI); elsewhere the test says so and skips.

#include "DornakH1Fixture.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace blocktype = tarlon::emulator::blocktype;
namespace mc5 = tarlon::emulator::test::mc5;

namespace {

bool run(const std::string& command)
{
    // The command's output is thrown away, so the caller learns no more than whether the exit
    // status was 0.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs f on a thread that has entered the namespace; what it opens stays
// in the namespace.
template<typename F> auto inNamespace(const std::string& ns, F f) -> decltype(f())
{
    // The caller gets this value-initialized result, a null pointer for the sockets opened here,
    // when the namespace cannot be opened or entered.
    decltype(f()) result {};
    std::thread t([&] {
        const int fd = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        // setns() moves just the calling thread, which is why f gets a thread of its own: the
        // test's thread stays in its own network namespace.
        const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered)
            result = f();
    });
    // The thread writes result and uses f by reference, so it must have ended before the function
    // returns.
    t.join();
    return result;
}

class DornakH1OverVeth : public tarlon::test::DornakH1Fixture
{
protected:
    void SetUp() override
    {
        DornakH1Fixture::SetUp();
        if (::geteuid() != 0 || !run("command -v ip"))
            GTEST_SKIP() << "network namespaces need root and iproute2's ip; the in-memory wire tests still run";
        // The process id keeps test runs on the same machine apart. Linux limits an interface name
        // to 15 characters, hence the short "h1a": with a seven-digit id it makes 10 characters,
        // where "tarlonh1a" would make 16.
        const std::string id = std::to_string(::getpid());
        m_a = "tarlonh1a" + id;
        m_b = "tarlonh1b" + id;
        m_endA = "h1a" + id;
        m_endB = "h1b" + id;
        // The chain stops at the first command that fails. Removal then tries both names, and
        // deleting one that was not made is a failed command whose result is ignored. A veth pair
        // goes with the namespace that holds one of its ends.
        if (!run("ip netns add " + m_a) || !run("ip netns add " + m_b)
            || !run("ip link add " + m_endA + " netns " + m_a + " type veth peer name " + m_endB + " netns " + m_b)
            || !run("ip -n " + m_a + " link set " + m_endA + " up") || !run("ip -n " + m_b + " link set " + m_endB + " up")) {
            removeNamespaces();
            GTEST_SKIP() << "no network namespaces can be made here";
        }
        // Set before the assertions below, so that TearDown also cleans up when one of them fails.
        m_made = true;
        tarlon::h1::setFrameDeviceOpener([this](const std::string& name) -> std::unique_ptr<tarlon::h1::FrameDevice> {
            if (name != m_endA)
                return nullptr;
            return inNamespace(m_a, [&] { return tarlon::h1::openPacketSocket(name); });
        });
        auto cpEnd = inNamespace(m_b, [&] { return tarlon::h1::openPacketSocket(m_endB); });
        ASSERT_TRUE(cpEnd) << "no raw packet socket on " << m_endB;
        // The kernel gave the veth end its address, so the test asks the socket for it and
        // connects to that instead of a fixed station.
        ASSERT_TRUE(cpEnd->stationAddress(m_cpStation));
        cp = std::make_unique<tarlon::test::CpPeer>(std::move(cpEnd), plc.e());
        cp->start();
        ASSERT_EQ(H1SetAdapterName(m_endA.c_str()), 1);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, when there is no link to finish.
        // Otherwise the driver signs off while the processor can still answer, then the
        // processor's threads end, and the namespaces go last.
        if (m_made) {
            finish();
            cp.reset();
            tarlon::h1::setFrameDeviceOpener({});
            removeNamespaces();
        }
        DornakH1Fixture::TearDown();
    }
    void removeNamespaces()
    {
        run("ip netns del " + m_a);
        run("ip netns del " + m_b);
    }

    std::unique_ptr<tarlon::test::CpPeer> cp;
    uint8_t m_cpStation[6] {};

private:
    std::string m_a, m_b, m_endA, m_endB;
    bool m_made = false;
};

TEST_F(DornakH1OverVeth, DirectoryBlocksMemoryAndStatusCrossTheWire)
{
    ASSERT_TRUE(plc.load(blocktype::PB, 3, { mc5::L_KB(7), mc5::T_MB(10), mc5::BE }));
    ASSERT_TRUE(plc.load(blocktype::DB, 5, { 0x1111, 0x1010, 0x3333 }));
    plc.setFlagWord(16, 0x4242);
    ASSERT_EQ(S5ConnectH1CP(&ag, m_cpStation, nullptr), 1) << std::hex << ag.Fehler;
    ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;

    std::vector<uint16_t> list(tarlon::s5::addressListEntries(ag.Sys, 2));
    ASSERT_EQ(S5RdDir(&ag, 2, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_NE(list[3], 0);

    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 2, 3, 2), 1) << std::hex << ag.Fehler;
    // Five words of block header and the three instruction words loaded above.
    EXPECT_EQ(block.LaengeMitKopf, 8);

    uint16_t value = 0x0BAD;
    ASSERT_EQ(S5WrDB(&ag, 5, 2, 1, &value), 1) << std::hex << ag.Fehler;
    settle();
    EXPECT_EQ(plc.dataWord(5, 2), 0x0BAD);

    StatusOperand item {};
    item.kind = 9; // MW 16
    item.address = 16;
    ASSERT_EQ(S5StatusInit(&ag, &item, 1), 1) << std::hex << ag.Fehler;
    uint8_t state = 0;
    ASSERT_EQ(S5StatusVarData(&ag, &item, 1, &state), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(item.value, 0x4242);
    EXPECT_EQ(S5StatusExit(&ag, 0), 1) << std::hex << ag.Fehler;
}

} // namespace
