/*
 * Turns raw interrupt stack bytes into ModuleDialog values made of control numbers, check states
 * and finished texts, without touching a window. The constexpr tables assign a control to each
 * shown bit, and addBits walks a table to push the check boxes. Texts come from calls that pair a
 * control with a byte offset, many through the Level helper, which also turns the offset into the
 * source label. Each public builder starts from an empty dialog, sets its id and returns it by
 * value. For the Ex36 status words the boxes must be filled before the hex text, because one of
 * them decides whether it shows.
 */
#include "moduleinfo/ModuleDialogs.h"

#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "moduleinfo/ModuleFormat.h"
#include "platform/PrintFixed.h"

#include <algorithm>

namespace tarlon::moduleinfo {

namespace {

// One word shown bit by bit: the controls of bits 15 down to 0 (0: the bit
// is not shown).
struct BitRow {
    // Index into the span of blocks given to addBits. A row whose block is not in that span is
    // skipped, so its boxes are absent from the dialog rather than shown clear.
    int block; // the status word block, or 0 for a record
    // Counted in bytes from the start of the block, not in words. Block 0 of dialog 175 starts
    // with BS 2, so BS 8 lies at (8 - 2) * 2 = 12.
    size_t offset;
    // Only a label copied into CheckField::word. The data is found through block and offset, so a
    // changed offset needs its label changed by hand.
    const char* word;
    // Entry k belongs to bit 15 - k. In dialog 174 control 2137 is entry 9 of BS 5 and so shows
    // bit 6, mask 0x0040.
    int controls[16];
    BitGroup group = BitGroup::Word;
};

// Dialog 174: all 64 bits of BS 5..8.
constexpr BitRow kEx27Words[] = {
    { 0, 0, "BS 5",
        { 2195, 2180, 2159, 2141, 2175, 2182, 2181, 2165, 2193, 2137, 2169, 2166, 2139, 2136, 2170, 2167 } },
    { 0, 2, "BS 6",
        { 2194, 2179, 2151, 2140, 2171, 2153, 2172, 2173, 2133, 2132, 2134, 2152, 2160, 2161, 2148, 2147 } },
    { 0, 4, "BS 7",
        { 2189, 2190, 2183, 2138, 2185, 2188, 2186, 2187, 2150, 2154, 2164, 2177, 2144, 2145, 2146, 2162 } },
    { 0, 6, "BS 8",
        { 2168, 2174, 2142, 2184, 2192, 2176, 2135, 2191, 2143, 2158, 2157, 2156, 2155, 2163, 2178, 2149 } },
};

// Dialog 168.
constexpr BitRow kEx27N9Words[] = {
    { 0, 0, "BS 5", { 0, 0, 2025, 2071, 2020, 2072, 2033, 0, 0, 0, 2064, 2067, 0, 0, 0, 0 } },
    { 0, 2, "BS 6", { 2074, 2073, 2061, 2083, 2024, 0, 2022, 2023, 2028, 2080, 2032, 2027, 0, 0, 2065, 0 } },
    { 0, 4, "BS 7", { 0, 0, 2029, 0, 2082, 2066, 2021, 2069, 2026, 2078, 2062, 2063, 2070, 2068, 2077, 2081 } },
    { 0, 6, "BS 8", { 0, 0, 2076, 2075, 2079, 2030, 0, 0, 0, 2031, 0, 0, 0, 0, 0, 0 } },
};

// Dialog 30726: 3020 shows BS 6 bit 10 and 3008 BS 7 bit 0, so that every
// one of its 32 boxes shows a bit of its own.
constexpr BitRow kD10AWords[] = {
    { 0, 0, "BS 5", { 0, 0, 3009, 3010, 3011, 3012, 3013, 0, 0, 0, 3014, 0, 0, 0, 0, 0 } },
    { 0, 2, "BS 6", { 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3023, 3024, 3025, 3026, 0, 0, 3027, 0 } },
    { 0, 4, "BS 7", { 0, 0, 3028, 0, 0, 3029, 3030, 3031, 3032, 3033, 3034, 3035, 3036, 0, 3037, 3008 } },
    { 0, 6, "BS 8", { 0, 0, 3038, 3039, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
};

// Dialog 172: all 48 bits of BS 5..7.
constexpr BitRow kEx10Words[] = {
    { 0, 0, "BS 5",
        { 1939, 1960, 1937, 1967, 1932, 1968, 1944, 1962, 1945, 1956, 1946, 1947, 1948, 1949, 1950, 1951 } },
    { 0, 2, "BS 6",
        { 1970, 1969, 1953, 1978, 1936, 1938, 1934, 1935, 1952, 1974, 1943, 1940, 1976, 1931, 1958, 1957 } },
    { 0, 4, "BS 7",
        { 1973, 1964, 1942, 1961, 1977, 1959, 1933, 1965, 1941, 1972, 1954, 1955, 1966, 1963, 1971, 1975 } },
};

// Dialog 175: BS 2..9 in block 0, BS 64..68 in block 1.
constexpr BitRow kEx36Words[] = {
    { 0, 0, "BS 2", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2089, 2102, 2097 } },
    { 0, 2, "BS 3", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2096, 0, 0, 2122, 2085, 2120 } },
    { 0, 10, "BS 7", { 0, 0, 0, 0, 2124, 2121, 0, 2086, 2128, 2127, 2090, 2117, 2119, 2118, 2103, 2112 } },
    { 0, 12, "BS 8", { 2108, 2087, 2088, 2126, 2131, 2110, 2125, 2130, 0, 0, 0, 0, 0, 0, 0, 2109 } },
    { 1, 2, "BS 65", { 0, 0, 0, 0, 0, 0, 0, 0, 2113, 2111, 0, 0, 2093, 2092, 2091, 2107 } },
    { 1, 4, "BS 66", { 2094, 2115, 2116, 2123, 0, 0, 2101, 2114, 2104, 2105, 2098, 2099, 2100, 0, 0, 2129 } },
};
// The two boxes of dialog 175 that are checked while their bit is clear.
constexpr BitRow kEx36Inverted[] = {
    { 0, 2, "BS 3", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2106, 0, 0, 0, 2084, 0 } },
};
constexpr int kEx36HexText = 2095;
// Must stay a control that kEx36Words lists, since StatusWordsDialog looks the box up by this
// number. There it is entry 5 of BS 7, which is bit 10.
constexpr int kEx36HexBox = 2121;

// Dialog 166: BS 5..7 at the head of the plain record.
constexpr BitRow kUstackWords[] = {
    { 0, 0, "BS 5", { 0, 2348, 2326, 2357, 2308, 2358, 2341, 2351, 0, 0, 0, 2355, 0, 0, 0, 0 } },
    { 0, 2, "BS 6", { 2362, 2360, 2342, 0, 2321, 0, 2319, 2320, 0, 2371, 2339, 2330, 0, 2309, 0, 0 },
        BitGroup::StateAndInterrupts },
    { 0, 4, "BS 7", { 2317, 2318, 2338, 2350, 2316, 2347, 2315, 2353, 2334, 2367, 2343, 0, 0, 0, 2366, 2372 },
        BitGroup::StopCauses },
};

// Dialog 170: BS 5..7 of the CPU 945's record.
constexpr BitRow k945Words[] = {
    { 0, 0, "BS 5", { 0, 2348, 2326, 2357, 2308, 2358, 2341, 2351, 2335, 2336, 0, 2355, 0, 0, 0, 0 } },
    { 0, 2, "BS 6", { 2362, 2360, 2342, 0, 2321, 0, 2319, 2320, 0, 2371, 2339, 2330, 0, 2309, 0, 0 },
        BitGroup::StateAndInterrupts },
    { 0, 4, "BS 7", { 2317, 2318, 2338, 2350, 2316, 2347, 2315, 2353, 2334, 2367, 2343, 0, 0, 0, 2366, 2372 },
        BitGroup::StopCauses },
};

// The level dialogs' bits (offsets in the level).
constexpr BitRow kEx27LevelBits[] = {
    { 0, 0, "+0", { 2284, 2288, 2256, 2283, 2307, 2289, 2249, 2294, 2258, 2297, 2282, 2290, 2295, 2296, 2302, 2264 },
        BitGroup::ControlBits },
    { 0, 42, "+42", { 0, 0, 0, 0, 0, 0, 0, 0, 2255, 2254, 2286, 2287, 2285, 2293, 2301, 2266 },
        BitGroup::ConditionCodes },
};
// The +42 row equals that of kEx27LevelBits, because level27 fills both dialogs with the same
// control numbers; only the +0 row and the dialog id differ.
constexpr BitRow kEx27N9LevelBits[] = {
    { 0, 0, "+0", { 2014, 2015, 2011, 2013, 2019, 2010, 2017, 2016, 2009, 2012, 2018, 0, 0, 0, 0, 0 },
        BitGroup::ControlBits },
    { 0, 42, "+42", { 0, 0, 0, 0, 0, 0, 0, 0, 2255, 2254, 2286, 2287, 2285, 2293, 2301, 2266 },
        BitGroup::ConditionCodes },
};
// The condition codes sit at +64 here, as in kEx36LevelBits, since level36 reads both families
// with one layout. The control numbers are separate, so each dialog needs its own table.
constexpr BitRow kD10ALevelBits[] = {
    { 0, 0, "+0", { 3085, 3075, 3076, 0, 3077, 3078, 3079, 3080, 3081, 3086, 3082, 3083, 0, 3084, 0, 0 },
        BitGroup::ControlBits },
    { 0, 64, "+64", { 0, 0, 0, 0, 0, 0, 0, 0, 3067, 3068, 3069, 3070, 3073, 3071, 3072, 3074 },
        BitGroup::ConditionCodes },
};
// All 16 bits of +0 have a box, while of +64 only the low byte is shown.
constexpr BitRow kEx36LevelBits[] = {
    { 0, 0, "+0", { 2243, 2213, 2214, 2234, 2239, 2237, 2235, 2236, 2222, 2227, 2228, 2196, 2226, 2248, 2233, 2211 },
        BitGroup::ControlBits },
    { 0, 64, "+64", { 0, 0, 0, 0, 0, 0, 0, 0, 2202, 2201, 2224, 2225, 2223, 2232, 2242, 2210 },
        BitGroup::ConditionCodes },
};
// This level keeps its condition codes right behind the control bits, at +2, so the +42 and +64 of
// the other extended families do not apply.
constexpr BitRow kEx10LevelBits[] = {
    { 0, 0, "+0", { 1998, 0, 2001, 2000, 2003, 2002, 1999, 0, 1991, 1994, 1979, 2008, 1984, 0, 0, 0 },
        BitGroup::ControlBits },
    { 0, 2, "+2", { 0, 0, 0, 0, 0, 0, 0, 0, 1983, 1982, 1993, 1987, 1992, 1997, 2005, 1990 },
        BitGroup::ConditionCodes },
};
// Dialog 167: offsets of level 0 in the plain record.
constexpr BitRow kUstackLevelBits[] = {
    { 0, 8, "+8", { 2361, 2365, 0, 2370, 2344, 2363, 2364, 2333, 2340, 2352, 2337, 2374, 2368, 2349, 2322, 2314 },
        BitGroup::ControlBits },
    { 0, 10, "+10", { 0, 0, 0, 0, 0, 0, 0, 0, 2313, 2312, 2346, 2327, 2345, 2359, 2373, 2331 },
        BitGroup::ConditionCodes },
};
// Dialog 171: offsets in the CPU 945's record.
constexpr BitRow k945PositionBits[] = {
    { 0, 8, "+8",
        { 15246, 15233, 15249, 15252, 15238, 15247, 15248, 15237, 15234, 15242, 15236, 15256, 15250, 15241, 15225,
            15224 }, BitGroup::ControlBits },
    { 0, 72, "+72", { 0, 0, 0, 0, 0, 0, 0, 0, 15223, 15222, 15240, 15228, 15239, 15245, 15253, 15232 },
        BitGroup::ConditionCodes },
};

// The row groups: the first edit and the control step of the seven rows.
constexpr int kRowHeading = 2281;

std::string offsetText(size_t offset)
{
    return platform::printFixed("+%u", unsigned(offset));
}

// Keeps the order of its arguments whatever their size. Level::doubleWord passes the offset
// printed first, so 28 and 26 give "+28/+26".
std::string pairText(size_t low, size_t high)
{
    return platform::printFixed("+%u/+%u", unsigned(low), unsigned(high));
}

// Pushes one CheckField for each nonzero control, in table order and from the high bit down. It
// only appends, so several tables can fill one dialog, as the two calls for dialog 175 do.
void addBits(ModuleDialog& d, std::span<const BitRow> rows, std::span<const std::vector<uint8_t>> blocks,
    bool inverted = false, bool plainValues = false)
{
    for (const BitRow& row : rows) {
        if (size_t(row.block) >= blocks.size())
            continue;
        uint16_t word = WordAt(blocks[size_t(row.block)], row.offset);
        // Flipping the whole word first lets the loop below treat both kinds of box alike. With BS
        // 3 = 0x0020, box 2096 (bit 5) comes out set and its counterpart 2106 in kEx36Inverted
        // clear.
        if (inverted)
            word = uint16_t(~word);
        for (int k = 0; k < 16; ++k) {
            const int control = row.controls[k];
            if (control == 0)
                continue;
            const int bit = 15 - k;
            const uint16_t mask = uint16_t(1u << bit);
            const int32_t value = plainValues ? ((word & mask) ? 1 : 0) : BitToCheckState(word, mask);
            d.checks.push_back({ control, value, row.word, bit, inverted, row.group });
        }
    }
}

// For a dialog whose words all lie in one record. The rows used with it must have block 0, as a
// higher block would be skipped.
void addBits(ModuleDialog& d, std::span<const BitRow> rows, std::span<const uint8_t> record)
{
    // The other overload wants vectors, so the record is copied into a local one. It only has to
    // live for the call, because the dialog stores values and not views of the bytes.
    const std::vector<uint8_t> block(record.begin(), record.end());
    addBits(d, rows, std::span<const std::vector<uint8_t>>(&block, 1));
}

// Makes the field visible and leaves it read-only. Fields that can be hidden or edited are pushed
// directly instead, as in addRows and StatusWordsDialog.
void addText(ModuleDialog& d, int control, std::string text, FieldKind kind, std::string source)
{
    d.texts.push_back({ control, std::move(text), kind, std::move(source), true });
}

// Word, double word and address fields of a level, by offset.
struct Level {
    // A view, not a copy: the record must outlive the helper.
    std::span<const uint8_t> bytes;
    // A reference to the dialog being built, so the helper's calls and direct addText calls append
    // to the same list, in the order they are written.
    ModuleDialog& d;

