/*
 * Brings a block's image in from the PLC or a program file, checks it, and writes the header its
 * target needs. GetData is the central path: it serves the held image or calls upload, which turns
 * the driver's answer into an image, and then runs CheckBody. SetData and the checked form of
 * LoadFromDirEntry feed the same check, while setImage and LoadNamedFromDirEntry skip it.
 * BuildHeader fetches the image of a PLC block first and then rewrites its leading bytes in place.
 * The type and library flags must be set before CheckBody runs, because it decides by them.
 */
#include "blocks/Block.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "blocks/OnlineJob.h"
#include "blocks/ProgramDocument.h"
#include "blocks/SectorIo.h"
#include "common/Mc7Header.h"
#include "common/S5Header.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tarlon {

namespace {

constexpr size_t kPreHeaderSize = 8;
constexpr size_t kCommentHeaderSize = 10;
constexpr size_t kTransferBufferSize = 65534; // 32,767 words

// Answers of the library question.
constexpr int kLibraryYesAll = 26;
constexpr int kLibraryYes = 2556;
constexpr int kLibraryNoAll = 27;

bool isTrailerType(uint8_t t)
{
    return t == BlockType::FB || t == BlockType::FX || t == BlockType::DB || t == BlockType::SB
        || t == BlockType::PB || t == BlockType::DX || t == BlockType::OB;
}

// The S5 trailer: block end, check word, block end.
bool endsWithTrailer(std::span<const uint8_t> image)
{
    const size_t n = image.size();
    if (n < kS5HeaderSize + 6)
        return false;
    // The check word between the two block ends is not looked at here: an image ending in 65 00 12
    // 34 65 00 matches, and wordSum decides whether 12 34 is right.
    return image[n - 6] == 0x65 && image[n - 5] == 0x00 && image[n - 2] == 0x65 && image[n - 1] == 0x00;
}

// The 16-bit sum of the big-endian words from byte 4 to the end; an odd last
// byte counts as the high byte of a word.
uint16_t wordSum(std::span<const uint8_t> image)
{
    uint32_t sum = 0;
    for (size_t i = 4; i < image.size(); i += 2) {
        const uint8_t low = i + 1 < image.size() ? image[i + 1] : 0;
        sum += uint32_t(image[i]) << 8 | low;
    }
    // Cutting to 16 bits makes this a sum modulo 65,536: words adding up to 0xFFF0 and a check
    // word of 0x0010 give 0x10000, which is returned as 0.
    return uint16_t(sum);
}

} // namespace

bool BuildS5UploadImage(
    const S7BST& record, const S7& connection, std::span<const uint8_t> body, std::vector<uint8_t>& image)
{
    const uint32_t length = 2u * record.LaengeMitKopf;
    size_t headerLength = kS5HeaderSize;
    // A value of 5 means the 10-byte header; another value is used as a byte count with its lowest
    // bit dropped, so 13 places the body at byte 12.
    if (connection.Sys.BstKopfLaenge != 5)
        headerLength = connection.Sys.BstKopfLaenge & ~1u;
    // With a 10-byte header, 20 words make 40 bytes, so at least 30 body bytes must have arrived.
    // The length is tested before the subtraction because the unsigned difference would wrap for a
    // record shorter than its header.
    if (length > 0xFFFF || (length > headerLength && length - headerLength > body.size()))
        return false;
    image.assign(length, 0);
    WriteS5Header(image, S5HeaderOf(record));
    if (length > headerLength)
        std::memcpy(image.data() + headerLength, body.data(), length - headerLength);
    return true;
}

