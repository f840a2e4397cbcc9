#pragma once

// A dBASE IV table of a STEP 7 project folder: the table file (DBF), its memo
// file (the same path with the last letter T, DBT) and its production index
// (extension MDX). The engine creates tables with a fixed layout for the
// project writers, and reads tables that other programs wrote: the record
// offset and length of their header are honoured, and every count, offset
// and memo pointer is checked against the file before it is used. A table
// that cannot be read leaves a message (lastMessage) and reads as closed.
//
// Records are addressed by a cursor (GetAktDSNr). Writes are held per file
// and gathered into runs of adjacent bytes (reads see them at once); closing
// a changed table writes the memo header, rebuilds every index tag, seals
// the table with its end byte 0x1A and puts each run to its file with one
// write.

#include "blocks/step7/DBASEDateiBuffer.h"
#include "blocks/step7/DBASERecords.h"
#include "blocks/step7/StoreMessage.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::step7 {

class CDBASEDatei
{
public:
    // Flags of DBASEInit.
    static constexpr unsigned kWithIndex = 1;
    static constexpr unsigned kWithMemo = 2;
    static constexpr uint16_t kNoField = 0xFFFF;

    CDBASEDatei();
    ~CDBASEDatei(); // closes every file without writing
    CDBASEDatei(const CDBASEDatei&) = delete;
    CDBASEDatei& operator=(const CDBASEDatei&) = delete;

    // Closes every file without writing and clears every member.
    void Init();

    // Opens the table with its memo and index files when they exist (each
    // name resolved without regard to letter case); 1 when the table file is
    // open. A table whose header, field list or record count does not fit
    // the file is not opened and leaves a message.
    int DBASEOpen(const std::filesystem::path& path);
    // Opens a table whose bytes are held in memory (and its memo's, when
    // given), read-only and without an index; name stands for the file in
    // messages. 1 when the table opens, as DBASEOpen tells.
    int DBASEOpenImage(const std::filesystem::path& name, std::vector<uint8_t> table,
        std::optional<std::vector<uint8_t>> memo = std::nullopt);

    // Field definitions for DBASEInit: descriptor number (0-based), a name of
    // up to 10 characters, the type letter and the length.
    void DBASEDefineFeld(unsigned number, std::string_view name, char type, uint16_t length);
    // Creates the table (replacing one that exists) with the defined fields;
    // flags kWithIndex and kWithMemo. 1 when the table file was created.
    int DBASEInit(const std::filesystem::path& path, unsigned flags);
    // Finishes (memo header, index, end byte) and closes; 1.
    int DBASEClose();

    bool isOpen() const { return DBOpen; }
    bool memoOpen() const { return MemoOpen; }
    bool indexOpen() const { return MDXOpen; }
    bool readOnly() const { return m_readOnly; }
    bool isChanged() const { return IsChanged; }
    // Whether the last DBASEOpen failed because the table file does not exist.
    bool fileMissing() const { return m_fileMissing; }
    const std::filesystem::path& path() const { return m_path; }

    unsigned fieldCount() const { return unsigned(m_fields.size()); }
    char fieldType(unsigned number) const;
    std::string DBASEGetFeldName(unsigned number) const;
    // The same without a copy; empty beyond the fields or when closed.
    std::string_view fieldName(unsigned number) const;
    // The first field whose name begins the text (letter case ignored);
    // kNoField when none or closed.
    uint16_t DBASEGetFeldNummer(std::string_view text) const;
    uint16_t DBASEGetFeldSize(unsigned number) const;

    // Cursor reads: the field's bytes, at its full width.
    int DBASEGetFirstData(std::string& out, unsigned field);
    int DBASEGetNextData(std::string& out, unsigned field, int advance);
    // Reads a field of a record without moving the cursor; "" beyond.
    std::string fieldOf(uint32_t record, unsigned field) const;
    bool isDeleted(uint32_t record) const;
    // Whether a record's flag is one dBASE writes: a blank for a record in
    // use, '*' for a deleted one (false also beyond the records).
    bool hasValidFlag(uint32_t record) const;
    // Whether a field's text is a number as dBASE writes one: blanks, or a
    // sign and digits (with a decimal point) between blanks; NUL bytes
    // count as blanks.
    static bool isNumberText(std::string_view text);