    uint16_t w(size_t at) const { return WordAt(bytes, at); }
    void hex(int control, size_t at) { addText(d, control, FormatHexWord(w(at)), FieldKind::Word, offsetText(at)); }
    void decimal(int control, size_t at)
    {
        addText(d, control, FormatDecimal16(w(at)), FieldKind::Word, offsetText(at));
    }
    // The word at `first` printed first.
    void doubleWord(int control, size_t first, size_t second)
    {
        // FormatDoubleHex gets the words in the opposite order to the parameters, while the label
        // keeps theirs. Swapping only one of the two would make the label contradict the printed
        // value.
        addText(d, control, FormatDoubleHex(w(second), w(first)), FieldKind::DoubleWord, pairText(first, second));
    }
    void address(int control, size_t low, FieldKind kind = FieldKind::Address)
    {
        // An address takes two neighbouring words, so only the first offset is given: 12 reads +12
        // and +14.
        addText(d, control, FormatHexAddressPair(w(low), w(low + 2)), kind, pairText(low, low + 2));
    }
};

// The source stays empty because the number comes from the caller and not from the record.
void addLevelNumber(ModuleDialog& d, int control, int n)
{
    addText(d, control, platform::printFixed("%d", n), FieldKind::Level, {});
}

// The rows of 3-bit entries: row i from the word at last - 2i; visible as
// many as the count word's low byte says (at most 7), none (nor the
// heading) for a count word of 0.
void addRows(ModuleDialog& d, std::span<const uint8_t> level, size_t last, uint16_t countWord, bool highBits,
    int firstEdit, int editStep, bool rowGroup)
{
    // Only the low byte counts, and the cap of 7 matches the number of edit fields. A count word
    // of 0x0009 fills seven rows, 0x0003 the first three.
    const int shown = std::min(countWord & 0xFF, 7);
    for (int i = 0; i < 7; ++i) {
        // Rows run backwards through the level. With last = 18 row 0 is read at +18 and row 6 at
        // +6; with last = 40 they end at +28.
        const size_t at = last - size_t(2 * i);
        const uint16_t word = WordAt(level, at);
        // With highBits the entry is taken from bits 4 to 7 of the word, so 0x0050 passes 5 to
        // FormatBits3. Rows beyond the count get an empty text, which clears them even where they
        // stay visible.
        std::string text = i < shown ? FormatBits3(highBits ? unsigned((word & 0xFF) >> 4) : word) : std::string();
        TextField field { firstEdit + i * editStep, std::move(text), FieldKind::Row, offsetText(at), true };
        // Without rowGroup every field stays visible and no heading is pushed, which is how the
        // D10A level uses it.
        if (rowGroup)
            field.visible = countWord != 0 && i < shown;
        d.texts.push_back(std::move(field));
    }
    if (rowGroup)
        d.texts.push_back({ kRowHeading, {}, FieldKind::Row, {}, countWord != 0 });
}

// A code block reference: its type text, number and distance; where
// typeAlways, the type text shows also for nothing found.
void addCodeRef(ModuleDialog& d, int typeControl, int numberControl, int distanceControl, uint8_t type, uint8_t number,
    uint16_t distance, bool typeAlways, bool wideDistance)
{
    // Type 255 means that no block was found. Number and distance are then empty texts, but their
    // fields are still pushed.
    const bool found = type != 255;
    addText(d, typeControl, found || typeAlways ? LoadBlockTypeText(type) : std::string(), FieldKind::BlockType, {});
    addText(d, numberControl, found ? platform::printFixed("%d", number) : std::string(), FieldKind::BlockNumber, {});
    // A control of 0 means that the dialog has no distance field for this reference, as with the
    // second code block of a level.
    if (distanceControl)
        addText(d, distanceControl,
            !found             ? std::string()
                : wideDistance ? FormatHexAddress(distance)
                               : FormatHexWord(distance),
            FieldKind::Distance, {});
}

// Here too 255 marks a block that was not found, and the field is left empty.
void addDataRef(ModuleDialog& d, int control, const StackBlockRef& ref)
{
    addText(d, control, ref.dataType != 255 ? platform::printFixed("%d", ref.dataNumber) : std::string(),
        FieldKind::DataBlock, {});
}

// Serves dialogs 177 and 169, whose text controls and offsets are the same. Both references show
// their type text even when nothing was found, and distances use the word format.
ModuleDialog level27(std::span<const uint8_t> level, const StackBlockRef& ref, int n, bool n9)
{
    ModuleDialog d;
    d.id = n9 ? 169 : 177;
    addBits(d, n9 ? std::span<const BitRow>(kEx27N9LevelBits) : std::span<const BitRow>(kEx27LevelBits), level);
    Level l { level, d };
    addLevelNumber(d, 2298, n);
    l.hex(2299, 2);
    l.hex(2300, 4);
    l.hex(2265, 22);
    l.hex(2262, 24);
    l.doubleWord(2252, 28, 26);
    l.doubleWord(2253, 32, 30);
    l.doubleWord(2250, 36, 34);
    l.doubleWord(2251, 40, 38);
    addText(d, 2292, FormatHexWord(l.w(44)), FieldKind::ReturnAddress, offsetText(44));
    addText(d, 2261, FormatHexWord(l.w(46)), FieldKind::DbAddress, offsetText(46));
    l.hex(2260, 48);
    addText(d, 2257, FormatHexWord(l.w(50)), FieldKind::ReturnAddress, offsetText(50));
    l.hex(2259, 52);
    addDataRef(d, 2263, ref);
    addCodeRef(d, 2305, 2306, 2291, ref.codeType, ref.codeNumber, ref.distance, true, false);
    addCodeRef(d, 2303, 2304, 0, ref.code2Type, ref.code2Number, 0, true, false);
    // The count word at +20 directly follows the entries, which occupy +6 to +18. The edit fields
    // are every second control, 2267 to 2279.
    addRows(d, level, 18, l.w(20), false, 2267, 2, true);
    return d;
}

// Reads one level layout for two dialogs with separate control numbers, hence the early return for
// D10A. Dialog 176 also shows the words at +4 to +10 and the address at +20, which dialog 30727
// leaves out.
ModuleDialog level36(std::span<const uint8_t> level, const StackBlockRef& ref, int n, bool d10a)
{
    ModuleDialog d;
    d.id = d10a ? 30727 : 176;
    d.plainChecks = d10a;
    addBits(d, d10a ? std::span<const BitRow>(kD10ALevelBits) : std::span<const BitRow>(kEx36LevelBits), level);
    Level l { level, d };
    // The word holds the address in units of 16 bytes, so 0x1234 stands for 0x12340.
    const uint32_t dbAddress = uint32_t(l.w(66)) * 16;
    if (d10a) {
        addLevelNumber(d, 3040, n);
        l.address(3048, 12);
        l.address(3044, 16, FieldKind::ReturnAddress);
        l.address(3052, 24, FieldKind::ReturnAddress);
        l.hex(3043, 44);
        l.decimal(3051, 46);
        // Offsets are given in print order: +48 comes before +50 here, while 3063 and 3064 below
        // start with the higher offset.
        l.doubleWord(3065, 48, 50);
        l.doubleWord(3066, 52, 54);
        l.doubleWord(3063, 58, 56);
        l.doubleWord(3064, 62, 60);
        addText(d, 3049, FormatHexAddress(dbAddress), FieldKind::DbAddress, offsetText(66));
        addText(d, 3042, FormatHexAddress(l.w(68)), FieldKind::Address, offsetText(68));
        l.hex(3041, 70);
        addDataRef(d, 3050, ref);
        addCodeRef(d, 3045, 3046, 3047, ref.codeType, ref.codeNumber, ref.distance, false, true);
        addCodeRef(d, 3053, 3054, 0, ref.code2Type, ref.code2Number, 0, false, true);
        addRows(d, level, 40, l.w(42), true, 3056, 1, false);
        return d;
    }
    addLevelNumber(d, 2238, n);
    l.doubleWord(2240, 6, 4);
    l.doubleWord(2241, 10, 8);
    l.address(2231, 12);
    l.address(2230, 16, FieldKind::ReturnAddress);
    l.address(2206, 20);
    l.address(2203, 24, FieldKind::ReturnAddress);
    l.hex(2212, 44);
    l.hex(2208, 46);
    l.doubleWord(2199, 50, 48);
    l.doubleWord(2200, 54, 52);
    l.doubleWord(2197, 58, 56);
    l.doubleWord(2198, 62, 60);
    addText(d, 2207, FormatHexAddress(dbAddress), FieldKind::DbAddress, offsetText(66));
    // The word is an offset from 0xE0000, so 0xEA00 is shown as address 0xEEA00. The D10A branch
    // shows the same word without that base.
    addText(d, 2205, FormatHexAddress(uint32_t(l.w(68)) + 0xE0000), FieldKind::Address, offsetText(68));
    l.hex(2204, 70);
    addDataRef(d, 2209, ref);
    addCodeRef(d, 2246, 2247, 2229, ref.codeType, ref.codeNumber, ref.distance, false, true);
    addCodeRef(d, 2244, 2245, 0, ref.code2Type, ref.code2Number, 0, false, true);
    addRows(d, level, 40, l.w(42), true, 2215, 1, true);
    return d;
}

// The shortest of the extended levels: no 3-bit rows and no second code block reference, and an
// empty type text when no block was found.
ModuleDialog level10(std::span<const uint8_t> level, const StackBlockRef& ref, int n)
{
    ModuleDialog d;
    d.id = 173;
    addBits(d, kEx10LevelBits, level);
    Level l { level, d };
    addLevelNumber(d, 2004, n);
    addText(d, 1988, FormatHexWord(l.w(8)), FieldKind::DbAddress, offsetText(8));
    l.hex(1986, 10);
    addText(d, 1996, FormatHexWord(l.w(12)), FieldKind::ReturnAddress, offsetText(12));
    l.hex(1985, 14);
    l.hex(1981, 16);
    l.hex(1980, 18);
    addDataRef(d, 1989, ref);
    addCodeRef(d, 2006, 2007, 1995, ref.codeType, ref.codeNumber, ref.distance, false, false);
    return d;
}

std::string s7BlockName(uint16_t type, uint16_t number)
{
    BlockKey key;
    // Only the low byte of the type is used, whether the caller read a byte or a word; the number
    // keeps all 16 bits.
    key.type = TypeOfMc7(uint8_t(type));
    key.number = number;
    return FormatBlockName(key);
}

} // namespace

