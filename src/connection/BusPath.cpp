#include "connection/BusPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

namespace tarlon::connection {

namespace {

// node: level, path code, options (kind word, child)
const BusPathNode kTree[kBusPathNodes] = {
    { 0, 0, { { { 0x0002, 1 }, { 0x0004, 2 }, { 0x0008, 3 } } } }, // 0
    { 1, 4, { { { 0x8010, 4 }, { 0x1820, 5 }, { 0x8040, 6 }, { 0x8080, 7 } } } }, // 1
    { 1, 37, { { { 0x1804, 8 }, { 0x1820, 9 } } } }, // 2
    { 1, 126, { { { 0x8008, 10 }, { 0x8040, 11 } } } }, // 3
    { 2, 6, { { { 0x0001, 12 }, { 0x1820, 13 }, { 0x8040, 14 }, { 0x8080, 15 } } } }, // 4
    { 2, 9, { { { 0x0004, 16 }, { 0x0020, 17 } } } }, // 5
    { 2, 52, { { { 0x0001, 18 }, { 0x8010, 19 }, { 0x8040, 20 }, { 0x8080, 21 } } } }, // 6
    { 2, 10, { { { 0x0001, 22 }, { 0x8080, 23 } } } }, // 7
    { -2, 49, {} }, // 8
    { 2, 38, { { { 0x0001, 24 }, { 0x8010, 25 }, { 0x4100, 26 }, { 0x8040, 27 }, { 0x8080, 28 } } } }, // 9
    { -2, 127, {} }, // 10
    { 2, 112, { { { 0x0001, 29 }, { 0x8010, 30 }, { 0x8040, 31 }, { 0x8080, 32 } } } }, // 11
    { -3, 8, {} }, // 12
    { 3, 27, { { { 0x0004, 33 }, { 0x0020, 34 } } } }, // 13
    { 3, 60, { { { 0x0001, 35 }, { 0x8080, 36 }, { 0x8010, 37 }, { 0x8040, 38 } } } }, // 14
    { 3, 11, { { { 0x0001, 39 }, { 0x8080, 40 } } } }, // 15
    { -3, 50, {} }, // 16
    { 3, 12, { { { 0x0001, 41 }, { 0x8010, 42 }, { 0x8040, 43 }, { 0x8080, 44 } } } }, // 17
    { -3, 53, {} }, // 18
    { 3, 55, { { { 0x0001, 45 }, { 0x8080, 46 } } } }, // 19
    { 3, 5, { { { 0x0001, 47 }, { 0x8010, 48 } } } }, // 20
    { -3, 54, {} }, // 21
    { -3, 15, {} }, // 22
    { -3, 16, {} }, // 23
    { -3, 41, {} }, // 24
    { 3, 40, { { { 0x0001, 49 }, { 0x8040, 50 }, { 0x8080, 51 } } } }, // 25
    { 3, 130, { { { 0x0001, 52 }, { 0x2200, 53 } } } }, // 26
    { 3, 104, { { { 0x0001, 54 }, { 0x8010, 55 }, { 0x8040, 56 }, { 0x8080, 57 } } } }, // 27
    { 3, 43, { { { 0x0001, 58 }, { 0x8080, 59 } } } }, // 28
    { -3, 113, {} }, // 29
    { 3, 115, { { { 0x0001, 60 }, { 0x8080, 61 } } } }, // 30
    { 3, 122, { { { 0x0001, 62 }, { 0x8010, 63 } } } }, // 31
    { -3, 114, {} }, // 32
    { -4, 51, {} }, // 33
    { 4, 28, { { { 0x0001, 64 }, { 0x8010, 65 }, { 0x8040, 66 }, { 0x8080, 67 } } } }, // 34
    { -4, 61, {} }, // 35
    { -4, 62, {} }, // 36
    { 4, 63, { { { 0x0001, 68 }, { 0x8080, 69 } } } }, // 37
    { 4, 13, { { { 0x0001, 70 }, { 0x8010, 71 } } } }, // 38
    { -4, 17, {} }, // 39
    { -4, 18, {} }, // 40
    { -4, 19, {} }, // 41
    { 4, 14, { { { 0x0001, 72 }, { 0x8040, 73 }, { 0x8080, 74 } } } }, // 42
    { 4, 68, { { { 0x0001, 75 }, { 0x8010, 76 }, { 0x8040, 77 }, { 0x8080, 78 } } } }, // 43
    { 4, 21, { { { 0x0001, 79 }, { 0x8080, 80 } } } }, // 44
    { -4, 56, {} }, // 45
    { -4, 57, {} }, // 46
    { -4, 58, {} }, // 47
    { -4, 59, {} }, // 48
    { -4, 42, {} }, // 49
    { 4, 96, { { { 0x0001, 81 }, { 0x8010, 82 }, { 0x8040, 83 }, { 0x8080, 84 } } } }, // 50
    { 4, 44, { { { 0x0001, 85 }, { 0x8080, 86 } } } }, // 51
    { -4, 131, {} }, // 52
    { -4, 132, {} }, // 53
    { -4, 105, {} }, // 54
    { 4, 107, { { { 0x0001, 87 }, { 0x8080, 88 } } } }, // 55
    { 4, 121, { { { 0x0001, 89 }, { 0x8010, 90 } } } }, // 56
    { -4, 106, {} }, // 57
    { -4, 45, {} }, // 58
    { -4, 46, {} }, // 59
    { -4, 116, {} }, // 60
    { -4, 117, {} }, // 61
    { -4, 118, {} }, // 62
    { -4, 119, {} }, // 63
    { -5, 31, {} }, // 64
    { 5, 30, { { { 0x0001, 91 }, { 0x8040, 92 }, { 0x8080, 93 } } } }, // 65
    { 5, 76, { { { 0x0001, 94 }, { 0x8010, 95 }, { 0x8040, 96 }, { 0x8080, 97 } } } }, // 66
    { -5, 35, {} }, // 67
    { -5, 64, {} }, // 68
    { -5, 65, {} }, // 69
    { -5, 66, {} }, // 70
    { -5, 67, {} }, // 71
    { -5, 20, {} }, // 72
    { 5, 84, { { { 0x0001, 98 }, { 0x8010, 99 }, { 0x8040, 100 }, { 0x8080, 101 } } } }, // 73
    { 5, 22, { { { 0x0001, 102 }, { 0x8080, 103 } } } }, // 74
    { -5, 69, {} }, // 75
    { 5, 71, { { { 0x0001, 104 }, { 0x8080, 105 } } } }, // 76
    { 5, 29, { { { 0x0001, 106 }, { 0x8010, 107 } } } }, // 77
    { -5, 70, {} }, // 78
    { -5, 23, {} }, // 79
    { -5, 24, {} }, // 80
    { -5, 97, {} }, // 81
    { 5, 99, { { { 0x0001, 108 }, { 0x8080, 109 } } } }, // 82
    { 5, 120, { { { 0x0001, 110 }, { 0x8010, 111 } } } }, // 83
    { -5, 98, {} }, // 84
    { -5, 47, {} }, // 85
    { -5, 48, {} }, // 86
    { -5, 108, {} }, // 87
    { -5, 109, {} }, // 88
    { -5, 110, {} }, // 89
    { -5, 111, {} }, // 90
    { -6, 32, {} }, // 91
    { 6, 92, { { { 0x0001, 112 }, { 0x8040, 113 }, { 0x8080, 114 } } } }, // 92
    { -6, 36, {} }, // 93
    { -6, 77, {} }, // 94
    { 6, 79, { { { 0x0001, 115 }, { 0x8080, 116 } } } }, // 95
    { 6, 33, { { { 0x0001, 117 }, { 0x8010, 118 } } } }, // 96
    { -6, 78, {} }, // 97
    { -6, 85, {} }, // 98
    { 6, 87, { { { 0x0001, 119 }, { 0x8080, 120 } } } }, // 99
    { 6, 34, { { { 0x0001, 121 }, { 0x8010, 122 } } } }, // 100
    { -6, 86, {} }, // 101
    { -6, 25, {} }, // 102
    { -6, 26, {} }, // 103
    { -6, 72, {} }, // 104
    { -6, 73, {} }, // 105
    { -6, 74, {} }, // 106
    { -6, 75, {} }, // 107
    { -6, 100, {} }, // 108
    { -6, 101, {} }, // 109
    { -6, 102, {} }, // 110
    { -6, 103, {} }, // 111
    { -7, 93, {} }, // 112
    { 7, 39, { { { 0x0001, 123 } } } }, // 113
    { -7, 94, {} }, // 114
    { -7, 80, {} }, // 115
    { -7, 81, {} }, // 116
    { -7, 82, {} }, // 117
    { -7, 83, {} }, // 118
    { -7, 88, {} }, // 119
    { -7, 89, {} }, // 120
    { -7, 90, {} }, // 121
    { -7, 91, {} }, // 122
    { -8, 95, {} }, // 123
};

enum class Field
{
    Station,
    Address,
    Selector,
};

// Where a record's hop fields lie for the path that ends at a node.
struct RecordField
{
    int level;
    Field field;
    uint8_t at;
    bool low7; // only the station byte's low seven bits
};

struct PathLayout
{
    uint8_t code;
    uint8_t node;
    std::vector<uint8_t> options; // chosen at level 1, 2, ...
    std::vector<RecordField> fields;
};

// path code: node, options by level, fields
const PathLayout kLayouts[] = {
    { 4, 1, { 0 }, {  } },
    { 5, 20, { 0, 2, 2 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x9D, false } } },
    { 6, 4, { 0, 0 }, { { 2, Field::Station, 0x8B, false } } },
    { 8, 12, { 0, 0, 0 }, { { 2, Field::Station, 0x8B, false } } },
    { 9, 5, { 0, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 10, 7, { 0, 3 }, { { 2, Field::Station, 0x8B, false } } },
    { 11, 15, { 0, 0, 3 }, { { 3, Field::Station, 0x8F, false } } },
    { 12, 17, { 0, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 13, 38, { 0, 0, 2, 3 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false }, { 4, Field::Station, 0xA1, false } } },
    { 14, 42, { 0, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, false } } },
    { 15, 22, { 0, 3, 0 }, { { 2, Field::Station, 0x8B, false } } },
    { 16, 23, { 0, 3, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x90, false } } },
    { 17, 39, { 0, 0, 3, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x8F, false } } },
    { 18, 40, { 0, 0, 3, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x8F, false }, { 4, Field::Station, 0x94, false } } },
    { 19, 41, { 0, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 20, 72, { 0, 1, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true } } },
    { 21, 44, { 0, 1, 1, 3 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 22, 74, { 0, 1, 1, 1, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true } } },
    { 23, 79, { 0, 1, 1, 3, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC2, false } } },
    { 24, 80, { 0, 1, 1, 3, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC2, false }, { 5, Field::Station, 0xC7, false } } },
    { 25, 102, { 0, 1, 1, 1, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC0, false } } },
    { 26, 103, { 0, 1, 1, 1, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC0, false }, { 6, Field::Station, 0xC5, false } } },
    { 27, 13, { 0, 0, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false } } },
    { 28, 34, { 0, 0, 1, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false } } },
    { 29, 77, { 0, 1, 1, 2, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false }, { 5, Field::Station, 0xD4, false } } },
    { 30, 65, { 0, 0, 1, 1, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false } } },
    { 31, 64, { 0, 0, 1, 1, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false } } },
    { 32, 91, { 0, 0, 1, 1, 1, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true } } },
    { 33, 96, { 0, 0, 1, 1, 2, 2 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCC, false }, { 6, Field::Station, 0xD8, false } } },
    { 34, 100, { 0, 1, 1, 1, 1, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xD2, false } } },
    { 35, 67, { 0, 0, 1, 1, 3 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC6, false } } },
    { 36, 93, { 0, 0, 1, 1, 1, 2 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true }, { 6, Field::Station, 0xC4, false } } },
    { 37, 2, { 1 }, {  } },
    { 38, 9, { 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 39, 113, { 0, 0, 1, 1, 1, 1, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true }, { 6, Field::Station, 0xC8, false }, { 7, Field::Station, 0xD6, false } } },
    { 40, 25, { 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 41, 24, { 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 42, 49, { 1, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true } } },
    { 43, 28, { 1, 1, 4 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 44, 51, { 1, 1, 1, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 45, 58, { 1, 1, 4, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC2, false } } },
    { 46, 59, { 1, 1, 4, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC2, false }, { 4, Field::Station, 0xC7, false } } },
    { 47, 85, { 1, 1, 1, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC0, false } } },
    { 48, 86, { 1, 1, 1, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC0, false }, { 5, Field::Station, 0xC5, false } } },
    { 49, 8, { 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 50, 16, { 0, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 51, 33, { 0, 0, 1, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false } } },
    { 52, 6, { 0, 2 }, { { 2, Field::Station, 0x8F, false } } },
    { 53, 18, { 0, 2, 0 }, { { 2, Field::Station, 0x8F, false } } },
    { 54, 21, { 0, 2, 3 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x99, false } } },
    { 55, 19, { 0, 2, 1 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x96, false } } },
    { 56, 45, { 0, 2, 1, 0 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x96, false } } },
    { 57, 46, { 0, 2, 1, 1 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x96, false }, { 4, Field::Station, 0x9A, false } } },
    { 58, 47, { 0, 2, 2, 0 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x9D, false } } },
    { 59, 48, { 0, 2, 2, 1 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x9D, false }, { 4, Field::Station, 0xA4, false } } },
    { 60, 14, { 0, 0, 2 }, { { 3, Field::Station, 0x93, false } } },
    { 61, 35, { 0, 0, 2, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false } } },
    { 62, 36, { 0, 0, 2, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false }, { 4, Field::Station, 0x9D, false } } },
    { 63, 37, { 0, 0, 2, 2 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false } } },
    { 64, 68, { 0, 0, 2, 2, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false }, { 4, Field::Station, 0x9A, false } } },
    { 65, 69, { 0, 0, 2, 2, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false }, { 4, Field::Station, 0x9A, false }, { 5, Field::Station, 0x9E, false } } },
    { 66, 70, { 0, 0, 2, 3, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false }, { 4, Field::Station, 0xA1, false } } },
    { 67, 71, { 0, 0, 2, 3, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Station, 0x93, false }, { 4, Field::Station, 0xA1, false }, { 5, Field::Station, 0xA8, false } } },
    { 68, 43, { 0, 1, 1, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false } } },
    { 69, 75, { 0, 1, 1, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false } } },
    { 70, 78, { 0, 1, 1, 2, 3 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false }, { 5, Field::Station, 0xD0, false } } },
    { 71, 76, { 0, 1, 1, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false } } },
    { 72, 104, { 0, 1, 1, 2, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false }, { 5, Field::Station, 0xCD, false } } },
    { 73, 105, { 0, 1, 1, 2, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false }, { 5, Field::Station, 0xCD, false }, { 6, Field::Station, 0xD1, false } } },
    { 74, 106, { 0, 1, 1, 2, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false }, { 5, Field::Station, 0xD4, false } } },
    { 75, 107, { 0, 1, 1, 2, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xC6, false }, { 5, Field::Station, 0xD4, false }, { 6, Field::Station, 0xDB, false } } },
    { 76, 66, { 0, 0, 1, 1, 2 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false } } },
    { 77, 94, { 0, 0, 1, 1, 2, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false } } },
    { 78, 97, { 0, 0, 1, 1, 2, 3 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xCE, false } } },
    { 79, 95, { 0, 0, 1, 1, 2, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false } } },
    { 80, 115, { 0, 0, 1, 1, 2, 1, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false }, { 6, Field::Station, 0xD1, false } } },
    { 81, 116, { 0, 0, 1, 1, 2, 1, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false }, { 6, Field::Station, 0xD1, false } } },
    { 82, 117, { 0, 0, 1, 1, 2, 2, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false }, { 6, Field::Station, 0xD8, false } } },
    { 83, 118, { 0, 0, 1, 1, 2, 2, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xCA, false }, { 6, Field::Station, 0xD8, false }, { 7, Field::Station, 0xDF, false } } },
    { 84, 73, { 0, 1, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false } } },
    { 85, 98, { 0, 1, 1, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false } } },
    { 86, 101, { 0, 1, 1, 1, 1, 3 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xCE, false } } },
    { 87, 99, { 0, 1, 1, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false } } },
    { 88, 119, { 0, 1, 1, 1, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xCB, false } } },
    { 89, 120, { 0, 1, 1, 1, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xCB, false } } },
    { 90, 121, { 0, 1, 1, 1, 1, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xD2, false } } },
    { 91, 122, { 0, 1, 1, 1, 1, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 4, Field::Station, 0xBC, true }, { 5, Field::Station, 0xC4, false }, { 6, Field::Station, 0xD2, false }, { 7, Field::Station, 0xD9, false } } },
    { 92, 92, { 0, 0, 1, 1, 1, 1 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true }, { 6, Field::Station, 0xC8, false } } },
    { 93, 112, { 0, 0, 1, 1, 1, 1, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true }, { 6, Field::Station, 0xC8, false } } },
    { 94, 114, { 0, 0, 1, 1, 1, 1, 2 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true }, { 6, Field::Station, 0xC8, false }, { 7, Field::Station, 0xD2, false } } },
    { 95, 123, { 0, 0, 1, 1, 1, 1, 1, 0 }, { { 2, Field::Station, 0x8B, false }, { 3, Field::Address, 0x9F, false }, { 3, Field::Selector, 0xB2, false }, { 5, Field::Station, 0xC0, true }, { 6, Field::Station, 0xC8, false }, { 7, Field::Station, 0xD6, false } } },
    { 96, 50, { 1, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false } } },
    { 97, 81, { 1, 1, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false } } },
    { 98, 84, { 1, 1, 1, 1, 3 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false }, { 5, Field::Station, 0xCE, false } } },
    { 99, 82, { 1, 1, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false } } },
    { 100, 108, { 1, 1, 1, 1, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false }, { 5, Field::Station, 0xCB, false } } },
    { 101, 109, { 1, 1, 1, 1, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false }, { 5, Field::Station, 0xCB, false } } },
    { 102, 110, { 1, 1, 1, 1, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false }, { 5, Field::Station, 0xD2, false } } },
    { 103, 111, { 1, 1, 1, 1, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false }, { 5, Field::Station, 0xD2, false }, { 6, Field::Station, 0xD9, false } } },
    { 104, 27, { 1, 1, 3 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false } } },
    { 105, 54, { 1, 1, 3, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false } } },
    { 106, 57, { 1, 1, 3, 3 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false }, { 4, Field::Station, 0xD0, false } } },
    { 107, 55, { 1, 1, 3, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false } } },
    { 108, 87, { 1, 1, 3, 1, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false }, { 4, Field::Station, 0xCD, false } } },
    { 109, 88, { 1, 1, 3, 1, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false }, { 4, Field::Station, 0xCD, false } } },
    { 110, 89, { 1, 1, 3, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false } } },
    { 111, 90, { 1, 1, 3, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false } } },
    { 112, 11, { 2, 1 }, { { 2, Field::Station, 0x8F, false } } },
    { 113, 29, { 2, 1, 0 }, { { 2, Field::Station, 0x8F, false } } },
    { 114, 32, { 2, 1, 3 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x99, false } } },
    { 115, 30, { 2, 1, 1 }, { { 2, Field::Station, 0x8F, false } } },
    { 116, 60, { 2, 1, 1, 0 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x96, false } } },
    { 117, 61, { 2, 1, 1, 1 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x96, false }, { 4, Field::Station, 0x9A, false } } },
    { 118, 62, { 2, 1, 2, 0 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x9D, false } } },
    { 119, 63, { 2, 1, 2, 1 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x9D, false }, { 4, Field::Station, 0xA4, false } } },
    { 120, 83, { 1, 1, 1, 1, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, true }, { 4, Field::Station, 0xC4, false }, { 5, Field::Station, 0xD2, false } } },
    { 121, 56, { 1, 1, 3, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xC6, false }, { 4, Field::Station, 0xD4, false } } },
    { 122, 31, { 2, 1, 2 }, { { 2, Field::Station, 0x8F, false }, { 3, Field::Station, 0x9D, false } } },
    { 126, 3, { 2 }, {  } },
    { 127, 10, { 2, 0 }, { { 2, Field::Station, 0x8F, false } } },
    { 130, 26, { 1, 1, 2 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false } } },
    { 131, 52, { 1, 1, 2, 0 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, false } } },
    { 132, 53, { 1, 1, 2, 1 }, { { 2, Field::Address, 0x9B, false }, { 2, Field::Selector, 0xAE, false }, { 3, Field::Station, 0xBC, false }, { 4, Field::Station, 0xBD, false } } },
};


