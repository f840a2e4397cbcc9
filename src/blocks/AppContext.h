#pragma once

// What the block store needs of the application: the S5/S7 mode, a few
// settings, the central error display, the message boxes, the progress
// display in the status bar, the Esc test of long jobs, and the PLC
// connection with its driver table and busy flag.
//
// The store reaches the application through the one installed context
// (appContext()). The application installs its implementation at start
// (setAppContext); tests install their own for the length of a test with
// ScopedAppContext. Without one, a silent context answers: S5 mode, default
// settings, every question answered 0, no driver.

#include "blocks/TextFormat.h"
#include "common/DriverApi.h"
#include "common/MessageRequest.h"
#include "common/SharedTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarlon {

// The settings of the main program that the block store reads.
struct BlockStoreSettings
{
    bool singleAccess = false; // "AG-Einzelzugriff": the directory read uploads no bodies
    bool quickBlockInfo = false; // "QuickBuch BstInfo" (the S7 key in S7 mode)
    bool quickFbNames = false; // "QuickBuch FBNamen" (the S7 key in S7 mode)
    bool alwaysOverwrite = false; // "AlwaysOverwrite": no overwrite question
    std::array<uint16_t, 16> directoryOrder = defaultDirectoryOrder(); // "BUCH0" .. "BUCH15"
    uint16_t directorySortFlags = 0; // "BUCHSortFlags"

    static constexpr std::array<uint16_t, 16> defaultDirectoryOrder()
    {
        std::array<uint16_t, 16> words {};
        for (int n = 0; n < 16; ++n)
            words[size_t(n)] = uint16_t(1u << n);
        return words;
    }
};

// The second argument of ReportError: the block concerned (id 0), a number
// (the ids that show one) or a text (id 3 and the ids that insert one).
struct ReportArg
{
    const BlockKey* key = nullptr;
    std::optional<int32_t> number;
    std::optional<std::string> text;

    static ReportArg forKey(const BlockKey* key)
    {
        ReportArg a;
        a.key = key;
        return a;
    }
    static ReportArg forNumber(int32_t n)
    {
        ReportArg a;
        a.number = n;
        return a;
    }
    static ReportArg forText(std::string t)
    {
        ReportArg a;
        a.text = std::move(t);
        return a;
    }
};

// Answers of the library question: 26 and 27 are kept for the rest of the
// run, 7 is the state at start.
inline constexpr int kLibraryAnswerAtStart = 7;

class AppContext
{
public:
    AppContext() = default;
    virtual ~AppContext() = default;
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Mode and settings.
    virtual bool IsS7Mode() const { return false; }
    virtual BlockStoreSettings Settings() const { return {}; }

    // A string of the user-interface language pack; the default reads the
    // current resource pack.
    virtual std::optional<std::string> LoadString(uint32_t id) const;

    // The central error display: id 0 reports the connection's last error.
    virtual void ReportError(int32_t id, const ReportArg& arg = {});
    // A file error of a program file: the default message (0xF101 load,
    // 0xF102 save) with the file name and what went wrong.
    virtual void ReportSaveLoadError(
        const std::string& fileName, bool saving, int32_t defaultMessageId, const std::string& reason);

    // Shows a box or dialog and answers as its MessageKind describes.
    virtual int Message(const MessageRequest& request);

    // The status bar.
    virtual void ShowProgress(int32_t stringId, int maximum, int position);
    virtual void ShowProgressText(const std::string& text, int maximum, int position);
    virtual void SetStatusText(const std::string& text);
    virtual void EndProgress() { }
    virtual void UpdateClock() { }
    // A progress display runs (a short one inside it leaves it alone).
    virtual bool IsShowingProgress() const { return false; }

    // Long jobs: dispatch pending window messages (false when a quit
    // message came), and the Esc key pressed now or since the last test.
    virtual bool PumpMessages() { return true; }
    virtual bool TakeEscapePressed() { return false; }
    virtual void ClearEscapeState() { }
    virtual void Pause(int milliseconds);

