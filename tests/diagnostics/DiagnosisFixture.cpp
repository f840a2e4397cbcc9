/*
 * Plays the S5 CPU for the diagnosis tests: it answers block status and USTACK jobs from data that
 * a test fills in. The driver entries are plain functions, so bindAll() records the instance they
 * forward to. A status job comes in two parts, where BstInit() checks the items and remembers the
 * block and start address, and BstData() then fills in values for them. DiagnosisTest loads the
 * texts and the instruction table, binds this PLC to the host, and offers put() to store blocks
 * and connect() to open the line.
 */
#include "DiagnosisFixture.h"

#include "blocks/BlockNames.h"
#include "platform/ResourceStrings.h"

#include <cstring>

namespace tarlon::diagnostics::test {

namespace {

// One PLC serves the driver entries at a time: the one that called bindAll() last.
DiagnosisPlc* s_plc = nullptr;

int32_t bstInit(S7* ag, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t start)
{
    return s_plc->BstInit(ag, items, count, type, number, start);
}
int32_t bstRequest(S7*)
{
    // The request always succeeds; whether data arrives is decided in BstData().
    return 1;
}
int32_t bstData(S7* ag, StatusOperand* items, int32_t count, uint16_t*)
{
    return s_plc->BstData(ag, items, count);
}
int32_t readUstack(S7* ag, void* buffer, uint16_t* count)
{
    return s_plc->Ustack(ag, buffer, count);
}
int32_t readUstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    return s_plc->UstackEx(ag, buffer, entryWords, first, count);
}

} // namespace

DiagnosisPlc::DiagnosisPlc()
    : FakePlc(Family::S5)
{
    systemData().BstKopfLaenge = 5;
    systemData().ZweiteCPUKennung = 0x0006;
}

DiagnosisPlc::~DiagnosisPlc()
{
    // Clears the pointer only if it is its own, so that destroying an older PLC does not unhook a
    // newer one.
    if (s_plc == this)
        s_plc = nullptr;
}

void DiagnosisPlc::bindAll(DriverApi& api)
{
    // The general entries come first; the status and USTACK entries are then set on top of them.
    bind(api);
    s_plc = this;
    api.S5StatusBstInit = &bstInit;
    api.S5StatusBstRequestData = &bstRequest;
    api.S5StatusBstData = &bstData;
    api.S5Ustack = &readUstack;
    api.S5UstackEx = &readUstackEx;
}

int32_t DiagnosisPlc::RdBSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    if (!begin(ag, "S5RdBSW"))
        return 0;
    // Start and count are in words. Negative values are refused before the casts, which would turn
    // them into huge sizes.
    if (start < 0 || count < 0 || size_t(start) + size_t(count) > systemWords.size())
        return fail(ag, 0x0200);
    std::memcpy(buffer, systemWords.data() + start, size_t(count) * 2);
    return 1;
}

int32_t DiagnosisPlc::BstInit(S7* ag, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t start)
{
    if (!begin(ag, "S5StatusBstInit", type, number))
        return 0;
    if (count < 1 || count > 39 || !items)
        return fail(ag, 0x0040);
    // One item of an unknown kind refuses the whole job, and then nothing is counted or
    // remembered.
    for (int32_t i = 0; i < count; ++i)
        if (items[i].kind == 0 || items[i].kind > 25)
            return fail(ag, 0x0040);
    ++statusJobs;
    // Goes down again in StatusExit(), so a value above 0 at the end of a test means a job was
    // left open.
    ++openJobs;
    lastItem = items[0];
    // BstData() is not told the block, so it is kept here for the lookup.
    m_slot = type;
    m_number = number;
    m_start = start;
    return 1;
}

