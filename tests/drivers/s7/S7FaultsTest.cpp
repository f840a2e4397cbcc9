// Every entry of the block, variable, status and stack services on a CPU
// that does not answer and on one that refuses every job, with the status
// word each leaves; lines that drop, answers that are garbage, carry a
// wrong BCC or lie about their length; the password masked in the trace.

#include "S7Fixture.h"

#include "support/TestEnvironment.h"

#include <functional>

using tarlon::test::Bytes;
using tarlon::test::PcAdapterPeer;
using tarlon::test::S7Answer;
using tarlon::test::S7Driver;
using tarlon::test::S7Job;
using tarlon::test::S7Line;
using namespace tarlon::s7;

namespace {

struct Buffers
{
    std::vector<uint16_t> list = std::vector<uint16_t>(0x10000, 0);
    std::vector<uint8_t> block = std::vector<uint8_t>(kBlockBufferSize, 0);
    uint8_t bytes[1024] = {};
    StatusOperand items[4] = {};
    uint16_t flag = 0;
    int32_t result = 0;
    S7BST bst {};
};

struct Entry
{
    const char* name;
    std::function<int32_t(S7&, Buffers&)> call;
    int32_t refusedResult; // what the entry answers when the CPU refuses
};

Bytes downloadImage()
{
    Bytes image = PcAdapterPeer::blockImage(0x08, 3, Bytes(40, 0x42));
    image.resize(kBlockBufferSize, 0);
    return image;
}

const Entry kEntries[] = {
    { "S5RdDir", [](S7& a, Buffers& b) { return S5RdDir(&a, 4, b.list.data(), nullptr); }, 0 },
    { "S5BstInfo", [](S7& a, Buffers& b) { return S5BstInfo(&a, &b.bst, 4, 1, &b.flag); }, 0 },
    { "S5RdBst", [](S7& a, Buffers& b) { b.bst.Buffer = b.block.data(); return S5RdBst(&a, &b.bst, 4, 1, 1); }, 0 },
    { "S5WrBst",
        [](S7& a, Buffers& b) {
            const Bytes image = downloadImage();
            std::copy(image.begin(), image.end(), b.block.begin());
            b.bst.Buffer = b.block.data();
            return S5WrBst(&a, &b.bst, 4, 3, 1);
        },
        0 },
    { "S5DelBst", [](S7& a, Buffers&) { return S5DelBst(&a, 4, 1); }, 0 },
    { "S5ClearAll", [](S7& a, Buffers&) { return S5ClearAll(&a); }, 0 },
    { "S5Compress", [](S7& a, Buffers&) { return S5Compress(&a); }, 0 },
    { "S7RamnachRom", [](S7& a, Buffers& b) { return S7RamnachRom(&a, &b.result); }, 0 },
    // The caller of these reads the refusal from the error code.
    { "S7GetCPUName", [](S7& a, Buffers& b) { return S7GetCPUName(&a, 0x01320004, b.bytes, 52); }, 1 },
    { "S7DoPassword", [](S7& a, Buffers&) { return S7DoPassword(&a, "SECRET01"); }, 1 },
    { "S5RdMW", [](S7& a, Buffers& b) { return S5RdMW(&a, 0, 4, b.bytes); }, 0 },
    { "S5WrMW", [](S7& a, Buffers& b) { return S5WrMW(&a, 0, 4, b.bytes); }, 0 },
    { "S5StatusInit",
        [](S7& a, Buffers& b) {
            b.items[0].kind = 3;
            return S5StatusInit(&a, b.items, 1);
        },
        0 },
    { "S5StatusVarData", [](S7& a, Buffers& b) { return S5StatusVarData(&a, b.items, 1, nullptr); }, 0 },
    { "S5StatusExit", [](S7& a, Buffers&) { return S5StatusExit(&a, 0); }, 1 },
    { "S5StatusBstRequestData", [](S7& a, Buffers&) { return S5StatusBstRequestData(&a); }, 0 },
    { "S5StatusBstInit", [](S7& a, Buffers& b) { return S5StatusBstInit(&a, b.items, 1, 4, 1, 0); }, 0 },
    { "S5StatusBstData", [](S7& a, Buffers& b) { return S5StatusBstData(&a, b.items, 1, nullptr); }, 0 },
    { "S5BStack", [](S7& a, Buffers& b) { return S5BStack(&a, &b.flag, b.block.data()); }, 1 },
    { "S5Ustack", [](S7& a, Buffers& b) { return S5Ustack(&a, b.bytes, &b.flag); }, 1 },
    { "S7ToggleRead", [](S7& a, Buffers&) { return S7ToggleRead(&a); }, 1 },
    { "S5AGStop", [](S7& a, Buffers&) { return S5AGStop(&a); }, 0 },
};

// Answers every job negatively: user data with the error code in the
// parameters, other jobs with an error trailer.
bool refuse(PcAdapterPeer& p, const S7Job& job)
{
    S7Answer a;
    if (job.userData()) {
        a.pduType = 7;
        a.params = { 0x00, 0x01, 0x12, 0x08, 0x12, uint8_t(0x80 | (job.group() & 0x0F)), job.subfunction(), 0x01, 0,
            0, 0x81, 0x04 };
        a.data = { 0x0A, 0x00, 0x00, 0x00 };
    } else if (job.pduType == 1 && job.function() == 0xF0) {
        return false; // the communication set-up goes through
    } else {
        a.pduType = 3;
        a.errorCode = 0x8104;
    }
    p.answer(a, job);
    return true;
}

class S7Faults : public S7Driver
{
protected:
    void SetUp() override
    {
        S7Driver::SetUp();
        // Short waits: these tests run into them on purpose.
        S5SetTimeOut(20);
        S5SetRepeat(0);
    }
    Buffers buffers;
};

TEST_P(S7Faults, EveryEntryTimesOutOnASilentCpu)
{
    connect();
    S5SetTimeOut(8);
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.name);
        peer->silent = true;
        ag.Fehler = 0;
        buffers.flag = 5;
        EXPECT_EQ(e.call(ag, buffers), 0);
        EXPECT_EQ(ag.Fehler, status::TimeOut) << std::hex << ag.Fehler;
        if (std::string(e.name) == "S5Ustack") {
            EXPECT_EQ(buffers.flag, 0);
        }
        // What the driver sent last is swallowed before the CPU answers
        // again.
        peer->waitIdle();
        peer->silent = false;
    }
}

