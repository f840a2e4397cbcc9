/*
 * Reads and changes dBASE tables together with their memo (DBT) and index (MDX) files. DBASEOpen,
 * DBASEInit and DBASEOpenImage each start from Init and set up the field list, the record length
 * and the record count, from which the position of every field is computed. The record methods
 * work on the current record DSAkt and share a cache of one record. Changes pass through writeAt,
 * which buffers them and, within a SaveTransaction, first moves the file to a staged copy.
 * DBASEClose must end a change: it writes the memo header, sorts the index and reports late write
 * failures.
 */
#include "blocks/step7/DBASEDatei.h"

#include "blocks/step7/SaveTransaction.h"

#include "platform/Codepage.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <system_error>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {

// The date in the form of the table header, one byte each. tm_year counts from 1900, so 2024 is
// stored as 124.
struct Today
{
    uint8_t year = 0;
    uint8_t month = 1;
    uint8_t day = 1;
};

Today today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    return { uint8_t(tm.tm_year), uint8_t(tm.tm_mon + 1), uint8_t(tm.tm_mday) };
}

// The name of a companion file: the table's name with its ending replaced,
// in the letter case of the part it replaces, so that "baustein.dbf" goes
// with "baustein.dbt".
std::string companionName(const std::string& tableName, size_t keep, const char* upper)
{
    std::string name = tableName.substr(0, keep);
    // The first replaced character decides the case of the whole ending; where nothing is
    // replaced, the ending is in capitals.
    const bool lower = tableName.size() > keep && tableName[keep] >= 'a' && tableName[keep] <= 'z';
    for (const char* p = upper; *p; ++p)
        name.push_back(lower ? char(*p - 'A' + 'a') : *p);
    return name;
}

// Gives exactly width bytes: with width 4, "AB" becomes "AB" and two blanks, and "ABCDE" becomes
// "ABCD". Storing and searching both use it, so a value that was cut on storing is still found.
std::string padded(std::string_view value, size_t width, char pad = ' ')
{
    std::string out(value.substr(0, std::min(value.size(), width)));
    out.resize(width, pad);
    return out;
}

} // namespace

// Reads blanks, one sign and digits, and stops at the first other character: " -12x" gives -12. A
// text without digits gives 0.
long AtoL(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // From 18 digits on, further ones are passed over without being added, which keeps the
        // 64-bit value from overflowing.
        if (value < 100000000000000000L)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

CDBASEDatei::CDBASEDatei() = default;

// Sends out held writes but does not finish the table: the memo header, the index sort, the
// changed date and the end byte are the work of DBASEClose.
CDBASEDatei::~CDBASEDatei()
{
    closeFiles();
}

void CDBASEDatei::closeFiles()
{
    // Writes still held go to their files, as they would have gone at once.
    flushWrites(DBASEFile, m_path);
    flushWrites(MEMOFile, m_memoPath);
    flushWrites(MDXFile, m_indexPath);
    for (std::FILE** f : { &DBASEFile, &MEMOFile, &MDXFile }) {
        if (*f)
            std::fclose(*f);
        *f = nullptr;
        // writesOf goes by the address of the member, not by its value, so it finds the right
        // buffer although the pointer is null by now.
        writesOf(*f).reset(0);
    }
    DBOpen = MemoOpen = MDXOpen = false;
}

// Brings the object back to its empty state and closes the files first, since flushing still needs
// their paths. m_message is not cleared, and a failing flush in closeFiles may replace it; callers
// that need their message keep a copy.
void CDBASEDatei::Init()
{
    closeFiles();
    ulAnzZaehler = 0;
    Kopf = {};
    DSSize = 0;
    DSAkt = 0;
    MEMOKopf = {};
    MKopf = {};
    std::memset(MVerz, 0, sizeof(MVerz));
    IsChanged = false;
    m_recordsChanged = false;
    m_fields.clear();
    m_path.clear();
    m_memoPath.clear();
    m_indexPath.clear();
    m_dataOffset = 0;
    m_recordCount = 0;
    m_memoFileSize = 0;
    m_freeMemo.clear();
    m_usedMemo.clear();
    m_memoUseKnown = false;
    m_readOnly = m_memoReadOnly = m_indexReadOnly = false;
    m_fileMissing = false;
    m_inMemory = false;
    m_record.clear();
    m_cachedRecord = -1;
}

// Replaces just the last letter of the ending, F by T. A path without a file name comes back
// unchanged.
fs::path CDBASEDatei::memoPathOf(const fs::path& table)
{
    const std::string name = table.filename().string();
    if (name.empty())
        return table;
    return table.parent_path() / companionName(name, name.size() - 1, "T");
}

// Replaces the last three characters, so SUBBLK.DBF goes with SUBBLK.MDX; a shorter name gets MDX
// appended.
fs::path CDBASEDatei::indexPathOf(const fs::path& table)
{
    const std::string name = table.filename().string();
    if (name.size() < 3)
        return table.parent_path() / (name + "MDX");
    return table.parent_path() / companionName(name, name.size() - 3, "MDX");
}

static fs::path resolveLast(const fs::path& p)
{
    // A bare file name has an empty parent path, which names no folder that could be searched, so
    // "." takes its place.
    const fs::path folder = p.parent_path();
    return platform::resolveComponent(folder.empty() ? fs::path(".") : folder, p.filename().string());
}

std::string CDBASEDatei::displayName(const fs::path& p) const
{
    return platform::toStoredPath(p);
}

void CDBASEDatei::fail(StoreMessageId id, std::vector<std::string> args)
{
    m_message.id = id;
    m_message.args = std::move(args);
}

// Leaves the message for the caller and, within a save, also tells the transaction, so that the
// failure counts for the project and not just for this table.
void CDBASEDatei::failWrite(const fs::path& name, const std::string& reason)
{
    fail(StoreMessageId::WriteFailed, { displayName(name), reason });
    if (SaveTransaction* save = SaveTransaction::current())
        save->noteFailure(name.string() + ": " + reason);
}

// Finds the buffer by comparing the address of the pointer passed with the addresses of the
// members. Pass the member itself: a copy of the FILE* would be taken for the table, whatever file
// it belongs to.
WriteBuffer& CDBASEDatei::writesOf(std::FILE* const& file)
{
    return &file == &MEMOFile ? m_memoWrites : &file == &MDXFile ? m_indexWrites : m_tableWrites;
}

const WriteBuffer& CDBASEDatei::writesOf(std::FILE* const& file) const
{
    return &file == &MEMOFile ? m_memoWrites : &file == &MDXFile ? m_indexWrites : m_tableWrites;
}

// The serial of the save for which the file was last moved or written, chosen by address as in
// writesOf.
uint64_t& CDBASEDatei::stagedFor(std::FILE* const& file)
{
    return &file == &MEMOFile ? m_stagedFor.memo : &file == &MDXFile ? m_stagedFor.index : m_stagedFor.table;
}

// Must follow each new value of a file member. It forgets the save the old stream belonged to and
// starts the buffer with the size of the new file, or with 0 where there is none.
void CDBASEDatei::attach(std::FILE* const& file)
{
    stagedFor(file) = 0;
    struct stat st {};
    writesOf(file).reset(file && ::fstat(::fileno(file), &st) == 0 ? uint64_t(st.st_size) : 0);
}

// Reads through the write buffer, because that may hold bytes the file has not received yet. A
// table opened from memory has no stream at all; m_inMemory then lets the read through to the
// preloaded bytes.
bool CDBASEDatei::readFile(std::FILE* const& file, uint64_t offset, void* out, size_t size) const
{
    return (file || m_inMemory) && writesOf(file).read(file, offset, out, size);
}

uint64_t CDBASEDatei::sizeOf(std::FILE* const& file) const
{
    return file || m_inMemory ? writesOf(file).size() : 0;
}

// Answers true when nothing is held. On failure the held writes are given up and the failure is
// reported under the given name.
bool CDBASEDatei::flushWrites(std::FILE* const& file, const fs::path& name)
{
    WriteBuffer& writes = writesOf(file);
    if (writes.empty())
        return true;
    if (file && writes.flush(file))
        return true;
    writes.reset(0);
    failWrite(name, std::strerror(errno));
    return false;
}

// Takes the pointer by reference because the first write within a save replaces the stream. True
// means that the bytes were accepted: they may still be held, and a failure to store them then
// shows in a later flush.
bool CDBASEDatei::writeAt(std::FILE*& file, uint64_t offset, const void* data, size_t size, const fs::path& name)
{
    // Within the save of a project the first write to a file moves it to
    // its new version, a copy of the old one beside it: what was held for
    // the old one goes there first.
    SaveTransaction* save = SaveTransaction::current();
    // The serial matches after the first write of this save, so the move happens once per file. A
    // file that createFile made within the save is staged already and needs no copy.
    if (file && save && stagedFor(file) != save->serial() && !save->isStaged(name)) {
        if (!flushWrites(file, name))
            return false;
        std::string error;
        const fs::path staged = save->stage(name, true, error);
        // Opened with r+b, since w+b would empty the copy just made.
        std::FILE* moved = staged.empty() ? nullptr : std::fopen(staged.c_str(), "r+b");
        if (!moved) {
            failWrite(name, error.empty() ? std::strerror(errno) : error);
            return false;
        }
        // The old stream is closed only after the new one is open, so a failed move leaves the
        // member pointing to a usable file.
        std::fclose(file);
        file = moved;
        attach(file);
    }
    // Has to come after attach, which sets the serial back to 0.
    if (file && save)
        stagedFor(file) = save->serial();
    if (!file) {
        failWrite(name, std::strerror(errno));
        return false;
    }
    WriteBuffer& writes = writesOf(file);
    writes.write(offset, data, size);
    return !writes.flushNeeded() || flushWrites(file, name);
}

// Tries reading and writing first, then reading alone. readOnly becomes true only when the second
// attempt succeeds, so a null result comes with false.
std::FILE* CDBASEDatei::openExisting(const fs::path& target, bool& readOnly)
{
    const fs::path path = storeReadPath(target);
    readOnly = false;
    // A file that the folder's names already tell missing is not looked for.
    if (platform::knownEntry(path) == false)
        return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) {
        f = std::fopen(path.c_str(), "rb");
        readOnly = f != nullptr;
    }
    return f;
}