const PathLayout* layoutOf(uint8_t code)
{
    for (const PathLayout& l : kLayouts)
        if (l.code == code)
            return &l;
    return nullptr;
}

constexpr uint16_t kFieldBits = 0xF800;

} // namespace

const BusPathNode& busPathNode(int index)
{
    return kTree[std::clamp(index, 0, kBusPathNodes - 1)];
}

int hopKind(uint16_t kindWord)
{
    for (int b = 0; b <= 9; ++b)
        if (kindWord & (1u << b))
            return b;
    return -1;
}

std::vector<std::string> checkBusPathTree()
{
    std::vector<std::string> faults;
    std::set<int> codes;
    auto fault = [&](int node, const std::string& what) { faults.push_back("node " + std::to_string(node) + ": " + what); };
    for (int n = 0; n < kBusPathNodes; ++n) {
        const BusPathNode& node = kTree[n];
        if (!codes.insert(node.code).second)
            fault(n, "path code " + std::to_string(node.code) + " used twice");
        bool ended = false;
        int used = 0;
        for (const BusPathOption& o : node.options) {
            if (o.kind == 0) {
                ended = true;
                if (o.child != kNoChild)
                    fault(n, "an empty option with a child");
                continue;
            }
            ++used;
            if (ended)
                fault(n, "an option after an empty one");
            int bits = 0;
            for (int b = 0; b <= 9; ++b)
                bits += (o.kind >> b) & 1;
            if (bits != 1)
                fault(n, "an option without exactly one hop kind");
            if (o.child >= kBusPathNodes) {
                fault(n, "a child outside the tree");
                continue;
            }
            const int depth = node.level + 1;
            const int childLevel = kTree[o.child].level;
            if (childLevel != depth && childLevel != -depth)
                fault(n, "child " + std::to_string(o.child) + " on the wrong level");
        }
        if ((node.level < 0) != (used == 0))
            fault(n, node.level < 0 ? "an end node with options" : "an inner node without options");
    }
    for (const PathLayout& l : kLayouts) {
        int at = 0;
        for (uint8_t option : l.options) {
            const BusPathOption& o = kTree[at].options[option];
            if (o.kind == 0) {
                faults.push_back("path code " + std::to_string(l.code) + ": no such option");
                break;
            }
            at = o.child;
        }
        if (at != l.node || kTree[at].code != l.code)
            faults.push_back("path code " + std::to_string(l.code) + ": its path does not end at its node");
    }
    return faults;
}

