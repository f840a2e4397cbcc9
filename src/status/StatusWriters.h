#pragma once

// Writing one row's value into the PLC with the driver entry of its area:
// words at odd addresses as two read-modify-writes of the words that hold
// their bytes, bits as a read-modify-write of the word (S5) or of the byte
// (S7) that holds them, double words as two words. In S7 mode data
// operands are addressed by byte: the word entries of the S7 drivers take
// the word index (byte address / 2), an even byte is the high byte of its
// word and an odd one the low byte.
//
// A failed driver job is reported through the application's error display
// with the operand's byte address (of the half that failed) and ends the
// writer; nothing is retried.

#include "common/DriverApi.h"
#include "common/SharedTypes.h"
#include "status/StatusVariable.h"

namespace tarlon::status {

// Shows the connection's last error for a status or force job: variant 2
// for a data logger table, 1 otherwise.
void ReportStatusError(int32_t number, bool loggerTable);

// The writer of the row's area; 1 when every job succeeded, 0 (reported)
// otherwise. Timers and counters are written with S5WrTW and S5WrZW;
// select rows and rows without an operand write nothing and succeed.
int WriteStatusVariable(StatusVariable& row, const DriverApi& api, S7& record, bool s7Mode);

} // namespace tarlon::status
