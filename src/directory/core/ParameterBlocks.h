#pragma once

// The parameter blocks of a program that the directory edits or shows in
// dialogs instead of an editor: the start-up parameters of S5 CPUs in DB 1
// (marked "MASK01") and DX 0 (marked "MASKX0"), and the S5 data block
// DB 254 (2399 in DW 0), shown in five read-only viewers.
//
// DW n is the big-endian word at bytes 10 + 2n of the block image. Every
// reader stays inside the image it is given: a word past its end is never
// read, and a viewer whose words lie past the end shows nothing.

#include "common/SharedTypes.h"
#include "directory/core/Db254Events.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kDb1Parameters = 40014;
inline constexpr int kDx0FirstParameters = 40015;
inline constexpr int kDx0SecondParameters = 40016;
inline constexpr int kDb254Restart = 40031;
inline constexpr int kDb254Interrupts = 40032;
inline constexpr int kDb254Cycle = 40033;
inline constexpr int kDb254Inputs = 40034;
inline constexpr int kDb254Errors = 40035;
inline constexpr int kSdb0 = 40019;
} // namespace cmd

namespace msg {
inline constexpr int32_t kParameterBlockInUse = 5030; // also the question for a foreign block
inline constexpr int32_t kNoDb254 = 5692;
} // namespace msg

// The data words of an image from DW first on, up to its last whole word.
std::vector<uint16_t> DataWords(std::span<const uint8_t> image, size_t first = 0);

// ---- DB 1 ----

inline constexpr size_t kDb1ListSize = 64;
inline constexpr int32_t kNoEntry = -1; // like any value from 256 on: no entry

enum class Db1List { DA00 = 0, DE00, CA00, CE00 };

struct Db1Parameters
{
    Db1Parameters();
    // In the order DA00, DE00, CA00, CE00; every entry empty at first.
    std::array<std::array<int32_t, kDb1ListSize>, 4> lists;
    int32_t bb = 256;
};

// One line of a rebuilt parameter block: its data format and its words.
struct ParameterLine
{
    enum class Format { KH = 2, KC = 4, KF = 5 };
    Format format = Format::KH;
    std::vector<uint16_t> words;
    // The line text from the colon column on: "KH = 0DE0;", "KC ='MASK01';",
    // "KF = +00012;".
    std::string text() const;
};

// The marker of a parameter block in DW 0-2.
bool HasMarker(std::span<const uint8_t> image, const char marker[7]);
inline constexpr char kDb1Marker[] = "MASK01";
inline constexpr char kDx0Marker[] = "MASKX0";

// The parameters in the data words after the marker (from DW 3 on).
Db1Parameters ReadDb1(std::span<const uint16_t> words);
// The marker line and the parameter lines, in the block's order.
std::vector<ParameterLine> WriteDb1(const Db1Parameters& parameters);

// A list of DB 1 as a person types it: byte values 0 to 255, separated by
// blanks, commas or semicolons. A list is refused at its first word that is
// no number or above 255, or when it holds more than 64 values; the
// refusal names that word and the list.
struct Db1TypedList
{
    enum class Refusal { None, NotANumber, TooLarge, TooMany };
    std::array<int32_t, kDb1ListSize> entries; // kNoEntry behind the values
    Refusal refusal = Refusal::None;
    std::string word; // the word refused
};
Db1TypedList ReadDb1List(std::string_view text);
// Why a list is refused and what it takes (texts 5900-5902), the list named
// by its label; empty for a list that is taken.
std::string Db1RefusalText(const Db1TypedList& list, std::string_view listLabel);

// ---- DX 0 ----

// The fields of a DX 0 dialog by control id.
using Dx0Fields = std::map<int, int>;
enum class Dx0Dialog { First, Second }; // commands 40015 and 40016