// Outside a save the target itself is created, and emptied if it exists. Within one the new file
// is made at the staged path, without a copy of the old contents, and a failure is noted in the
// transaction.
std::FILE* CDBASEDatei::createFile(const fs::path& target)
{
    SaveTransaction* save = SaveTransaction::current();
    if (!save)
        return std::fopen(target.c_str(), "w+b");
    std::string error;
    const fs::path staged = save->stage(target, false, error);
    std::FILE* f = staged.empty() ? nullptr : std::fopen(staged.c_str(), "w+b");
    if (!f)
        save->noteFailure(error.empty() ? target.string() + ": " + std::strerror(errno) : error);
    return f;
}

// Answers 1 as soon as the table's own header is sound. A missing memo or index file is no
// failure, and a damaged index leaves a message although the answer is still 1.
int CDBASEDatei::DBASEOpen(const fs::path& path)
{
    Init();
    m_message = {};
    m_path = resolveLast(path);
    DBASEFile = openExisting(m_path, m_readOnly);
    attach(DBASEFile);
    if (!DBASEFile) {
        const SaveTransaction* save = SaveTransaction::current();
        // Within a save the transaction is asked, since it knows of changes that the folder does
        // not show yet. A missing table is told by m_fileMissing alone; the message is kept for a
        // table that exists but does not open.
        m_fileMissing = save ? !save->exists(m_path) : !platform::entryExists(m_path);
        if (!m_fileMissing)
            fail(StoreMessageId::TableNotOpened, { displayName(m_path) });
        return 0;
    }
    if (!openHeader())
        return 0;
    openMemo();
    openIndex();
    DSAkt = 0;
    return 1;
}

bool CDBASEDatei::openHeader()
{
    if (!readHeader()) {
        // Init runs through closeFiles, where a failing flush could replace the message that tells
        // why the header was refused.
        const StoreMessage message = m_message;
        Init();
        m_message = message;
        return false;
    }
    DBOpen = true;
    IsChanged = false;
    return true;
}

