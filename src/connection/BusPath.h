#pragma once

// The S5 bus path: which kinds of hop through communication processors may
// follow one another (the constant tree of 124 nodes), the eight rows in
// which the extended interface dialog shows a path level by level, and the
// bus path files that hold named paths, one 256-byte record each. The rows
// are a model without a display: the dialog shows what they hold.

#include "common/BusPath.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::connection {

constexpr int kBusPathNodes = 124;
constexpr int kBusPathLevels = 8;
constexpr int kBusPathOptions = 8;
constexpr size_t kPathRecordSize = 256;
constexpr uint8_t kNoChild = 0xFF;

// Texts of the rows (language packs).
namespace bustext {
constexpr uint32_t FirstKind = 21000; // + hop kind 0-9
constexpr uint32_t StationAddressCaption = 21100;
constexpr uint32_t SelectorCaption = 21101;
constexpr uint32_t StationCaption15 = 21102;
constexpr uint32_t StationCaption14 = 21103;
constexpr uint32_t StationCaption13 = 21104;
constexpr uint32_t StationAddressFormat = 21105; // six byte values
constexpr uint32_t StationFormat = 21106; // one byte value
constexpr uint32_t SelectorFormat = 21107; // eight byte values, as characters
constexpr uint32_t PathNameFormat = 21108; // the path's name
constexpr uint32_t DefaultStationAddress = 21109;
constexpr uint32_t DefaultSelector = 21110;
constexpr uint32_t DefaultStation = 21111;
} // namespace bustext

struct BusPathOption
{
    uint16_t kind = 0; // one of bits 0-9, and bits 11-15 for the fields it needs
    uint8_t child = kNoChild;
};

struct BusPathNode
{
    int8_t level; // 0-7 inner node after that many hops; -d ends the path after d hops
    uint8_t code; // the path code of a path that ends here
    std::array<BusPathOption, kBusPathOptions> options;
};

const BusPathNode& busPathNode(int index);
// The hop kind (0-9) of a kind word, -1 when it has none.
int hopKind(uint16_t kindWord);
// Every fault of the tree (a child out of range, an option past an empty
// one, a path code used twice, a level that does not follow its parent's);
// empty when the tree is sound.
std::vector<std::string> checkBusPathTree();

struct BusPathRow
{
    bool comboVisible = false;
    std::vector<std::string> items;
    int selected = -1;
    bool addressVisible = false;
    std::string addressCaption;
    std::string addressText;
    bool selectorVisible = false;
    std::string selectorCaption;
    std::string selectorText;
};

// Formats byte values through a format text of the language packs: each
// conversion (%d, %u, %x, %X with flags and width, %c as a character, %%
// for itself) takes
// the next value; conversions past the last value stay empty.
std::string formatByteValues(const std::string& format, const std::vector<uint8_t>& values);

using TextSource = std::function<std::string(uint32_t id)>;

class BusPathRows
{
public:
    explicit BusPathRows(TextSource texts);

    const BusPathRow& row(int level) const { return m_rows.at(size_t(level - 1)); } // level 1-8
    uint16_t currentNode() const { return m_node; }

    // The options of the current node in the combo box of the next level.
    void fillNextBusCombo();
    // The fields a hop of that kind word needs in a row, with default texts.
    void showHopFields(int level, uint16_t kindWord);
    // An entry's address and selector as text.
    void formatHopAddress(const BusPathEntry& entry, std::string& address, std::string& selector) const;
    // The path of the settings, from the node "PG-Bus Zustand" names (a node
    // outside the tree counts as the root); the display stops at the first
    // empty entry, or at an entry that no option of the node reached takes.
    void showFromSettings(const std::array<BusPathEntry, kBusPathLevels>& entries, uint16_t state);
    // The path a bus path file's record describes; an unknown code leaves
    // the rows reset.
    void parsePathRecord(const std::array<uint8_t, kPathRecordSize>& record);
    // Moves the display to the node the selections of levels 1 to k choose;
    // false (and no change) when a level has no selection.
    bool selectBusLevel(int level);
    // The user's choice in a combo box.
    void select(int level, int option);
    // What the user typed into a level's fields.
    void setAddressText(int level, std::string text);
    void setSelectorText(int level, std::string text);

private:
    void fillCombo(BusPathRow& row, const BusPathNode& node) const;
    void hideRowsFrom(int level);
    void hideFieldsFrom(int level);
    std::string text(uint32_t id) const;

    TextSource m_texts;
    std::array<BusPathRow, kBusPathLevels> m_rows;
    uint16_t m_node = 0;
};

// A bus path file: the names of its paths, in file order.
struct PathFileList
{
    bool opened = false;
    std::vector<std::string> names; // as listed: through the list's format text
    int selected = 255; // the record of the chosen path, 255 none
};

// The name of a record: the 30 blank-padded characters at offset 3, its
// trailing blanks dropped (a zero byte ends it early).
std::string pathRecordName(const std::array<uint8_t, kPathRecordSize>& record);
// Lists a file's paths (only complete records, at most as many as record
// 0 counts) and chooses the first whose listed text begins with the path
// name, ignoring case (an empty name takes the first); the name is set to
// the chosen entry.
PathFileList loadPathFile(const std::string& file, std::string& pathName, const TextSource& texts);
// Record n of a file; none when the file holds no complete record there.
std::optional<std::array<uint8_t, kPathRecordSize>> readPathRecord(const std::string& file, int n);

} // namespace tarlon::connection