    // The PLC connection: the application's record, the bound driver, the
    // progress window handed to S5RdDir, and the connection services.
    virtual S7& Connection() { return m_connection; }
    virtual const DriverApi& Driver() { return m_driver; }
    virtual void* ProgressWindow() { return nullptr; }
    virtual int OpenPlcConnection(S7& record, bool retry);
    virtual int ClosePlcConnection(S7& record);
    // Opens the record's connection unless it is open (openedHere tells
    // which); false, with the connection's error reported, when it cannot be
    // opened.
    bool OpenIfClosed(S7& record, bool& openedHere);
    // The busy flag: bit value 2 of the record's byte bD1.
    virtual bool TryEnterBusy();
    virtual void LeaveBusy();
    virtual bool IsBusy();

    // The remembered answer of the library question (26, 2556, 27 or 7);
    // one value for the whole run.
    int libraryAnswer() const { return m_libraryAnswer; }
    void setLibraryAnswer(int answer) { m_libraryAnswer = answer; }

    // The message-box helpers over Message().
    int ShowMessageId(int32_t id) { return Message(MessageRequest::ofId(MessageKind::ShowMessageId, uint32_t(id))); }
    int ShowMessageText(const std::string& text) { return Message(MessageRequest::ofText(MessageKind::ShowMessageText, text)); }
    int ShowMessageIdStr(int32_t id, const std::string& text)
    {
        return Message(MessageRequest::ofIdText(MessageKind::ShowMessageIdStr, uint32_t(id), text));
    }
    int ShowMessageIdNum(int32_t id, int32_t n)
    {
        return Message(MessageRequest::ofIdNumber(MessageKind::ShowMessageIdNum, uint32_t(id), n));
    }
    int AskYesNoId(int32_t id) { return Message(MessageRequest::ofId(MessageKind::AskYesNoId, uint32_t(id))); }
    int AskOkCancelId(int32_t id) { return Message(MessageRequest::ofId(MessageKind::AskOkCancelId, uint32_t(id))); }
    int AskOkCancelIdFlags(int32_t id, uint32_t flags)
    {
        MessageRequest request = MessageRequest::ofId(MessageKind::AskOkCancelIdFlags, uint32_t(id));
        request.flags = flags;
        return Message(request);
    }
    int AskOkCancelIdStr(int32_t id, const std::string& text)
    {
        return Message(MessageRequest::ofIdText(MessageKind::AskOkCancelIdStr, uint32_t(id), text));
    }
    int AskOkCancelIdNum(int32_t id, int32_t n)
    {
        return Message(MessageRequest::ofIdNumber(MessageKind::AskOkCancelIdNum, uint32_t(id), n));
    }
    int AskYesNoCancelIdStr(int32_t id, const std::string& text)
    {
        return Message(MessageRequest::ofIdText(MessageKind::AskYesNoCancelIdStr, uint32_t(id), text));
    }
    int RunQuestionDialog(const std::string& text) { return Message(MessageRequest::ofText(MessageKind::QuestionDialog, text)); }
    int RunTransferAskDialog(const std::string& text)
    {
        return Message(MessageRequest::ofText(MessageKind::TransferAskDialog, text));
    }

    // A string of the language pack used as a format (printf conventions,
    // the conversions d, i, u, x, X, c and s with flags and width); empty
    // when the pack has no such string.
    std::string FormatString(uint32_t id, std::initializer_list<FormatArg> args) const;

private:
    S7 m_connection {};
    DriverApi m_driver {};
    int m_libraryAnswer = kLibraryAnswerAtStart;
};

// The installed context; a silent one when none is installed.
AppContext& appContext();
void setAppContext(AppContext* context);

class ScopedAppContext
{
public:
    explicit ScopedAppContext(AppContext* context);
    ~ScopedAppContext();
    ScopedAppContext(const ScopedAppContext&) = delete;
    ScopedAppContext& operator=(const ScopedAppContext&) = delete;

private:
    AppContext* m_previous;
};

} // namespace tarlon

