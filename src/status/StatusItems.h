#pragma once

// The rows of a table as the status items of one variable-status request
// (the drivers' S5StatusInit and S5StatusVarData), and a row's value
// composed again from the items the PLC answered.
//
// Each item names the driver's area code (byte 0), for data items the
// block number (byte 2) and the address. Input, output, flag and S-flag
// operands take one byte item per byte; timers, counters and data operands
// one word item (a data double word two). Select rows set the data block of
// the data operands below them and take no item.

#include "common/SharedTypes.h"
#include "status/StatusVariable.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarlon::status {

using RowList = std::vector<std::unique_ptr<StatusVariable>>;

// Driver area codes of the status items.
namespace item_area {
inline constexpr uint8_t kInputs = 1;
inline constexpr uint8_t kOutputs = 2;
inline constexpr uint8_t kFlags = 3;
inline constexpr uint8_t kCounter = 4;
inline constexpr uint8_t kTimer = 5;
inline constexpr uint8_t kDataWord = 6;
inline constexpr uint8_t kSFlags = 10;
inline constexpr uint8_t kDxWord = 17;
} // namespace item_area

// The items a row of that area takes.
int ItemsOfArea(int areaCode);
int CountStatusOperands(const RowList& rows);
// Appends the rows' items from index first, gives each row its itemIndex
// and fills the data rows' block number and DX flag from the select rows
// above; the index after the last item.
int FillStatusOperands(RowList& rows, std::vector<StatusOperand>& items, int first, bool s7Mode);
// The row's value from its items; nullopt for rows without items and rows
// whose items do not all lie within the request.
std::optional<uint32_t> ComposeValue(const StatusVariable& row, const StatusOperand* items, int count);

} // namespace tarlon::status
