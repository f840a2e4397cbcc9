// Online block transfers of a program container: reading and refreshing the
// PLC's block directory for the seven block types of the mode, writing
// blocks with the PLC's creation service, and deleting them. Everything runs
// in the user-interface thread, talks to the PLC only through the bound
// driver entries with the application's connection record, and explains
// failures through the application's message boxes.

#include "blocks/PlcTransfer.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "blocks/OnlineJob.h"
#include "blocks/ProgramFile.h"
#include "common/Mc7Header.h"
#include "common/S5Header.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tarlon {

namespace {

constexpr PlcTypeTables kS5Tables {
    { 1, 2, 4, 8, 16, 5, 12 },
    { 0, 1, 2, 3, 4, 5, 6 },
    { 2, 4, 8, 16, 5, 1, 12 },
    { 1, 2, 3, 4, 5, 0, 6 },
};

constexpr PlcTypeTables kS7Tables {
    { 1, 247, 250, 8, 16, 244, 253 },
    { 4, 6, 2, 0, 3, 5, 1 },
    { 244, 8, 250, 253, 16, 1, 247 },
    { 5, 3, 2, 6, 4, 0, 1 },
};

constexpr size_t kAddressListWords = 65536;
constexpr int kAttempts = 3;
// Compressions per creation: each one that succeeds repeats the same
// attempt; past this many the attempt counts as used, so that a PLC that
// never gets room cannot hold the job forever.
constexpr int kMaxCompressions = 16;

constexpr int kAnswerCancel = 2;
constexpr int kAnswerYesToAll = 15017;
constexpr int kAnswerSkip = 15088;

constexpr const char* kUnknownS7Error = "unbekannter Kommunikationsfehler Code %04Xh";

bool inRange(unsigned value, unsigned first, unsigned last)
{
    return value >= first && value <= last;
}

// The messages of the PLC's answer codes to a refused S5 job; 0 for codes
// without one.
int32_t s5AnswerMessage(unsigned code)
{
    switch (code) {
    case 1:
        return 5244;
    case 3:
        return 5245;
    case 8:
        return 5246;
    case 10:
    case 38:
        return 5247;
    case 11:
        return 5248;
    case 12:
    case 13:
        return 5249;
    case 14:
        return 5250;
    case 15:
        return 5251;
    case 20:
        return 5252;
    case 23:
        return 5253;
    case 36:
        return 5265;
    default:
        if (inRange(code, 24, 34))
            return int32_t(5254 + (code - 24));
        if (inRange(code, 40, 43))
            return int32_t(5266 + (code - 40));
        if (inRange(code, 46, 52))
            return int32_t(5270 + (code - 46));
        return 0;
    }
}

int32_t s7ErrorMessage(unsigned code)
{
    switch (code) {
    case 0xD401:
        return msg::kS7PasswordMissing;
    case 0xD602:
        return msg::kS7PlcRunning;
    case 0xD241:
        return msg::kS7BlockProtected;
    case 0xD081:
        return msg::kS7ServiceRefused;
    case 0xD0A1:
        return msg::kS7PasswordWrong;
    case 0x0210:
        return msg::kS7NotAllowed;
    case 0x8104:
        return msg::kS7JobNotPossible;
    default:
        return 0;
    }
}

// The bytes of an MC7 image the S7 drivers read when they download it: the
// header, the code, the additional and the interface part, each rounded up
// to even (one byte more where a data block's code length is odd), and a
// trailer of up to 36 bytes.
size_t mc7DownloadReach(const S7BSTKopf& h)
{
    auto even = [](size_t n) { return n + (n & 1); };
    return kMc7HeaderSize + even(h.MC7Len.value()) + even(h.ADDLen.value()) + even(h.SSBLen.value()) + 36;
}

BlockKey typeKey(uint8_t type, uint16_t number = 0)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

std::string keyName(const BlockKey& key)
{
    return std::string(key.name, strnlen(key.name, sizeof key.name));
}

} // namespace

