/*
 * Keeps a fixed tree of bus hops in step with a row of choices per level, and turns stored path
 * records and settings into those rows. m_node is the tree node reached so far, and m_rows holds
 * each level's combo items, selection and address texts. A choice takes two calls, select and then
 * selectBusLevel, which walks the tree from the root, moves m_node and opens the next row.
 * parsePathRecord replays a record through the same two calls before it fills in the stored
 * addresses. The file functions at the end list and fetch the fixed-size records.
 */
#include "connection/BusPath.h"

#include "connection/PathRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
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

// The options chosen level by level on the way from the root to the node
// whose path code it is; none when no node has the code (the root's 0
// among them).
std::optional<std::vector<uint8_t>> pathToCode(uint8_t code)
{
    if (code == 0)
        return std::nullopt;
    int node = -1;
    for (int n = 1; n < kBusPathNodes; ++n)
        if (kTree[n].code == code)
            node = n;
    if (node < 0)
        return std::nullopt;
    std::vector<uint8_t> options;
    // The tree is small: find each parent by looking for the child.
    for (int guard = 0; node != 0 && guard < kBusPathLevels; ++guard) {
        // Path code 9, for example, is node 5. Node 1 has child 5 as option 1 and the root has
        // child 1 as option 0, so the result is {0, 1}.
        bool found = false;
        for (int p = 0; p < kBusPathNodes && !found; ++p)
            for (int i = 0; i < kBusPathOptions; ++i)
                if (kTree[p].options[size_t(i)].kind != 0 && kTree[p].options[size_t(i)].child == node) {
                    // The climb goes from the node up to the root, so each option is put in front
                    // and the list ends up in level order, level 1 first.
                    options.insert(options.begin(), uint8_t(i));
                    node = p;
                    found = true;
                    break;
                }
        if (!found)
            return std::nullopt;
    }
    // The climb is limited to kBusPathLevels steps, so a loop in the table cannot hang it. A node
    // other than the root at this point means that no path was found.
    if (node != 0)
        return std::nullopt;
    return options;
}

// Bits 11 to 15 of a kind word say which input fields the hop has, and showHopFields tests each of
// them. The hop kind itself is in bits 0 to 9.
constexpr uint16_t kFieldBits = 0xF800;

} // namespace

// Clamps the index instead of failing: a negative one gives the root, one past the end gives the
// last node of the table.
const BusPathNode& busPathNode(int index)
{
    return kTree[std::clamp(index, 0, kBusPathNodes - 1)];
}

// Gives the number of the lowest set bit among bits 0 to 9, or -1 when none is set. The field bits
// above do not count: 0x1820 has bits 5, 11 and 12 and gives 5.
int hopKind(uint16_t kindWord)
{
    for (int b = 0; b <= 9; ++b)
        if (kindWord & (1u << b))
            return b;
    return -1;
}

// Checks the rules that the rest of the code takes for granted in kTree, and returns one line of
// text for each breach; an empty list means the table is consistent. Run it after any edit of the
// table, since the child indexes and path codes are kept by hand and a wrong one would lead the
// rows to another node.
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
                // Options must fill their slots from the front without gaps. fillCombo leaves
                // empty ones out of the items, while selectBusLevel uses the item index as the
                // option index, so a gap would shift every later choice.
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
                // The level check below indexes kTree with the child, so a child outside the table
                // must not reach it.
                continue;
            }
            const int depth = node.level + 1;
            const int childLevel = kTree[o.child].level;
            // An end node stores its level negated, so a child of a level 2 node may have level 3
            // or -3.
            if (childLevel != depth && childLevel != -depth)
                fault(n, "child " + std::to_string(o.child) + " on the wrong level");
        }
        if ((node.level < 0) != (used == 0))
            fault(n, node.level < 0 ? "an end node with options" : "an inner node without options");
    }
    // Starts at 1 because the root has path code 0, for which pathToCode returns nothing.
    for (int n = 1; n < kBusPathNodes; ++n) {
        if (!pathToCode(kTree[n].code))
            fault(n, "no path from the root");
        if (!hopPlaces(kTree[n].code))
            fault(n, "path code " + std::to_string(kTree[n].code) + " has no record layout");
    }
    return faults;
}