uint8_t Mc7TypeOf(uint8_t typeCode)
{
    switch (typeCode) {
    case BlockType::DB:
        return 0x0A;
    case BlockType::FB:
        return 0x0E;
    case BlockType::OB:
        return 0x08;
    case BlockType::Further:
        return 0x26;
    case BlockType::FC:
        return 0x0C;
    case BlockType::SFC:
        return 0x0D;
    case BlockType::SFB:
        return 0x0F;
    case BlockType::DBPreHeader:
        return 0x06;
    case BlockType::FBPreHeader:
        return 0x04;
    case 242:
        return 0x1B;
    case BlockType::OBPreHeader:
        return 0x03;
    case BlockType::FBComment:
        return 0x12;
    case BlockType::OBComment:
        return 0x11;
    case BlockType::DBComment:
        return 0x14;
    case BlockType::FCComment:
        return 0x13;
    // The sub-block types under which a STEP 7 project keeps the further
    // companions, so that a block written to a project reads back as the
    // same type.
    case BlockType::FCPreHeader:
        return 5;
    case BlockType::SFCPreHeader:
        return 7;
    case BlockType::SFBPreHeader:
        return 9;
    case BlockType::SFBComment:
        return 21;
    case BlockType::SFCComment:
        return 22;
    case 225:
        return 1;
    case 228:
        return 25;
    case 229:
        return 26;
    case 230:
        return 39;
    case 231:
        return 64;
    case 232:
    case 233:
    case 234:
        // 232, 233 and 234 give 65, 66 and 67. The next group starts at 69, so 236 gives 70 and 68
        // is not used.
        return uint8_t(65 + (typeCode - 232));
    case 235:
    case 236:
    case 237:
        return uint8_t(69 + (typeCode - 235));
    case BlockType::SDB:
        return 0x0B;
    default:
        // SB, PB, FX, DX, their companions and the codes without a sub-block
        // type of their own keep the byte.
        return typeCode;
    }
}

// Reverses Mc7TypeOf for seven block types only; the byte of a comment or pre-header gives 0, so a
// caller has to take 0 as no match.
uint8_t TypeOfMc7(uint8_t mc7Type)
{
    switch (mc7Type) {
    case 0x08:
        return BlockType::OB;
    case 0x0A:
        return BlockType::DB;
    case 0x0B:
        return BlockType::SDB;
    case 0x0C:
        return BlockType::FC;
    case 0x0D:
        return BlockType::SFC;
    case 0x0E:
        return BlockType::FB;
    case 0x0F:
        return BlockType::SFB;
    default:
        return 0;
    }
}

Block::Block() = default;

Block::Block(uint16_t n)
    : number(n)
{
}

Block::Block(std::string_view blockName)
{
    // At most 8 characters are copied, so name[8] keeps its initial zero and the name stays
    // terminated.
    std::memcpy(name, blockName.data(), std::min<size_t>(blockName.size(), 8));
}

bool Block::setImage(std::vector<uint8_t> image)
{
    if (image.size() > kMaxS7BlockImage)
        return false;
    m_data = std::move(image);
    m_hasData = true;
    length = KeyLengthOf(m_data.size());
    return true;
}

void Block::SetData(std::optional<std::vector<uint8_t>> buffer, const BlockKey& key)
{
    // The old image goes first, so a call without a buffer leaves the block with the key's length
    // and library fields, its former type and no image.
    FreeData();
    length = key.length;
    std::memcpy(libNumber, key.libNumber, sizeof libNumber);
    libFlags = key.libFlags;
    if (!buffer)
        return;
    // An image longer than a key can tell stays whole.
    if (buffer->size() <= 0xFFFF)
        buffer->resize(key.length, 0);
    else
        length = KeyLengthOf(buffer->size());
    m_data = std::move(*buffer);
    m_hasData = true;
    loaded = 1;
    type = key.type;
    // Runs last because CheckBody reads the type and flags just taken from the key, and may
    // shorten the image and change length again.
    CheckBody(true);
}

void Block::FreeData()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_hasData = false;
    loaded = 0;
}

// Only the mark is cleared: the old bytes stay in m_data, and image() still shows them until an
// upload replaces them. A block outside the PLC is left alone, since it has no source to be
// fetched from again.
void Block::ForgetPlcData()
{
    if (inPlc)
        loaded = 0;
}

