/*
 * Converts between a sheet image and the bytes of a ".sim" file, with file access kept apart from
 * the conversion. readSimFile loads the bytes and hands them to decodeSimFile; writeSimFile passes
 * the output of encodeSimFile to the atomic writer. readRow and appendRow describe the same row
 * layout and must be changed together.
 */
#include "emulator/frontend/core/SimFile.h"

#include "emulator/frontend/core/SheetTexts.h"

#include "platform/ByteOrder.h"
#include "platform/ByteReader.h"
#include "platform/ResourceStrings.h"

#include <cerrno>
#include <cstring>

namespace tarlon::quorl {

namespace {

std::string formatMessage(uint32_t detail, long long value)
{
    return platform::LoadResString(text::UnexpectedFormat) + " " + platform::FormatResString(detail, value);
}

StatusSheetRow readRow(ByteReader& in)
{
    // Fields are read one by one, in file order, so the result does not depend on the byte order
    // of the machine.
    StatusSheetRow row {};
    row.area = in.u8();
    row.type = in.u8();
    row.address = in.le16();
    row.bit = in.u8();
    row.db = in.le16();
    row.value = in.le16();
    row.changeMark = in.le32();
    in.bytes(row.comment, sizeof row.comment);
    return row;
}

void appendRow(std::string& out, const StatusSheetRow& row)
{
    uint8_t bytes[sizeof(StatusSheetRow)] = {};
    bytes[0] = row.area;
    bytes[1] = row.type;
    storeLe16(bytes + 2, row.address);
    bytes[4] = row.bit;
    storeLe16(bytes + 5, row.db);
    storeLe16(bytes + 7, row.value);
    storeLe32(bytes + 9, row.changeMark);
    // The comment starts at offset 13, and its 21 bytes end the row at 34.
    std::memcpy(bytes + 13, row.comment, sizeof row.comment);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

SimReadResult decodeSimFile(std::span<const uint8_t> bytes, const std::string& fileName)
{
    // An empty file is a success without an image, which the caller can tell from a failure.
    if (bytes.empty())
        return std::optional<SimImage>();
    if (bytes.size() < kSimFileSize)
        return SimReadResult::fail(
            formatMessage(text::FileTooShort, (long long)bytes.size()), Location::at(fileName, bytes.size()));
    // The length was checked above, so the reader holds exactly the rows and the count; extra
    // bytes are cut off.
    ByteReader in(bytes.first(kSimFileSize));
    SimImage image;
    for (StatusSheetRow& row : image.rows)
        row = readRow(in);
    image.count = in.le16();
    // The error points at offset 8704, where the count begins.
    if (image.count > kSheetRows)
        return SimReadResult::fail(formatMessage(text::CountTooLarge, image.count), Location::at(fileName, kSimRowsSize));
    return std::optional<SimImage>(image);
}

SimReadResult readSimFile(const std::filesystem::path& path)
{
    std::string bytes;
    // Cleared so that an older error is not reported; a failure that sets no errno is told as EIO.
    errno = 0;
    if (!platform::readWholeFile(path, bytes))
        return SimReadResult::fail(std::strerror(errno ? errno : EIO), Location { path.string(), {}, {} });
    return decodeSimFile(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), path.string());
}

std::string encodeSimFile(const SimImage& image)
{
    std::string out;
    out.reserve(kSimFileSize);
    for (const StatusSheetRow& row : image.rows)
        appendRow(out, row);
    uint8_t count[2];
    storeLe16(count, image.count);
    out.append(reinterpret_cast<const char*>(count), sizeof count);
    return out;
}

platform::WriteResult writeSimFile(const std::filesystem::path& path, const SimImage& image)
{
    return platform::writeFileAtomically(path, encodeSimFile(image));
}

} // namespace tarlon::quorl