// Reads the header and the field list, and checks them so that later reads can compute positions
// without further tests. Fields of 10 and 5 bytes get the offsets 1 and 11 and make records of 16
// bytes; with two descriptors the data starts at 32 x 3 + 1 = 97 or later. A header that
// contradicts itself or the file size is refused with a message.
bool CDBASEDatei::readHeader()
{
    const std::string name = displayName(m_path);
    const uint64_t size = sizeOf(DBASEFile);
    // The smallest table is a header and the one byte that ends an empty field list.
    if (size < sizeof(DBASEKopf) + 1 || !readFile(DBASEFile, 0, &Kopf, sizeof(Kopf))) {
        fail(StoreMessageId::TableTooShort, { name });
        return false;
    }
    // dBASE 7 tables have 48-byte field descriptors; nothing of a STEP 7
    // project uses them.
    if (Kopf.Typ == 0x04 || Kopf.Typ == 0x8C) {
        char version[8];
        std::snprintf(version, sizeof version, "0x%02X", Kopf.Typ);
        fail(StoreMessageId::TableVersionUnknown, { name, version });
        return false;
    }
    const uint32_t posData = Kopf.PosData.value();
    // 33 is that same minimum, 32 bytes of header and one terminator. A record offset outside the
    // file is not used to end the field list.
    const bool posDataFits = posData >= 33 && posData <= size;
    uint64_t offset = sizeof(DBASEKopf);
    // Byte 0 of a record is its deletion flag, so the first field starts at 1.
    uint32_t recordOffset = 1;
    for (;;) {
        uint8_t first = 0;
        if (offset >= size || !readFile(DBASEFile, offset, &first, 1)) {
            fail(StoreMessageId::TableTooShort, { name });
            return false;
        }
        if (first == 0x0D)
            break;
        // Without a terminator the record offset tells where the list ends.
        if (posDataFits && offset + sizeof(DBASEFeld) > posData - 1u)
            break;
        // The same limit as in DBASEDefineFeld: 255 fields, numbers 0 to 254.
        if (m_fields.size() == 255) {
            fail(StoreMessageId::TableFieldsDamaged, { name });
            return false;
        }
        Field f;
        if (!readFile(DBASEFile, offset, &f.desc, sizeof(f.desc))) {
            fail(StoreMessageId::TableTooShort, { name });
            return false;
        }
        // A name that fills its whole field has no closing zero, so the length is bounded.
        f.name = std::string(f.desc.Name, strnlen(f.desc.Name, sizeof f.desc.Name));
        f.type = f.desc.Typ;
        // Byte 17 is the decimal count of numeric fields; character fields
        // of 256 characters and more carry their high length byte there.
        const uint8_t* len = f.desc.Len.b;
        // The bytes 44 and 1 make a character field of 300 characters (44 + 256); for other types
        // the bytes 10 and 2 mean a length of 10.
        f.length = (f.type == 'C') ? uint16_t(len[0] | (len[1] << 8)) : len[0];
        f.offset = recordOffset;
        recordOffset += f.length;
        // The header keeps the record length in 16 bits.
        if (recordOffset > 0xFFFF) {
            fail(StoreMessageId::TableFieldsDamaged, { name });
            return false;
        }
        m_fields.push_back(f);
        offset += sizeof(DBASEFeld);
    }
    DSSize = recordOffset;
    m_dataOffset = uint32_t(sizeof(DBASEKopf) * (m_fields.size() + 1) + 1);
    // A header may leave room behind the field list: with three fields the list ends at 129, and a
    // stated 130 is taken. A smaller value would point into the list, so the computed one stays.
    if (posData >= m_dataOffset)
        m_dataOffset = posData;
    const uint32_t lenData = Kopf.LenData.value();
    // 0 counts as not stated. A length shorter than the fields together is refused, because the
    // last fields would reach into the next record.
    if (lenData != 0 && lenData < DSSize) {
        fail(StoreMessageId::TableFieldsDamaged, { name });
        return false;
    }
    // Longer records carry bytes that belong to no field; stepping from record to record must
    // include them.
    if (lenData > DSSize)
        DSSize = lenData;
    // DSSize is at least 1 because of the flag byte, so the division is defined. Only whole
    // records count: if the header states 10 and the file has room for 8, the table is refused
    // instead of being opened short.
    const uint64_t physical = size > m_dataOffset ? (size - m_dataOffset) / DSSize : 0;
    if (Kopf.AnzRec.value() > physical) {
        fail(StoreMessageId::TableRecordsMissing,
            { name, std::to_string(Kopf.AnzRec.value()), std::to_string(physical) });
        return false;
    }
    m_recordCount = Kopf.AnzRec.value();
    // readRecord reads straight into this buffer, so it must have the full record length before
    // the first read.
    m_record.assign(DSSize, 0);
    m_cachedRecord = -1;
    return true;
}

// Sets up the header in memory only; the caller writes it. Block 0 is the header's own, so 1 is
// the first free block. The name comes from m_path, which must be set before, and is cut to the
// size of its field.
void CDBASEDatei::initMemoHeader()
{
    MEMOKopf = {};
    MEMOKopf.MEMONext.set(1);
    const std::string base = m_path.stem().string();
    std::memcpy(MEMOKopf.DateiName, base.data(), std::min(base.size(), sizeof MEMOKopf.DateiName));
    MEMOKopf.Version[2] = 0x02;
    MEMOKopf.Version[3] = 0x01;
    MEMOKopf.BlockLen.set(kMemoBlockLength);
}

// Opens a table from bytes instead of files. Everything is marked read-only, so the changing
// methods refuse, and no index is opened. Without memo bytes MemoOpen stays false and memo reads
// give nothing.
int CDBASEDatei::DBASEOpenImage(const fs::path& name, std::vector<uint8_t> table, std::optional<std::vector<uint8_t>> memo)
{
    Init();
    m_message = {};
    m_path = name;
    // Must be set before openHeader: with no stream, sizeOf and readFile would otherwise report an
    // empty, unreadable table.
    m_inMemory = true;
    m_readOnly = m_memoReadOnly = m_indexReadOnly = true;
    m_tableWrites.preload(std::move(table));
    if (!openHeader())
        return 0;
    if (memo) {
        m_memoPath = memoPathOf(m_path);
        m_memoWrites.preload(std::move(*memo));
        readMemoHeader();
    }
    DSAkt = 0;
    return 1;
}

void CDBASEDatei::openMemo()
{
    m_memoPath = resolveLast(memoPathOf(m_path));
    MEMOFile = openExisting(m_memoPath, m_memoReadOnly);
    attach(MEMOFile);
    if (!MEMOFile)
        return;
    readMemoHeader();
}

// Works for a file and for preloaded bytes alike, since sizeOf and readFile cover both.
void CDBASEDatei::readMemoHeader()
{
    MemoOpen = true;
    m_memoFileSize = sizeOf(MEMOFile);
    // Memo files with small blocks can be shorter than the 512-byte header;
    // what counts are its first 24 bytes.
    MEMOKopf = {};
    const size_t headLength = size_t(std::min<uint64_t>(m_memoFileSize, sizeof(MEMOKopf)));
    // A header that is too short or unreadable is replaced in memory by a fresh one. Its next free
    // block of 1 does no harm, because MemoAddDataB also goes by the file size.
    if (headLength < 24 || !readFile(MEMOFile, 0, &MEMOKopf, headLength))
        initMemoHeader();
}

