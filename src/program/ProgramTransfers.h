#pragma once

// Whole programs and selected blocks between the places a program can be:
// a program file, a STEP 5 project's program file, the PLC ("AG", also
// over a modem line), the emulated PLC ("SIMUL") and the EPROM programmer,
// an outside program the application restarts into.
//
// Targets are numbered like the buttons of the target choice. Storing into
// the PLC or the emulator writes every block into it and names the
// document after it; no file of that name is made or removed. The STEP 5
// project's answer makes the project's program file the target, never the
// source itself.

#include "program/BlockCopy.h"

#include <functional>
#include <optional>
#include <string>

namespace tarlon::directory {

class ProgramDoc;

namespace target {
inline constexpr int kFile = 15450;
inline constexpr int kPlc = 15451;
inline constexpr int kEmulator = 15452;
inline constexpr int kEprom = 15453;
inline constexpr int kModem = 15454;
inline constexpr int kProject = 15455;
} // namespace target

namespace cmd {
inline constexpr int kSaveProgramTo = 15460; // to 15464: targets 15450 to 15454
inline constexpr int kTransferTo = 15480; // to 15483: targets 15450 to 15453
inline constexpr int kTransferAsk = 15024;
} // namespace cmd

namespace msg {
inline constexpr int32_t kTargetOpen = 5073; // "%1": the path
inline constexpr int32_t kEmulatorMissing = 5162; // "%1": text 10153
inline constexpr int32_t kEmulatorMissingText = 10153;
inline constexpr int32_t kReferenceToPlc = 5194;
inline constexpr int32_t kEpromMissing = 5240;
inline constexpr int32_t kSameProgram = 5579;
inline constexpr int32_t kEditorsChanged = 5653;
inline constexpr int32_t kNoSelection = 5110;
// What a block transfer did ("%1": the blocks' names): into the PLC, into
// the emulated PLC, into another program; none was copied.
inline constexpr int32_t kCopiedToPlc = 5760;
inline constexpr int32_t kCopiedToEmulator = 5761;
inline constexpr int32_t kCopiedToProgram = 5762;
inline constexpr int32_t kNothingCopied = 5763;
} // namespace msg

// What the transfers ask of the application and the windows.
class TransferHost
{
public:
    virtual ~TransferHost() = default;
    // The target choice: a target id, anything else cancels.
    virtual int chooseTarget() { return 2; }
    // A program file (S5 or S7 kind); saving: a name to save under. None
    // when cancelled.
    virtual std::optional<std::string> chooseProgram(bool s7, bool saving, const std::string& preset)
    {
        (void)s7, (void)saving, (void)preset;
        return std::nullopt;
    }
    // A STEP 5 project's settings file, and the program file it names.
    virtual std::optional<std::string> chooseProject() { return std::nullopt; }
    virtual std::optional<std::string> projectProgramFile(const std::string& project)
    {
        (void)project;
        return std::nullopt;
    }
    // The program-file form of a chosen path ("MakeProjectFileName").
    virtual std::string programFileName(const std::string& path, bool s7) { return (void)s7, path; }
    // The open program document of that path, if any.
    virtual ProgramDoc* openProgram(const std::string& path)
    {
        (void)path;
        return nullptr;
    }
    // The interface settings written beside a program file.
    virtual void saveInterface(const std::string& path) { (void)path; }
    // The emulator's driver for the command, and the configured one after it.
    virtual bool loadEmulatorDriver() { return false; }
    virtual bool loadDefaultDriver() { return true; }
    // The connection goes over the modem line while set.
    virtual void setModemLine(bool on) { (void)on; }
    // The restart into the EPROM programmer with the program's path, and
    // the program's end; false when "Galdric-Pfad" names no program.
    virtual bool startEpromProgrammer(const std::string& path)
    {
        (void)path;
        return false;
    }
    // "Referenzdatei" while "Referenzdatei verwenden" is on, else empty.
    virtual std::string referenceFile() { return {}; }
};

// Stores the whole program into a target (15450 to 15455; 0 asks). True
// when it was stored (or the EPROM programmer is started).
bool SaveProgramTo(ProgramDoc& document, int target, TransferHost& host);

// The engine that finds or opens the second program of an operation and
// runs the operation between the two.
struct SecondProgram
{
    bool create = true; // the operation writes into the target
    bool quickOpen = false; // an online target's directory read quickly
    bool saveRequest = false; // write a file target even when create is off
    bool refuseSame = false; // a target equal to the source is refused
    int target = 0; // 15450 to 15455, 0 asks
};
using ProgramOperation = std::function<int(ProgramDoc& source, ProgramDoc& target)>;
int RunWithSecondProgram(ProgramDoc& source, const SecondProgram& second, TransferHost& host,
    const ProgramOperation& operation);

// The transfer command: the selected blocks into a target (commands 15480
// to 15483, or 15024 with the target asked).
bool TransferBlocks(ProgramDoc& source, int command, TransferHost& host, const TransferOptions& options,
    TargetNameQuestion* question);

} // namespace tarlon::directory
