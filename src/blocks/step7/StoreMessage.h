#pragma once

// Messages of the STEP 7 project store. The readers and writers hold no text
// of their own: they hand out a message id with its arguments, and the text
// comes from the language pack ("strings-step7.txt"), with %1, %2 ... standing
// for the arguments in the order given.

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::step7 {

enum class StoreMessageId : uint32_t {
    None = 0,
    TableTooShort = 27100, // %1 table
    TableRecordsMissing = 27101, // %1 table, %2 records in the header, %3 records in the file
    TableFieldsDamaged = 27102, // %1 table
    TableVersionUnknown = 27103, // %1 table, %2 version byte
    MemoPastEnd = 27104, // %1 memo file, %2 block
    MemoFileMissing = 27105, // %1 table
    IndexDamaged = 27106, // %1 index file
    FileReadOnly = 27107, // %1 file
    WriteFailed = 27108, // %1 file, %2 system text
    LinkFileDamaged = 27109, // %1 link file
    PgFileTooShort = 27110, // %1 file
    PgFileLength = 27111, // %1 file
    SubblkLengths = 27112, // %1 block, %2 table
    BlockNotWritten = 27113, // %1 block, %2 reason
    ExportIncomplete = 27114, // %1 project, %2 number of blocks not written
    SymbolFolderRefused = 27115, // %1 the directory entry
    NoS7Program = 27116, // %1 project
    TableNotOpened = 27117, // %1 table
    BlockImageTooShort = 27118, // %1 block
    TableNotCreated = 27119, // %1 table
    ProjectFileNotWritten = 27120, // %1 file, %2 system text
    BlockTooLong = 27121, // %1 block
    SymbolTableNotWritten = 27122, // %1 table
    BlockNumberInvalid = 27123, // %1 table, %2 record
    FieldMissing = 27124, // %1 table, %2 field
    LinkFileTruncated = 27140, // %1 link file
    MemoNotAtStart = 27141, // %1 memo file, %2 block
    ContainerFolderMissing = 27142, // %1 folder
    MemoShorterThanPart = 27143, // %1 block, %2 table
    ProjectNotSaved = 27144, // %1 project
    LinkPageMissing = 27145, // %1 link file, %2 offset where no page begins
    LinkPageLoop = 27146, // %1 link file, %2 page reached a second time
    LinkRunBroken = 27147, // %1 link file, %2 page that leads elsewhere
    LinkEndBeyondFile = 27148, // %1 link file, %2 header byte
    RecordFlagDamaged = 27149, // %1 table, %2 record
    RecordFieldDamaged = 27150, // %1 table, %2 record, %3 field
    BlockFieldDamaged = 27151, // %1 block, %2 table, %3 record, %4 field
};

// One message with its arguments, as the store reports it.
struct StoreMessage
{
    StoreMessageId id = StoreMessageId::None;
    std::vector<std::string> args;

    bool empty() const { return id == StoreMessageId::None; }
    // The text in the current resource pack; without a pack, the id and the
    // arguments, so that a message is never lost.
    std::string text() const;
};

// Fills a message text: %1 ... %9 become the arguments, %% a percent sign.
// Placeholders without an argument stay empty.
std::string fillMessage(const std::string& pattern, const std::vector<std::string>& args);

} // namespace tarlon::step7