std::string formatByteValues(const std::string& format, const std::vector<uint8_t>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        // Flags and width only; the conversion itself is one of d, u, x, X.
        bool left = false;
        bool zeros = false;
        while (j < format.size() && (format[j] == '-' || format[j] == '0')) {
            (format[j] == '-' ? left : zeros) = true;
            ++j;
        }
        size_t width = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
            width = std::min<size_t>(width * 10 + size_t(format[j] - '0'), 16);
            ++j;
        }
        if (j >= format.size() || !std::strchr("duxXc", format[j])) {
            out += format.substr(i, j - i);
            i = j - 1;
            continue;
        }
        const char conversion = format[j];
        i = j;
        if (next >= values.size())
            continue;
        const unsigned value = values[next++];
        std::string digits;
        if (conversion == 'c') {
            // A selector byte as its character; what cannot be shown as a dot.
            out += value >= 0x20 && value < 0x7F ? char(value) : '.';
            continue;
        }
        const bool hex = conversion == 'x' || conversion == 'X';
        const char* alphabet = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        for (unsigned v = value;; v /= hex ? 16 : 10) {
            digits.insert(digits.begin(), alphabet[v % (hex ? 16 : 10)]);
            if (v < (hex ? 16u : 10u))
                break;
        }
        if (digits.size() < width) {
            const std::string pad(width - digits.size(), zeros && !left ? '0' : ' ');
            digits = left ? digits + pad : pad + digits;
        }
        out += digits;
    }
    return out;
}