// Returns the first match, or null if the dialog has no such box. The pointer refers into checks,
// so adding another box can invalidate it.
const CheckField* ModuleDialog::check(int control) const
{
    for (const CheckField& c : checks)
        if (c.control == control)
            return &c;
    return nullptr;
}

const TextField* ModuleDialog::text(int control) const
{
    for (const TextField& t : texts)
        if (t.control == control)
            return &t;
    return nullptr;
}

ModuleDialog StatusWordsDialog(StackFamily family, std::span<const std::vector<uint8_t>> blocks)
{
    ModuleDialog d;
    switch (family) {
    case StackFamily::Ex27N9:
        d.id = 168;
        addBits(d, kEx27N9Words, blocks);
        break;
    case StackFamily::D10A:
        d.id = 30726;
        d.plainChecks = true;
        addBits(d, kD10AWords, blocks);
        break;
    case StackFamily::Ex10:
        d.id = 172;
        addBits(d, kEx10Words, blocks);
        break;
    case StackFamily::Ex36: {
        d.id = 175;
        addBits(d, kEx36Words, blocks);
        // Adds boxes 2106 and 2084, which show the opposite of 2096 and 2085 for bits 5 and 1 of
        // the same word.
        addBits(d, kEx36Inverted, blocks, true);
        // The pointer stays valid because nothing is added to checks after this point; the code
        // below only appends to texts.
        const CheckField* box = d.check(kEx36HexBox);
        // Any nonzero state counts as set, grey included. The size test keeps blocks[2] from being
        // read when the third block was not supplied.
        const bool shown = box && box->value != 0 && blocks.size() > 2;
        std::string text;
        if (shown) {
            for (size_t at = 0; at < 8; at += 2)
                text += (at ? " " : "") + FormatHexWord(WordAt(blocks[2], at));
        }
        // Pushed even when hidden, so the window has an entry telling it to hide the control.
        d.texts.push_back({ kEx36HexText, text, FieldKind::Words, "BS 75..78", shown, true });
        break;
    }
    // Every family without a case of its own gets the Ex27 layout, and LevelDialog falls back the
    // same way, so both dialogs stay matched.
    default:
        d.id = 174;
        addBits(d, kEx27Words, blocks);
        break;
    }
    return d;
}