TEST_P(S7Faults, EveryEntryReportsTheCpusRefusal)
{
    connect();
    peer->onJob(refuse);
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.name);
        ag.Fehler = 0;
        ag.FehlerZeichen = 0;
        EXPECT_EQ(e.call(ag, buffers), e.refusedResult);
        EXPECT_EQ(ag.Fehler, status::PlcRefused) << std::hex << ag.Fehler;
        EXPECT_EQ(ag.FehlerZeichen, 0x8104) << std::hex << ag.FehlerZeichen;
        ASSERT_TRUE(peer->waitIdle());
    }
}

TEST_P(S7Faults, GarbageAndWrongBccAreRetriedAndTheLineRecovers)
{
    peer->addBlock(0x08, 1, Bytes(300, 0x10));
    connect();
    S5SetRepeat(2);
    S5SetTimeOut(40);
    buffers.bst.Buffer = buffers.block.data();
    peer->badBccAnswers = 2;
    EXPECT_EQ(S5RdBst(&ag, &buffers.bst, 4, 1, 1), 1) << std::hex << ag.Fehler;
    peer->garbageAnswers = 1;
    EXPECT_EQ(S5RdBst(&ag, &buffers.bst, 4, 1, 1), 0);
    EXPECT_EQ(ag.Fehler, status::TimeOut);
    ASSERT_TRUE(peer->waitIdle(3000));
    EXPECT_EQ(S5RdBst(&ag, &buffers.bst, 4, 1, 1), 1) << std::hex << ag.Fehler;
}

TEST_P(S7Faults, DroppedLineEndsTheJob)
{
    peer->addBlock(0x08, 1, Bytes(300, 0x10));
    connect();
    peer->dropAfterJobs = 1; // after the set-up job
    buffers.bst.Buffer = buffers.block.data();
    EXPECT_EQ(S5RdBst(&ag, &buffers.bst, 4, 1, 1), 0);
    EXPECT_TRUE(ag.Fehler == status::TimeOut || ag.Fehler == status::LineFailed) << std::hex << ag.Fehler;
}

// An upload whose block claims more than the transfer buffer holds is not
// taken: nothing is written beyond the buffer.
TEST_P(S7Faults, UploadLongerThanTheBufferIsRefused)
{
    peer->onJob([](PcAdapterPeer& p, const S7Job& job) {
        if (job.function() != 0x1D)
            return false;
        S7Answer a;
        a.params = { 0x1D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07, 0x07, '0', '0', '6', '5', '5', '3', '5' };
        p.answer(a, job);
        return true;
    });
    connect();
    buffers.bst.Buffer = buffers.block.data();
    EXPECT_EQ(S5RdBst(&ag, &buffers.bst, 4, 1, 1), 0);
    EXPECT_EQ(ag.Fehler, status::TooLong);
    // The upload was ended on the CPU.
    EXPECT_EQ(peer->jobs().back().function(), 0x1F);
}

