#pragma once

// The windows of an exchange with the PLC: its steps in the main frame's
// status line behind the wait cursor, its messages and questions as boxes,
// the CPU selection, and the events taken between the driver's calls so
// that the program stays alive and an Esc ends the exchange.

#include "tessik/app/PlcExchange.h"

#include "framework/LongJob.h"

#include <QPointer>

#include <memory>

class QMainWindow;

namespace tarlon::tessik {

class PlcWindows final : public PlcExchangeUi
{
public:
    explicit PlcWindows(QMainWindow* frame);
    ~PlcWindows() override;
    PlcWindows(const PlcWindows&) = delete;
    PlcWindows& operator=(const PlcWindows&) = delete;

    void status(uint32_t id) override;
    void message(uint32_t id) override;
    bool askYesNo(uint32_t id) override;
    std::optional<int> chooseCpu(const std::vector<int>& addresses) override;
    bool goOn() override;

private:
    // The wait cursor is off while a box or dialog waits for an answer.
    class Answering;

    QPointer<QMainWindow> m_frame;
    std::unique_ptr<framework::LongJob> m_job;
};

} // namespace tarlon::tessik