const PlcTypeTables& plcTypeTables(bool s7Mode)
{
    return s7Mode ? kS7Tables : kS5Tables;
}

int CheckUserAbort()
{
    AppContext& app = appContext();
    if (!app.PumpMessages())
        return 1;
    if (app.TakeEscapePressed() && app.AskYesNoId(msg::kAbortJob) == 2)
        return 1;
    app.UpdateClock();
    return 0;
}

bool IsExtendedAddressCpu(const S7& record)
{
    const uint16_t z = record.Sys.ZweiteCPUKennung;
    return (z & 0xF) == 6 || (z & 0xF) == 8 || (z == 0xD10A && record.Sys.BstKopfLaenge == 5) || (z & 0xFF) == 5;
}

int IsPcU9Cpu(S7& record)
{
    if (record.Sys.BstKopfLaenge != 10 || (record.Sys.ZweiteCPUKennung & 0xFF) != 1)
        return 2;
    AppContext& app = appContext();
    uint8_t answer[8] = {};
    {
        const OnlineJob job(app, record, 0);
        if (!job.started())
            return 0;
        const DriverApi& driver = app.Driver();
        const bool read = driver.S5RdAdr && driver.S5RdAdr(&record, record.Sys.AdrBS + 80, answer, 2, 4) != 0;
        if (!read) {
            app.ReportError(0);
            return 0;
        }
    }
    // The words arrive in host order; the text may stand either way round.
    static const uint8_t kName[8] = { 'P', 'C', ' ', 'U', '9', ' ', 'X', '0' };
    uint8_t swapped[8];
    for (int i = 0; i < 8; i += 2) {
        swapped[i] = answer[i + 1];
        swapped[i + 1] = answer[i];
    }
    return std::memcmp(answer, kName, 8) == 0 || std::memcmp(swapped, kName, 8) == 0 ? 1 : 2;
}

int GetPlcMaxBlockNumber(S7& record, int driverIndex)
{
    if (appContext().IsS7Mode())
        return 0xFFFF;
    if (driverIndex < 0 || driverIndex > 6)
        return -1;
    const int cpu = IsPcU9Cpu(record);
    if (cpu == 0)
        return -1;
    unsigned n = record.Sys.LaengeDerBstListe[driverIndex];
    if (driverIndex == 3 && cpu == 1)
        n /= 8;
    else if (record.Sys.BstKopfLaenge != 5)
        n /= 2;
    int highest = n ? int(std::min(n - 1, 255u)) : 0;
    const unsigned kind = record.Sys.ZweiteCPUKennung & 0xF;
    if ((kind == 6 || kind == 15) && (driverIndex == 5 || driverIndex == 6))
        highest = 0;
    return highest;
}

int ProgramFile::ReadPlcDirectory()
{
    return readPlcDirectory(false, 0);
}

int ProgramFile::RereadPlcDirectory(uint32_t mask)
{
    return readPlcDirectory(true, mask);
}

