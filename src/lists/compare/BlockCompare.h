#pragma once

// Two blocks compared: by their bytes, or as statement lines. The detail
// form lines the two blocks up as a difference of their lines: the equal
// lines pair up, a line put in or taken out stands alone, and between two
// equal pairs the lines pair in order inside each network; every pair that
// differs and every line without a partner is marked.

#include "lists/compare/CompareRecords.h"
#include "stl/TextLine.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarlon::compare {

// True when the blocks differ. S7: the MC7 code (its length in header bytes
// 34-35, the code from byte 36); header and interface are not compared. S5:
// the lengths, then the image from byte 3 (with the header option) or from
// byte 8. An image too short for what its header claims differs.
bool CompareBlockData(std::span<const uint8_t> source, std::span<const uint8_t> target, bool s7Mode,
    const CompareSettings& settings);

// True when the two lines differ.
bool CompareLines(const stl::TextLine& source, const stl::TextLine& target, const CompareSettings& settings);

// Quick: true at the first difference, no records. Detail: the merged list
// of both blocks into `detail`; true when any record is marked.
bool CompareLineLists(const stl::LineList& source, const stl::LineList& target, const CompareSettings& settings,
    std::vector<CompareLine>* detail);

} // namespace tarlon::compare