ModuleDialog LevelDialog(StackFamily family, std::span<const uint8_t> level, const StackBlockRef& ref, int n)
{
    switch (family) {
    case StackFamily::Ex27N9: return level27(level, ref, n, true);
    case StackFamily::D10A: return level36(level, ref, n, true);
    case StackFamily::Ex36: return level36(level, ref, n, false);
    case StackFamily::Ex10: return level10(level, ref, n);
    default: return level27(level, ref, n, false);
    }
}

ModuleDialog UstackSummaryDialog(std::span<const uint8_t> record)
{
    ModuleDialog d;
    d.id = 166;
    addBits(d, kUstackWords, record);
    return d;
}

// The offsets below are those of level 0 within the whole record. Moving the start of the view by
// the stride makes them fit level i too, so the source labels read the same for every level.
ModuleDialog UstackLevelDialog(std::span<const uint8_t> record, int i)
{
    // Indexed by the type word at +36, so the order matters: a 3 gives "FB".
    static constexpr const char* kTypes[] = { "DB", "SB", "PB", "FB", "OB", "FX", "DX" };
    ModuleDialog d;
    d.id = 167;
    // Clamping keeps the start within the levels of the record whatever index is passed.
    const size_t base = kUstackLevelStride * size_t(std::clamp(i, 0, kUstackLevels - 1));
    // subspan requires a start no greater than the size, so a record that ends earlier yields an
    // empty view. The view runs to the end of the record, not just to the end of this level.
    const std::span<const uint8_t> level = record.size() >= base ? record.subspan(base) : std::span<const uint8_t>();
    addBits(d, kUstackLevelBits, level);
    Level l { level, d };
    addLevelNumber(d, 2369, i + 1);
    addText(d, 2328, platform::printFixed("%04X", unsigned(l.w(20))), FieldKind::DbAddress, offsetText(20));
    addText(d, 2324, platform::printFixed("%04X", unsigned(l.w(22))), FieldKind::Word, offsetText(22));
    addText(d, 2356, platform::printFixed("%04X", unsigned(l.w(24))), FieldKind::ReturnAddress, offsetText(24));
    addText(d, 2323, platform::printFixed("%04X", unsigned(l.w(26))), FieldKind::Word, offsetText(26));
    addText(d, 2311, platform::printFixed("%04X", unsigned(l.w(28))), FieldKind::Word, offsetText(28));
    addText(d, 2310, platform::printFixed("%04X", unsigned(l.w(30))), FieldKind::Word, offsetText(30));
    // These two are single bytes read by index, so each needs its own length check; a short record
    // shows "0000".
    const unsigned blockNumber = level.size() > 34 ? level[34] : 0;
    const unsigned dbNumber = level.size() > 35 ? level[35] : 0;
    addText(d, 2332, platform::printFixed("%04u", blockNumber), FieldKind::BlockNumber, offsetText(34));
    addText(d, 2329, platform::printFixed("%04u", dbNumber), FieldKind::DataBlock, offsetText(35));
    // A type word the driver never gives (above 6) shows no type, rather
    // than the type of the level shown before.
    const uint16_t type = l.w(36);
    addText(d, 2325, type < 7 ? kTypes[type] : "", FieldKind::BlockType, offsetText(36));
    addText(d, 2354, platform::printFixed("%04X", unsigned(l.w(38))), FieldKind::Distance, offsetText(38));
    return d;
}

