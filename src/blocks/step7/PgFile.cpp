/*
 * Converts a block between its MC7 image (header, code, 36-byte trailer) and the PG file form,
 * which has its own header and carries the trailer in front of the code. pgFileFromImage and
 * imageFromPgFile are mirror images: both walk the same fields in the same order, so a change to
 * one layout needs the same change in the other. Failures come back as store messages, and no
 * state is kept between calls.
 */
#include "blocks/step7/PgFile.h"

#include "common/Mc7Header.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <cstddef>

namespace tarlon::step7 {

namespace {
constexpr size_t kMc7Trailer = 36;
constexpr size_t kMaxImage = kMaxS7BlockImage;
} // namespace

// True when the header's total length leaves no room for a trailer; pgFileFromImage refuses such
// an image as too short.
bool IsSdbSubBlockOnly(const std::vector<uint8_t>& image)
{
    const std::optional<S7BSTKopf> head = HasMc7Signature(image) ? ReadMc7Header(image) : std::nullopt;
    return head && head->GesLen.value() < kMc7HeaderSize + kMc7Trailer;
}

std::optional<std::vector<uint8_t>> pgFileFromImage(const std::vector<uint8_t>& image, const std::string& blockName,
    StoreMessage& message)
{
    // Without the MC7 signature the bytes are taken to be in PG form already and pass through
    // unchanged; only their minimum length is checked.
    if (!HasMc7Signature(image)) {
        if (image.size() < kPgHeaderLength) {
            message = { StoreMessageId::BlockImageTooShort, { blockName } };
            return std::nullopt;
        }
        return image;
    }
    const std::optional<S7BSTKopf> head = ReadMc7Header(image);
    if (!head) {
        message = { StoreMessageId::BlockImageTooShort, { blockName } };
        return std::nullopt;
    }
    const S7BSTKopf& h = *head;
    const uint32_t total = h.GesLen.value();
    if (total > kMaxImage) {
        message = { StoreMessageId::BlockTooLong, { blockName } };
        return std::nullopt;
    }
    // The lower bound keeps the code length below from wrapping around; the upper one keeps the
    // trailer inside the image. Bytes behind the stated total are dropped.
    if (total < kMc7HeaderSize + kMc7Trailer || total > image.size()) {
        message = { StoreMessageId::BlockImageTooShort, { blockName } };
        return std::nullopt;
    }
    ByteWriter f;
    f.u8(h.Flag[2]);
    f.u8(0);
    f.u8(h.Typ);
    f.u8(0);
    f.le16(h.Nr.value());
    f.u8(h.Flag[1]);
    f.u8(h.Flag[0]);
    // The stored length is 6 more than the image's: an image of 200 bytes is written as 206.
    f.le32(total + 6);
    f.le16(h.MC7Len.value());
    f.le16(h.NameLen.value());
    f.le32(0);
    f.le16(h.ADDLen.value());
    f.le16(h.SSBLen.value());
    f.le16(0);
    f.bytes(h.ErzDatum, sizeof h.ErzDatum);
    f.bytes(h.AendDatum, sizeof h.AendDatum);
    f.le32(h.Res1.value());
    f.bytes(image.data() + total - kMc7Trailer, kMc7Trailer);
    f.bytes(image.data() + kMc7HeaderSize, total - kMc7HeaderSize - kMc7Trailer);
    return std::move(f.buffer());
}

Result<PgBlock, StoreMessage> imageFromPgFile(const std::vector<uint8_t>& file, const std::string& fileName)
{
    const auto damaged = [&](StoreMessageId id, size_t offset) {
        return Result<PgBlock, StoreMessage>::fail(
            StoreMessage { id, { fileName, std::to_string(offset) } }, Location::at(fileName, offset));
    };
    ByteReader r(file);
    if (!r.require(kPgHeaderLength))
        return damaged(StoreMessageId::PgFileTooShort, file.size());
    uint8_t flag[3];
    flag[2] = r.u8();
    r.skip(1);
    const uint8_t type = r.u8();
    r.skip(1);
    const uint16_t number = r.le16();
    flag[1] = r.u8();
    flag[0] = r.u8();
    const size_t lengthField = r.offset();
    const uint32_t stored = r.le32();
    // The lower bound is tested first, so stored - 6 cannot wrap.
    if (stored < 6 + kMc7HeaderSize + kMc7Trailer || stored - 6 > kMaxImage)
        return damaged(StoreMessageId::PgFileLength, lengthField);
    const size_t total = stored - 6;
    const size_t codeLength = total - kMc7HeaderSize - kMc7Trailer;
    if (file.size() < kPgHeaderLength + codeLength)
        return damaged(StoreMessageId::PgFileLength, file.size());
    S7BSTKopf h = MakeMc7Header(type, number, uint32_t(total));
    std::copy(flag, flag + 3, h.Flag);
    h.MC7Len.set(r.le16());
    h.NameLen.set(r.le16());
    r.skip(4);
    h.ADDLen.set(r.le16());
    h.SSBLen.set(r.le16());
    r.skip(2);
    r.bytes(h.ErzDatum, sizeof h.ErzDatum);
    r.bytes(h.AendDatum, sizeof h.AendDatum);
    h.Res1.set(r.le32());
    // Trailer before code, as they lie in the file; the image gets them back in the opposite
    // order.
    ByteReader trailer = r.sub(kMc7Trailer);
    ByteReader code = r.sub(codeLength);
    PgBlock b;
    b.number = number;
    b.image.assign(total, 0);
    WriteMc7Header(b.image, h);
    code.bytes(b.image.data() + kMc7HeaderSize, codeLength);
    trailer.bytes(b.image.data() + total - kMc7Trailer, kMc7Trailer);
    if (!r.ok())
        return damaged(StoreMessageId::PgFileLength, r.failedAt());
    return b;
}

std::string imageDates(const std::vector<uint8_t>& image)
{
    // In PG form the dates follow 8 + 4 + 2 + 2 + 4 + 2 + 2 + 2 = 26 bytes. Bytes too short for
    // them yield twelve zeros, so the result keeps its length.
    const size_t at = HasMc7Signature(image) ? offsetof(S7BSTKopf, ErzDatum) : 26;
    if (image.size() < at + 12)
        return std::string(12, '\0');
    return std::string(image.begin() + long(at), image.begin() + long(at + 12));
}

} // namespace tarlon::step7