// A small printf for byte values: each conversion takes the next value from the list, and surplus
// values are ignored. It understands the flags '-' and '0', a width, and d, u, x, X and c, so a
// format from the language texts cannot read arguments that were not passed. With "%02X" the value
// 5 gives "05".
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
            // Held to 16 at each digit, so a long run of digits can neither overflow nor ask for
            // huge padding.
            width = std::min<size_t>(width * 10 + size_t(format[j] - '0'), 16);
            ++j;
        }
        if (j >= format.size() || !std::strchr("duxXc", format[j])) {
            // An unknown conversion is copied as it stands. Setting i to j - 1 makes the loop go
            // on with the character at j, so "%5z" comes out unchanged and uses up no value.
            out += format.substr(i, j - i);
            i = j - 1;
            continue;
        }
        const char conversion = format[j];
        i = j;
        // Once the values run out, a conversion yields nothing, but the plain text after it is
        // still copied.
        if (next >= values.size())
            continue;
        const unsigned value = values[next++];
        std::string digits;
        if (conversion == 'c') {
            // A selector byte as its character; what cannot be shown as a
            // dot. The zero bytes that pad a short TSAP show as nothing, so
            // that the text reads back as the same bytes.
            if (value != 0)
                out += value >= 0x20 && value < 0x7F ? char(value) : '.';
            continue;
        }
        const bool hex = conversion == 'x' || conversion == 'X';
        const char* alphabet = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        // The test comes after the first digit has been written, so the value 0 gives "0" and not
        // an empty text.
        for (unsigned v = value;; v /= hex ? 16 : 10) {
            digits.insert(digits.begin(), alphabet[v % (hex ? 16 : 10)]);
            if (v < (hex ? 16u : 10u))
                break;
        }
        if (digits.size() < width) {
            // Left alignment overrides the zero flag, because zeros added on the right would
            // change the number: 5 with "%-03d" gives "5" and two spaces.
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

// Without a text source every language text is empty; the rows still work, but show no captions or
// defaults.
std::string BusPathRows::text(uint32_t id) const
{
    return m_texts ? m_texts(id) : std::string();
}

// Offers the node's options in the row and drops the earlier selection, which belonged to the old
// items. The item index serves as the option index in select and selectBusLevel, so the items must
// stay in table order.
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

// Levels count from 1 while m_rows counts from 0. A level past kBusPathLevels leaves all rows
// alone, so callers may pass "one below the last" without a check.
void BusPathRows::hideRowsFrom(int level)
{
    for (int k = std::max(level, 1); k <= kBusPathLevels; ++k) {
        BusPathRow& r = m_rows[size_t(k - 1)];
        r.comboVisible = false;
        r.items.clear();
        r.selected = -1;
    }
}

// Hides the input fields and clears their captions but leaves addressText and selectorText as they
// are; parsePathRecord therefore clears the texts itself.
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

// Brings the combos in line with m_node. An inner node offers its options in the row below its own
// level: node 5 has level 2, so row 3 is filled and the rows from 4 on are hidden. An end node has
// nothing more to offer: level -3 keeps rows 1 to 3 and hides the rest.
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

// Shows the inputs that the kind word's field bits call for and puts the default texts into them,
// overwriting what was there. A caller with stored values must therefore set them afterwards. A
// hop without field bits changes nothing here; hiding old fields is hideFieldsFrom's task.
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

// Both texts are cleared first, so a hop without an address gives empty texts, and a plain station
// gives an address with an empty selector.
void BusPathRows::formatHopAddress(const BusPathEntry& entry, std::string& address, std::string& selector) const
{
    address.clear();
    selector.clear();
    switch (hopFieldsOf(entry.type)) {
    case HopFields::StationAddress:
        address = formatByteValues(text(bustext::StationAddressFormat),
            std::vector<uint8_t>(entry.address.begin(), entry.address.end()));
        selector = formatByteValues(text(bustext::SelectorFormat),
            std::vector<uint8_t>(entry.parameters.begin(), entry.parameters.end()));
        break;
    case HopFields::Station: address = formatByteValues(text(bustext::StationFormat), { entry.address[0] }); break;
    case HopFields::None: break;
    }
}

// Restores the rows from saved settings. The row after the saved node is filled first; then the
// entries are followed from the root, each matched by its whole kind word against the options of
// the node reached. Entries 0x0002 and 0x1820 lead from the root to node 1 and on to node 5, so
// rows 1 and 2 show options 0 and 1, and m_node ends at 5.
void BusPathRows::showFromSettings(const std::array<BusPathEntry, kBusPathLevels>& entries, uint16_t state)
{
    // A node index from the settings outside the tree counts as the root.
    m_node = state < kBusPathNodes ? state : 0;
    // fillNextBusCombo deals with row 1 only when m_node is the root, so the row is made visible
    // here for deeper nodes.
    m_rows[0].comboVisible = true;
    fillNextBusCombo();
    int node = 0;
    size_t e = 0;
    for (int k = 1; k <= kBusPathLevels && e < entries.size(); ++k) {
        const BusPathEntry& entry = entries[e];
        // e does not move past an empty entry, so the remaining rounds meet the same one again and
        // no later entry is shown.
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
            // The order matters: showHopFields writes default texts, which formatHopAddress then
            // replaces with the entry's own values.
            showHopFields(k, entry.type);
            formatHopAddress(entry, r.addressText, r.selectorText);
        }
        ++e;
    }
}

// Records the choice only; m_node and the rows below follow with selectBusLevel. An option outside
// the row's present items counts as no choice, and since a hidden row has no items, nothing can be
// selected in it.
void BusPathRows::select(int level, int option)
{
    if (level < 1 || level > kBusPathLevels)
        return;
    BusPathRow& r = m_rows[size_t(level - 1)];
    r.selected = option >= 0 && option < int(r.items.size()) ? option : -1;
}

void BusPathRows::setAddressText(int level, std::string text)
{
    if (level >= 1 && level <= kBusPathLevels)
        m_rows[size_t(level - 1)].addressText = std::move(text);
}