BusPathRows::BusPathRows(TextSource texts)
    : m_texts(std::move(texts))
{
}

std::string BusPathRows::text(uint32_t id) const
{
    return m_texts ? m_texts(id) : std::string();
}

void BusPathRows::fillCombo(BusPathRow& row, const BusPathNode& node) const
{
    row.comboVisible = true;
    row.items.clear();
    row.selected = -1;
    for (const BusPathOption& o : node.options) {
        const int kind = hopKind(o.kind);
        if (o.kind != 0 && kind >= 0)
            row.items.push_back(text(bustext::FirstKind + uint32_t(kind)));
    }
}

void BusPathRows::hideRowsFrom(int level)
{
    for (int k = std::max(level, 1); k <= kBusPathLevels; ++k) {
        BusPathRow& r = m_rows[size_t(k - 1)];
        r.comboVisible = false;
        r.items.clear();
        r.selected = -1;
    }
}

void BusPathRows::hideFieldsFrom(int level)
{
    for (int k = std::max(level, 1); k <= kBusPathLevels; ++k) {
        BusPathRow& r = m_rows[size_t(k - 1)];
        r.addressVisible = false;
        r.addressCaption.clear();
        r.selectorVisible = false;
        r.selectorCaption.clear();
    }
}

void BusPathRows::fillNextBusCombo()
{
    const BusPathNode& node = busPathNode(m_node);
    if (node.level >= 0) {
        const int target = node.level + 1;
        hideRowsFrom(target + 1);
        if (target <= kBusPathLevels)
            fillCombo(m_rows[size_t(target - 1)], node);
        return;
    }
    hideRowsFrom(-node.level + 1);
}

