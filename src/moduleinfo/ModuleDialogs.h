#pragma once

// What each module information dialog shows: its check boxes (one bit of a
// word each) and its texts, filled from the records of the interrupt stack.
// The windows show a ModuleDialog as it is; which control shows which bit,
// in which format and under which condition, is decided here, in tables.
//
//   status words      174 Ex27, 168 Ex27N9, 30726 D10A, 175 Ex36, 172 Ex10
//   levels            177 Ex27, 169 Ex27N9, 30727 D10A, 176 Ex36, 173 Ex10
//   the plain family  166 (BS 5..7), 167 (one level)
//   the CPU 945 form  170 (BS 5..7), 171 (the interrupted position)
//   S7                214

#include "moduleinfo/BlockResolution.h"
#include "moduleinfo/StackRecords.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarlon::moduleinfo {

// What a text field shows, for its label.
enum class FieldKind {
    Level,
    Word,
    Address,
    DoubleWord,
    DbAddress,
    ReturnAddress,
    DataBlock,
    BlockType,
    BlockNumber,
    Distance,
    Row,
    AreaPointer,
    Block,
    Words,
};

// What the bits of a word stand for, where all CPUs of the families agree
// (the names of the single bits of a group come from the packs).
enum class BitGroup {
    Word, // a system data word whose bits each CPU names its own way
    ControlBits, // a level's control and interrupt-cause bits
    ConditionCodes, // a level's condition codes: ERAB, VKE, STA, OR, OS, OV, ANZ0, ANZ1
    StateAndInterrupts, // BS 6 of the plain family: operating state and interrupt enables
    StopCauses, // BS 7 of the plain family
    S7StatusWord, // the S7 status word: /ER .. BIE
};

struct CheckField {
    int control = 0;
    int32_t value = 0; // 0 clear, 1 set, 2 set and grey
    std::string word; // "BS 5", "+0"
    int bit = 0;
    bool inverted = false; // checked while the bit is clear
    BitGroup group = BitGroup::Word;
};

struct TextField {
    int control = 0;
    std::string text;
    FieldKind kind = FieldKind::Word;
    std::string source; // "+22", "+16/+18", "1"
    bool visible = true;
    // An edit field of the dialogs' kind (insert or overwrite mode), not
    // a read-only value.
    bool editable = false;
};

struct ModuleDialog {
    int id = 0;
    // The boxes take clicks (and forget them): the D10A dialogs' plain boxes.
    bool plainChecks = false;
    std::vector<CheckField> checks;
    std::vector<TextField> texts;

    const CheckField* check(int control) const;
    const TextField* text(int control) const;
};

// The status words of an extended family: blocks[0] is BS 5..9 (Ex36: BS
// 2..9), blocks[1] BS 64..68 and blocks[2] BS 75..79 (Ex36 only).
ModuleDialog StatusWordsDialog(StackFamily family, std::span<const std::vector<uint8_t>> blocks);
// One level of an extended family; n counts from 1.
ModuleDialog LevelDialog(StackFamily family, std::span<const uint8_t> level, const StackBlockRef& ref, int n);
// The plain family: BS 5..7 of the record (166) and its level i (167).
ModuleDialog UstackSummaryDialog(std::span<const uint8_t> record);
ModuleDialog UstackLevelDialog(std::span<const uint8_t> record, int i);
// The CPU 945 form: BS 5..7 (170) and the interrupted position (171).
ModuleDialog Page945Dialog(std::span<const uint8_t> record);
ModuleDialog Position945Dialog(std::span<const uint8_t> record, const Found945& found);
// The S7 CPU's interrupt stack answer (214).
ModuleDialog S7UstackDialog(std::span<const uint8_t> record);

} // namespace tarlon::moduleinfo
