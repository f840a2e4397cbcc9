#pragma once

// The switch between the six modes (S5 or S7, each with German, English or
// French mnemonics) at run time: the instruction-set library of the new
// mode with its instruction table, the default library program and the
// driver. The new library and its table are loaded and checked before
// anything of the old mode is given up, so that a missing library or a
// damaged "ADEF.TXT" leaves the program in its old mode, working, and the
// failed mode is never stored.

#include <cstdint>

namespace tarlon::shell {

class ModeSwitchHost
{
public:
    virtual ~ModeSwitchHost() = default;
    virtual uint16_t modeWord() const = 0;
    virtual void setModeWord(uint16_t mode) = 0;
    // Loads the instruction-set library of a mode and checks its
    // instruction table without touching the current one; false after
    // reporting why (the library missing, the table damaged).
    virtual bool prepareInstructionSet(uint16_t mode) = 0;
    // Makes the prepared library the mode's: its instruction table, listing
    // texts and boxes.
    virtual void commitInstructionSet() = 0;
    // The default library program of the current mode, when "Library" is on
    // (switched off with a message when its file cannot be read).
    virtual void loadLibraryProgram() = 0;
    virtual void selectDriver() = 0;
    virtual void showProgress(uint32_t textId) = 0;
    virtual void endProgress() = 0;
    virtual void toolBarChanged() { }
};

class ModeSwitch
{
public:
    static constexpr uint32_t kProgressText = 5189;

    static bool isS7(uint16_t mode) { return (mode & 0xFC) == 4; }

    // Switches to mode; true when the program is in that mode afterwards.
    static bool SwitchMode(ModeSwitchHost& host, uint16_t mode, int32_t& library);

    // The mode word of the S7 and S5 commands from the current one.
    static uint16_t S7ModeOf(uint16_t mode) { return uint16_t((mode & 0xF3) | 4); }
    static uint16_t S5ModeOf(uint16_t mode) { return uint16_t(mode & 0xF3); }
};

} // namespace tarlon::shell