    // Appends a record (flag 0x20, zero bytes) and makes it current; 1.
    int DBASEAddData();
    // Writes a field of the current record: the value cut or padded with
    // blanks to the field's width. 1, or 0 without a current record or when
    // the table cannot be written.
    int DBASESetData(std::string_view value, unsigned field);
    // Writes several fields of the current record in one write, each as
    // DBASESetData would; 0 when a field number is beyond the fields.
    int DBASESetFields(const std::vector<std::pair<unsigned, std::string_view>>& values);
    // Marks the current record deleted ("*"); 1/0.
    int DBASEDeleteData();
    // Makes the first record that is not deleted and whose field equals the
    // value (padded with blanks to the field's width) current; 1 found.
    int DBASESearch(std::string_view value, unsigned field);
    // Makes a record current; 0 beyond the records.
    int setCurrent(uint32_t record);

    uint32_t GetAktDSNr() const { return DSAkt; }
    uint32_t GetAnzDS() const { return m_recordCount; }
    uint32_t recordLength() const { return DSSize; }

    // Memos, referred to by their first block. The copy is bounded by the
    // memo file: a memo whose length reaches past the end reads as empty and
    // leaves a message. The memos of dBASE III tables (type 0x83, ended by
    // two bytes 0x1A) are read as well; new memos are always of dBASE IV.
    uint32_t MemoCopyData(std::vector<uint8_t>& out, uint32_t block);
    uint32_t MemoGetSize(uint32_t block);
    uint32_t MemoAddData(uint32_t length);
    uint32_t MemoAddDataB(std::span<const uint8_t> data);
    // The new contents of the memo at block: written over it when they fit
    // the blocks it takes (its block is returned), else added as a new memo.
    // A table saved again and again thus keeps its memo file's size.
    uint32_t MemoReplaceDataB(uint32_t block, std::span<const uint8_t> data);
    // Offers the memos at the blocks for reuse by later memos of this
    // opening, those that overlap no memo in use; the memos of deleted
    // records, say, so that a table does not grow with every save.
    void MemoReuse(const std::vector<uint32_t>& unused, const std::vector<uint32_t>& inUse);

    // The production index: created beside the table, tags added, and every
    // tag's pages rebuilt from the records (DBASEClose runs MDXSort).
    int MDXInit(const std::filesystem::path& tablePath);
    int MDXAdd(std::string_view tagName, char keyType, bool unique, std::string_view keyExpression, uint16_t keyLength);
    int MDXSort();

    // The hardware configuration program writes 0 into the index flag of
    // every field descriptor; the main program marks a first field "ID...".
    void setMarkIndexField(bool on) { m_markIndexField = on; }

    // The message of the last failure, empty when there was none.
    const StoreMessage& lastMessage() const { return m_message; }
    void clearMessage() { m_message = {}; }
    void setLastMessage(StoreMessage message) { m_message = std::move(message); }

    // The dBASE IV numeric key of a field text (12 bytes).
    static std::vector<uint8_t> numericKey(std::string_view text);
    // The key of a record for a key expression of this table; false when the
    // expression names no field of the table.
    bool buildKey(uint32_t record, std::string_view expression, char keyType, uint16_t keyLength,
        std::vector<uint8_t>& key, double& number) const;

    // The memo and index paths that belong to a table path.
    static std::filesystem::path memoPathOf(const std::filesystem::path& table);
    static std::filesystem::path indexPathOf(const std::filesystem::path& table);

private:
    struct Field
    {
        DBASEFeld desc {};
        std::string name;
        char type = 'C';
        uint16_t length = 0;
        uint32_t offset = 0; // within the record
    };
    struct IndexTag;

