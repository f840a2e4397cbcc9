#pragma once

// The small dialogs of the PLC connection: the choice of the station the
// scan found, the hexadecimal value, and the LAN adapter search. Their
// rules live in connection/ (StationScan.h, LanSearch.h); these show them.

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace tarlon::shell {

// Dialog 190: the stations found (list 2604). 1 with the chosen line in
// selected (-1: none chosen, the first is taken), 2 cancelled.
int32_t runStationChoice(QWidget* parent, const std::vector<std::string>& lines, int& selected);

// Dialog 103: a hexadecimal value of up to four digits; true on OK with the
// text in upper case.
bool runHexValueDialog(QWidget* parent, std::string& text);

// Dialog 228: the LAN adapters that answer the search from the PC's
// adapters; the address (first byte in the top bits) is the current one
// on entry and the chosen one after true.
bool runLanSearchDialog(QWidget* parent, bool s7Mode, uint32_t& address);

} // namespace tarlon::shell