void BusPathRows::showHopFields(int level, uint16_t kindWord)
{
    if (level < 1 || level > kBusPathLevels)
        return;
    BusPathRow& r = m_rows[size_t(level - 1)];
    struct Station
    {
        uint16_t bit;
        uint32_t caption;
        uint32_t fill;
    };
    for (const Station& s : { Station { 0x0800, bustext::StationAddressCaption, bustext::DefaultStationAddress },
             Station { 0x8000, bustext::StationCaption15, bustext::DefaultStation },
             Station { 0x4000, bustext::StationCaption14, bustext::DefaultStation },
             Station { 0x2000, bustext::StationCaption13, bustext::DefaultStation } }) {
        if (kindWord & s.bit) {
            r.addressVisible = true;
            r.addressText = text(s.fill);
            r.addressCaption = text(s.caption);
        }
    }
    if (kindWord & 0x1000) {
        r.selectorVisible = true;
        r.selectorText = text(bustext::DefaultSelector);
        r.selectorCaption = text(bustext::SelectorCaption);
    }
}

void BusPathRows::formatHopAddress(const BusPathEntry& entry, std::string& address, std::string& selector) const
{
    address.clear();
    selector.clear();
    const uint16_t kind = entry.type & 0x07FF;
    if (kind == 4 || kind == 32) {
        address = formatByteValues(text(bustext::StationAddressFormat),
            std::vector<uint8_t>(entry.address.begin(), entry.address.end()));
        selector = formatByteValues(text(bustext::SelectorFormat),
            std::vector<uint8_t>(entry.parameters.begin(), entry.parameters.end()));
        return;
    }
    switch (kind) {
    case 1:
    case 2:
    case 8:
    case 16:
    case 64:
    case 128:
    case 256:
    case 512: address = formatByteValues(text(bustext::StationFormat), { entry.address[0] }); break;
    default: break;
    }
}