ModuleDialog Page945Dialog(std::span<const uint8_t> record)
{
    ModuleDialog d;
    d.id = 170;
    // k945Words differs from the table of dialog 166 only in BS 5, where bits 7 and 6 also have
    // boxes, 2335 and 2336.
    addBits(d, k945Words, record);
    return d;
}

// Takes the block numbers, the type and the distance from the search result in found; everything
// else is read at fixed offsets of the record.
ModuleDialog Position945Dialog(std::span<const uint8_t> record, const Found945& found)
{
    ModuleDialog d;
    d.id = 171;
    addBits(d, k945PositionBits, record);
    Level l { record, d };
    // This form has a single position, so the level number is the constant 1.
    addLevelNumber(d, 15251, 1);
    addText(d, 15230, FormatHexAddress(uint32_t(l.w(74)) * 16), FieldKind::DbAddress, offsetText(74));
    addText(d, 15231, platform::printFixed("%d", found.dataNumber), FieldKind::DataBlock, {});
    l.hex(15229, 54);
    l.hex(15235, 52);
    l.address(15227, 28);
    l.address(15244, 24, FieldKind::ReturnAddress);
    // The E is put in front as text, where dialog 176 adds 0xE0000 to the number instead.
    addText(d, 15226, "E" + FormatHexWord(l.w(76)), FieldKind::Address, offsetText(76));
    addText(d, 15254, LoadBlockTypeText(found.codeType), FieldKind::BlockType, {});
    addText(d, 15255, platform::printFixed("%d", found.codeNumber), FieldKind::BlockNumber, {});
    addText(d, 15243, FormatHexAddress(found.distance), FieldKind::Distance, {});
    l.doubleWord(15220, 66, 64);
    l.doubleWord(15221, 70, 68);
    return d;
}

