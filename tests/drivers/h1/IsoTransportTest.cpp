// The transport engine on its own: frames in, frames out, on the line
// clock's virtual time so that its timers run without waiting.

#include "drivers/h1/IsoTransport.h"
#include "drivers/h1/Signals.h"
#include "platform/LineClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace tarlon::h1;
using Frame = std::vector<uint8_t>;

// The three stations differ only in the last byte. kPeer is the remote end configured in the
// connection, while kStranger belongs to no connection and serves to prove that the engine checks
// the source address.
const uint8_t kOwn[6] = { 0x02, 0, 0, 0, 0, 0x01 };
const uint8_t kPeer[6] = { 0x02, 0, 0, 0, 0, 0x02 };
const uint8_t kStranger[6] = { 0x02, 0, 0, 0, 0, 0x09 };
// cc() and the disconnect test spell this reference out as the bytes 0x47, 0x11, so a new value
// has to be changed there too.
constexpr uint16_t kPeerRef = 0x4711;

// Joins an IsoEngine to a recording sender instead of an adapter. Tests hand frames in through
// receive(), move time with passTicks() and read the reaction from sent, the connection c and the
// answer area.
class Transport : public testing::Test
{
protected:
    void SetUp() override
    {
        // Virtual time is a global switch, so TearDown turns it off again for the tests that
        // follow.
        tarlon::platform::setLineVirtualTime(true);
        engine.setSender([this](const uint8_t* f, size_t n) {
            sent.emplace_back(f, f + n);
            return failSends ? -1 : 0;
        });
        engine.setJobEvent(&jobEvent);
        engine.setRefBaseOnce();
        std::memcpy(c.OwnStation, kOwn, 6);
        std::memcpy(c.RemoteStation, kPeer, 6);
        // Eight characters are copied without the terminating zero, because the TSAPs travel as
        // counted fields of length 8.
        std::memcpy(c.CallingTsap, "S5PGCONN", 8);
        std::memcpy(c.CalledTsap, "S5PGCONN", 8);
        c.AnswerInterval = 16;
    }
    void TearDown() override { tarlon::platform::setLineVirtualTime(false); }