void BusPathRows::setSelectorText(int level, std::string text)
{
    if (level >= 1 && level <= kBusPathLevels)
        m_rows[size_t(level - 1)].selectorText = std::move(text);
}

// Applies the choices of rows 1 to level. It walks from the root again instead of continuing from
// m_node, so changing an upper row after a deeper path was chosen works as well. With options 0
// and 1 in rows 1 and 2 it reaches node 5, row 2 gets the fields of 0x1820, and row 3 offers two
// items.
bool BusPathRows::selectBusLevel(int level)
{
    if (level < 1 || level > kBusPathLevels)
        return false;
    int node = 0;
    int parent = 0;
    int option = -1;
    for (int j = 1; j <= level; ++j) {
        option = m_rows[size_t(j - 1)].selected;
        // A row without a choice holds -1. Leaving here is harmless to the display, because m_node
        // and the rows are not changed until the whole walk has succeeded.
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
    // Starts at this level, not the one below, because the new choice may need other fields than
    // the previous one. It must come before showHopFields, which would otherwise have its fields
    // hidden again.
    hideFieldsFrom(level);
    showHopFields(level, kTree[parent].options[size_t(option)].kind);
    return true;
}

// Shows a stored record: byte 1 is the path code, which gives both the options to choose and the
// places of the addresses in the record. A code without a path or without a layout leaves the rows
// reset, with no selection and empty texts.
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
    const auto options = pathToCode(record[1]);
    const auto places = hopPlaces(record[1]);
    if (!options || !places)
        return;
    // select accepts only an index within the row's items, so the first row must have its items
    // before the replay begins.
    if (!m_rows[0].comboVisible || m_rows[0].items.empty())
        fillCombo(m_rows[0], kTree[0]);
    int level = 1;
    for (uint8_t option : *options) {
        // The two calls must alternate level by level, since selectBusLevel fills the items of the
        // next row that the following select checks against.
        select(level, option);
        if (!selectBusLevel(level))
            return;
        ++level;
    }
    if (level <= kBusPathLevels)
        m_rows[size_t(level - 1)].selected = -1;
    // A field the path type does not store shows empty.
    for (BusPathRow& r : m_rows) {
        // The replay has put default texts into the fields through showHopFields; left there, they
        // would look like values read from the record.
        r.addressText.clear();
        r.selectorText.clear();
    }
    for (const HopPlace& p : *places) {
        BusPathRow& r = m_rows[size_t(p.level - 1)];
        switch (p.value) {
        case HopValue::Station:
        case HopValue::StationOr80:
            // StationOr80 is stored with bit 7 as a mark beside the number, so the bit is masked
            // off for display: 0x82 shows station 2.
            r.addressText = formatByteValues(text(bustext::StationFormat),
                { uint8_t(p.value == HopValue::StationOr80 ? record[p.at] & 0x7F : record[p.at]) });
            break;
        case HopValue::StationAddress:
            r.addressText = formatByteValues(text(bustext::StationAddressFormat),
                std::vector<uint8_t>(record.begin() + std::ptrdiff_t(p.at), record.begin() + std::ptrdiff_t(p.at + 6)));
            break;
        case HopValue::Tsap:
            r.selectorText = formatByteValues(text(bustext::SelectorFormat),
                std::vector<uint8_t>(record.begin() + std::ptrdiff_t(p.at), record.begin() + std::ptrdiff_t(p.at + 8)));
            break;
        }
    }
}

std::string pathRecordName(const std::array<uint8_t, kPathRecordSize>& record)
{
    return recordName(record);
}

namespace {

// An empty prefix matches any text. The casts to unsigned char are needed because std::tolower is
// undefined for negative values, which a plain char above 0x7F can give.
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

// Lists the names of the path records in a file and picks one. pathName goes in as the wanted name
// or its beginning and comes back as the full listed name; an empty one takes the first record.
// Without a match it stays as it was. A file that cannot be opened clears it.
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
        // Byte 0 of the first record counts the records, itself included: 3 means records 0, 1 and
        // 2. A count of 0 is raised to 1, as the first record has already been read.
        if (i == 0)
            count = std::max<int>(1, record[0]);
        const std::string name = pathRecordName(record);
        // The language format is not handed to printf; its first "%s" is replaced by hand, and a
        // format without one gives the bare name.
        const size_t at = format.find("%s");
        list.names.push_back(at == std::string::npos ? name : format.substr(0, at) + name + format.substr(at + 2));
    }
    if (pathName.empty() && !list.names.empty())
        pathName = list.names[0];
    for (size_t i = 0; i < list.names.size(); ++i) {
        // The first match in file order wins, so a wanted name that is also the beginning of an
        // earlier, longer name selects that earlier record.
        if (beginsWithNoCase(list.names[i], pathName)) {
            list.selected = int(i);
            pathName = list.names[i];
            break;
        }
    }
    return list;
}

// Reads record n, counted from 0, by its offset in the file. The count in record 0 is not
// consulted: any complete record at that place is returned, and nothing when the file ends before
// or within it.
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
