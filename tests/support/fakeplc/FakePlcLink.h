#pragma once

// The PLC reached through the entry table of a scripted PLC in place of a
// driver library, for the tests of the whole program: the application gets
// it with setPlcAccess before its start. The entries are the fake's, or
// those a test binds itself (a PLC with block status).

#include "services/DriverChoice.h"
#include "support/fakeplc/FakePlc.h"

#include <functional>
#include <utility>

namespace tarlon::test {

class FakePlcLink : public shell::PlcAccess
{
public:
    explicit FakePlcLink(FakePlc& plc, std::function<void(DriverApi&)> bind = {})
        : m_plc(plc)
        , m_bind(std::move(bind))
    {
    }
    int LoadDefaultDriver() override
    {
        if (m_bind)
            m_bind(m_api);
        else
            m_plc.bind(m_api);
        m_bound = true;
        return 1;
    }
    int UnloadDriver() override { return std::exchange(m_bound, false) ? 1 : 0; }
    const DriverApi* Driver() const override { return m_bound ? &m_api : nullptr; }
    int OpenPlcConnection(S7& record, bool) override
    {
        record.Code = kCallerCode;
        return m_bound ? m_api.S5Init(&record, 0) : 0;
    }
    int ClosePlcConnection(S7& record) override
    {
        if (m_bound && record.AGIstInitialisiert)
            m_api.S5Exit(&record, 0);
        record.AGIstInitialisiert = 0;
        return 1;
    }

private:
    FakePlc& m_plc;
    std::function<void(DriverApi&)> m_bind;
    DriverApi m_api {};
    bool m_bound = false;
};

} // namespace tarlon::test