// Accepts the index only if its header, the full tag table and the header of each tag in use lie
// inside the file. Otherwise MDXOpen stays false and DBASEClose does not sort it.
void CDBASEDatei::openIndex()
{
    m_indexPath = resolveLast(indexPathOf(m_path));
    MDXFile = openExisting(m_indexPath, m_indexReadOnly);
    attach(MDXFile);
    if (!MDXFile)
        return;
    const uint64_t size = sizeOf(MDXFile);
    bool ok = size >= sizeof(MKopf) + kMdxTagEntries * sizeof(MDXVerz) && readFile(MDXFile, 0, &MKopf, sizeof(MKopf))
        && readFile(MDXFile, sizeof(MKopf), MVerz, kMdxTagEntries * sizeof(MDXVerz));
    // The count limits the loop over MVerz below, so it is checked against the table's size first.
    ok = ok && MKopf.AnzIndex.value() <= uint32_t(kMdxTagEntries);
    if (ok) {
        // Pages of 1 to 32 blocks of 512 bytes.
        const uint32_t page = MKopf.BlockLen.value();
        ok = page >= 512 && page <= 32 * 512 && page % 512 == 0;
        // Tag positions count blocks of 512 bytes: position 4 means offset 2048, from where a
        // whole tag header must fit.
        for (uint32_t i = 0; ok && i < MKopf.AnzIndex.value(); ++i)
            ok = uint64_t(MVerz[i].Pos.value()) * 512 + sizeof(MDXSKopf) <= size;
    }
    if (!ok) {
        // An index that does not fit its own header is left as it is: it
        // cannot be rebuilt without knowing its tags.
        fail(StoreMessageId::IndexDamaged, { displayName(m_indexPath) });
        std::fclose(MDXFile);
        MDXFile = nullptr;
        MKopf = {};
        std::memset(MVerz, 0, sizeof(MVerz));
        return;
    }
    MDXOpen = true;
}

// Defines one field of a table to be created. Call it before DBASEInit, which works out the
// offsets and writes the descriptors; DBASEOpen discards the definitions. Numbers from 255 on are
// ignored, and names are cut to 10 characters.
void CDBASEDatei::DBASEDefineFeld(unsigned number, std::string_view name, char type, uint16_t length)
{
    if (number >= 255)
        return;
    // Fields may be defined in any order. Starting with number 3 creates 0 to 2 as empty fields,
    // which need definitions of their own.
    if (m_fields.size() <= number)
        m_fields.resize(number + 1);
    Field& f = m_fields[number];
    f.desc = {};
    const size_t n = std::min<size_t>(name.size(), 10);
    std::memcpy(f.desc.Name, name.data(), n); // the 11th byte stays 0: every name is terminated
    f.desc.Typ = type;
    f.desc.Len.set(length);
    f.name = std::string(name.substr(0, n));
    f.type = type;
    f.length = length;
}

// Creates the table from the fields defined before, with memo and index files as the flags ask. An
// existing table of that name is replaced, outside a save at once.
int CDBASEDatei::DBASEInit(const fs::path& path, unsigned flags)
{
    // Init clears the field list, so the definitions are moved out first and put back afterwards.
    std::vector<Field> fields = std::move(m_fields);
    const bool mark = m_markIndexField;
    Init();
    m_markIndexField = mark;
    m_message = {};
    m_fields = std::move(fields);
    m_path = resolveLast(path);
    DBASEFile = createFile(m_path);
    attach(DBASEFile);
    if (!DBASEFile) {
        fail(StoreMessageId::TableNotCreated, { displayName(m_path) });
        return 0;
    }
    DBOpen = true;
    IsChanged = true;
    if (flags & kWithMemo) {
        m_memoPath = resolveLast(memoPathOf(m_path));
        MEMOFile = createFile(m_memoPath);
        attach(MEMOFile);
        if (MEMOFile) {
            MemoOpen = true;
            initMemoHeader();
            if (writeAt(MEMOFile, 0, &MEMOKopf, sizeof MEMOKopf, m_memoPath))
                m_memoFileSize = sizeof MEMOKopf;
        }
    }
    if (flags & kWithIndex) {
        m_indexPath = resolveLast(indexPathOf(m_path));
        MDXFile = createFile(m_indexPath);
        attach(MDXFile);
    }

    const Today t = today();
    Kopf = {};
    Kopf.Typ = (flags & kWithMemo) ? 0x8B : 0x03;
    Kopf.Jahr = t.year;
    Kopf.Monat = t.month;
    Kopf.Tag = t.day;
    Kopf.Flags = (flags & kWithIndex) ? 1 : 0;
    // Fields of 8 and 4 bytes get the offsets 1 and 9, and the record length becomes 13.
    uint32_t recordOffset = 1;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        Field& f = m_fields[i];
        f.offset = recordOffset;
        recordOffset += f.length;
        // With marking on, only the first field can get the flag, and only if its name begins with
        // ID.
        f.desc.Fill[12] = (mark && i == 0 && f.name.rfind("ID", 0) == 0) ? 1 : 0;
    }
    DSSize = recordOffset;
    m_dataOffset = uint32_t(sizeof(DBASEKopf) * (m_fields.size() + 1) + 1);
    Kopf.PosData.set(uint16_t(m_dataOffset));
    Kopf.LenData.set(uint16_t(DSSize));
    // Header, descriptors and terminator go out in one write. With two fields that is 97 bytes,
    // the terminator 0x0D being at offset 96.
    std::vector<uint8_t> head(m_dataOffset, 0);
    std::memcpy(head.data(), &Kopf, sizeof Kopf);
    for (size_t i = 0; i < m_fields.size(); ++i)
        std::memcpy(head.data() + 32 * (i + 1), &m_fields[i].desc, sizeof(DBASEFeld));
    head[m_dataOffset - 1] = 0x0D;
    if (!writeAt(DBASEFile, 0, head.data(), head.size(), m_path))
        return 0;
    m_recordCount = 0;
    m_record.assign(DSSize, 0);
    m_cachedRecord = -1;
    DSAkt = 0;
    return 1;
}

bool CDBASEDatei::writeTableHeader()
{
    return writeAt(DBASEFile, 0, &Kopf, sizeof Kopf, m_path);
}

bool CDBASEDatei::writeMemoHeader()
{
    // The header fills block 0; with blocks shorter than 512 bytes the rest
    // of the record would lie over the first memos.
    return writeAt(MEMOFile, 0, &MEMOKopf, std::min<size_t>(sizeof MEMOKopf, memoBlockLength()), m_memoPath);
}