namespace {

// What one reading of the PLC's directory works with.
struct DirectoryRead
{
    AppContext& app;
    const DriverApi& driver;
    S7& record;
    const BlockStoreSettings& settings;
    bool s7;
    bool reread;
    bool namesByUpload; // CPUs whose FB names come with an upload
    bool fullReading; // S5 without single access: every block is uploaded
    std::vector<uint8_t>& transfer;
};

// The first 10 body bytes of an FB or FX, for its name in the directory.
void readBodyHead(DirectoryRead& r, Block& block, uint8_t driverIndex, uint16_t number, uint16_t address)
{
    bool ok = false;
    if (!r.namesByUpload) {
        const int32_t at = IsExtendedAddressCpu(r.record) ? int32_t(address) * 16 : address;
        ok = r.driver.S5RdAdr && r.driver.S5RdAdr(&r.record, at, block.bodyHead.data(), 1, 10) != 0;
    } else {
        S7BST bst {};
        bst.Buffer = r.transfer.data();
        ok = r.driver.S5RdBst && r.driver.S5RdBst(&r.record, &bst, driverIndex, number, 1) != 0;
        if (ok)
            std::memcpy(block.bodyHead.data(), r.transfer.data(), 10);
    }
    if (!ok)
        block.bodyHead.fill(' ');
}

// A listed block uploaded whole (full reading); a refresh keeps a block
// whose length, library fields and address are unchanged. 1 go on, 0 the
// reading ends.
int uploadListedBlock(ProgramFile& program, DirectoryRead& r, BlockKey key, uint8_t index, int j, uint16_t address)
{
    AppContext& app = r.app;
    const uint8_t type = key.type;
    const std::string typeName = PlcBlockTypeName(type);
    S7BST bst {};
    bst.Buffer = r.transfer.data();
    if (r.reread) {
        uint16_t infoAddress = 0;
        if (!r.driver.S5BstInfo || !r.driver.S5BstInfo(&r.record, &bst, index, j, &infoAddress)) {
            app.EndProgress();
            app.ReportError(0, ReportArg::forKey(&key));
            return 0;
        }
        const Block* existing = program.FindBlock(key);
        if (existing && existing->length == uint16_t(2u * bst.LaengeMitKopf)
            && std::memcmp(existing->libNumber, bst.BibNr, 3) == 0 && existing->libFlags == bst.PGKennung
            && existing->plcAddress == address)
            return 1;
        program.RemoveBlock(key);
    }
    app.ShowProgressText(app.FormatString(msg::kReadingBlock, { typeName, j }), 0, 0);
    if (!r.driver.S5RdBst || !r.driver.S5RdBst(&r.record, &bst, index, j, 1)) {
        app.EndProgress();
        app.ReportError(0, ReportArg::forKey(&key));
        return 0;
    }
    const uint16_t words = bst.LaengeMitKopf;
    if (words == 0 || words >= 32768) {
        if (r.reread)
            return 1;
        if (app.AskOkCancelIdStr(msg::kOddBlockSize, FormatText("%s %3d", { typeName, j })) == 2)
            return 1;
        return 0;
    }
    key.length = uint16_t(2u * words);
    std::memcpy(key.libNumber, bst.BibNr, 3);
    key.libFlags = bst.PGKennung;
    std::vector<uint8_t> image;
    try {
        if (!BuildS5UploadImage(bst, r.record, r.transfer, image))
            image.assign(key.length, 0);
    } catch (const std::bad_alloc&) {
        app.ReportError(msg::kNoMemory);
        return 0;
    }
    Block* block = program.GetOrCreateBlock(key);
    if (!block)
        return 1;
    if (!r.reread && (type == BlockType::DB || type == BlockType::DX || type == BlockType::SDB))
        block->inPlc = 1;
    block->SetData(std::move(image), key);
    block->plcAddress = address;
    return 1;
}

// A listed block that stays in the PLC and is uploaded on first use
// (directory reading), with its length and library fields where the quick
// block information is on and its name where the quick FB names are. 1 go
// on, 0 the reading ends.
int listPlcBlock(ProgramFile& program, DirectoryRead& r, BlockKey key, uint8_t index, int j, uint16_t address)
{
    AppContext& app = r.app;
    const uint8_t type = key.type;
    const std::string typeName = PlcBlockTypeName(type);
    if (r.reread) {
        Block* block = program.GetOrCreateBlock(key);
        if (!block)
            return 1;
        block->inPlc = 1;
        block->type = type;
        if (block->plcAddress != address) {
            block->plcAddress = address;
            if (type == BlockType::FB || type == BlockType::FX)
                readBodyHead(r, *block, index, uint16_t(j), address);
        }
        return 1;
    }
    if (r.settings.quickBlockInfo) {
        app.ShowProgressText(app.FormatString(msg::kReadingBlock, { typeName, j }), 0, 0);
        S7BST bst {};
        uint16_t infoAddress = 0;
        if (!r.driver.S5BstInfo || !r.driver.S5BstInfo(&r.record, &bst, index, j, &infoAddress)) {
            app.ReportError(0, ReportArg::forKey(&key));
            return 0;
        }
        // The S7 drivers give the length in bytes, the S5 drivers in
        // words.
        key.length = r.s7 ? bst.LaengeMitKopf : uint16_t(2u * bst.LaengeMitKopf);
        std::memcpy(key.libNumber, bst.BibNr, 3);
        key.libFlags = bst.PGKennung;
    }
    Block* block = program.GetOrCreateBlock(key);
    if (!block)
        return 1;
    block->inPlc = 1;
    block->type = type;
    block->SetData(std::nullopt, key);
    block->plcAddress = address;
    if (r.settings.quickFbNames && (type == BlockType::FB || type == BlockType::FX)) {
        app.ShowProgressText(app.FormatString(msg::kReadingBlock, { typeName, j }), 0, 0);
        readBodyHead(r, *block, index, uint16_t(j), address);
    }
    return 1;
}

// The blocks of one type's address list, numbers 0 (1 for DBs) to the
// highest; a refresh drops the blocks the list no longer names. 1 go on, 0
// the reading ends.
int takeTypeList(ProgramFile& program, DirectoryRead& r, const std::vector<uint16_t>& addresses, uint8_t index,
    uint8_t type, int highest)
{
    const int first = type == BlockType::DB ? 1 : 0;
    for (int j = first; j <= highest && j < int(kAddressListWords); ++j) {
        // The Esc test for every listed block, and now and then while the
        // empty numbers of a long S7 list go by.
        if (!r.reread && (addresses[size_t(j)] != 0 || (j & 0x3FF) == 0) && CheckUserAbort())
            return 0;
        BlockKey key = typeKey(type, uint16_t(j));
        const uint16_t address = addresses[size_t(j)];
        if (address == 0) {
            if (r.reread)
                program.RemoveBlock(key);
            continue;
        }
        SetFormattedKeyName(key);
        const int goOn = r.fullReading ? uploadListedBlock(program, r, key, index, j, address)
                                       : listPlcBlock(program, r, key, index, j, address);
        if (!goOn)
            return 0;
    }
    return 1;
}

} // namespace