std::optional<std::span<uint8_t>> Block::GetData(bool useCached)
{
    // For a block outside the PLC useCached makes no difference, as the held image is the only
    // one.
    if (!inPlc || (loaded && useCached)) {
        if (!m_hasData)
            return std::nullopt;
        CheckBody(false);
        // The span is made after CheckBody, which can shorten m_data. It points into the block and
        // must not be used once the image is replaced or resized.
        return std::span<uint8_t>(m_data);
    }
    // Data blocks asked for afresh are no longer served from the old copy,
    // even when the upload fails.
    if ((type == BlockType::DB || type == BlockType::DX) && !useCached)
        loaded = 0;
    if (!upload())
        return std::nullopt;
    CheckBody(true);
    return std::span<uint8_t>(m_data);
}

bool Block::upload()
{
    AppContext& app = appContext();
    std::vector<uint8_t> transfer;
    try {
        transfer.assign(kTransferBufferSize, 0);
    } catch (const std::bad_alloc&) {
        app.ReportError(msg::kNoMemory);
        return false;
    }
    S7& record = app.Connection();
    if (record.AGIstInitialisiert)
        app.ShowProgressText(app.FormatString(msg::kReadingBlock, { PlcBlockTypeName(type), int(number) }), 0, 0);
    const OnlineJob job(app, record, 0);
    if (!job.started()) {
        app.EndProgress();
        return false;
    }

    const bool s7 = app.IsS7Mode();
    S7BST bst {};
    // The driver gets a plain pointer into transfer, so the vector must keep its size and stay
    // alive until the bytes have been copied out.
    bst.Buffer = transfer.data();
    const DriverApi& driver = app.Driver();
    const bool read = driver.S5RdBst && driver.S5RdBst(&record, &bst, BlockTypeSlot(type), number, 1) != 0;
    bool installed = false;
    if (read) {
        // The length the driver gives is bounded by the transfer buffer: an
        // answer that claims more is damaged and is not taken.
        std::vector<uint8_t> image;
        bool fits = false;
        try {
            if (s7) {
                // LaengeMitKopf is taken as a byte count in S7 mode and as a word count in S5
                // mode, where BuildS5UploadImage doubles it.
                fits = bst.LaengeMitKopf <= kTransferBufferSize;
                if (fits)
                    image.assign(transfer.begin(), transfer.begin() + bst.LaengeMitKopf);
            } else {
                app.Pause(1);
                fits = BuildS5UploadImage(bst, record, transfer, image);
            }
        } catch (const std::bad_alloc&) {
            app.ReportError(msg::kNoMemory);
            return false;
        }
        // Only an answer that fits touches the block. After a failed upload the former image,
        // length and library fields are still there together.
        if (fits) {
            std::memcpy(libNumber, bst.BibNr, sizeof libNumber);
            libFlags = bst.PGKennung;
            m_data = std::move(image);
            m_hasData = true;
            length = uint16_t(m_data.size());
            loaded = 1;
            installed = true;
        }
    }
    if (!installed)
        app.ReportError(s7 ? msg::kUploadFailedS7 : msg::kUploadFailedS5, ReportArg::forNumber(record.Fehler));
    return installed;
}

void Block::BuildHeader(uint8_t typeCode, const ProgramDocument* document)
{
    // Without a document the S5 form is chosen, whatever the mode.
    const bool s7Form
        = document && (document->IsS7Project() || (appContext().IsS7Mode() && document->IsOnline()));
    BuildHeader(typeCode, s7Form ? HeaderForm::S7 : HeaderForm::S5);
}