    // A frame from a station with a TPDU.
    Frame frameFrom(const uint8_t* station, const Frame& tpdu)
    {
        // The TPDU starts with its length indicator.
        Frame f(18, 0);
        std::memcpy(f.data(), kOwn, 6);
        std::memcpy(f.data() + 6, station, 6);
        // The length counts the four bytes at offsets 14 to 17 plus the TPDU: an AK of 10 bytes
        // gives 14 in a frame of 28 bytes.
        putBe16(f.data() + 12, uint16_t(4 + tpdu.size()));
        f[14] = 0xFE;
        f[15] = 0xFE;
        f[16] = 0x03;
        f[17] = 0x00;
        f.insert(f.end(), tpdu.begin(), tpdu.end());
        return f;
    }
    Frame cc(uint8_t credit)
    {
        // The low half of the code byte is the credit, so cc(1) sends 0xD1. The destination is
        // read from c.OwnRef at the moment of the call, which means sendConnect must have assigned
        // the reference first.
        return { 6, uint8_t(0xD0 | credit), uint8_t(c.OwnRef >> 8), uint8_t(c.OwnRef), 0x47, 0x11, 0x42 };
    }
    Frame ak(uint32_t number, uint16_t credit)
    {
        // The number is that of the next DT expected, not of the last one received: ak(1, 1)
        // confirms DT 0 and grants credit for one more.
        return { 9, 0x60, uint8_t(c.OwnRef >> 8), uint8_t(c.OwnRef), uint8_t(number >> 24), uint8_t(number >> 16),
            uint8_t(number >> 8), uint8_t(number), uint8_t(credit >> 8), uint8_t(credit) };
    }
    Frame dt(uint32_t number, uint8_t h, const Frame& data)
    {
        // The top bit marks the end of the data unit and leaves 31 bits for the number, so dt(1,
        // ...) carries 80 00 00 01. The length indicator 7 counts neither itself nor the user
        // data.
        Frame t = { 7, 0xF0, uint8_t(c.OwnRef >> 8), uint8_t(c.OwnRef), uint8_t(0x80 | (number >> 24)),
            uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number) };
        Frame header(16, 0);
        // In these tests 0x00 here announces that another piece of the answer follows, and 0x12
        // marks the last piece.
        header[10] = h;
        t.insert(t.end(), header.begin(), header.end());
        t.insert(t.end(), data.begin(), data.end());
        return t;
    }
    void receive(const Frame& f)
    {
        // A service pass follows each frame, so work the engine leaves to its timer routine also
        // runs, but the clock does not move.
        engine.dispatchFrame(f.data(), f.size());
        engine.timerService();
    }
    void passTicks(uint32_t ticks)
    {
        // Each tick of 55 ms gets its own service pass, so the engine sees time advance step by
        // step and never in one jump.
        for (uint32_t i = 0; i < ticks; ++i) {
            tarlon::platform::lineSleepMs(55);
            engine.timerService();
        }
    }
    void connect()
    {
        ASSERT_EQ(engine.sendConnect(c), 1);
        receive(frameFrom(kPeer, cc(1)));
        ASSERT_EQ(c.Connected, 1);
        // Lets the engine send what it owes after the CC before the record is cleared, so that
        // tests start with an empty list.
        passTicks(1);
        sent.clear();
    }
    // The TPDU codes of the frames sent, with DR reasons.
    std::vector<int> codes() const
    {
        std::vector<int> out;
        // Offset 19 is the TPDU code, behind 18 bytes of frame header and the length indicator. A
        // DR has its reason at offset 24, after two references of two bytes, so reason 0x88 is
        // listed as 0x8088.
        for (const Frame& f : sent)
            out.push_back((f[19] & 0xF0) == 0x80 ? 0x8000 | f[24] : f[19]);
        return out;
    }

    IsoEngine engine;
    Event jobEvent;
    H1Connection c;
    AnswerArea answer;
    std::vector<Frame> sent;
    bool failSends = false;
};

TEST_F(Transport, TheConnectRequestCarriesTheTsapsAndTheName)
{
    const uint8_t name[8] = { 'P', 'G', '7', '4', '0', ' ', ' ', ' ' };
    engine.setPgName(name);
    ASSERT_EQ(engine.sendConnect(c), 1);
    ASSERT_EQ(sent.size(), 1u);
    const Frame& f = sent[0];
    ASSERT_EQ(f.size(), 19u + 51u);
    EXPECT_EQ(0, std::memcmp(f.data(), kPeer, 6));
    EXPECT_EQ(0, std::memcmp(f.data() + 6, kOwn, 6));
    // 56 is made up of 4 header bytes, 36 of TPDU and 16 of user data; with the 14 bytes before
    // them the frame has 70.
    EXPECT_EQ(be16(f.data() + 12), 56);
    const Frame tpdu(f.begin() + 18, f.begin() + 54);
    // The length indicator 35 covers 6 fixed bytes, two TSAP parameters of 10 and three parameters
    // of 3 bytes.
    const Frame expected = { 35, 0xE0, 0, 0, uint8_t(c.OwnRef >> 8), uint8_t(c.OwnRef), 0x42, 0xC2, 8, 'S', '5', 'P',
        'G', 'C', 'O', 'N', 'N', 0xC1, 8, 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N', 0xC0, 1, 0x0A, 0xC6, 1, 0x03, 0xC4,
        1, 0x01 };
    EXPECT_EQ(tpdu, expected);
    const Frame user(f.begin() + 54, f.end());
    const Frame userExpected = { 0x53, 0x35, 0x10, 0x01, 0x03, 0x0F, 0x06, 0x0A, 'P', 'G', '7', '4', '0', ' ', ' ', ' ' };
    EXPECT_EQ(user, userExpected);
    EXPECT_EQ(c.State, h1state::CrSent);
    EXPECT_EQ(c.Busy, 1);
    EXPECT_EQ(c.OwnRef, uint16_t(engine.refBase() + 1));
}

