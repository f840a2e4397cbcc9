#pragma once

// What the status table tests share: the language pack of the texts the
// rows parse, a host that records what the table asks of the application,
// and a table with rows typed as the user types them.

#include "platform/ResourcePack.h"
#include "status/StatusHost.h"
#include "status/StatusTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::status::test {

// The German pack, current for the test's lifetime.
class PackScope
{
public:
    explicit PackScope(const char* library = "tarlonger.dll")
    {
        EXPECT_EQ(m_pack.load(library), platform::ResourcePack::Status::Loaded) << m_pack.error();
        platform::setCurrentResourcePack(&m_pack);
    }
    ~PackScope() { platform::setCurrentResourcePack(m_previous); }
    PackScope(const PackScope&) = delete;
    PackScope& operator=(const PackScope&) = delete;

private:
    const platform::ResourcePack* m_previous = platform::currentResourcePack();
    platform::ResourcePack m_pack;
};

class TestHost : public StatusHost
{
public:
    int32_t statusRunning = 0;
    bool askBeforeModify = true;
    uint32_t tick = 1000;
    LocalTime now { 2026, 12, 17, 8, 5, 9, 42 };
    std::vector<int> posted;
    std::vector<std::string> openFailures;

    int32_t IsStatusRunning() const override { return statusRunning; }
    void SetStatusRunning(int32_t on) override { statusRunning = on; }
    bool AskBeforeModify() const override { return askBeforeModify; }
    void PostCommand(int id) override { posted.push_back(id); }
    uint32_t TickCount() const override { return tick; }
    LocalTime Now() const override { return now; }
    void ReportLogOpenFailure(const std::string& path) override { openFailures.push_back(path); }
    int programSaves = 0;
    int SaveProgram(CS5Doc*) override { return ++programSaves; }
};

// A table of the kind and mode whose rows are typed as operand, format and
// value texts.
struct RowText
{
    const char* operand;
    const char* format = "";
    const char* value = "";
};

inline void addRows(StatusTable& table, std::initializer_list<RowText> rows)
{
    for (const RowText& r : rows) {
        StatusVariable& row = table.InsertRow(table.RowCount());
        if (*r.format)
            row.SetFormatText(r.format);
        row.SetOperandText(r.operand);
        if (*r.format)
            row.SetFormatText(r.format);
        if (*r.value)
            row.SetValueText(r.value);
    }
}

} // namespace tarlon::status::test
