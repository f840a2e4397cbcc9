// Writes the seeds of the answer fuzzer's corpus (run by hand with
// --gtest_also_run_disabled_tests and TARLON_CORPUS_OUT set to the corpus
// folder): what the scripted adapter sends for each entry, recorded on the
// pseudo terminal after the PLC connection is open, and answer telegrams
// built for the bare readers.

#include "S7Fixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>

using tarlon::test::Bytes;
using tarlon::test::S7Driver;
using tarlon::test::S7Line;
using namespace tarlon::s7;

namespace {

class S7Corpus : public S7Driver
{
protected:
    void write(const std::string& name, uint8_t selector, uint8_t variant, const Bytes& line)
    {
        Bytes file = { selector, variant, 0 };
        file.insert(file.end(), line.begin(), line.end());
        std::ofstream out(std::string(std::getenv("TARLON_CORPUS_OUT")) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    // An answer telegram as the adapter sends it, then the DLEs that
    // accept the PC's acknowledgement.
    static Bytes telegram(const Bytes& data)
    {
        Bytes line = { STX };
        uint8_t bcc = 0;
        for (uint8_t b : data) {
            line.push_back(b);
            if (b == DLE)
                line.push_back(DLE);
            else
                bcc ^= b;
        }
        line.push_back(DLE);
        line.push_back(ETX);
        line.push_back(uint8_t(bcc ^ DLE ^ ETX));
        return line;
    }
};

TEST_P(S7Corpus, DISABLED_WriteAnswerCorpus)
{
    ASSERT_NE(std::getenv("TARLON_CORPUS_OUT"), nullptr);
    for (uint16_t n = 1; n <= 60; ++n)
        peer->addBlock(0x08, n, Bytes(30, uint8_t(n)));
    peer->addBlock(0x0E, 1, Bytes(500, 0x10));
    peer->blockStack = Bytes(20, 1);
    peer->varStatusRecords = { 0xFF, 0x09, 0x00, 0x20, 1, 2, 3, 4 };
    peer->blockStatusRecords.assign(60, 0x11);
    connect();
    ASSERT_EQ(S5AGStart(&ag), 1);
    struct Seed
    {
        const char* name;
        uint8_t selector;
        uint8_t variant;
        std::function<void()> call;
    };
    std::vector<uint16_t> list(0x10000);
    std::vector<uint8_t> buffer(kBlockBufferSize);
    const Seed seeds[] = {
        { "directory", 4, 4, [&] { S5RdDir(&ag, 4, list.data(), nullptr); } },
        { "blockinfo", 5, 4, [&] {
             S7BST b {};
             uint16_t w = 0;
             S5BstInfo(&ag, &b, 4, 1, &w);
         } },
        { "upload", 6, 3, [&] {
             S7BST b {};
             b.Buffer = buffer.data();
             S5RdBst(&ag, &b, 3, 1, 1);
         } },
        { "arearead", 7, 4, [&] {
             uint16_t w[4];
             S5RdMW(&ag, 0, 4, w);
         } },
        { "bstack", 10, 1, [&] {
             uint16_t f = 0;
             S5BStack(&ag, &f, buffer.data());
         } },
        { "cpuname", 11, 40, [&] {
             uint8_t b[40];
             S7GetCPUName(&ag, 0x00110001, b, 40);
         } },
        { "ramtorom", 13, 0, [&] {
             int32_t r = 0;
             S7RamnachRom(&ag, &r);
         } },
        { "download", 14, 40, [&] {
             Bytes image = tarlon::test::PcAdapterPeer::blockImage(0x08, 1, Bytes(41, 0x10));
             image.resize(kBlockBufferSize);
             S7BST b {};
             b.Buffer = image.data();
             S5WrBst(&ag, &b, 4, 1, 1);
         } },
        { "toggle", 15, 0, [&] { S7ToggleRead(&ag); } },
    };
    for (const Seed& s : seeds) {
        ASSERT_TRUE(peer->waitIdle());
        peer->clearLogs();
        s.call();
        ASSERT_TRUE(peer->waitIdle());
        write(s.name, s.selector, s.variant, peer->sent());
    }
    // The bare readers: a user-data answer with an error code, an error
    // trailer, a two-part upload answer, an adapter telegram.
    const Bytes userData = { 0x04, 0x80, 0x80, 0x0C, 0x14, 0x03, 0xF1, 0x05, 0x32, 0x07, 0x00, 0x00, 0x02, 0x01, 0x00,
        0x0C, 0x00, 0x04, 0x00, 0x01, 0x12, 0x08, 0x12, 0x84, 0x01, 0x01, 0x00, 0x00, 0xD6, 0x02, 0xFF, 0x09, 0x00,
        0x00 };
    Bytes answer = telegram(userData);
    answer.insert(answer.end(), { DLE, DLE });
    write("reader-userdata", 0, 12 + 20 * 3 + 4, answer);
    const Bytes refused = { 0x04, 0x80, 0x80, 0x0C, 0x14, 0x03, 0xF1, 0x06, 0x32, 0x03, 0x00, 0x00, 0x02, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x81, 0x04 };
    answer = telegram(refused);
    answer.insert(answer.end(), { DLE, DLE });
    write("reader-trailer", 0, 1, answer);
    Bytes first = { 0x04, 0x80, 0x80, 0x0C, 0x14, 0x03, 0xF0, 0x07, 0x32, 0x03, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02,
        0x00, 0x30, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x2C, 0x00, 0xFB };
    first.resize(first.size() + 20, 0x10);
    Bytes upload = telegram(first);
    upload.insert(upload.end(), { DLE, DLE });
    Bytes second = { 0x04, 0x80, 0x80, 0x0C, 0x14, 0x03, 0xF1, 0x08 };
    second.resize(second.size() + 24, 0x42);
    const Bytes part = telegram(second);
    upload.insert(upload.end(), part.begin(), part.end());
    upload.insert(upload.end(), { DLE, DLE });
    write("reader-upload", 1, 200, upload);
    write("reader-telegram", 3, 7, telegram({ 0x01, 0x10, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 }));
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Corpus, testing::Values(S7Line::Pty), tarlon::test::lineName);

} // namespace