TEST_F(Transport, FramesForNoConnectionAreAnsweredByKind)
{
    // A CR from the network: refused with DR 0x88, references crosswise.
    const Frame cr = { 6, 0xE0, 0x00, 0x00, 0x12, 0x34, 0x42 };
    receive(frameFrom(kStranger, cr));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(0, std::memcmp(sent[0].data(), kStranger, 6));
    EXPECT_EQ(codes(), std::vector<int>({ 0x8088 }));
    // The DR's destination reference sits at offset 20 and must repeat the source reference of the
    // CR, or the caller could not match the refusal.
    EXPECT_EQ(be16(sent[0].data() + 20), 0x1234);
    sent.clear();
    // A DR for an unknown reference: a DC; a DC: nothing.
    receive(frameFrom(kStranger, { 6, 0x80, 0x33, 0x33, 0x12, 0x34, 0x80 }));
    receive(frameFrom(kStranger, { 5, 0xC0, 0x33, 0x33, 0x12, 0x34 }));
    EXPECT_EQ(codes(), std::vector<int>({ 0xC0 }));
}

TEST_F(Transport, OnlyTheRemoteStationSpeaksOnAConnection)
{
    ASSERT_EQ(engine.sendConnect(c), 1);
    sent.clear();
    // Another station answers the CR: treated as a frame for no connection.
    receive(frameFrom(kStranger, cc(1)));
    EXPECT_EQ(c.Connected, 0);
    EXPECT_EQ(codes(), std::vector<int>({ 0x8088 }));
    sent.clear();
    receive(frameFrom(kPeer, cc(1)));
    EXPECT_EQ(c.Connected, 1);
    // The peer's reference is learned from the CC; from here on it is part of what identifies the
    // partner.
    EXPECT_EQ(c.RemoteRef, kPeerRef);
    // Once connected, a DR naming another source reference is not the peer's.
    receive(frameFrom(kPeer, { 6, 0x80, uint8_t(c.OwnRef >> 8), uint8_t(c.OwnRef), 0x55, 0x55, 0x80 }));
    EXPECT_EQ(c.Connected, 1);
}

TEST_F(Transport, AConnectWithoutCreditCompletesWithTheFirstCreditingAk)
{
    ASSERT_EQ(engine.sendConnect(c), 1);
    receive(frameFrom(kPeer, cc(0)));
    EXPECT_EQ(c.Connected, 0);
    EXPECT_EQ(c.Busy, 1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[19], 0x60); // the CC is acknowledged
    receive(frameFrom(kPeer, ak(0, 1)));
    EXPECT_EQ(c.Connected, 1);
    EXPECT_EQ(c.Busy, 0);
    // A plain AK has length indicator 9; the confirmation parameter adds 10.
    EXPECT_EQ(sent.back()[18], 19); // with flow control confirmation
}

TEST_F(Transport, AnUnansweredConnectIsSentFourTimesThenGivenUp)
{
    ASSERT_EQ(engine.sendConnect(c), 1);
    uint32_t ticks = 0;
    // The bound of 60 ticks ends the loop even if the fifth frame never comes, so the test fails
    // instead of hanging.
    for (; ticks < 60 && sent.size() < 5; ++ticks)
        passTicks(1);
    EXPECT_EQ(codes(), std::vector<int>({ 0xE0, 0xE0, 0xE0, 0xE0, 0x8087 }));
    EXPECT_EQ(c.Error, h1error::GaveUp);
    EXPECT_EQ(c.State, h1state::DrSent);
    // Three gaps between the CRs and one before the DR make four intervals of 7 ticks, as 7 times
    // 55 ms is 385 ms.
    EXPECT_GE(ticks, 4u * 7u); // 385 ms apart
}

