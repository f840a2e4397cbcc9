#pragma once

// The message boxes and questions of the program. Every helper fixes the
// buttons, builds the text (from a string id, a ready text, a string id with
// "%1" filled in, or a string id used as a number format), shows the box and
// answers with one of three codes:
//
//   2  OK or Yes
//   1  No
//   0  anything else: Cancel, Esc, the close box, or a box that could not be
//      shown
//
// Texts are Windows-1252. A test can answer in place of a person with
// ScopedMessageBoxAnswerer: the answerer is asked with what would be shown
// and gives the button id that ends the box.

#include "common/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::framework {

// Turns the id of the button that ended a box into the answer code.
int MapMsgBoxResult(int result);

struct MessageBoxRequest
{
    enum class Kind {
        MessageBox, // the platform's box: style says the buttons
        YesNoCancel, // CYesNoCancelDlg: buttons are the Yes, No and Cancel captions
        Question, // CQuestionDlg: buttons are the captions of 26, 2556, 27 and 7
    };
    Kind kind = Kind::MessageBox;
    std::string text;
    uint32_t style = 0;
    int helpContext = 0;
    std::vector<std::string> buttons;
    RectL placement;
};

using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;

// Sets the answerer for its lifetime; the one before it comes back after.
class ScopedMessageBoxAnswerer
{
public:
    explicit ScopedMessageBoxAnswerer(MessageBoxAnswerer answerer);
    ~ScopedMessageBoxAnswerer();
    ScopedMessageBoxAnswerer(const ScopedMessageBoxAnswerer&) = delete;
    ScopedMessageBoxAnswerer& operator=(const ScopedMessageBoxAnswerer&) = delete;

private:
    MessageBoxAnswerer m_previous;
};

// The answerer in force, or null when boxes are shown to the user.
const MessageBoxAnswerer& messageBoxAnswerer();

// Shows a box with the style's buttons and icon (a box without an icon bit
// gets the information sign with OK alone, the question mark with Yes/No
// buttons and the exclamation mark with any other buttons) and
// answers with the id of the button that ended it; 0 when it cannot be
// shown.
int showMessageBox(std::string_view text, uint32_t style, int helpContext = 0);

int ShowMessageId(uint32_t id);
int ShowMessageText(std::string_view text);
int ShowMessageIdStr(uint32_t id, std::string_view text);
int ShowMessageIdNum(uint32_t id, int value);
int AskYesNoId(uint32_t id);
int AskYesNoText(std::string_view text);
int AskYesNoIdStr(uint32_t id, std::string_view text);
int AskOkCancelId(uint32_t id);
int AskOkCancelIdFlags(uint32_t id, uint32_t styleBits);
int AskOkCancelText(std::string_view text);
int AskOkCancelIdStr(uint32_t id, std::string_view text);
int AskOkCancelIdNum(uint32_t id, int value);
int AskYesNoCancelId(uint32_t id);
int AskYesNoCancelText(std::string_view text);
int AskYesNoCancelIdStr(uint32_t id, std::string_view text);
// Yes/No/Cancel with captions of the caller's for Yes and No; Cancel keeps
// string 21502.
int AskYesNoCancel3Text(std::string_view text, std::string_view yesCaption, std::string_view noCaption);
int AskYesNoCancel3Id(uint32_t textId, uint32_t yesCaptionId, uint32_t noCaptionId);

} // namespace tarlon::framework