void BusPathRows::showFromSettings(const std::array<BusPathEntry, kBusPathLevels>& entries, uint16_t state)
{
    // A node index from the settings outside the tree counts as the root.
    m_node = state < kBusPathNodes ? state : 0;
    m_rows[0].comboVisible = true;
    fillNextBusCombo();
    int node = 0;
    size_t e = 0;
    for (int k = 1; k <= kBusPathLevels && e < entries.size(); ++k) {
        const BusPathEntry& entry = entries[e];
        if (entry.type == 0)
            continue;
        const BusPathNode& n = kTree[node];
        BusPathRow& r = m_rows[size_t(k - 1)];
        int chosen = -1;
        for (int i = 0; i < kBusPathOptions; ++i) {
            if (n.options[size_t(i)].kind != 0 && n.options[size_t(i)].kind == entry.type) {
                chosen = i;
                break;
            }
        }
        // An entry no option of the node takes: the display stops here.
        if (n.level < 0 || chosen < 0)
            break;
        fillCombo(r, n);
        r.selected = chosen;
        node = n.options[size_t(chosen)].child;
        m_node = uint16_t(node);
        if (entry.type & kFieldBits) {
            showHopFields(k, entry.type);
            formatHopAddress(entry, r.addressText, r.selectorText);
        }
        ++e;
    }
}