int32_t DiagnosisPlc::BstData(S7* ag, StatusOperand* items, int32_t count)
{
    if (!begin(ag, "S5StatusBstData", m_slot, m_number))
        return 0;
    // A block that is not called never reaches the watched address.
    if (!observable.count({ m_slot, m_number }))
        return 0;
    // The scripted status and accumulator belong to a block and a start address. Every item of the
    // job gets the same two, or 0 where none are scripted.
    const auto key = std::make_tuple(m_slot, m_number, m_start);
    for (int32_t i = 0; i < count; ++i) {
        StatusOperand& item = items[i];
        item.statusS5 = statusByte.count(key) ? statusByte.at(key) : 0;
        item.accu1High = accu.count(key) ? accu.at(key) : 0;
        auto byteOf = [&](Area a) { return area(a)[item.address & 0xFFFF]; };
        switch (item.kind) {
        case 1: item.value = byteOf(Area::Inputs); break;
        case 2: item.value = byteOf(Area::Outputs); break;
        case 3: item.value = byteOf(Area::Flags); break;
        // A flag word has its high byte at the lower address: 0x12 at 10 and 0x34 at 11 give
        // 0x1234. The second address wraps to 0 after 0xFFFF.
        case 9: item.value = uint16_t((byteOf(Area::Flags) << 8) | area(Area::Flags)[(item.address + 1) & 0xFFFF]); break;
        default: break;
        }
    }
    return 1;
}

int32_t DiagnosisPlc::StatusExit(S7* ag, int32_t reserved)
{
    // An exit without an open job leaves the count at 0.
    if (openJobs > 0)
        --openJobs;
    return FakePlc::StatusExit(ag, reserved);
}

int32_t DiagnosisPlc::Ustack(S7* ag, void* buffer, uint16_t* count)
{
    if (!begin(ag, "S5Ustack"))
        return 0;
    if (stackFails)
        return fail(ag, 0x4000);
    // The whole stack is copied, so the caller's buffer needs room for all of it.
    std::memcpy(buffer, ustack.data(), ustack.size());
    *count = 1;
    return 1;
}

int32_t DiagnosisPlc::UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    if (!begin(ag, "S5UstackEx", -1, entryWords))
        return 0;
    if (stackFails)
        return fail(ag, 0x4000);
    *first = 0;
    std::memcpy(buffer, ustackEx.data(), ustackEx.size() * 2);
    *count = uint16_t(entryWords > 0 ? ustackEx.size() / size_t(entryWords) : 0);
    // The count is in whole entries: 40 words at 20 words each give 2. An entry size of 0 or less
    // gives 0 instead of a division by zero.
    return 1;
}

DiagnosisTest::DiagnosisTest()
{
    EXPECT_EQ(pack.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
    packScope = std::make_unique<platform::ScopedResourcePack>(&pack);
    EXPECT_EQ(stl::LoadInstrTable("ADEF.TXT"), 0);
    engine.texts.LoadListingTexts();
    fake.bindAll(host.api);
    host.plcDocument = &plc;
    host.ag.Code = kCallerCode;
    // The last operand is kept by the class and not by an object, so it would carry over from the
    // test before.
    CDiagnosis::LastOperand().clear();
}

void DiagnosisTest::put(uint8_t type, uint16_t number, const std::vector<uint16_t>& words, uint16_t plcAddress)
{
    std::vector<uint8_t> code;
    for (uint16_t w : words) {
        // High byte first, as the block code is stored: 0x1234 becomes 0x12, 0x34.
        code.push_back(uint8_t(w >> 8));
        code.push_back(uint8_t(w));
    }
    BlockKey key;
    key.type = type;
    key.number = number;
    editor::test::putCode(plc, key, code);
    plc.FindBlock(key)->plcAddress = plcAddress;
    // The lists are rebuilt once the block is in the document, so that lookups through them see
    // it.
    plc.RebuildKeyLists();
}

void DiagnosisTest::connect()
{
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(host.api.S5Init(&host.ag, 0), 1);
}

std::string DiagnosisTest::text(uint32_t id) const
{
    return platform::LoadResString(id);
}

} // namespace tarlon::diagnostics::test
