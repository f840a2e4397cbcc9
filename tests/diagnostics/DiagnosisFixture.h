#pragma once

// A scripted S5 PLC for the online diagnosis: the fake PLC with block
// status (per watched instruction the status byte and accumulator, the
// operand values from its areas; blocks that are not called never answer),
// the system data words and the interrupt stack; a program in memory as
// the PLC document, and a host that answers the dialogs as scripted.

#include "diagnostics/Diagnosis.h"
#include "editor/EditorFixture.h"
#include "support/fakeplc/FakePlc.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace tarlon::diagnostics::test {

class DiagnosisPlc : public tarlon::test::FakePlc
{
public:
    DiagnosisPlc();
    ~DiagnosisPlc() override;

    void bindAll(DriverApi& api);

    // Block status answers for these (driver type index, number).
    std::set<std::pair<int, int>> observable;
    // The status byte and accumulator after the instruction at a start
    // address of a block: (index, number, start).
    std::map<std::tuple<int, int, int>, uint8_t> statusByte;
    std::map<std::tuple<int, int, int>, uint16_t> accu;
    // BS 0..15 and the interrupt stack of S5Ustack (320 bytes) and of
    // S5UstackEx (the words behind the first).
    std::vector<uint16_t> systemWords = std::vector<uint16_t>(16, 0);
    std::vector<uint8_t> ustack = std::vector<uint8_t>(320, 0);
    std::vector<uint16_t> ustackEx = std::vector<uint16_t>(64, 0);
    bool stackFails = false;
    int statusJobs = 0;
    int openJobs = 0;
    StatusOperand lastItem {};

    int32_t RdBSW(S7* ag, int32_t start, int32_t count, void* buffer) override;
    int32_t BstInit(S7* ag, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t start);
    int32_t BstData(S7* ag, StatusOperand* items, int32_t count);
    int32_t StatusExit(S7* ag, int32_t reserved) override;
    int32_t Ustack(S7* ag, void* buffer, uint16_t* count);
    int32_t UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count);

private:
    int m_slot = -1;
    int m_number = -1;
    int m_start = -1;
};

class ScriptedHost : public DiagnosisHost
{
public:
    CS5Doc* OpenPlcDocument() override { return plcDocument; }
    S7& Record() override { return ag; }
    const DriverApi& Driver() override { return api; }
    bool TryEnterBusy() override
    {
        if (busy)
            return false;
        busy = true;
        return true;
    }
    void LeaveBusy() override { busy = false; }
    bool OpenConnection(S7& record) override
    {
        ++opens;
        return connectionWorks && api.S5Init(&record, 0) == 1;
    }
    bool CloseConnection(S7& record) override
    {
        ++closes;
        api.S5Exit(&record, 0);
        record.AGIstInitialisiert = 0;
        return closeWorks;
    }
    void Pause(int) override { }
    int AnswerWaitMs() const override { return 20; }
    std::optional<OperandChoice> AskOperand(CS5Doc* context, const std::string& text) override
    {
        askedContext = context;
        askedOperand = text;
        return operand;
    }
    std::optional<int> AskWantedState(const std::string& op, const std::string&, const std::string&) override
    {
        sampledOperand = op;
        return wanted;
    }
    void ShowResult(const std::vector<std::string>& lines) override { shown = lines; }

    CS5Doc* plcDocument = nullptr;
    S7 ag {};
    DriverApi api;
    bool busy = false;
    bool connectionWorks = true;
    bool closeWorks = true;
    int opens = 0;
    int closes = 0;
    std::optional<OperandChoice> operand;
    std::optional<int> wanted = 1;
    CS5Doc* askedContext = nullptr;
    std::string askedOperand;
    std::string sampledOperand;
    std::vector<std::string> shown;
};

// The English texts, the instruction table, a program in memory as the PLC
// document and the scripted PLC behind the host.
class DiagnosisTest : public testing::Test
{
protected:
    DiagnosisTest();

    // An S5 code block of the PLC document at a PLC address, its code words
    // behind the header.
    void put(uint8_t type, uint16_t number, const std::vector<uint16_t>& words, uint16_t plcAddress);
    // Connected, with a CPU of class 0 (word-addressed, kind 6).
    void connect();
    std::string text(uint32_t id) const;

    platform::ResourcePack pack;
    std::unique_ptr<platform::ScopedResourcePack> packScope;
    stl::EngineContext engine;
    stl::ScopedEngineContext engineScope { engine };
    CS5Doc plc;
    DiagnosisPlc fake;
    ScriptedHost host;
};

} // namespace tarlon::diagnostics::test