int ProgramFile::readPlcDirectory(bool reread, uint32_t mask)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    const BlockStoreSettings settings = app.Settings();
    const DriverApi& driver = app.Driver();
    S7& record = app.Connection();
    const PlcTypeTables& tables = plcTypeTables(s7);

    std::vector<uint8_t> transfer;
    std::vector<uint16_t> addresses;
    try {
        transfer.assign(reread ? 65534 : 65536, 0);
        addresses.assign(kAddressListWords, 0);
    } catch (const std::bad_alloc&) {
        app.ReportError(msg::kNoMemory);
        return 0;
    }
    // Every way out closes the connection (a refresh only one it opened),
    // gives the busy flag back and ends the progress display, an abort with
    // Esc too.
    const unsigned options = OnlineJob::ReportsCloseFailure | OnlineJob::EndsProgress
        | (reread ? 0u : unsigned(OnlineJob::TakesBusy | OnlineJob::ClosesAlways));
    const OnlineJob job(app, record, options);
    if (!job.started())
        return 0;
    if (job.wasOpen()) {
        app.ShowProgress(msg::kReadingDirectory, 100, 0);
        if (driver.S5FlushCom)
            driver.S5FlushCom(&record);
    }

    if (reread) {
        for (const BlockKey& key : BuildKeyList())
            if (IsCommentBlockType(key.type, s7) || IsPreHeaderBlockType(key.type, s7))
                RemoveBlock(key);
        ClearKeyList();
    }

    const uint16_t cpuCode = record.Sys.ZweiteCPUKennung;
    DirectoryRead r { app, driver, record, settings, s7, reread, (cpuCode & 0xFF) == 9 || cpuCode == 0xEF04,
        !s7 && !settings.singleAccess, transfer };
    bool probed = false;
    for (int position = 0; position < 7; ++position) {
        if (reread && (mask & 0x80000000u) && (mask & (1u << position)))
            continue;
        const uint8_t index = tables.readOrder[size_t(position)];
        const uint8_t type = tables.typeOfIndex[index];
        const std::string typeName = PlcBlockTypeName(type);
        app.ShowProgressText(app.FormatString(msg::kReadingTypeDirectory, { typeName }), 8, position + 1);

        int highest = GetPlcMaxBlockNumber(record, index);
        if (reread && highest < 0)
            highest = 0;
        if (highest <= 0)
            continue;

        // An S7 CPU is asked for its OB list once before the first list.
        if (s7 && index == 0 && !probed) {
            probed = true;
            std::fill(addresses.begin(), addresses.end(), 0);
            if (!driver.S5RdDir || !driver.S5RdDir(&record, 4, addresses.data(), app.ProgressWindow())) {
                const BlockKey ob = typeKey(BlockType::OB);
                app.ReportError(0, ReportArg::forKey(&ob));
                return 0;
            }
        }

        std::fill(addresses.begin(), addresses.end(), 0);
        if (!driver.S5RdDir || !driver.S5RdDir(&record, index, addresses.data(), app.ProgressWindow())) {
            const BlockKey key = typeKey(type);
            app.ReportError(0, ReportArg::forKey(&key));
            return 0;
        }
        if (!takeTypeList(*this, r, addresses, index, type, highest))
            return 0;
    }
    return 1;
}