// The tag table follows its header directly, which is where openIndex reads it.
bool CDBASEDatei::writeIndexHeader()
{
    return writeAt(MDXFile, 0, &MKopf, sizeof MKopf, m_indexPath)
        && writeAt(MDXFile, sizeof MKopf, MVerz, kMdxTagEntries * sizeof(MDXVerz), m_indexPath);
}

// Finishes the table: first headers, index and end byte, then the flushes, then closing the
// streams. The object is empty afterwards, but m_message still tells what went wrong. A table
// opened read-only is just closed.
int CDBASEDatei::DBASEClose()
{
    bool ok = true;
    // Each step stands to the left of && ok, so it runs even when an earlier one has failed. The
    // memo header is due here because new memos move its next free block in memory only.
    if (MemoOpen && IsChanged && !m_memoReadOnly)
        ok = writeMemoHeader() && ok;
    if (MDXOpen && IsChanged && !m_indexReadOnly)
        ok = MDXSort() && ok;
    // The date changes when record contents changed; rewriting a field with the same bytes sets
    // IsChanged but not m_recordsChanged.
    if (DBOpen && m_recordsChanged && !m_readOnly) {
        const Today t = today();
        Kopf.Jahr = t.year;
        Kopf.Monat = t.month;
        Kopf.Tag = t.day;
        ok = writeTableHeader() && ok;
    }
    if (DBOpen && IsChanged && !m_readOnly) {
        const uint64_t size = sizeOf(DBASEFile);
        uint8_t last = 0;
        // The byte 0x1A closes the table and is added only if it is not there. With data from 97
        // on and two records of 13 bytes it goes to offset 123, where a third record would later
        // overwrite it.
        if (size == 0 || !readFile(DBASEFile, size - 1, &last, 1) || last != 0x1A) {
            const uint8_t end = 0x1A;
            ok = writeAt(DBASEFile, size, &end, 1, m_path) && ok;
        }
    }
    ok = flushWrites(DBASEFile, m_path) && ok;
    ok = flushWrites(MEMOFile, m_memoPath) && ok;
    ok = flushWrites(MDXFile, m_indexPath) && ok;
    for (std::FILE* f : { DBASEFile, MEMOFile, MDXFile }) {
        // A file system may tell of a failed write only when the file
        // closes: the save of the project it belongs to must not take
        // effect then.
        if (f && std::fclose(f) != 0 && IsChanged) {
            const std::string reason = std::strerror(errno);
            // An earlier message is kept, since it is nearer to the cause.
            if (m_message.empty())
                failWrite(m_path, reason);
            ok = false;
        }
    }
    if (!ok) {
        if (SaveTransaction* save = SaveTransaction::current())
            save->noteFailure(m_message.text());
    }
    // Must be cleared before Init, whose closeFiles would close the same streams a second time.
    DBASEFile = MEMOFile = MDXFile = nullptr;
    const StoreMessage message = m_message;
    Init();
    m_message = message;
    return ok ? 1 : 0;
}

char CDBASEDatei::fieldType(unsigned number) const
{
    return (DBOpen && number < m_fields.size()) ? m_fields[number].type : 0;
}

// The view points into the field list, so it is valid only until the table is closed or opened
// anew. A number out of range gives an empty view.
std::string_view CDBASEDatei::fieldName(unsigned number) const
{
    if (!DBOpen || number >= m_fields.size())
        return {};
    return m_fields[number].name;
}

std::string CDBASEDatei::DBASEGetFeldName(unsigned number) const
{
    return std::string(fieldName(number));
}

// Finds the first field whose name the text begins with, regardless of case; the text may go on
// after the name. With the fields ID and IDX in this order, "IDX" therefore finds ID.
uint16_t CDBASEDatei::DBASEGetFeldNummer(std::string_view text) const
{
    if (!DBOpen)
        return kNoField;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const std::string& n = m_fields[i].name;
        // An empty name would match every text, so it is skipped.
        if (!n.empty() && n.size() <= text.size() && platform::equalsNoCase(text.substr(0, n.size()), n))
            return uint16_t(i);
    }
    return kNoField;
}

uint16_t CDBASEDatei::DBASEGetFeldSize(unsigned number) const
{
    if (!DBOpen || number >= m_fields.size())
        return 0;
    return m_fields[number].length;
}

// Brings a record into m_record, the shared cache. Callers that use m_record directly must call
// this first for the record they mean, and code that writes to the table must update the cache or
// drop it.
bool CDBASEDatei::readRecord(uint32_t record) const
{
    if (!DBOpen || record >= m_recordCount)
        return false;
    if (m_cachedRecord == int64_t(record))
        return true;
    // Dropped before the read, because a failed read may leave the buffer partly overwritten.
    m_cachedRecord = -1;
    if (!readFile(DBASEFile, uint64_t(m_dataOffset) + uint64_t(record) * DSSize, m_record.data(), DSSize))
        return false;
    m_cachedRecord = record;
    return true;
}

// A record that cannot be read counts as deleted, so searches and walks pass over it.
bool CDBASEDatei::isDeleted(uint32_t record) const
{
    return !readRecord(record) || m_record[0] == '*';
}

bool CDBASEDatei::hasValidFlag(uint32_t record) const
{
    return readRecord(record) && (m_record[0] == ' ' || m_record[0] == '*');
}

// True for a blank text or for one optionally signed number between blanks: " 12.5 " passes, while
// "1 2" and "." do not. Zero bytes count as blank because DBASEAddData fills new records with
// them.
bool CDBASEDatei::isNumberText(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i == text.size())
        return true;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size() && !blank(text[i]); ++i) {
        if (text[i] == '.' && !point)
            point = true;
        else if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else
            return false;
    }
    while (i < text.size() && blank(text[i]))
        ++i;
    return digits > 0 && i == text.size();
}

// Gives the field in its full width, padding included. An empty result means a wrong field number,
// an unreadable record or a field of length 0.
std::string CDBASEDatei::fieldOf(uint32_t record, unsigned field) const
{
    if (field >= m_fields.size() || !readRecord(record))
        return {};
    const Field& f = m_fields[field];
    return std::string(reinterpret_cast<const char*>(m_record.data()) + f.offset, f.length);
}

// Does not look at the deletion flag, so a deleted record can be made current too.
int CDBASEDatei::setCurrent(uint32_t record)
{
    if (!DBOpen || record >= m_recordCount)
        return 0;
    DSAkt = record;
    return 1;
}

