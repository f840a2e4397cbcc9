#pragma once

// The block stack of the connected PLC, as the block stack dialog (112,
// command 15007) lists it: one line per nesting level with the block, the
// address reached in it and the data blocks that were open. An S7 PLC names
// each level itself; an S5 PLC gives bare addresses, which are resolved to
// the block that holds them through a table of every block's address range.

#include "common/SharedTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarlon::shell {

class TarlonAppCore;

// The address range of one block of an S5 PLC.
struct BlockRange
{
    BlockKey key; // type (masked) and number
    uint32_t start = 0;
    uint32_t end = 0; // the first address behind the block
};

// The first range, in table order, that holds the address; null for none.
const BlockRange* FindBlockByAddress(const std::vector<BlockRange>& table, uint32_t address);

// The lines of an S7 answer (bytes 6-7 its length, entries of 16 bytes from
// byte 12), from the last entry to the first. format fills message 10173.
std::vector<std::string> S7BlockStackLines(std::span<const uint8_t> answer);

// How an S5 CPU lays out its stack entries.
enum class S5StackLayout {
    Short, // 16-bit addresses: 2 words
    Extended3, // 20-bit addresses, CPU kinds 8 and 10: 3 words
    Extended5, // other 20-bit CPUs: 5 words
};
S5StackLayout S5StackLayoutOf(const S7& record);

// The lines of an S5 answer (words in host order), from the first entry to
// the last; an entry whose address B lies in no block gives no line.
std::vector<std::string> S5BlockStackLines(std::span<const uint16_t> words, S5StackLayout layout,
    const std::vector<BlockRange>& table);

// The whole read as the dialog does it on opening: the busy flag, the
// connection (opened here when it was not, and closed again), the stack,
// for S5 the block table; the messages of the failures are shown. False
// when the dialog ends at once.
bool ReadBlockStack(TarlonAppCore& app, std::vector<std::string>& lines);

} // namespace tarlon::shell