int ProgramFile::DropKeysBeyondPlcRange(std::vector<BlockKey>& keys)
{
    S7& record = appContext().Connection();
    std::string text;
    int dropped = 0;
    for (size_t i = 0; i < keys.size();) {
        const BlockKey& key = keys[i];
        const uint8_t slot = BlockTypeSlot(key.type);
        // Keys of companion blocks have no place in the PLC's lists.
        if (slot == 255) {
            ++i;
            continue;
        }
        const int highest = GetPlcMaxBlockNumber(record, slot);
        if (highest < 0)
            return 0;
        if (key.number <= highest) {
            ++i;
            continue;
        }
        text += keyName(key);
        text += ", ";
        if (++dropped % 5 == 0)
            text += '\n';
        keys.erase(keys.begin() + std::ptrdiff_t(i));
    }
    if (text.empty())
        return 2;
    return appContext().AskOkCancelIdStr(msg::kBlocksBeyondRange, text);
}

int ProgramFile::DownloadAll()
{
    AppContext& app = appContext();
    S7& record = app.Connection();
    const DriverApi& driver = app.Driver();
    const OnlineJob job(app, record, OnlineJob::ReportsCloseFailure);
    if (!job.started())
        return 0;
    if (job.wasOpen() && driver.S5FlushCom)
        driver.S5FlushCom(&record);

    const int cpu = IsPcU9Cpu(record);
    if (cpu == 0)
        return 0;
    if (cpu == 1 && DropKeysBeyondPlcRange(m_keyList) != 2)
        return 0;

    const PlcTypeTables& tables = plcTypeTables(app.IsS7Mode());
    int yesToAll = 0;
    int goOn = 1;
    bool anyGivenUp = false;
    // The keys are copied: a download may refresh the container.
    const std::vector<BlockKey> keys = m_keyList;
    for (int position = 0; position < 7 && goOn; ++position) {
        const uint8_t type = tables.downloadTypes[size_t(position)];
        for (const BlockKey& key : keys) {
            if (key.type != type || (type == BlockType::DB && key.number == 0))
                continue;
            int answer = 0;
            m_blockGivenUp = false;
            if (!DownloadBlock(key, tables.downloadIndex[size_t(position)], yesToAll, goOn, answer, false)) {
                // A refused block the user chose to go on past costs only
                // itself; every other failure ends the job.
                if (!m_blockGivenUp || !goOn)
                    return 0;
                anyGivenUp = true;
            }
            if (!goOn)
                break;
        }
    }
    m_blockGivenUp = false;
    return anyGivenUp ? 0 : 1;
}

