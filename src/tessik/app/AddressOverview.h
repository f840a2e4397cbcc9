#pragma once

// The address overview of one rack: a row per input and output range of
// its signal modules ("E" inputs, "A" outputs; a module with both gives the
// "A" row above its "E" row) and the CPUs placed in it, with filters for
// inputs and outputs. Every signal module gets its rows, the analog
// input/output modules an "E" row as well as their "A" row.

#include "tessik/app/Station.h"

#include <string>
#include <vector>

namespace tarlon::tessik {

struct IoRow
{
    std::string kind; // "E" or "A"; the window shows it in the person's language
    int from = 0;
    int to = 0;
    std::string name;
    bool operator==(const IoRow&) const = default;
};

struct CpuRow
{
    std::string name;
    int slot = 0;           // the slot the CPU stands in
    int highestAddress = 0; // the I/O address space the CPU reaches (1023)
    bool operator==(const CpuRow&) const = default;
};

struct AddressOverview
{
    std::vector<IoRow> io;
    std::vector<CpuRow> cpus;
};

AddressOverview SetupListBoxes(const CHWActRackEntry& rack, bool inputs, bool outputs);

} // namespace tarlon::tessik