void BusPathRows::select(int level, int option)
{
    if (level < 1 || level > kBusPathLevels)
        return;
    BusPathRow& r = m_rows[size_t(level - 1)];
    r.selected = option >= 0 && option < int(r.items.size()) ? option : -1;
}

bool BusPathRows::selectBusLevel(int level)
{
    if (level < 1 || level > kBusPathLevels)
        return false;
    int node = 0;
    int parent = 0;
    int option = -1;
    for (int j = 1; j <= level; ++j) {
        option = m_rows[size_t(j - 1)].selected;
        if (option < 0 || option >= kBusPathOptions)
            return false;
        const BusPathOption& o = kTree[node].options[size_t(option)];
        if (o.kind == 0 || o.child == kNoChild)
            return false;
        parent = node;
        node = o.child;
    }
    m_node = uint16_t(node);
    fillNextBusCombo();
    hideFieldsFrom(level);
    showHopFields(level, kTree[parent].options[size_t(option)].kind);
    return true;
}

void BusPathRows::parsePathRecord(const std::array<uint8_t, kPathRecordSize>& record)
{
    m_node = 0;
    m_rows[0].selected = -1;
    hideRowsFrom(2);
    hideFieldsFrom(1);
    for (BusPathRow& r : m_rows) {
        r.addressText.clear();
        r.selectorText.clear();
    }
    const PathLayout* layout = layoutOf(record[1]);
    if (!layout)
        return;
    if (!m_rows[0].comboVisible || m_rows[0].items.empty())
        fillCombo(m_rows[0], kTree[0]);
    int level = 1;
    for (uint8_t option : layout->options) {
        select(level, option);
        if (!selectBusLevel(level))
            return;
        ++level;
    }
    if (level <= kBusPathLevels)
        m_rows[size_t(level - 1)].selected = -1;
    for (const RecordField& f : layout->fields) {
        BusPathRow& r = m_rows[size_t(f.level - 1)];
        switch (f.field) {
        case Field::Station:
            r.addressText = formatByteValues(
                text(bustext::StationFormat), { uint8_t(f.low7 ? record[f.at] & 0x7F : record[f.at]) });
            break;
        case Field::Address:
            r.addressText = formatByteValues(text(bustext::StationAddressFormat),
                std::vector<uint8_t>(record.begin() + f.at, record.begin() + f.at + 6));
            break;
        case Field::Selector:
            r.selectorText = formatByteValues(text(bustext::SelectorFormat),
                std::vector<uint8_t>(record.begin() + f.at, record.begin() + f.at + 8));
            break;
        }
    }
}