void Block::BuildHeader(uint8_t typeCode, HeaderForm form)
{
    // The header is written over bytes of the image, so a PLC block has to be loaded first; if
    // that fails, nothing is written.
    if (inPlc && !GetData(true))
        return;
    const StoredKind group = StoredKindOf(typeCode);
    if (group == StoredKind::None || group == StoredKind::SystemData || group == StoredKind::Named || !m_hasData)
        return;
    uint8_t* p = m_data.data();
    const size_t size = m_data.size();

    if (form == HeaderForm::S5) {
        // An image shorter than its header gets none: writing it would run
        // past the image.
        switch (group) {
        case StoredKind::Block: {
            if (size < kS5HeaderSize)
                return;
            S5BstKopf h {};
            h.SynchronMuster[0] = kS5Signature;
            h.SynchronMuster[1] = kS5Signature;
            h.Kennung = typeCode;
            h.Nummer = uint8_t(number);
            h.PGKennung = typeCode == BlockType::Further ? 0 : libFlags;
            std::memcpy(h.BibNr, libNumber, sizeof h.BibNr);
            // The count covers header and body and is rounded up: a length of 101 bytes is stored
            // as 51 words.
            h.LaengeMitKopf.set(WordsFor(length));
            // Must come before the byte length of a further block is stored, because it fills the
            // library number bytes that the length then partly replaces.
            WriteS5Header(std::span<uint8_t>(p, size), h);
            // A further block keeps its byte length over the last two bytes
            // of the library number.
            if (typeCode == BlockType::Further)
                storeBe16(p + 6, length);
            break;
        }
        case StoredKind::PreHeader:
            if (size < kPreHeaderSize)
                return;
            p[0] = typeCode;
            p[1] = uint8_t(number);
            p[2] = 0;
            p[3] = 0;
            storeBe16(p + 4, WordsFor(length));
            // A pre-header block of 20 bytes gets 10 words in total and 6 words for the part after
            // its 8 header bytes. A length of 8 or less gives 0 instead of wrapping.
            storeBe16(p + 6, WordsFor(length > kPreHeaderSize ? length - kPreHeaderSize : 0));
            break;
        case StoredKind::Comment:
            if (size < kCommentHeaderSize)
                return;
            p[0] = kS5Signature;
            p[1] = kS5Signature;
            p[2] = typeCode;
            p[3] = uint8_t(number);
            p[4] = libFlags;
            p[5] = libNumber[0];
            storeBe16(p + 6, length);
            storeBe16(p + 8, WordsFor(length));
            break;
        default:
            break;
        }
        return;
    }

    // The MC7 header is written only where the image does not have one.
    const std::span<uint8_t> image(p, size);
    if (size < kMc7HeaderSize || HasMc7Signature(image))
        return;
    // The lengths already standing in the header area are saved here, since MakeMc7Header starts a
    // new header and the write at the end covers the old one.
    const S7BSTKopf old = *ReadMc7Header(image);
    S7BSTKopf h = MakeMc7Header(Mc7TypeOf(typeCode), number, uint32_t(size));
    h.Flag[0] = 1;
    h.Flag[1] = 1;
    h.Flag[2] = 1;
    h.SSBLen = old.SSBLen;
    h.ADDLen = old.ADDLen;
    h.NameLen = old.NameLen;
    h.MC7Len = old.MC7Len;
    switch (group) {
    case StoredKind::Block:
    case StoredKind::PreHeader:
        // An image of 100 bytes with SSBLen 10 and ADDLen 6 gets 100 - 36 - 10 - 6 = 48.
        h.MC7Len.set(uint16_t(size - kMc7HeaderSize - old.SSBLen.value() - old.ADDLen.value()));
        if (group == StoredKind::PreHeader) {
            h.SSBLen.set(0);
            h.ADDLen.set(0);
            h.NameLen.set(0);
        }
        break;
    // The bytes 34 12 are read as 0x1234 and stored as 12 34. The signature test above matters
    // here: swapping a finished header again would turn the lengths back.
    case StoredKind::Comment:
        // The comment editor keeps these four lengths in host order.
        for (Be16* field : { &h.SSBLen, &h.ADDLen, &h.NameLen, &h.MC7Len })
            field->set(loadLe16(field->b));
        break;
    default:
        break;
    }
    WriteMc7Header(image, h);
}

