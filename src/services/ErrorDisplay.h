#pragma once

// The central error display's rules: which message a report shows. A report
// names either a message of the language pack or, with code 0, the last
// error of the PLC connection, which the driver left in the connection
// record: the status word (Fehler) and the error detail (FehlerZeichen: the
// PLC's answer to a refused S5 job, the S7 error code of a refused S7 job).
// Codes 1 and 2 report a failed job of a status/force table or of a
// data-logger table, code 3 shows a given text.
//
// DecideReportError only decides; the application object shows the message
// and applies the two side effects (the error detail cleared after an S7
// error code, the stored S7 password forgotten after the codes that mean a
// wrong or missing password).
//
// The same file holds the rule for an exception that escapes a window's
// event handler.

#include "blocks/AppContext.h"
#include "common/SharedTypes.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace tarlon::shell {

// The codes ReportError takes in place of a message id.
namespace report {
inline constexpr int32_t kConnection = 0;
inline constexpr int32_t kStatusTable = 1;
inline constexpr int32_t kLoggerTable = 2;
inline constexpr int32_t kText = 3;
} // namespace report

// One message box with OK, in one of the forms of the message-box helpers.
struct ErrorMessage
{
    enum class Form {
        None, // nothing is shown
        Id, // ShowMessageId (id)
        IdNumber, // ShowMessageIdNum (id, number): the string used as a format
        IdText, // ShowMessageIdStr (id, text): "%1" of the string filled in
        Text, // ShowMessageText (text)
        IdTwoNumbers, // the string used as a format with number and number2, shown as a text
    };
    Form form = Form::None;
    uint32_t id = 0;
    int64_t number = 0;
    int64_t number2 = 0;
    std::string text;

    bool operator==(const ErrorMessage&) const = default;
};

struct ErrorReport
{
    ErrorMessage message;
    bool clearErrorDetail = false;
    bool forgetPassword = false;
};

// The decision for a report of id (a message id or one of the codes above)
// with its argument, on the connection record as the driver left it.
ErrorReport DecideReportError(int32_t id, const ReportArg& arg, const S7& record, bool s7Mode);

// The message that stands for the unknown status word S in the mode: 5557
// (S5) or 5648 (S7).
uint32_t UnknownStatusMessage(bool s7Mode);

// A command of the PLC menu that failed (information, memory reset, start,
// stop, compress, RAM to ROM, diagnostic buffer): why, as its message says
// below the command's own, and what the person can do. A refusal of the
// PLC gives the command's own refusal message (refused, where the command
// has one) or the S7 CPU's or the S5 PLC's answer; a PLC or a line that
// does not answer, a driver that does not offer the job (the emulated PLC
// in S7 mode among them) and a status the program does not know say what
// to check, with the status word beside the words. The status word alone
// is never the message.
struct CommandFailure
{
    ErrorMessage reason;
    uint32_t advice = 0; // a text after the reason; 0 none
    bool clearErrorDetail = false;
    bool forgetPassword = false;
};
CommandFailure DecideCommandFailure(const S7& record, bool s7Mode, bool emulatorInterface, uint32_t refused = 0);

// ---- exceptions that leave an event handler ----

// The kinds of exception the program tells apart, with the cause numbers
// of the file and archive errors.
enum class ExceptionKind { Memory, User, NotSupported, Resource, Archive, File, Other };

namespace file_cause {
inline constexpr int kNone = 0;
inline constexpr int kGeneric = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kBadPath = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidFile = 6;
inline constexpr int kRemoveCurrentDir = 7;
inline constexpr int kDirectoryFull = 8;
inline constexpr int kBadSeek = 9;
inline constexpr int kHardIo = 10;
inline constexpr int kSharingViolation = 11;
inline constexpr int kLockViolation = 12;
inline constexpr int kDiskFull = 13;
inline constexpr int kEndOfFile = 14;
} // namespace file_cause

// The file error cause of a system error number.
int FileCauseOfErrno(int error);

// What the event being handled was.
enum class HandledEvent { Create, Paint, Command, Other };

struct ExceptionDecision
{
    enum class Box {
        None,
        SystemModalExclamation, // OK only
        StopRetryCancel, // Retry handles the event again, Cancel gives the result
    };
    Box box = Box::None;
    uint32_t messageId = 0;
    int result = 0; // for the window procedure
    bool validateWindow = false; // a paint event: the window counts as painted
};

// commandFromMenu: a command that came from a menu or an accelerator rather
// than from a control window.
ExceptionDecision DecideWndProcException(ExceptionKind kind, int cause, HandledEvent event, bool commandFromMenu);

// A file or archive error with its cause, thrown by code that reads and
// writes files and caught where an event handler ends.
class FileError : public std::exception
{
public:
    FileError(ExceptionKind kind, int cause, std::string path)
        : m_kind(kind)
        , m_cause(cause)
        , m_path(std::move(path))
    {
    }
    ExceptionKind kind() const { return m_kind; }
    int cause() const { return m_cause; }
    const std::string& path() const { return m_path; }
    const char* what() const noexcept override { return "file error"; }

private:
    ExceptionKind m_kind;
    int m_cause;
    std::string m_path;
};

// An error that was already reported to the user.
class UserException : public std::exception
{
public:
    const char* what() const noexcept override { return "reported error"; }
};

} // namespace tarlon::shell
