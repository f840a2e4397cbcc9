#pragma once

// The reference program of an online program document: the program file
// named by "Referenzdatei" that keeps what the PLC does not hold (comment
// blocks, pre-headers, documentation files). It is read into the
// document's reference container when the PLC or the emulator is opened,
// and written back after blocks went into the PLC.

#include <cstdint>
#include <optional>
#include <string>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::directory {

namespace msg {
inline constexpr int32_t kNoReferenceFile = 5111; // followed by 5121
inline constexpr int32_t kChooseReferenceFile = 5121;
inline constexpr int32_t kNoReferenceToWrite = 5120;
inline constexpr int32_t kWriteReferenceQuestion = 5090; // "%1": the file
inline constexpr int32_t kWritingReference = 5112;
} // namespace msg

namespace msg {
inline constexpr int32_t kSymbolFileMissing = 5199; // "%1": the file
inline constexpr int32_t kNotASymbolFile = 5539;
inline constexpr int32_t kReferenceOpenAsProgram = 5587;
inline constexpr int32_t kReferenceWhileOnline = 5588;
inline constexpr int32_t kReferenceEditorsOpen = 5102;
} // namespace msg

namespace cmd {
inline constexpr int kUseReference = 40011;
} // namespace cmd

struct ReferenceSettings
{
    bool use = false; // "Referenzdatei verwenden"
    std::string file; // "Referenzdatei"
    bool askBeforeWriting = false; // "Abfrage bei Referenzdatei"
    // With the bus path choice ("PG-Bus-PFADANWAHL") in S5 mode the
    // reference program brings its symbol file and print footer.
    bool takeReferenceFiles = false;
    std::string symbols; // "Referenzsymbolik"
    std::string footer; // "Referenzschriftfuss"
    bool matchingSymbolFile = false; // "zugehoerige SEQ laden"
};

// What the reference program asks of the application.
class ReferenceHost
{
public:
    virtual ~ReferenceHost() = default;
    virtual ReferenceSettings referenceSettings() = 0;
    // The choice of the reference file (command 15096); the file chosen,
    // none when it was cancelled.
    virtual std::optional<std::string> chooseReferenceFile() = 0;
    // "Referenzdatei verwenden" switched off (the choice was cancelled).
    virtual void stopUsingReference() = 0;
    // The print footer file that comes with the reference program.
    virtual void loadFooter(const std::string& /*file*/) { }
    // "Referenzdatei verwenden" as it stands, and switched.
    virtual bool usingReference() { return referenceSettings().use; }
    virtual void setUsingReference(bool on)
    {
        if (!on)
            stopUsingReference();
    }
};

// Command 40011: "Referenzdatei verwenden" switched over. Switched on, every
// open online program reads its reference program again; refused (and
// switched off again) while the reference file is open as a program beside
// an online one (5587) or while an editor of an online program is open
// (5102). Switching off never asks.
void ToggleUseReference(ReferenceHost& host);

// The document's symbol table, read while symbols or symbol comments are
// shown (or with force): a STEP 7 project's own table, else the document's
// symbol file, else in S5 mode with "zugehoerige SEQ laden" the symbol file
// that belongs to the program file. 1, or 0 after a format error.
int LoadSymbolTable(CS5Doc& document, bool force, bool matchingSymbolFile);

// 1 done or not wanted; 0 when the reference file cannot be read. The
// document's symbols come with it.
int LoadReferenceProgram(CS5Doc& document, ReferenceHost& host);
// 1 done or not wanted; 0 when the file cannot be written. mayAsk allows
// the questions (the choice of a missing name, "Abfrage bei Referenzdatei").
int SaveReferenceFile(CS5Doc& document, ReferenceHost& host, bool mayAsk);

// Whether a program of this path may open beside the open ones, while the
// reference program is in use: the file set as "Referenzdatei" does not
// open as a program while a program of the PLC is open (5588), nor the
// PLC's program while that file is open as a program (5587), since the
// PLC's program keeps its comments there. 0 when it may open.
int32_t ReferenceClash(const std::string& path, const ReferenceSettings& settings);

} // namespace tarlon::directory