int ProgramFile::DownloadBlock(
    const BlockKey& key, int driverIndex, int& yesToAll, int& goOn, int& answer, bool askOnly)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    S7& record = app.Connection();
    const DriverApi& driver = app.Driver();

    // The drivers take a block of up to 65,535 bytes; a longer one (from a
    // STEP 7 project) is told and passed over, the others go on.
    if (const Block* whole = FindBlock(key); whole && whole->image().size() > 0xFFFF) {
        if (!askOnly)
            app.ShowMessageIdStr(msg::kTooLongForPlc, keyName(key));
        m_blockGivenUp = true;
        return 0;
    }

    const int highest = GetPlcMaxBlockNumber(record, driverIndex);
    if (highest < 0)
        return 0;
    if (highest == 0) {
        app.ShowMessageIdStr(msg::kNoBlocksOfType, PlcBlockTypeName(key.type));
        answer = 2;
        return 1;
    }
    app.ShowProgressText(app.FormatString(msg::kWritingBlock, { keyName(key) }), 0, 0);

    // Whether the PLC holds the block already; the user may skip it.
    S7BST info {};
    uint16_t infoAddress = 0;
    const bool exists = driver.S5BstInfo && driver.S5BstInfo(&record, &info, driverIndex, key.number, &infoAddress);
    bool replaceSdb = false;
    if (exists) {
        if (!yesToAll && !app.Settings().alwaysOverwrite) {
            answer = app.RunTransferAskDialog(FormatText("%s %5d", { PlcBlockTypeName(key.type), int(key.number) }));
            if (answer == kAnswerCancel) {
                goOn = 0;
                return 0;
            }
            if (answer == kAnswerSkip)
                return 1;
            if (answer == kAnswerYesToAll)
                yesToAll = 1;
        }
        // An SDB the PLC holds is replaced by deleting it first; that
        // happens just before the new one is created, so that a job
        // cancelled meanwhile leaves the PLC its SDB.
        replaceSdb = key.type == BlockType::SDB && key.number != 2;
    }

    Block* block = FindBlock(key);
    if (!block)
        return 0;
    if (askOnly)
        return 1;

    const std::optional<std::span<uint8_t>> image = block->GetData(true);
    if (!image)
        return 0;
    S7BST bst {};
    std::vector<uint8_t> body;
    if (s7) {
        const std::optional<S7BSTKopf> head = ReadMc7Header(*image);
        if (!head)
            return 0;
        bst.SynchronMuster[0] = kMc7Signature;
        bst.SynchronMuster[1] = kMc7Signature;
        bst.Kennung = TypeOfMc7(head->Typ);
        bst.Nummer = uint8_t(head->Nr.value());
        bst.PGKennung = 0x84;
        bst.LaengeMitKopf = uint16_t(head->GesLen.value());
        bst.Buffer = image->data();
        // The driver reads as much of the image as its header claims; an
        // image that holds less (a damaged file) goes as a copy that holds
        // that much, the rest zero, never what lies behind the image.
        const size_t reach = mc7DownloadReach(*head);
        if (image->size() < reach) {
            body.assign(reach, 0);
            std::memcpy(body.data(), image->data(), image->size());
            bst.Buffer = body.data();
        }
    } else {
        const size_t headerLength = record.Sys.BstKopfLaenge == 5 ? kS5HeaderSize : record.Sys.BstKopfLaenge;
        if (image->size() < kS5HeaderSize || image->size() < headerLength)
            return 0;
        bst = TransferRecordOf(*ReadS5Header(*image));
        // The driver sends as many body bytes as the header's word count
        // says; they come from a buffer of that size, so a header that
        // claims more than the image holds sends zeros, never what lies
        // behind the image.
        const size_t bodyLength = 2u * bst.LaengeMitKopf > kS5HeaderSize ? 2u * bst.LaengeMitKopf - kS5HeaderSize : 0;
        body.assign(std::max<size_t>(bodyLength, 1), 0);
        const size_t available = image->size() - headerLength;
        std::memcpy(body.data(), image->data() + headerLength, std::min(available, bodyLength));
        bst.Buffer = body.data();
    }

    if (replaceSdb && driver.S5DelBst)
        driver.S5DelBst(&record, driverIndex, key.number);
    if (!CreatePlcBlock(bst, key, goOn)) {
        app.ClosePlcConnection(record);
        app.OpenPlcConnection(record, true);
        answer = 2;
        return 0;
    }
    // Where the PLC put the block, for the windows that show its address
    // (a directory showed the old place until it was opened again).
    S7BST placed {};
    uint16_t placedAt = 0;
    if (!s7 && driver.S5BstInfo && driver.S5BstInfo(&record, &placed, driverIndex, key.number, &placedAt))
        block->plcAddress = placedAt;
    return 1;
}