TEST_F(Transport, AJobRunsRequestAcknowledgeAnswer)
{
    connect();
    const Frame request = { 0x01, 0x02, 0x03 };
    ASSERT_EQ(engine.startJob(c, 0x1B, request.data(), &answer, 3, int32_t(kAnswerRoom)), 1);
    ASSERT_EQ(sent.size(), 1u);
    // The job header starts at offset 26, after 18 bytes of frame header and 8 of DT header. Its
    // byte 10 holds the job code 0x1B passed to startJob.
    const Frame header(sent[0].begin() + 26, sent[0].begin() + 42);
    const Frame expected = { 0x53, 0x35, 0x10, 0x01, 0x03, 0x0D, 0x03, 0x06, 0x01, 0x02, 0x1B, 0x04, 0x04, 0x04, 0, 0 };
    EXPECT_EQ(header, expected);
    EXPECT_EQ(be32(sent[0].data() + 22), 0x80000000u);
    receive(frameFrom(kPeer, ak(1, 1)));
    EXPECT_EQ(c.State, h1state::RequestAcknowledged);
    receive(frameFrom(kPeer, dt(0, 0x00, { 1, 2, 3 })));
    receive(frameFrom(kPeer, dt(1, 0x12, { 4, 5 })));
    passTicks(1);
    EXPECT_EQ(c.Busy, 0);
    EXPECT_EQ(c.Error, 0);
    EXPECT_EQ(answer.length, 5);
    EXPECT_EQ(Frame(answer.data.begin(), answer.data.begin() + 5), Frame({ 1, 2, 3, 4, 5 }));
    EXPECT_EQ(answer.header[10], 0x12);
    // A wait of zero succeeds only if the event has already been set by the end of the job.
    EXPECT_TRUE(jobEvent.wait(0));
}

TEST_F(Transport, ARepeatedDtIsAcknowledgedAgainAndNotStoredTwice)
{
    connect();
    ASSERT_EQ(engine.startJob(c, 4, nullptr, &answer, 0, int32_t(kAnswerRoom)), 1);
    receive(frameFrom(kPeer, ak(1, 1)));
    receive(frameFrom(kPeer, dt(0, 0x00, { 7, 7 })));
    sent.clear();
    // This is what a peer sends when its acknowledgement was lost. Without a new AK it would go on
    // repeating, and storing the data again would make the count 4.
    receive(frameFrom(kPeer, dt(0, 0x00, { 7, 7 })));
    EXPECT_EQ(codes(), std::vector<int>({ 0x60 }));
    EXPECT_EQ(c.AnswerCount, 2);
}

TEST_F(Transport, ADtTwoAheadIsFatalAndTheNextPassDisconnects)
{
    connect();
    ASSERT_EQ(engine.startJob(c, 4, nullptr, &answer, 0, int32_t(kAnswerRoom)), 1);
    receive(frameFrom(kPeer, ak(1, 1)));
    sent.clear();
    // DT 0 is expected, so number 2 leaves a gap that cannot be a repetition.
    receive(frameFrom(kPeer, dt(2, 0x12, { 1 })));
    EXPECT_EQ(c.Error, h1error::OutOfSequence);
    passTicks(1);
    EXPECT_EQ(codes(), std::vector<int>({ 0x8085 }));
    EXPECT_EQ(c.EventCode, h1event::Disconnected);
}