// A field of a DX 0 dialog: its control, what it is, its range and default,
// and the group and word it stands at in the block.
struct Dx0FieldInfo
{
    enum class Kind { Check, TriState, Number, Selection };
    int control;
    Kind kind;
    int minimum;
    int maximum;
    int defaultValue;
    uint8_t group;
    uint16_t word;
};
const std::vector<Dx0FieldInfo>& Dx0FieldsOf(Dx0Dialog dialog);

Dx0Fields Dx0Defaults(Dx0Dialog dialog);
// The fields from the data words after the marker (from DW 3 on), over the
// dialog's defaults.
Dx0Fields ReadDx0(Dx0Dialog dialog, std::span<const uint16_t> words);
// The marker line and the parameter lines; none when a field holds a value
// the block cannot take (a selection number without a selection word).
std::optional<std::vector<ParameterLine>> WriteDx0(Dx0Dialog dialog, const Dx0Fields& fields);
// The selection word of group 06 of the first dialog for a number, none for
// a number without one; the number of a word read, 0 for the words that
// stand for no number, none for an unknown word.
std::optional<uint16_t> Dx0SelectionWord(int number);
std::optional<int> Dx0SelectionNumber(uint16_t word);
// The numbers the selection takes.
const std::vector<int>& Dx0SelectionNumbers();
// The word a check of a DX 0 dialog writes for a value (0 clear, 1 set, 2
// the third state), as the block is written; none for a control that is no
// check of the dialog.
std::optional<uint16_t> Dx0CheckWord(Dx0Dialog dialog, int control, int value);
// Why the fields cannot be written and what the dialog takes (text 5903,
// the selection of group 06 that stands for no word, named by its label);
// empty when they can.
std::string Dx0RefusalText(Dx0Dialog dialog, const Dx0Fields& fields, std::string_view selectionLabel);

// The image of a data block of these lines: the 10-byte header (written by
// the block store) and the words.
std::vector<uint8_t> ParameterImage(const std::vector<ParameterLine>& lines);

// ---- DB 254 ----

// What a viewer of DB 254 shows: its check marks in the dialog's order,
// and for the restart viewer the selection number and the value of DW 1.
struct Db254Values
{
    std::vector<uint8_t> flags;
    std::optional<int> selection;
    std::optional<uint16_t> dw1;
    // The restart viewer's event entries and their position P.
    std::vector<Db254Entry> entries;
    int position = 0;
};
// The values of the viewer of a command from a DB 254 image; none when DW 0
// is not 2399 or the image ends before a word the viewer shows (for the
// restart viewer: before the end of its event table).
std::optional<Db254Values> DecodeDb254(int command, std::span<const uint8_t> image);
// The groups of check marks of a viewer, each mark named by where it comes
// from ("DW 56.10" a bit, "DW 40 DL" / "DR" the high or low byte not 0).
std::vector<std::vector<std::string>> Db254FlagLabels(int command);
bool IsDb254Command(int command);

// ---- the commands ----

// The dialogs of the commands, shown by the windows and scripted by tests;
// each answers true for OK and leaves the values as edited.
class ParameterDialogs
{
public:
    virtual ~ParameterDialogs() = default;
    virtual bool editDb1(Db1Parameters& parameters) = 0;
    virtual bool editDx0(Dx0Dialog dialog, Dx0Fields& fields) = 0;
    virtual void showDb254(int command, const Db254Values& values) = 0;
};

// The DB 1 and DX 0 commands on a program: the block's parameters into the
// dialog (its defaults for a missing block, and after Yes to question 5030
// for a block without the marker) and, on OK, the block replaced by the
// rebuilt one; the program is then modified. True when the block was
// replaced. Nothing happens while the access lock of programs holds.
bool RunParameterCommand(ProgramDoc& document, int command, ParameterDialogs& dialogs);

// The DB 254 image of a program, or none with the messages of the command.
std::optional<std::vector<uint8_t>> GetDb254Image(ProgramDoc& document);
// A DB 254 viewer; message 5692 when the program holds no DB 254 the
// viewer can show.
bool RunDb254Command(ProgramDoc& document, int command, ParameterDialogs& dialogs);

} // namespace tarlon::directory