void Block::CheckBody(bool arriving)
{
    AppContext& app = appContext();
    // Only the images of S5 PLC blocks are checked: a status table (type
    // 100), a comment or a pre-header may begin like a block header and end
    // like a trailer, and its bytes are its own.
    if (app.IsS7Mode() || !m_hasData || !IsPlcBlockType(type, false) || m_data.size() < kS5HeaderSize)
        return;
    // A working copy: changes reach the image only through WriteS5Header. The tests below go by
    // the type byte in the image, while the test above goes by the member type.
    S5BstKopf h = *ReadS5Header(m_data);
    const uint8_t t = h.Kennung & kS5TypeMask;
    const uint8_t* body = m_data.data() + kS5HeaderSize;

    // Flag 0x80 must be set and 0x08 and 0x04 clear, so flags of 0x80 or 0x90 lead to the question
    // and 0x84 does not. The size test covers body[2], which is the image's 13th byte.
    if ((t == BlockType::FB || t == BlockType::FX) && (libFlags & 0x8C) == 0x80 && m_data.size() > 12
        && body[0] == 0x2D && body[1] >= 5 && body[2] >= 'A' && body[2] <= 'Z') {
        const int remembered = app.libraryAnswer();
        // Only the two answers for all silence the question. After a single yes, flag 0x04 keeps
        // this block from asking again; after a single no its flags are unchanged, so the next
        // check asks once more.
        if (remembered != kLibraryYesAll && remembered != kLibraryNoAll) {
            const std::string blockName = FormatText(t == BlockType::FB ? "FB %03d" : "FX %03d", { int(h.Nummer) });
            app.setLibraryAnswer(app.RunQuestionDialog(app.FormatString(msg::kLibraryBlock, { blockName })));
        }
        if (app.libraryAnswer() == kLibraryYesAll || app.libraryAnswer() == kLibraryYes) {
            libFlags |= 0x04;
            h.PGKennung |= 0x04;
            WriteS5Header(m_data, h);
        }
    }

    // The check-word trailer is looked at once, when the image arrives:
    // after its removal the image could end in a pattern that looks like a
    // trailer again.
    if (!arriving || !isTrailerType(t))
        return;
    const bool ends = endsWithTrailer(m_data);
    // Flag 0x10 lets the image pass without a look at the sum. Otherwise the pattern must be there
    // and the words must add up to zero.
    const bool passes = (libFlags & 0x10) ? true : ends && wordSum(m_data) == 0;
    if (!passes)
        return;
    libFlags &= uint8_t(~0x10);
    h.PGKennung &= uint8_t(~0x10);
    if (ends) {
        // Drops the check word and the second block end, so the first block end closes the image.
        // An image of 40 bytes becomes 36, and its header count goes from 20 to 18 words.
        m_data.resize(m_data.size() - 4);
        length = uint16_t(m_data.size());
        const uint16_t words = h.LaengeMitKopf.value();
        if (words >= 2)
            h.LaengeMitKopf.set(uint16_t(words - 2));
    }
    WriteS5Header(m_data, h);
}

// Reads the entry as number at byte 6, flags at 7, library number at 8 to 10, then length and
// start sector, low byte first. The member type is not set here, so with check the caller must
// have set it already.
int Block::LoadFromDirEntry(SectorFile& file, std::span<const uint8_t> entry, uint32_t areaStart, bool check)
{
    if (entry.size() < 15)
        return 0;
    number = entry[6];
    length = loadLe16(entry.data() + 11);
    std::memcpy(libNumber, entry.data() + 8, 3);
    try {
        m_data.assign(length, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_hasData = true;
    // The sector in the entry counts from the start of the area: 5 in an area starting at 100
    // means sector 105.
    if (!ReadBytesAtSector(m_data, areaStart + loadLe16(entry.data() + 13), file))
        return 0;
    if (check) {
        // Has to be set before CheckBody, which tests and changes libFlags. Byte 4 is the flag
        // byte of the S5 header; an image too short to have one gets the default 0x80.
        libFlags = m_data.size() > 4 ? m_data[4] : 0x80;
        CheckBody(true);
    } else {
        libFlags = entry[7];
    }
    return 1;
}

// The 8 name bytes at 7 push length and start sector four bytes further back than in a numbered
// entry. Library fields stay as they were, and the image is not checked.
int Block::LoadNamedFromDirEntry(SectorFile& file, std::span<const uint8_t> entry, uint32_t areaStart)
{
    if (entry.size() < 19)
        return 0;
    length = loadLe16(entry.data() + 15);
    std::memcpy(name, entry.data() + 7, 8);
    name[8] = 0;
    try {
        m_data.assign(length, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_hasData = true;
    return ReadBytesAtSector(m_data, areaStart + loadLe16(entry.data() + 17), file);
}

} // namespace tarlon
