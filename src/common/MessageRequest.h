#pragma once

// The one list of the message boxes and questions that the libraries ask of
// the application: the block store (AppContext::Message), the statement
// engine (EngineUi::message) and the PLC connection (ConnectionHost::Message)
// hand the application a MessageRequest, and the application shows it with
// the program's message-box helpers. The boxes answer 2 (OK or Yes), 1 (No)
// and 0 (anything else: Cancel, Esc, the close box); the two dialogs answer
// with their raw button ids.

#include <cstdint>
#include <string>
#include <utility>

namespace tarlon {

enum class MessageKind {
    ShowMessageId, // OK; the string of id
    ShowMessageText, // OK; text
    ShowMessageIdStr, // OK; the string of id with "%1" replaced by text
    ShowMessageIdNum, // OK; the string of id as a format for number
    AskYesNoId,
    AskYesNoIdStr,
    AskOkCancelId,
    AskOkCancelIdFlags, // flags: further message-box style bits
    AskOkCancelIdStr,
    AskOkCancelIdNum,
    AskYesNoCancelIdStr,
    QuestionDialog, // four buttons: 26, 2556 (yes), 27, 7 (no); 2 when closed
    TransferAskDialog, // 2 Cancel, 15017 yes to all, 15069 yes, 15088 skip
    SystemModalMessageId, // OK, exclamation mark, above every window
    RetryCancelMessageId, // stop sign, Retry and Cancel: 2 Retry, 0 Cancel
};

// True for the Yes/No questions: a user who is not there answers them No
// (1), every other box OK (2).
constexpr bool isYesNoQuestion(MessageKind kind)
{
    return kind == MessageKind::AskYesNoId || kind == MessageKind::AskYesNoIdStr
        || kind == MessageKind::AskYesNoCancelIdStr;
}

struct MessageRequest
{
    using Kind = MessageKind;

    Kind kind = Kind::ShowMessageId;
    uint32_t id = 0; // the language text of the message, 0 for a ready text
    std::string text; // the ready text, or what fills "%1"
    int64_t number = 0; // what a format fills in
    uint32_t flags = 0;

    static MessageRequest ofId(Kind kind, uint32_t id) { return { kind, id, {}, 0, 0 }; }
    static MessageRequest ofText(Kind kind, std::string text) { return { kind, 0, std::move(text), 0, 0 }; }
    static MessageRequest ofIdText(Kind kind, uint32_t id, std::string text)
    {
        return { kind, id, std::move(text), 0, 0 };
    }
    static MessageRequest ofIdNumber(Kind kind, uint32_t id, int64_t number) { return { kind, id, {}, number, 0 }; }
};

} // namespace tarlon
