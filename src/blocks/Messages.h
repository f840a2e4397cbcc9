#pragma once

// The numbers of the texts the block store shows. The texts live in the
// language packs (strings-blocks.txt); a number stands for one text in every
// language.

#include <cstdint>

namespace tarlon::msg {

// Lists of type names, separated by line feeds.
inline constexpr uint32_t kPlcTypeNames = 20400; // DB SB PB FB OB FX DX FC SDB SFC SFB
inline constexpr uint32_t kTypePrefixes = 20401; // the 48 type prefixes

// Progress texts.
inline constexpr int32_t kCompressing = 5006;
inline constexpr int32_t kReadingDirectory = 5034;
inline constexpr int32_t kReadingTypeDirectory = 5035; // type name
inline constexpr int32_t kReadingBlock = 5036; // type name, number
inline constexpr int32_t kWritingBlock = 5039; // block name

// Questions.
inline constexpr int32_t kAcceptFileHeader = 5032;
inline constexpr int32_t kNoRoomCompress = 5067;
inline constexpr int32_t kOverwriteBlock = 5068; // block name
inline constexpr int32_t kDeleteExistingBlock = 5072; // block name
inline constexpr int32_t kBlocksBeyondRange = 5088; // list of block names
inline constexpr int32_t kLibraryBlock = 5197; // block name
inline constexpr int32_t kAbortJob = 5206;
inline constexpr int32_t kUnexpectedStatus = 5557; // status word
inline constexpr int32_t kPlcNotReady = 5558;
inline constexpr int32_t kOddBlockSize = 5591; // block text
inline constexpr int32_t kJobRefusedGoOn = 5654; // block name
inline constexpr int32_t kStopForSdb0 = 5657;
inline constexpr int32_t kUnknownAnswer = 5720; // answer code

// Messages.
inline constexpr int32_t kNoMemory = 5510;
inline constexpr int32_t kCloseFailed = 5512; // status word
inline constexpr int32_t kUploadFailedS5 = 5523; // status word
inline constexpr int32_t kStopFailedS5 = 5524; // status word
inline constexpr int32_t kUploadFailedS7 = 5648; // status word
inline constexpr int32_t kStopFailedS7 = 5649; // status word
inline constexpr int32_t kNoBlocksOfType = 5593; // type name
inline constexpr int32_t kConnectionBroken = 5637;
inline constexpr int32_t kLineErrorS7 = 5652; // format: status word, answer code
inline constexpr int32_t kLineErrorS5 = 5721; // format: status word, answer code
inline constexpr int32_t kPlcProtected = 5658; // block name
inline constexpr int32_t kS7PasswordMissing = 5705;
inline constexpr int32_t kS7PlcRunning = 5706;
inline constexpr int32_t kS7BlockProtected = 5707;
inline constexpr int32_t kS7ServiceRefused = 5582;
inline constexpr int32_t kS7PasswordWrong = 5709;
inline constexpr int32_t kS7NotAllowed = 5710;
inline constexpr int32_t kS7JobNotPossible = 5711;

// Messages of the program-file store.
inline constexpr int32_t kNumberTooHighForFile = 5740; // list of block names
inline constexpr int32_t kFileTooLarge = 5741;
inline constexpr int32_t kNoProjectSupport = 5742;
inline constexpr int32_t kUnknownTypeAreas = 5743; // file name and type codes
inline constexpr int32_t kTooLongForFile = 5744; // list of block names
inline constexpr int32_t kTooLongForPlc = 5745; // block name

// The framework's default file messages.
inline constexpr int32_t kFileLoadError = 0xF101;
inline constexpr int32_t kFileSaveError = 0xF102;

} // namespace tarlon::msg