std::string pathRecordName(const std::array<uint8_t, kPathRecordSize>& record)
{
    std::string name;
    for (size_t i = 3; i < 3 + 30 && record[i] != 0; ++i)
        name += char(record[i]);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

namespace {

bool beginsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

PathFileList loadPathFile(const std::string& file, std::string& pathName, const TextSource& texts)
{
    PathFileList list;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        list.selected = 0;
        pathName.clear();
        return list;
    }
    list.opened = true;
    const std::string format = texts ? texts(bustext::PathNameFormat) : std::string("%s");
    std::array<uint8_t, kPathRecordSize> record {};
    int count = 1;
    // Only complete records are listed, never more than record 0 counts.
    for (int i = 0; i < count; ++i) {
        if (!in.read(reinterpret_cast<char*>(record.data()), kPathRecordSize))
            break;
        if (i == 0)
            count = std::max<int>(1, record[0]);
        const std::string name = pathRecordName(record);
        const size_t at = format.find("%s");
        list.names.push_back(at == std::string::npos ? name : format.substr(0, at) + name + format.substr(at + 2));
    }
    if (pathName.empty() && !list.names.empty())
        pathName = list.names[0];
    for (size_t i = 0; i < list.names.size(); ++i) {
        if (beginsWithNoCase(list.names[i], pathName)) {
            list.selected = int(i);
            pathName = list.names[i];
            break;
        }
    }
    return list;
}

std::optional<std::array<uint8_t, kPathRecordSize>> readPathRecord(const std::string& file, int n)
{
    if (n < 0 || n > 255)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(std::streamoff(n) * std::streamoff(kPathRecordSize));
    std::array<uint8_t, kPathRecordSize> record {};
    if (!in.read(reinterpret_cast<char*>(record.data()), kPathRecordSize))
        return std::nullopt;
    return record;
}

} // namespace tarlon::connection