int CDBASEDatei::DBASEGetFirstData(std::string& out, unsigned field)
{
    out.clear();
    if (!DBOpen || field >= m_fields.size())
        return 0;
    for (uint32_t r = 0; r < m_recordCount; ++r) {
        if (!isDeleted(r)) {
            DSAkt = r;
            out = fieldOf(r, field);
            return 1;
        }
    }
    // Without a live record the position goes behind the last one, where stepping on ends at once
    // and the writing methods refuse.
    DSAkt = m_recordCount;
    return 0;
}

// With advance it goes to the next record that is not deleted; with 0 it reads the current one
// again, even if that is deleted. At the end DSAkt stays at m_recordCount.
int CDBASEDatei::DBASEGetNextData(std::string& out, unsigned field, int advance)
{
    out.clear();
    if (!DBOpen || field >= m_fields.size())
        return 0;
    uint32_t r = DSAkt;
    if (advance) {
        if (r >= m_recordCount)
            return 0;
        for (++r; r < m_recordCount && isDeleted(r); ++r) {
        }
        DSAkt = r;
    }
    if (r >= m_recordCount || !readRecord(r))
        return 0;
    out = fieldOf(r, field);
    return 1;
}

// A closed table is refused without a message, a read-only one with a message.
bool CDBASEDatei::ensureWritable()
{
    if (!DBOpen)
        return false;
    if (m_readOnly) {
        fail(StoreMessageId::FileReadOnly, { displayName(m_path) });
        return false;
    }
    return true;
}

// Appends a record of zero bytes with a blank as flag, which marks it live, and makes it current.
// It starts where the end byte of a closed table stands and overwrites it; DBASEClose sets a new
// one.
int CDBASEDatei::DBASEAddData()
{
    if (!ensureWritable())
        return 0;
    const uint32_t r = m_recordCount;
    std::vector<uint8_t> blank(DSSize, 0);
    blank[0] = 0x20;
    if (!writeAt(DBASEFile, uint64_t(m_dataOffset) + uint64_t(r) * DSSize, blank.data(), blank.size(), m_path))
        return 0;
    // Counted only after the write was accepted, so a failed one leaves the old number of records.
    m_recordCount = r + 1;
    const Today t = today();
    Kopf.AnzRec.set(m_recordCount);
    Kopf.Jahr = t.year;
    Kopf.Monat = t.month;
    Kopf.Tag = t.day;
    IsChanged = true;
    m_cachedRecord = -1;
    DSAkt = r;
    return writeTableHeader() ? 1 : 0;
}

// Writes one field of the current record, cut or padded with blanks to the field's width.
int CDBASEDatei::DBASESetData(std::string_view value, unsigned field)
{
    if (!ensureWritable() || field >= m_fields.size() || DSAkt >= m_recordCount)
        return 0;
    const Field& f = m_fields[field];
    const std::string bytes = padded(value, f.length);
    // A field written with the bytes it holds leaves the table's date alone.
    const bool same = readRecord(DSAkt) && std::memcmp(m_record.data() + f.offset, bytes.data(), bytes.size()) == 0;
    const uint64_t at = uint64_t(m_dataOffset) + uint64_t(DSAkt) * DSSize + f.offset;
    if (!writeAt(DBASEFile, at, bytes.data(), bytes.size(), m_path))
        return 0;
    // Keeps the cached record in step with the table; a later readRecord would otherwise answer
    // with the old bytes.
    if (m_cachedRecord == int64_t(DSAkt))
        std::memcpy(m_record.data() + f.offset, bytes.data(), bytes.size());
    IsChanged = true;
    m_recordsChanged = m_recordsChanged || !same;
    return 1;
}

// Sets several fields of the current record with a single write. If a field is named twice, the
// later value counts.
int CDBASEDatei::DBASESetFields(const std::vector<std::pair<unsigned, std::string_view>>& values)
{
    if (!ensureWritable() || DSAkt >= m_recordCount || !readRecord(DSAkt))
        return 0;
    // Works on a copy: a wrong field number in the middle of the list then leaves the table and
    // the cache untouched.
    std::vector<uint8_t> record = m_record;
    for (const auto& [field, value] : values) {
        if (field >= m_fields.size())
            return 0;
        const Field& f = m_fields[field];
        const std::string bytes = padded(value, f.length);
        std::memcpy(record.data() + f.offset, bytes.data(), bytes.size());
    }
    if (!writeAt(DBASEFile, uint64_t(m_dataOffset) + uint64_t(DSAkt) * DSSize, record.data(), record.size(), m_path))
        return 0;
    m_recordsChanged = m_recordsChanged || record != m_record;
    m_record = std::move(record);
    m_cachedRecord = DSAkt;
    IsChanged = true;
    return 1;
}

// Deleting sets the flag byte and nothing else: the fields stay, and so do the record count and
// the numbers of the records behind.
int CDBASEDatei::DBASEDeleteData()
{
    if (!ensureWritable() || DSAkt >= m_recordCount)
        return 0;
    const uint8_t mark = '*';
    // isDeleted is also true for an unreadable record, so a successful read is asked for as well.
    const bool was = isDeleted(DSAkt) && readRecord(DSAkt);
    if (!writeAt(DBASEFile, uint64_t(m_dataOffset) + uint64_t(DSAkt) * DSSize, &mark, 1, m_path))
        return 0;
    if (m_cachedRecord == int64_t(DSAkt))
        m_record[0] = mark;
    IsChanged = true;
    m_recordsChanged = m_recordsChanged || !was;
    return 1;
}

// Goes through the records from the first and compares the full field width exactly, case
// included: "OB1" in a field of 8 is compared with five blanks behind it. Without a match DSAkt
// keeps its value.
int CDBASEDatei::DBASESearch(std::string_view value, unsigned field)
{
    if (!DBOpen || field >= m_fields.size())
        return 0;
    const std::string wanted = padded(value, m_fields[field].length);
    for (uint32_t r = 0; r < m_recordCount; ++r) {
        if (!isDeleted(r) && fieldOf(r, field) == wanted) {
            DSAkt = r;
            return 1;
        }
    }
    return 0;
}

// Uses the low 16 bits, and the default length for anything outside 64 to 32768. The result is
// never 0, so callers may divide by it.
uint32_t CDBASEDatei::memoBlockLength() const
{
    const uint32_t n = MEMOKopf.BlockLen.value() & 0xFFFF;
    return (n >= 64 && n <= 32768) ? n : kMemoBlockLength;
}

