#pragma once

// The ids of Pelvar's texts in its resource pack "pelvar.pack" by language
// ("1" German, "2" English, "3" French). The library's string table keeps
// every language under ids of its own; texts added later follow at 1700
// (German), 1800 (English) and 1900 (French) with the same offset.

#include <cstdint>
#include <string_view>

namespace tarlon::pelvar {

inline constexpr const char* kPackName = "pelvar.dll";

struct LanguageTexts
{
    char digit; // '1', '2', '3'
    uint32_t menu;
    uint32_t titlePrefix;
    uint32_t headers[4]; // name, company, area code, number
    uint32_t callUsing;
    uint32_t dial;
    uint32_t back;
    uint32_t saveQuestion;
    uint32_t openError;
    uint32_t createError;
    uint32_t entryTitle;
    uint32_t ok;
    uint32_t cancel;
    uint32_t wrongFormat;
    uint32_t dialling;
    uint32_t stopping;
    uint32_t added; // base of the texts added later
    const char* helpFile;
};

// Texts added later, by offset from LanguageTexts::added.
namespace added {
inline constexpr uint32_t kErrorCaption = 0;
inline constexpr uint32_t kEmptyName = 1;
inline constexpr uint32_t kFieldTooLong = 2;
inline constexpr uint32_t kUntranslatable = 3;
inline constexpr uint32_t kWarningCaption = 4;
inline constexpr uint32_t kFileCaption = 5;
inline constexpr uint32_t kLocationTitle = 6;
inline constexpr uint32_t kCountryCode = 7;
inline constexpr uint32_t kAreaCode = 8;
inline constexpr uint32_t kOutsideLine = 9;
inline constexpr uint32_t kTrunkPrefix = 10;
inline constexpr uint32_t kInternationalPrefix = 11;
inline constexpr uint32_t kCancelCallWaiting = 12;
inline constexpr uint32_t kPulse = 13;
inline constexpr uint32_t kBadLocation = 14;
inline constexpr uint32_t kLineTitle = 15;
inline constexpr uint32_t kGuardTime = 16;
inline constexpr uint32_t kInfoCaption = 17;
inline constexpr uint32_t kNoModem = 18;
inline constexpr uint32_t kHelpMissing = 19;
inline constexpr uint32_t kFileFilter = 20;
inline constexpr uint32_t kAllFiles = 21;
inline constexpr uint32_t kYes = 22;
inline constexpr uint32_t kNo = 23;
inline constexpr uint32_t kCancel = 24; // of the dialogs added later
inline constexpr uint32_t kCount = 25;
} // namespace added

inline constexpr uint32_t kStopText = 1604; // "Stop", the same in every language
inline constexpr uint32_t kDialogFailed = 1605; // "Dialog box could not be created!"

// The texts of a language; German for anything but "2" and "3".
const LanguageTexts& textsFor(std::string_view language);
inline uint32_t addedText(const LanguageTexts& texts, uint32_t offset)
{
    return texts.added + offset;
}

// Commands of the phone book's menus and buttons.
namespace command {
inline constexpr int kNewBook = 40013;
inline constexpr int kOpenBook = 40002;
inline constexpr int kSaveBook = 40014;
inline constexpr int kSaveBookAs = 40015;
inline constexpr int kAddEntry = 40003;
inline constexpr int kDeleteEntry = 40004;
inline constexpr int kChangeEntry = 40005;
inline constexpr int kDiallingProperties = 40006;
inline constexpr int kLineConfiguration = 40007;
inline constexpr int kGerman = 40008;
inline constexpr int kEnglish = 40009;
inline constexpr int kFrench = 40010;
inline constexpr int kHelp = 40016;
inline constexpr int kDial = 1024;
inline constexpr int kBack = 1025;
inline constexpr int kStop = 1035;
} // namespace command

} // namespace tarlon::pelvar
