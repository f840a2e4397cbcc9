/*
 * Turns the status word and error detail of a connection record into the message to show, without
 * showing anything itself. DecideReportError first handles the error codes of S7 jobs, then picks
 * by report id among connection errors, table errors, plain text and other message ids; the status
 * tables map ranges of status words to an action and a message. DecideCommandFailure builds on it
 * for failed commands and adds advice. Separate rules map errno values to file causes and
 * exceptions in window handlers to a result and a message box. The decisions keep no state: flags
 * in the results tell the caller what to clear or forget.
 */
#include "services/ErrorDisplay.h"

#include "blocks/BlockNames.h"
#include "common/DriverStandby.h"
#include "platform/TextFormat.h"

#include <cerrno>
#include <cstring>

namespace tarlon::shell {

namespace {

// ---- S7 error codes of a refused S7 job ----

struct S7CodeRow
{
    uint16_t code;
    uint32_t message; // 0: nothing is shown
    bool forgetPassword;
};

// Searched by the exact code. The row for 0xFFFF is needed although it shows nothing: without it
// that code would get the text for unknown codes.
constexpr S7CodeRow kS7Codes[] = {
    { 0x0210, 5710, true },
    { 0x8104, 5711, true },
    { 0xD081, 5582, false },
    { 0xD0A1, 5709, true }, // 5708 after the password job (report 5582)
    { 0xD20F, 5713, false },
    { 0xD241, 5707, true },
    { 0xD401, 5705, false },
    { 0xD602, 5706, true },
    { 0xFFFF, 0, false },
};

constexpr uint16_t kS7ErrorStatus = 0x4000;
constexpr uint16_t kPasswordRefused = 0xD0A1;
constexpr uint32_t kPasswordJob = 5582;
constexpr uint32_t kPasswordRefusedAtJob = 5708;
const char* const kUnknownS7Code = "unbekannter Kommunikationsfehler Code %04Xh";

// ---- status words ----

enum class Act : uint8_t {
    Id, // the message
    IdWithStatus, // the message with the status word
    IdWithDetail, // the message with the error detail
    IdWithArgument, // the message with the number of the argument
    BlockMessage, // 5523 / 5654 by the block given
    LineError, // 5721 / 5652 with status word and detail
    Refusal, // by the S5 PLC's answer
    Protected, // 5658 for a block without a name
    TableLineError, // status tables: by id and detail
    TableBroken, // status tables: 5637 for the logger, 5620 for the table
    Silent,
};

// A range of status words, both ends included. The message is 0 where the action picks its own
// message or shows none.
struct StatusRow
{
    uint16_t first;
    uint16_t last;
    Act act;
    uint32_t message;
};

// Reports of the connection's last error (code 0).
constexpr StatusRow kConnectionRows[] = {
    { 0x0001, 0x0001, Act::BlockMessage, 0 },
    { 0x0071, 0x007E, Act::BlockMessage, 0 },
    // The line to the PLC could not be opened: no block was asked for.
    { 0x8003, 0x8004, Act::IdWithStatus, 5764 },
    { 0x8000, 0x8005, Act::BlockMessage, 0 },
    { 0x0002, 0x0002, Act::LineError, 0 },
    { 0x0062, 0x006C, Act::LineError, 0 },
    { 0x0004, 0x0004, Act::IdWithDetail, 5720 },
    { 0x0010, 0x0010, Act::IdWithDetail, 5720 },
    { 0x0040, 0x0045, Act::IdWithDetail, 5720 },
    { 0x0080, 0x0082, Act::IdWithDetail, 5720 },
    { 0x0100, 0x0102, Act::IdWithDetail, 5720 },
    { 0x0400, 0x0401, Act::IdWithDetail, 5720 },
    { 0x1000, 0x1000, Act::IdWithDetail, 5720 },
    { 0x2000, 0x2009, Act::IdWithDetail, 5720 },
    { 0x0008, 0x0008, Act::Refusal, 0 },
    { 0x0018, 0x001E, Act::Refusal, 0 },
    { 0x0020, 0x0023, Act::Id, 5580 },
    { 0x0028, 0x0028, Act::Protected, 5658 },
    { 0x0200, 0x021A, Act::Id, 5559 },
    { 0x0800, 0x0809, Act::IdWithStatus, 5701 },
    { 0x4000, 0x4005, Act::Id, 5637 },
    // The results of the modem dialler and its hang-up, 0x9000 + result.
    { 0x9000, 0x9002, Act::Silent, 0 },
    { 0x9003, 0x9003, Act::Id, 5715 },
    { 0x9004, 0x9004, Act::Id, 5716 },
    { 0x9005, 0x9005, Act::Id, 5717 },
    { 0x9006, 0x9006, Act::Id, 5718 },
    { 0x9007, 0x9007, Act::Silent, 0 },
    { 0x9008, 0x9008, Act::Id, 5719 },
};

// Reports of a status/force table (code 1) or a data-logger table (code 2).
constexpr StatusRow kTableRows[] = {
    { 0x0000, 0x0000, Act::Silent, 0 },
    { 0x0001, 0x0001, Act::Id, 5581 },
    { 0x0004, 0x0004, Act::Id, 5581 },
    { 0x0008, 0x0008, Act::Id, 5581 },
    { 0x0010, 0x0010, Act::Id, 5581 },
    { 0x0018, 0x001E, Act::Id, 5581 },
    { 0x0071, 0x007E, Act::Id, 5581 },
    { 0x0100, 0x0102, Act::Id, 5581 },
    { 0x0200, 0x021A, Act::Id, 5581 },
    { 0x1000, 0x1000, Act::Id, 5581 },
    { 0x2000, 0x2000, Act::Id, 5581 },
    { 0x2005, 0x2009, Act::Id, 5581 },
    { 0x8000, 0x8005, Act::Id, 5581 },
    { 0x0002, 0x0002, Act::TableLineError, 0 },
    { 0x0062, 0x006C, Act::TableLineError, 0 },
    { 0x0020, 0x0023, Act::Id, 5580 },
    { 0x0040, 0x0040, Act::Id, 5642 },
    { 0x0080, 0x0082, Act::Id, 5634 },
    { 0x0400, 0x0401, Act::IdWithArgument, 5525 },
    { 0x4000, 0x4005, Act::TableBroken, 0 },
    { 0x9000, 0x9000, Act::Id, 5714 },
    { 0x9001, 0x9002, Act::Silent, 0 },
    { 0x9003, 0x9003, Act::Id, 5715 },
    { 0x9004, 0x9004, Act::Id, 5716 },
    { 0x9005, 0x9005, Act::Id, 5717 },
    { 0x9006, 0x9006, Act::Id, 5718 },
    { 0x9007, 0x9007, Act::Silent, 0 },
    { 0x9008, 0x9008, Act::Id, 5719 },
};

// ---- answers of an S5 PLC that refused a job (status 0x0008, 0x0018-0x001E) ----

struct AnswerRow
{
    uint8_t first;
    uint8_t last;
    uint32_t message; // the first answer's; one more per answer in the range
    bool consecutive; // the range maps to consecutive messages
};

// The ranges do not overlap, so the order of the rows is free (38 stands before 11). A new range
// has to keep this, as the first match is taken.
constexpr AnswerRow kAnswers[] = {
    { 1, 1, 5244, false },
    { 3, 3, 5245, false },
    { 4, 5, 5067, false },
    { 6, 6, 5068, false }, // with the block's name
    { 7, 7, 5558, false },
    { 8, 8, 5246, false },
    { 10, 10, 5247, false },
    { 38, 38, 5247, false },
    { 11, 11, 5248, false },
    { 12, 13, 5249, false },
    { 14, 14, 5250, false },
    { 15, 15, 5251, false },
    { 20, 20, 5252, false },
    { 23, 23, 5253, false },
    { 24, 34, 5254, true },
    { 36, 36, 5265, false },
    { 40, 43, 5266, true },
    { 46, 52, 5270, true },
    { 53, 53, 0, false },
};
constexpr uint32_t kBlockExists = 5068;
constexpr uint32_t kUnknownAnswer = 5720;

// The number ids: the argument is shown with the message.
constexpr uint32_t kNumberIds32[] = { 5646, 5698, 5699 };
// otherId cuts the argument to 16 bits for these ids.
constexpr uint32_t kNumberIds16[] = { 5512, 5204, 5523, 5524, 5557, 5598, 5648, 5649 };

// The first row that holds the status wins, so a narrow range must stand before a wider one around
// it. 0x8003 gives 5764 only because its row comes before 0x8000-0x8005; swapped, it would become
// a block message. Null means that no row holds the status.
template <size_t N>
const StatusRow* findRow(const StatusRow (&rows)[N], uint16_t status)
{
    for (const StatusRow& row : rows) {
        if (status >= row.first && status <= row.last)
            return &row;
    }
    return nullptr;
}

template <size_t N>
bool contains(const uint32_t (&ids)[N], uint32_t id)
{
    for (uint32_t x : ids) {
        if (x == id)
            return true;
    }
    return false;
}

// A message left at its defaults is what the rules return when nothing is to be shown.
ErrorMessage none()
{
    return {};
}

ErrorMessage byId(uint32_t id)
{
    ErrorMessage m;
    m.form = ErrorMessage::Form::Id;
    m.id = id;
    return m;
}

ErrorMessage withNumber(uint32_t id, int64_t number)
{
    ErrorMessage m;
    m.form = ErrorMessage::Form::IdNumber;
    m.id = id;
    m.number = number;
    return m;
}

ErrorMessage withText(uint32_t id, std::string text)
{
    ErrorMessage m;
    m.form = ErrorMessage::Form::IdText;
    m.id = id;
    m.text = std::move(text);
    return m;
}

ErrorMessage plainText(std::string text)
{
    ErrorMessage m;
    m.form = ErrorMessage::Form::Text;
    m.text = std::move(text);
    return m;
}

ErrorMessage withTwoNumbers(uint32_t id, int64_t first, int64_t second)
{
    ErrorMessage m;
    m.form = ErrorMessage::Form::IdTwoNumbers;
    m.id = id;
    m.number = first;
    m.number2 = second;
    return m;
}

std::string keyName(const BlockKey& key)
{
    // The name need not end in a zero byte when it fills the field.
    return std::string(key.name, strnlen(key.name, sizeof key.name));
}

ErrorMessage unknownStatus(uint16_t status, bool s7Mode)
{
    return withNumber(UnknownStatusMessage(s7Mode), status);
}

// Without a block, 5523 shows the status word; with one, 5654 shows the block's name. A key with
// an empty name gets a text made from its block type, so that the message does not end in a blank.
ErrorMessage blockMessage(uint16_t status, const BlockKey* key)
{
    if (!key)
        return withNumber(5523, status);
    std::string name = keyName(*key);
    if (name.empty())
        name = platform::formatWithString("Buchhalter %s", PlcBlockTypeName(key->type));
    return withText(5654, std::move(name));
}

ErrorMessage refusal(uint16_t answer, const BlockKey* key)
{
    for (const AnswerRow& row : kAnswers) {
        if (answer < row.first || answer > row.last)
            continue;
        // Answer 53 is known but shows nothing, unlike an answer without a row.
        if (row.message == 0)
            return none();
        // This message takes the block's name, or an empty text when no block was given.
        if (row.message == kBlockExists)
            return withText(kBlockExists, key ? keyName(*key) : std::string());
        // In a consecutive range the distance from its first answer is added: answer 26 in 24-34
        // gives 5254 + 2 = 5256. Other ranges share one message, so 12 and 13 both give 5249.
        return byId(row.consecutive ? row.message + uint32_t(answer - row.first) : row.message);
    }
    // An answer in no row, such as 9, is shown as a number with 5720.
    return withNumber(kUnknownAnswer, answer);
}

// Finds the row for the status word and carries out its action. The detail matters only to some
// actions: as a number shown with the message, or as the S5 PLC's answer that refusal looks up. A
// status outside all rows is shown as unknown, with its value.
ErrorMessage connectionError(const S7& record, const BlockKey* key, bool s7Mode)
{
    const uint16_t status = record.Fehler;
    const uint16_t detail = record.FehlerZeichen;
    const StatusRow* row = findRow(kConnectionRows, status);
    if (!row)
        return unknownStatus(status, s7Mode);
    switch (row->act) {
    case Act::Id:
        return byId(row->message);
    case Act::IdWithStatus:
        return withNumber(row->message, status);
    case Act::IdWithDetail:
        return withNumber(row->message, detail);
    case Act::BlockMessage:
        return blockMessage(status, key);
    case Act::LineError:
        // The mode picks the message, but both take the status word first and the detail second.
        return withTwoNumbers(s7Mode ? 5652 : 5721, status, detail);
    case Act::Refusal:
        return refusal(detail, key);
    case Act::Protected:
        // Only a block without a name is reported.
        if (key && keyName(*key).empty())
            return withText(row->message, std::string());
        return none();
    case Act::Silent:
        return none();
    // The actions used only by the table rows do not occur in kConnectionRows. Such a row added
    // there would be shown as an unknown status.
    default:
        break;
    }
    return unknownStatus(status, s7Mode);
}

// Works like connectionError on kTableRows, but the block plays no part: the report's argument is
// shown instead. The id tells a logger table from a status table where the two need different
// messages.
ErrorMessage tableError(int32_t id, const S7& record, const ReportArg& arg, bool s7Mode)
{
    const uint16_t status = record.Fehler;
    const uint16_t detail = record.FehlerZeichen;
    const bool logger = id == report::kLoggerTable;
    // A report without a number shows 0 where the message takes the argument.
    const int32_t argument = arg.number.value_or(0);
    const StatusRow* row = findRow(kTableRows, status);
    if (!row)
        return unknownStatus(status, s7Mode);
    switch (row->act) {
    case Act::Id:
        return byId(row->message);
    case Act::IdWithArgument:
        return withNumber(row->message, argument);
    // A logger table gets 5642 whatever the detail. For a status table the detail decides: 3 gives
    // 5634, 13 and 14 give 5620, and another value gives 5525 with the argument.
    case Act::TableLineError:
        if (logger)
            return byId(5642);
        if (detail == 3)
            return byId(5634);
        if (detail == 13 || detail == 14)
            return byId(5620);
        return withNumber(5525, argument);
    case Act::TableBroken:
        return byId(logger ? 5637 : 5620);
    case Act::Silent:
        return none();
    default:
        break;
    }
    return unknownStatus(status, s7Mode);
}

ErrorMessage otherId(uint32_t id, const ReportArg& arg)
{
    // A text wins over a number when the report carries both.
    if (arg.text)
        return withText(id, *arg.text);
    if (arg.number) {
        // The cut makes the number unsigned: -1 is passed on as 65535 for 5557, but stays -1 for
        // an id outside the list.
        if (contains(kNumberIds16, id))
            return withNumber(id, uint16_t(*arg.number));
        return withNumber(id, *arg.number);
    }
    return byId(id);
}

} // namespace

uint32_t UnknownStatusMessage(bool s7Mode)
{
    return s7Mode ? 5648 : 5557;
}

// An S7 error code is looked at before the report id, so it replaces whatever message the id asked
// for. Only without such a code does the id choose: the connection's error, one of the two table
// kinds, a plain text, or the id itself as the message.
ErrorReport DecideReportError(int32_t id, const ReportArg& arg, const S7& record, bool s7Mode)
{
    ErrorReport result;
    // Status 0x4000 with a detail of 0 carries no S7 code and goes on to the choice by id; as a
    // connection error it gives 5637.
    if (s7Mode && record.Fehler == kS7ErrorStatus && record.FehlerZeichen != 0) {
        const uint16_t code = record.FehlerZeichen;
        // Set before the search, so that a code without a row keeps this text with its hexadecimal
        // value.
        result.message = plainText(platform::formatWithInt(kUnknownS7Code, code));
        for (const S7CodeRow& row : kS7Codes) {
            if (row.code != code)
                continue;
            uint32_t message = row.message;
            // The same code has two messages: 5708 when the report is 5582, and 5709 from the
            // table for other reports.
            if (code == kPasswordRefused && id == int32_t(kPasswordJob))
                message = kPasswordRefusedAtJob;
            result.message = message ? byId(message) : none();
            result.forgetPassword = row.forgetPassword;
            break;
        }
        // While status 0x4000 and its detail stay in the record, this branch answers each further
        // S7 report whatever its id. The flag asks the caller to clear the detail.
        result.clearErrorDetail = true;
        return result;
    }
    switch (id) {
    case report::kConnection:
        result.message = connectionError(record, arg.key, s7Mode);
        break;
    case report::kStatusTable:
    case report::kLoggerTable:
        result.message = tableError(id, record, arg, s7Mode);
        break;
    case report::kText:
        result.message = plainText(arg.text.value_or(std::string()));
        break;
    default:
        result.message = otherId(uint32_t(id), arg);
        break;
    }
    return result;
}

namespace {

constexpr uint32_t kNoAnswer = 5887; // "%04Xh"
constexpr uint32_t kDriverLacksJob = 5888; // "%04Xh"
constexpr uint32_t kStatusUnknown = 5889; // "%04Xh"
constexpr uint32_t kCheckLine = 5890;
constexpr uint32_t kEmulatorIsS5 = 5891;
constexpr uint32_t kChooseInterface = 5892;

// The status words of a PLC or line that does not answer: nothing or no
// telegram in time, a broken procedure, a silent or refusing bus, a line
// or bus path that did not open or send.
bool noAnswer(uint16_t status, bool s7Mode)
{
    // 0x0008 counts only in S7 mode; in S5 mode it is a refusal whose answer code picks a better
    // message. The bus range ends at 0x2002, so 0x2003 goes through the connection rows.
    return status == 0x0001 || status == 0x0002 || status == 0x0010 || status == 0x1000
        || (status >= 0x2000 && status <= 0x2002) || (status >= 0x8000 && status <= 0x8005)
        || (s7Mode && status == 0x0008);
}

// Messages of the connection's error that speak of a block or ask whether
// a transfer goes on: no reason for a command of the PLC menu.
bool blockOrTransferMessage(const ErrorMessage& m, bool s7Mode)
{
    // The test goes by id, so it also catches the 5720 of the rows that show the detail, not just
    // that of an unknown answer.
    return m.form == ErrorMessage::Form::None || m.id == UnknownStatusMessage(s7Mode) || m.id == 5523
        || m.id == 5654 || m.id == kUnknownAnswer;
}

} // namespace

// Finds the reason for a failed command and, where there is one, an advice. The tests run from the
// most certain cause to the most general: a missing driver entry, the refusal named by the caller,
// a PLC that does not answer, and last the connection's own error message.
CommandFailure DecideCommandFailure(const S7& record, bool s7Mode, bool emulatorInterface, uint32_t refused)
{
    CommandFailure out;
    const uint16_t status = record.Fehler;
    if (status == kStatusEntryMissing) {
        out.reason = withNumber(kDriverLacksJob, status);
        // With the emulator chosen in S7 mode the advice is that the emulator is for S5; otherwise
        // it is to choose another interface.
        out.advice = s7Mode && emulatorInterface ? kEmulatorIsS5 : kChooseInterface;
        return out;
    }
    // A refusal message of 0 means that the caller has none. With one, the status word is not
    // looked at and no advice is given.
    if (refused) {
        out.reason = byId(refused);
        return out;
    }
    if (noAnswer(status, s7Mode)) {
        out.reason = withNumber(kNoAnswer, status);
        out.advice = kCheckLine;
        return out;
    }
    // No block is passed, so a block error comes back as 5523 and is replaced below.
    const ErrorReport report = DecideReportError(report::kConnection, {}, record, s7Mode);
    out.clearErrorDetail = report.clearErrorDetail;
    out.forgetPassword = report.forgetPassword;
    out.reason = report.message;
    // An S7 error code keeps its own result, even the empty one for 0xFFFF. Other empty, block or
    // unknown messages give way to the status word: 0x9000 is silent in the connection rows, but
    // here it gives 5889 with the value 9000h.
    if (blockOrTransferMessage(out.reason, s7Mode) && !(s7Mode && status == kS7ErrorStatus && record.FehlerZeichen)) {
        out.reason = withNumber(kStatusUnknown, status);
        out.advice = kCheckLine;
    }
    return out;
}

// Several errno values share one cause, since the causes are fewer: an exceeded quota and a file
// grown too large both count as a full disk. A value without a case gives the general cause.
int FileCauseOfErrno(int error)
{
    switch (error) {
    case 0:
        return file_cause::kNone;
    case ENOENT:
        return file_cause::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return file_cause::kBadPath;
    case EMFILE:
    case ENFILE:
        return file_cause::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return file_cause::kAccessDenied;
    case ESPIPE:
        return file_cause::kBadSeek;
    case EIO:
        return file_cause::kHardIo;
    case EBUSY:
    case ETXTBSY:
        return file_cause::kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return file_cause::kDiskFull;
    default:
        return file_cause::kGeneric;
    }
}

// The event is looked at first, because creating and painting need a fixed answer and show no
// message. For the rest the event sets a default message and result, and the kind of exception may
// then replace the message.
ExceptionDecision DecideWndProcException(ExceptionKind kind, int cause, HandledEvent event, bool commandFromMenu)
{
    ExceptionDecision d;
    if (event == HandledEvent::Create) {
        // -1 is the answer by which a window's create handler gives up the creation.
        d.result = -1;
        return d;
    }
    if (event == HandledEvent::Paint) {
        // A window left invalid would be asked to paint again at once and could raise the same
        // exception over and over.
        d.validateWindow = true;
        return d;
    }
    // The default for exceptions without a message of their own; ExceptionKind::Other keeps it, or
    // the menu's 61705.
    d.messageId = 61704;
    if (event == HandledEvent::Command) {
        // 1 marks the command as handled.
        d.result = 1;
        if (commandFromMenu)
            d.messageId = 61705;
    }
    switch (kind) {
    case ExceptionKind::Memory:
        d.box = ExceptionDecision::Box::SystemModalExclamation;
        d.messageId = 61706;
        return d;
    case ExceptionKind::User:
        // No message and no box are set for this kind, but the result for a command stays.
        d.messageId = 0;
        return d;
    case ExceptionKind::NotSupported:
        d.messageId = 5660;
        break;
    case ExceptionKind::Resource:
        d.messageId = 5661;
        break;
    case ExceptionKind::Archive:
        // Causes 0 to 7 have consecutive messages, so cause 3 gives 5665; a cause outside the
        // range gives 5670.
        d.messageId = cause >= 0 && cause <= 7 ? 5662 + uint32_t(cause) : 5670;
        break;
    case ExceptionKind::File:
        // The same rule with fifteen causes: 0 gives 5671, 14 gives 5685, and a cause outside the
        // range gives 5686.
        d.messageId = cause >= 0 && cause <= 14 ? 5671 + uint32_t(cause) : 5686;
        break;
    case ExceptionKind::Other:
        break;
    }
    d.box = ExceptionDecision::Box::StopRetryCancel;
    return d;
}

} // namespace tarlon::shell