TEST_F(Transport, SequenceNumbersWrapOnBothSides)
{
    connect();
    c.SendSeq = 0x7FFFFFFF;
    // Offset 3 of the prepared AK holds the next DT number expected from the peer; both directions
    // thus start at the largest 31-bit value.
    putBe32(c.AckHeader + 3, 0x7FFFFFFF);
    ASSERT_EQ(engine.startJob(c, 4, nullptr, &answer, 0, int32_t(kAnswerRoom)), 1);
    EXPECT_EQ(be32(sent.back().data() + 22), 0xFFFFFFFFu);
    // The successor of 0x7FFFFFFF is 0, so this AK confirms the request although its number is
    // smaller.
    receive(frameFrom(kPeer, ak(0, 1)));
    EXPECT_EQ(c.SendSeq, 0);
    EXPECT_EQ(c.State, h1state::RequestAcknowledged);
    receive(frameFrom(kPeer, dt(0x7FFFFFFF, 0x12, { 9 })));
    EXPECT_EQ(be32(c.AckHeader + 3), 0u);
    EXPECT_EQ(c.Error, 0);
    EXPECT_EQ(answer.length, 1);
}

TEST_F(Transport, AnAnswerLongerThanItsAreaStaysFailed)
{
    // The answer area's overflow is not undone by the final DT: the answer
    // is incomplete and must not be taken for a good one.
    connect();
    // With room for 4 bytes the first piece of 3 fits, but the second would make 5. None of it is
    // stored, so the count stays at 3.
    ASSERT_EQ(engine.startJob(c, 4, nullptr, &answer, 0, 4), 1);
    receive(frameFrom(kPeer, ak(1, 1)));
    receive(frameFrom(kPeer, dt(0, 0x00, { 1, 2, 3 })));
    receive(frameFrom(kPeer, dt(1, 0x12, { 4, 5 })));
    EXPECT_EQ(c.Error, h1error::AnswerTooLong);
    EXPECT_EQ(c.AnswerCount, 3);
}

TEST_F(Transport, MalformedFramesAreDroppedUnanswered)
{
    connect();
    // Each case spoils one property of this valid AK, so a failure points to a single check.
    Frame good = frameFrom(kPeer, ak(0, 1));
    struct Case
    {
        const char* name;
        Frame frame;
    };
    Frame longer = good;
    putBe16(longer.data() + 12, uint16_t(be16(good.data() + 12) + 1)); // more than was received
    Frame badSap = good;
    badSap[14] = 0xAA;
    Frame shortLi = good;
    shortLi[18] = 2;
    Frame tiny(good.begin(), good.begin() + 19);
    for (const Case& k : { Case { "length beyond the frame", longer }, Case { "other SAP", badSap },
             Case { "LI below the references", shortLi }, Case { "header only", tiny } }) {
        sent.clear();
        EXPECT_EQ(checkedTpduLength(k.frame.data(), k.frame.size()), -1) << k.name;
        receive(k.frame);
        EXPECT_TRUE(sent.empty()) << k.name;
    }
}

TEST_F(Transport, ADisconnectByThePartnerReconnectsWithTheSameReference)
{
    connect();
    // Kept apart from c so that the later CR is compared with the reference used before the
    // disconnect.
    const uint16_t ref = c.OwnRef;
    receive(frameFrom(kPeer, { 6, 0x80, uint8_t(ref >> 8), uint8_t(ref), 0x47, 0x11, 0x80 }));
    EXPECT_EQ(codes(), std::vector<int>({ 0xC0 }));
    EXPECT_EQ(c.State, h1state::Disconnected);
    sent.clear();
    // Nothing may go out in the first 165 ms; the new CR must appear by the fifth tick, at 275 ms.
    passTicks(3);
    EXPECT_TRUE(sent.empty());
    passTicks(2);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0][19], 0xE0);
    EXPECT_EQ(be16(sent[0].data() + 22), ref);
    // The error stays visible while the reconnect is under way.
    EXPECT_EQ(c.Error, h1error::Disconnected);
}

TEST_F(Transport, RequestsLongerThanOneFrameAreRefused)
{
    connect();
    // One byte over the limit must be refused before anything is sent, leaving the connection free
    // for another job.
    const Frame request(kMaxDtData + 1, 0x55);
    EXPECT_EQ(engine.startJob(c, 3, request.data(), &answer, uint16_t(request.size()), int32_t(kAnswerRoom)), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(c.Busy, 0);
}

} // namespace