// Finds where the bytes of a memo lie. The length in the head includes its own 8 bytes: a stated
// 20 means 12 bytes of data from offset 8 on. Block 0 means no memo; like an empty memo it gives
// false without a message.
bool CDBASEDatei::memoSpan(uint32_t block, uint64_t& offset, uint32_t& length)
{
    length = 0;
    if (!MemoOpen || block == 0)
        return false;
    const uint64_t at = uint64_t(block) * memoBlockLength();
    uint8_t head[8];
    if (at + 8 > m_memoFileSize || !readFile(MEMOFile, at, head, 8)) {
        fail(StoreMessageId::MemoPastEnd, { displayName(m_memoPath), std::to_string(block) });
        return false;
    }
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00) {
        // The memos of dBASE III tables have no head: they end with two
        // bytes 0x1A.
        if (Kopf.Typ != 0x83) {
            // No memo begins there: the pointer leads into the middle of one.
            fail(StoreMessageId::MemoNotAtStart, { displayName(m_memoPath), std::to_string(block) });
            return false;
        }
        std::vector<uint8_t> chunk(4096);
        uint64_t pos = at;
        // Kept across chunks, so a pair of end bytes split between two reads is still recognised.
        bool previousEnd = false;
        while (pos < m_memoFileSize) {
            const size_t n = size_t(std::min<uint64_t>(chunk.size(), m_memoFileSize - pos));
            if (!readFile(MEMOFile, pos, chunk.data(), n))
                break;
            for (size_t i = 0; i < n; ++i) {
                if (chunk[i] == 0x1A && previousEnd) {
                    offset = at;
                    // pos + i is the second end byte. For a memo at 512 with end bytes at 612 and
                    // 613 the length is 613 - 1 - 512 = 100.
                    length = uint32_t(std::min<uint64_t>(pos + i - 1 - at, 0xFFFFFFFFu));
                    return length > 0;
                }
                previousEnd = chunk[i] == 0x1A;
            }
            pos += n;
        }
        fail(StoreMessageId::MemoPastEnd, { displayName(m_memoPath), std::to_string(block) });
        return false;
    }
    const uint32_t total = loadLe32(head + 4);
    if (total <= 8)
        return false;
    if (at + total > m_memoFileSize) {
        fail(StoreMessageId::MemoPastEnd, { displayName(m_memoPath), std::to_string(block) });
        return false;
    }
    offset = at + 8;
    length = total - 8;
    return true;
}

uint32_t CDBASEDatei::MemoGetSize(uint32_t block)
{
    uint64_t offset = 0;
    uint32_t length = 0;
    return memoSpan(block, offset, length) ? length : 0;
}

// out is empty whenever the result is 0, also after a failed read.
uint32_t CDBASEDatei::MemoCopyData(std::vector<uint8_t>& out, uint32_t block)
{
    out.clear();
    uint64_t offset = 0;
    uint32_t length = 0;
    if (!memoSpan(block, offset, length))
        return 0;
    out.resize(length);
    if (!readFile(MEMOFile, offset, out.data(), length)) {
        out.clear();
        fail(StoreMessageId::MemoPastEnd, { displayName(m_memoPath), std::to_string(block) });
        return 0;
    }
    return length;
}

// Stores a new memo and returns its block, or 0 on failure or for empty data. The memo gets an
// 8-byte head, is padded with zeros and goes into freed blocks if a span is long enough, otherwise
// to the end. The caller must store the returned number in the table.
uint32_t CDBASEDatei::MemoAddDataB(std::span<const uint8_t> data)
{
    if (!MemoOpen || data.empty())
        return 0;
    if (m_memoReadOnly || m_readOnly) {
        fail(StoreMessageId::FileReadOnly, { displayName(m_memoPath) });
        return 0;
    }
    const uint32_t bs = memoBlockLength();
    const uint64_t length = data.size();
    // Never write over memos that lie behind the header's next free block
    // (a memo file from a writer that did not keep it up to date), and never
    // far behind the end of the file (a next block that a damaged header
    // puts there would make a file of terabytes).
    const uint64_t used = m_memoFileSize > 8 ? (m_memoFileSize - 8 + bs - 1) / bs : 1;
    uint64_t block = std::max<uint64_t>(MEMOKopf.MEMONext.value(), 1);
    // One block past the used ones is accepted, because the advance below can leave such a gap. A
    // header that points further is overruled by the file size.
    if (block > used + 1)
        block = used;
    block = std::max(block, used);
    // 1000 bytes in blocks of 512 take 1008 / 512 + 1 = 2 blocks. With 504 bytes the memo fills
    // one block exactly, yet the next free block moves on by 2.
    const uint64_t advance = (length + 8) / bs + 1;
    if (block + advance > 0xFFFFFFFFu || length + 8 > 0xFFFFFFFFu)
        return 0;
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(length + 8 + bs));
    const uint8_t head[4] = { 0xFF, 0xFF, 0x08, 0x00 };
    bytes.insert(bytes.end(), head, head + 4);
    uint8_t len[4];
    storeLe32(len, uint32_t(length + 8));
    bytes.insert(bytes.end(), len, len + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // 512 bytes of data give 8 + 512 + 512 = 1032 bytes, 8 more than two blocks. The count of used
    // blocks above subtracts 8, so this remainder does not take up a third.
    if (length % bs == 0)
        bytes.insert(bytes.end(), bs, 0);
    else if ((length + 8) % bs != 0)
        bytes.insert(bytes.end(), bs - (length + 8) % bs, 0);
    // Free blocks that take the memo come first; the file grows only when
    // none does.
    const uint64_t needed = (length + 8 + bs - 1) / bs;
    // Takes the first span that is long enough, in block order, and returns its rest to the list:
    // 2 blocks out of 5 free from block 10 leave 3 from block 12.
    for (auto it = m_freeMemo.begin(); it != m_freeMemo.end(); ++it) {
        if (it->second < needed)
            continue;
        const auto [first, count] = *it;
        m_freeMemo.erase(it);
        if (count > needed)
            m_freeMemo.emplace(uint32_t(first + needed), uint32_t(count - needed));
        // Cuts or fills to whole blocks. The 8 bytes of excess from the padding above would
        // otherwise overwrite the start of whatever follows the span.
        bytes.resize(size_t(needed * bs), 0);
        if (!writeAt(MEMOFile, uint64_t(first) * bs, bytes.data(), bytes.size(), m_memoPath))
            return 0;
        IsChanged = true;
        m_usedMemo.insert(first);
        return first;
    }
    const uint64_t at = block * bs;
    if (!writeAt(MEMOFile, at, bytes.data(), bytes.size(), m_memoPath))
        return 0;
    m_memoFileSize = std::max(m_memoFileSize, at + bytes.size());
    MEMOKopf.MEMONext.set(uint32_t(block + advance));
    m_usedMemo.insert(uint32_t(block));
    IsChanged = true;
    return uint32_t(block);
}

