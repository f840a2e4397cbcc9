#include "blocks/step7/PgFile.h"

#include "platform/ByteOrder.h"

#include <algorithm>

namespace tarlon::step7 {

namespace {
constexpr size_t kMc7Header = 36;
constexpr size_t kMc7Trailer = 36;
constexpr size_t kMaxImage = 65535;

bool isMc7(const std::vector<uint8_t>& image)
{
    return image.size() >= 2 && image[0] == 0x70 && image[1] == 0x70;
}
} // namespace

std::optional<std::vector<uint8_t>> pgFileFromImage(const std::vector<uint8_t>& image, const std::string& blockName,
    StoreMessage& message)
{
    if (!isMc7(image)) {
        if (image.size() < kPgHeaderLength) {
            message = { StoreMessageId::BlockImageTooShort, { blockName } };
            return std::nullopt;
        }
        return image;
    }
    if (image.size() < kMc7Header) {
        message = { StoreMessageId::BlockImageTooShort, { blockName } };
        return std::nullopt;
    }
    const uint8_t* h = image.data();
    const uint32_t total = loadBe32(h + 8);
    if (total > kMaxImage) {
        message = { StoreMessageId::BlockTooLong, { blockName } };
        return std::nullopt;
    }
    if (total < kMc7Header + kMc7Trailer || total > image.size()) {
        message = { StoreMessageId::BlockImageTooShort, { blockName } };
        return std::nullopt;
    }
    std::vector<uint8_t> f(kPgHeaderLength + total - kMc7Header - kMc7Trailer, 0);
    f[0] = h[4];
    f[2] = h[5];
    storeLe16(&f[4], loadBe16(h + 6));
    f[6] = h[3];
    f[7] = h[2];
    storeLe32(&f[8], total + 6);
    storeLe16(&f[12], loadBe16(h + 34));
    storeLe16(&f[14], loadBe16(h + 32));
    storeLe16(&f[20], loadBe16(h + 30));
    storeLe16(&f[22], loadBe16(h + 28));
    std::copy(h + 16, h + 28, f.begin() + 26);
    storeLe32(&f[38], loadBe32(h + 12));
    std::copy(h + total - kMc7Trailer, h + total, f.begin() + 42);
    std::copy(h + kMc7Header, h + total - kMc7Trailer, f.begin() + kPgHeaderLength);
    return f;
}

std::optional<PgBlock> imageFromPgFile(const std::vector<uint8_t>& file, const std::string& fileName,
    StoreMessage& message)
{
    if (file.size() < kPgHeaderLength) {
        message = { StoreMessageId::PgFileTooShort, { fileName } };
        return std::nullopt;
    }
    const uint8_t* f = file.data();
    const uint32_t stored = loadLe32(f + 8);
    if (stored < 6 + kMc7Header + kMc7Trailer || stored - 6 > kMaxImage) {
        message = { StoreMessageId::PgFileLength, { fileName } };
        return std::nullopt;
    }
    const size_t total = stored - 6;
    if (file.size() < kPgHeaderLength + total - kMc7Header - kMc7Trailer) {
        message = { StoreMessageId::PgFileLength, { fileName } };
        return std::nullopt;
    }
    PgBlock b;
    b.number = loadLe16(f + 4);
    b.image.assign(total, 0);
    uint8_t* h = b.image.data();
    h[0] = 0x70;
    h[1] = 0x70;
    h[2] = f[7];
    h[3] = f[6];
    h[4] = f[0];
    h[5] = f[2];
    storeBe16(h + 6, b.number);
    storeBe32(h + 8, uint32_t(total));
    storeBe32(h + 12, loadLe32(f + 38));
    std::copy(f + 26, f + 38, h + 16);
    storeBe32(h + 28, loadLe32(f + 20));
    storeBe32(h + 32, loadLe32(f + 12));
    std::copy(f + kPgHeaderLength, f + kPgHeaderLength + total - kMc7Header - kMc7Trailer, h + kMc7Header);
    std::copy(f + 42, f + 78, h + total - kMc7Trailer);
    return b;
}

std::string imageDates(const std::vector<uint8_t>& image)
{
    const size_t at = isMc7(image) ? 16 : 26;
    if (image.size() < at + 12)
        return std::string(12, '\0');
    return std::string(image.begin() + long(at), image.begin() + long(at + 12));
}

} // namespace tarlon::step7