int ProgramFile::CreatePlcBlock(S7BST& bst, const BlockKey& key, int& goOn)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    S7& record = app.Connection();
    const DriverApi& driver = app.Driver();
    const std::string name = keyName(key);

    if (s7 && key.type == BlockType::SDB && key.number == 0 && app.AskYesNoId(msg::kStopForSdb0) == 2) {
        if (!driver.S5AGStop || !driver.S5AGStop(&record))
            app.ReportError(s7 ? msg::kStopFailedS7 : msg::kStopFailedS5, ReportArg::forNumber(record.Fehler));
    }

    // Answer to a question that lets the job go on (OK) or stops it.
    auto askGoOn = [&](int okAnswer) {
        if (okAnswer == 2) {
            m_blockGivenUp = true;
            return 0;
        }
        goOn = 0;
        return 1;
    };

    int compressions = 0;
    int attempt = 1;
    while (attempt <= kAttempts) {
        if (driver.S5CreateBst && driver.S5CreateBst(&record, &bst, 1))
            return 1;
        const unsigned status = record.Fehler;
        const unsigned answer = record.FehlerZeichen;

        if (status == 2 || inRange(status, 98, 108)) {
            app.ShowMessageText(app.FormatString(s7 ? msg::kLineErrorS7 : msg::kLineErrorS5, { status, answer }));
            goOn = 0;
            return 0;
        }
        if (status == 1 || inRange(status, 113, 126) || inRange(status, 0x8000, 0x8005))
            return askGoOn(app.AskOkCancelIdStr(msg::kJobRefusedGoOn, name));
        if (status == 40) {
            app.ShowMessageIdStr(msg::kPlcProtected, name);
            goOn = 0;
            return 1;
        }
        if (inRange(status, 0x200, 0x21A)) {
            ++attempt;
            continue;
        }
        if (status == 0x4000 && answer != 0) {
            if (const int32_t id = s7ErrorMessage(answer))
                app.ShowMessageId(id);
            else
                app.ShowMessageText(FormatText(kUnknownS7Error, { answer }));
            record.FehlerZeichen = 0;
            return 0;
        }
        if (status == 8 || inRange(status, 24, 30)) {
            if (const int32_t id = s5AnswerMessage(answer)) {
                app.ShowMessageId(id);
                ++attempt;
                continue;
            }
            switch (answer) {
            case 5:
            case 53:
                ++attempt;
                continue;
            case 4: {
                const int ok = compressions >= 1 ? app.AskOkCancelIdFlags(msg::kNoRoomCompress, 0x100)
                                                 : app.AskOkCancelId(msg::kNoRoomCompress);
                if (ok != 2) {
                    goOn = 0;
                    return 1;
                }
                app.ShowProgress(msg::kCompressing, 4, attempt);
                if (driver.S5Compress && driver.S5Compress(&record)) {
                    ++compressions;
                    app.ShowProgressText(app.FormatString(msg::kWritingBlock, { name }), 0, 0);
                    if (compressions % kMaxCompressions == 0)
                        ++attempt;
                    continue;
                }
                return askGoOn(app.AskOkCancelIdStr(msg::kJobRefusedGoOn, name));
            }
            case 6:
                if (askBeforeOverwrite) {
                    const int reply = app.AskYesNoCancelIdStr(msg::kOverwriteBlock, name);
                    if (reply == 1)
                        askBeforeOverwrite = 0;
                    else if (reply == 0)
                        goOn = 0;
                }
                return 1;
            case 7:
                return askGoOn(app.AskOkCancelId(msg::kPlcNotReady));
            default:
                return askGoOn(app.AskOkCancelIdNum(msg::kUnknownAnswer, int32_t(answer)));
            }
        }
        return askGoOn(app.AskOkCancelIdNum(msg::kUnexpectedStatus, int32_t(status)));
    }
    return 0;
}