// Replaces a memo in place if the new one fits, otherwise stores it elsewhere. The returned block
// can therefore differ from the one given, and the caller must write it back to the record. Where
// no memo head stands at the block, a new memo is added.
uint32_t CDBASEDatei::MemoReplaceDataB(uint32_t block, std::span<const uint8_t> data)
{
    if (block == 0 || !MemoOpen || data.empty() || m_memoReadOnly || m_readOnly)
        return MemoAddDataB(data);
    const uint32_t bs = memoBlockLength();
    const uint64_t at = uint64_t(block) * bs;
    uint8_t head[8];
    if (at + 8 > m_memoFileSize || !readFile(MEMOFile, at, head, 8) || head[0] != 0xFF || head[1] != 0xFF
        || head[2] != 0x08 || head[3] != 0x00)
        return MemoAddDataB(data);
    const uint64_t oldTotal = loadLe32(head + 4);
    const uint64_t newTotal = uint64_t(data.size()) + 8;
    uint64_t oldBlocks = (oldTotal + bs - 1) / bs;
    if (m_memoUseKnown) {
        // The memo may take every block up to the next memo in use or free,
        // within the file and the header's next free block: a memo that was
        // once longer keeps its room.
        uint64_t limit = std::min<uint64_t>(MEMOKopf.MEMONext.value(), m_memoFileSize / bs);
        // The nearer neighbour sets the limit: for a memo at block 10, with the next used memo at
        // 15 and a free span from 13, there are 3 blocks.
        if (const auto used = m_usedMemo.upper_bound(block); used != m_usedMemo.end())
            limit = std::min<uint64_t>(limit, *used);
        if (const auto free = m_freeMemo.upper_bound(block); free != m_freeMemo.end())
            limit = std::min<uint64_t>(limit, free->first);
        if (limit > block)
            oldBlocks = std::max<uint64_t>(oldBlocks, limit - block);
    }
    // An empty old memo, or one that runs past the file, gives no usable size, so its blocks are
    // neither reused nor freed.
    if (oldTotal <= 8 || at + oldTotal > m_memoFileSize)
        return MemoAddDataB(data);
    if ((newTotal + bs - 1) / bs > oldBlocks) {
        // Too long for its blocks: a new memo, and the old one's blocks are
        // free for the next.
        const uint32_t added = MemoAddDataB(data);
        // Freed only after the new memo was stored: a failure leaves the old one intact, and the
        // new memo cannot be placed over it.
        if (added != 0) {
            m_usedMemo.erase(block);
            freeMemo(block, uint32_t(oldBlocks));
        }
        return added;
    }
    // The rest of the old memo's blocks is cleared, up to the end of the
    // file at most.
    const uint64_t span = std::min<uint64_t>(oldBlocks * bs, m_memoFileSize - at);
    // A new total of 300 bytes in two blocks of 512 writes 1024 bytes, with zeros from 300 on, so
    // nothing of the old text remains.
    std::vector<uint8_t> bytes(size_t(std::max(span, newTotal)), 0);
    std::memcpy(bytes.data(), head, 4);
    storeLe32(bytes.data() + 4, uint32_t(newTotal));
    std::memcpy(bytes.data() + 8, data.data(), data.size());
    if (!writeAt(MEMOFile, at, bytes.data(), bytes.size(), m_memoPath))
        return 0;
    IsChanged = true;
    return block;
}

// The number of blocks that a memo's head claims, rounded up: a total of 1033 in blocks of 512
// takes 3. It gives 0 where no complete memo with a head stands, so memos without heads are not
// offered for reuse.
uint32_t CDBASEDatei::memoBlocks(uint32_t block)
{
    const uint32_t bs = memoBlockLength();
    const uint64_t at = uint64_t(block) * bs;
    uint8_t head[8];
    if (block == 0 || !MemoOpen || at + 8 > m_memoFileSize || !readFile(MEMOFile, at, head, 8) || head[0] != 0xFF
        || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00)
        return 0;
    const uint64_t total = loadLe32(head + 4);
    if (total <= 8 || at + total > m_memoFileSize)
        return 0;
    return uint32_t((total + bs - 1) / bs);
}

// Keeps the free spans from overlapping, so no block is given out twice.
void CDBASEDatei::freeMemo(uint32_t block, uint32_t blocks)
{
    if (block == 0 || blocks == 0)
        return;
    // Never a span that touches one already free.
    const auto next = m_freeMemo.lower_bound(block);
    if (next != m_freeMemo.end() && next->first < uint64_t(block) + blocks)
        return;
    // Only the nearest span before can reach into this one, as the stored spans do not overlap.
    // With 3 blocks free from 10, block 12 is refused and 13 accepted.
    if (next != m_freeMemo.begin() && std::prev(next)->first + uint64_t(std::prev(next)->second) > block)
        return;
    m_freeMemo.emplace(block, blocks);
}

// Tells which memos the records no longer point to and which they do; the first become free spans
// for MemoAddDataB. inUse must be complete, because MemoReplaceDataB afterwards lets a memo grow
// up to the next one it knows of.
void CDBASEDatei::MemoReuse(const std::vector<uint32_t>& unused, const std::vector<uint32_t>& inUse)
{
    if (!MemoOpen || m_memoReadOnly || m_readOnly)
        return;
    m_memoUseKnown = true;
    m_usedMemo.insert(inUse.begin(), inUse.end());
    std::map<uint32_t, uint32_t> used;
    for (uint32_t b : inUse) {
        if (const uint32_t n = memoBlocks(b))
            used[b] = std::max(used[b], n);
    }
    // The same test as in freeMemo, against the memos in use. A block named in both lists overlaps
    // itself and so stays in use.
    auto overlapsUsed = [&](uint32_t b, uint32_t n) {
        auto it = used.lower_bound(b);
        if (it != used.end() && it->first < uint64_t(b) + n)
            return true;
        return it != used.begin() && std::prev(it)->first + uint64_t(std::prev(it)->second) > b;
    };
    for (uint32_t b : unused) {
        const uint32_t n = memoBlocks(b);
        if (n != 0 && !overlapsUsed(b, n))
            freeMemo(b, n);
    }
}

// Makes a memo of the given length filled with zeros. MemoReplaceDataB can later put contents of
// that length in its place, without a change of block.
uint32_t CDBASEDatei::MemoAddData(uint32_t length)
{
    if (length == 0)
        return 0;
    const std::vector<uint8_t> zeros(length, 0);
    return MemoAddDataB(zeros);
}

} // namespace tarlon::step7