// An upload answer whose header announces more data than the buffer has
// room for: the rest is read and dropped, and the upload fails.
TEST_P(S7Faults, UploadAnswerBeyondItsDestinationIsDropped)
{
    peer->addBlock(0x08, 1, Bytes(100, 0x33));
    peer->onJob([](PcAdapterPeer& p, const S7Job& job) {
        if (job.function() != 0x1E)
            return false;
        S7Answer a;
        a.params = { 0x1E, 0x00 };
        a.data.assign(240, 0x44);
        p.answer(a, job);
        return true;
    });
    connect();
    std::vector<uint8_t> head(40, 0);
    std::vector<uint8_t> guard(64, 0xEE);
    uint8_t params[4] = {};
    const uint8_t upload[8] = { 0x1E, 0, 0, 0, 0, 0, 0, 7 };
    ASSERT_TRUE(sendRepeated(ag, 1, 8, 0, upload, nullptr));
    // Room for 100 bytes after the 40 head bytes; 200 came.
    EXPECT_EQ(S7BstUpload(ag, 4, 40, params, head.data(), guard.data(), 32), 0);
    EXPECT_EQ(ag.Fehler, status::TooLong);
    EXPECT_EQ(guard[31], 0x44);
    EXPECT_EQ(guard[32], 0xEE);
}

// A header that announces 60,000 data bytes is no answer: it is refused at
// once instead of being read character by character.
TEST_P(S7Faults, AnswerAnnouncingMoreThanAnyAnswerIsRefused)
{
    peer->onJob([](PcAdapterPeer& p, const S7Job& job) {
        if (!job.userData())
            return false;
        S7Answer a;
        a.pduType = 7;
        a.params = Bytes(12, 0);
        a.data = { 0xFF, 0x09, 0x00, 0x04 };
        a.dataLengthOverride = 60000;
        p.answer(a, job);
        return true;
    });
    peer->charTimeoutMs = 300; // the peer gives up its telegram soon
    connect();
    uint8_t answer[32] = {};
    EXPECT_EQ(S7GetCPUName(&ag, 0x00110001, answer, 32), 0);
    EXPECT_EQ(ag.Fehler, status::TooLong);
}

// Callers rely on these two: an upload whose end job goes unanswered has
// its data complete and succeeds; a refused insert leaves the reader's
// status word and error code.
TEST_P(S7Faults, UnansweredEndOfUploadStillSucceeds)
{
    peer->addBlock(0x08, 1, Bytes(50, 0x61));
    peer->onJob([](PcAdapterPeer&, const S7Job& job) { return job.function() == 0x1F; });
    connect();
    buffers.bst.Buffer = buffers.block.data();
    EXPECT_EQ(S5RdBst(&ag, &buffers.bst, 4, 1, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(buffers.block[36], 0x61);
}

TEST_P(S7Faults, RefusedInsertKeepsTheReadersStatus)
{
    peer->onJob([](PcAdapterPeer& p, const S7Job& job) {
        if (job.function() != 0x28)
            return false;
        S7Answer a;
        a.errorCode = 0xD20E;
        p.answer(a, job);
        return true;
    });
    connect();
    const Bytes image = downloadImage();
    std::copy(image.begin(), image.end(), buffers.block.begin());
    buffers.bst.Buffer = buffers.block.data();
    EXPECT_EQ(S5WrBst(&ag, &buffers.bst, 4, 3, 1), 0);
    EXPECT_EQ(ag.Fehler, status::PlcRefused);
    EXPECT_EQ(ag.FehlerZeichen, 0xD20E);
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Faults, testing::Values(S7Line::Pty, S7Line::Tcp), tarlon::test::lineName);

// The trace of the serial line shows the password job without the
// password.
class S7Trace : public S7Driver
{
};

TEST_P(S7Trace, PasswordIsMaskedInTheTrace)
{
    tarlon::test::TempDir dir;
    tarlon::drivers::setTraceFolder(dir.path());
    tarlon::drivers::resetTraceState();
    connect();
    S5SetFlags(tarlon::drivers::kFlagTrace);
    EXPECT_EQ(S7DoPassword(&ag, "SECRET01"), 1);
    uint16_t word = 0;
    EXPECT_EQ(S5RdMW(&ag, 0, 1, &word), 1);
    S5SetFlags(0);
    tarlon::drivers::ComTraceClose();
    const std::string trace = tarlon::test::readFile(dir / "RS232DMP.TXT");
    tarlon::drivers::setTraceFolder({});
    EXPECT_NE(trace.find("** "), std::string::npos);
    EXPECT_EQ(trace.find("53 45 43 52 45 54 30 31"), std::string::npos);
    EXPECT_EQ(trace.find("45 43 52"), std::string::npos);
    // The job around it stays readable: the header of the password job.
    EXPECT_NE(trace.find("32 07 00 00"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Trace, testing::Values(S7Line::Pty), tarlon::test::lineName);

} // namespace
