#pragma once

// The memory commands of an S5 PLC: 15009 the memory information and 15010
// the memory display with its options dialog. Each holds the busy flag for
// the whole command, dialogs included, opens the connection where it was
// closed and closes what it opened.

#include "moduleinfo/MemoryDisplay.h"

#include <string>
#include <vector>

namespace tarlon::shell {
class TarlonAppCore;
}

namespace tarlon::moduleinfo {

// The memory display as its window drives it: the page, its reads with the
// progress text and the failures reported.
class PlcMemoryView {
public:
    PlcMemoryView(shell::TarlonAppCore& app, const MemoryOptions& options);

    const MemoryOptions& options() const { return m_options; }
    MemoryPage& page() { return m_page; }
    const MemoryPage& page() const { return m_page; }
    // The first page, when the window opens.
    void Open();
    void Scroll(MemoryPage::Scroll code, int thumb = 0);

private:
    shell::TarlonAppCore& m_app;
    MemoryOptions m_options;
    MemoryPage m_page;
};

class MemoryHost {
public:
    virtual ~MemoryHost() = default;
    virtual void ShowMemoryInfo(const std::vector<std::string>& lines) = 0;
    // Dialog 126; false when cancelled. The options are written back to the
    // settings either way, as its exchange does.
    virtual bool AskMemoryOptions(MemoryOptions& options) = 0;
    // Dialog 160, modal.
    virtual void ShowMemoryDisplay(PlcMemoryView& view) = 0;
};

void OnMemoryAreas(shell::TarlonAppCore& app, MemoryHost& host); // 15009
void OnMemoryContents(shell::TarlonAppCore& app, MemoryHost& host); // 15010

} // namespace tarlon::moduleinfo