DeleteOutcome ProgramFile::DeletePlcBlock(const BlockKey& key, int& goOn)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    S7& record = app.Connection();
    const DriverApi& driver = app.Driver();
    const std::string name = keyName(key);
    const PlcTypeTables& tables = plcTypeTables(s7);

    int driverIndex = -1;
    for (size_t p = 0; p < 7; ++p)
        if (tables.downloadTypes[p] == key.type)
            driverIndex = tables.downloadIndex[p];
    if (driverIndex < 0 || !driver.S5DelBst)
        return DeleteOutcome::Refused;

    // A refusal the user lets pass leaves the job going; one he cancels
    // stops it.
    auto outcome = [&]() { return goOn ? DeleteOutcome::Refused : DeleteOutcome::Cancelled; };
    auto askGoOn = [&](int okAnswer) {
        if (okAnswer != 2)
            goOn = 0;
        return outcome();
    };

    int compressions = 0;
    int attempt = 1;
    while (attempt <= kAttempts) {
        if (driver.S5DelBst(&record, driverIndex, key.number))
            return DeleteOutcome::Deleted;
        const unsigned status = record.Fehler;
        const unsigned answer = record.FehlerZeichen;
        if (status == 8 || inRange(status, 24, 30) || inRange(status, 32, 35)) {
            switch (answer) {
            case 4: {
                if (app.AskOkCancelId(msg::kNoRoomCompress) != 2) {
                    goOn = 0;
                    return DeleteOutcome::Cancelled;
                }
                app.ShowProgress(msg::kCompressing, 100, 0);
                if (driver.S5Compress && driver.S5Compress(&record)) {
                    if (++compressions % kMaxCompressions == 0)
                        ++attempt;
                    continue;
                }
                return askGoOn(app.AskOkCancelIdStr(msg::kJobRefusedGoOn, name));
            }
            case 5:
                ++attempt;
                continue;
            case 6:
                if (askBeforeOverwrite) {
                    const int reply = app.AskYesNoCancelIdStr(msg::kDeleteExistingBlock, name);
                    if (reply == 1)
                        askBeforeOverwrite = 0;
                    else if (reply == 0)
                        goOn = 0;
                }
                return outcome();
            case 7:
                return askGoOn(app.AskOkCancelId(msg::kPlcNotReady));
            default:
                return askGoOn(app.AskOkCancelIdNum(msg::kUnknownAnswer, int32_t(answer)));
            }
        }
        if (status == 1 || inRange(status, 113, 126) || inRange(status, 0x8000, 0x8005))
            return askGoOn(app.AskOkCancelIdStr(msg::kJobRefusedGoOn, name));
        if (status == 2 || inRange(status, 98, 108)) {
            app.ShowMessageText(app.FormatString(s7 ? msg::kLineErrorS7 : msg::kLineErrorS5, { status, answer }));
            goOn = 0;
            return DeleteOutcome::Cancelled;
        }
        if (status == 40) {
            app.ShowMessageIdStr(msg::kPlcProtected, name);
            goOn = 0;
            return DeleteOutcome::Cancelled;
        }
        if (inRange(status, 0x4000, 0x4005)) {
            app.ShowMessageId(msg::kConnectionBroken);
            goOn = 0;
            return DeleteOutcome::Cancelled;
        }
        if (inRange(status, 0x200, 0x21A)) {
            ++attempt;
            continue;
        }
        return askGoOn(app.AskOkCancelIdNum(msg::kUnexpectedStatus, int32_t(status)));
    }
    return DeleteOutcome::Refused;
}

} // namespace tarlon