    bool readHeader();
    // The header read once the table's file (or its bytes) is there; when
    // it does not fit, every member is cleared again, the message kept.
    bool openHeader();
    bool writeTableHeader();
    bool readRecord(uint32_t record) const;
    bool writeAt(std::FILE*& file, uint64_t offset, const void* data, size_t size, const std::filesystem::path& name);
    // Reads a file of the table as its held writes make it.
    bool readFile(std::FILE* const& file, uint64_t offset, void* out, size_t size) const;
    uint64_t sizeOf(std::FILE* const& file) const;
    // The held writes of one of the three files.
    WriteBuffer& writesOf(std::FILE* const& file);
    const WriteBuffer& writesOf(std::FILE* const& file) const;
    // A file of the table opened or created: nothing held, its size known.
    void attach(std::FILE* const& file);
    // Puts the held writes of a file to it; false (a message left, the save
    // in force told) when they could not be written.
    bool flushWrites(std::FILE* const& file, const std::filesystem::path& name);
    // Files of the table, through the save of a project when one is in
    // force: an existing file is read from its new version when it has one,
    // a created one is made as a new version.
    static std::FILE* openExisting(const std::filesystem::path& target, bool& readOnly);
    static std::FILE* createFile(const std::filesystem::path& target);
    bool ensureWritable();
    void openMemo();
    // The memo file's header, once its file (or its bytes) is there.
    void readMemoHeader();
    void initMemoHeader();
    void openIndex();
    bool writeMemoHeader();
    bool writeIndexHeader();
    uint32_t memoBlockLength() const;
    bool memoSpan(uint32_t block, uint64_t& offset, uint32_t& length);
    void fail(StoreMessageId id, std::vector<std::string> args);
    // A write to the file failed: its message, and the save of the project
    // in force does not take effect (the reason kept with it).
    void failWrite(const std::filesystem::path& name, const std::string& reason);
    std::string displayName(const std::filesystem::path& p) const;
    void closeFiles();
    std::string nextData(unsigned field);

    // Members named as the project folder's own tools name them.
    uint32_t ulAnzZaehler = 0;
    std::FILE* DBASEFile = nullptr;
    std::FILE* MEMOFile = nullptr;
    std::FILE* MDXFile = nullptr;
    bool DBOpen = false;
    bool MemoOpen = false;
    bool MDXOpen = false;
    DBASEKopf Kopf {};
    uint32_t DSSize = 0;
    uint32_t DSAkt = 0;
    DBASEMemoKopf MEMOKopf {};
    MDXKopf MKopf {};
    MDXVerz MVerz[48] {};
    bool IsChanged = false;
    // A record was written or deleted since opening: the header's date of
    // the last update becomes the day's when the table closes.
    bool m_recordsChanged = false;

    std::vector<Field> m_fields;
    std::filesystem::path m_path;
    std::filesystem::path m_memoPath;
    std::filesystem::path m_indexPath;
    uint32_t m_dataOffset = 0;
    uint32_t m_recordCount = 0;
    uint64_t m_memoFileSize = 0;
    std::map<uint32_t, uint32_t> m_freeMemo; // first block -> blocks, free for new memos
    std::set<uint32_t> m_usedMemo; // first blocks of the memos in use, when told (MemoReuse)
    bool m_memoUseKnown = false;
    // The blocks a dBASE IV memo takes; 0 when none begins at block.
    uint32_t memoBlocks(uint32_t block);
    void freeMemo(uint32_t block, uint32_t blocks);
    bool m_readOnly = false;
    bool m_memoReadOnly = false;
    bool m_indexReadOnly = false;
    bool m_fileMissing = false;
    bool m_inMemory = false; // opened by DBASEOpenImage: no file behind the bytes
    bool m_markIndexField = true;
    WriteBuffer m_tableWrites;
    WriteBuffer m_memoWrites;
    WriteBuffer m_indexWrites;
    // Per file, the serial of the save it is known to be staged for.
    struct StagedFor
    {
        uint64_t table = 0;
        uint64_t memo = 0;
        uint64_t index = 0;
    } m_stagedFor;
    uint64_t& stagedFor(std::FILE* const& file);
    mutable std::vector<uint8_t> m_record; // cache of one record
    mutable int64_t m_cachedRecord = -1;
    StoreMessage m_message;
};

// The decimal value of a text: leading blanks skipped, one sign, digits up
// to the first character that is not one; 0 without digits.
long AtoL(std::string_view text);

} // namespace tarlon::step7