ModuleDialog S7UstackDialog(std::span<const uint8_t> r)
{
    // Boxes of bits 8 down to 0 of the status word at byte 54.
    static constexpr int kStatusBoxes[9] = { 2905, 2313, 2312, 2346, 2906, 2345, 2359, 2373, 2374 };
    ModuleDialog d;
    d.id = 214;
    addText(d, 2314, FormatAreaPointer(Be32At(r, 44)), FieldKind::AreaPointer, offsetText(44));
    addText(d, 2315, FormatAreaPointer(Be32At(r, 48)), FieldKind::AreaPointer, offsetText(48));
    addText(d, 2310, platform::printFixed("%8.8X", unsigned(Be32At(r, 28))), FieldKind::DoubleWord, offsetText(28));
    addText(d, 2311, platform::printFixed("%8.8X", unsigned(Be32At(r, 32))), FieldKind::DoubleWord, offsetText(32));
    // A type byte of 0, or a record too short to hold it, means no data block reference, and the
    // text stays empty instead of naming a block.
    const uint8_t type1 = r.size() > 18 ? r[18] : 0;
    const uint8_t type2 = r.size() > 19 ? r[19] : 0;
    addText(d, 2316, type1 ? s7BlockName(type1, Be16At(r, 20)) : std::string(), FieldKind::Block, offsetText(18));
    addText(d, 2317, type2 ? s7BlockName(type2, Be16At(r, 22)) : std::string(), FieldKind::Block, offsetText(19));
    // Type, number and position are three consecutive words here, at +12, +14 and +16; the text at
    // 2320 is built the same way from +56, +58 and +60.
    addText(d, 2321, s7BlockName(Be16At(r, 12), Be16At(r, 14)) + " " + FormatHexWord(Be16At(r, 16)), FieldKind::Block,
        offsetText(12));
    addText(d, 2320, s7BlockName(Be16At(r, 56), Be16At(r, 58)) + " " + FormatHexWord(Be16At(r, 60)), FieldKind::Block,
        offsetText(56));
    const uint16_t status = Be16At(r, 54);
    for (int k = 0; k < 9; ++k) {
        // Bits 15 to 9 have no box. A status of 0x0102 sets 2905 (bit 8) and 2373 (bit 1) and
        // leaves the other seven clear.
        const int bit = 8 - k;
        d.checks.push_back({ kStatusBoxes[k], (status >> bit) & 1, "+54", bit, false, BitGroup::S7StatusWord });
    }
    return d;
}

} // namespace tarlon::moduleinfo
