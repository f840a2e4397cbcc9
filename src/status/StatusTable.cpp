/*
 * Keeps the rows of a status table and turns them into the bytes of the table file and back. Save
 * builds the whole image with Serialize before it writes, and Load reads the whole file before
 * Deserialize replaces the rows, so a failed read leaves the old rows in place. NewRow ties a row
 * to this table, which the row asks for its kind and mode. The kind has to be set before a load,
 * since it decides which records are kept.
 */
#include "status/StatusTable.h"

#include "blocks/AppContext.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/ByteReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarlon::status {

namespace {

constexpr size_t kStoredComment = 81;
constexpr uint32_t kLoadText = 5053;
constexpr uint32_t kSaveText = 5054;

bool keptIn(int kind, int areaCode)
{
    return kind == kind::kLogger || areaCode == area::kOutputWord || areaCode == area::kOutputByte
        || areaCode == area::kOutputDoubleWord;
}

} // namespace

StatusTable::StatusTable() = default;
StatusTable::~StatusTable() = default;

bool StatusTable::IsS7Mode() const
{
    return m_s7 ? *m_s7 : appContext().IsS7Mode();
}

std::unique_ptr<StatusVariable> StatusTable::NewRow() const
{
    return std::make_unique<StatusVariable>(this);
}

StatusVariable& StatusTable::InsertRow(size_t at)
{
    // A position past the end appends; the limited index is also the one the returned reference is
    // taken from.
    at = std::min(at, rows.size());
    rows.insert(rows.begin() + std::ptrdiff_t(at), NewRow());
    return *rows[at];
}

void StatusTable::RemoveRow(size_t at)
{
    if (at < rows.size())
        rows.erase(rows.begin() + std::ptrdiff_t(at));
}

void StatusTable::MarkAllChanged()
{
    // 31 sets bits 0 to 4, the five bits that the model's refreshChangedRows looks at.
    for (auto& row : rows)
        row->redrawMask = 31;
}

std::vector<uint8_t> StatusTable::Serialize() const
{
    // The zero fill supplies the zero byte behind a comment of 80 characters and the padding
    // behind a shorter one, since the copy below stops at 80.
    std::vector<uint8_t> out(rows.size() * kTableRecordSize, 0);
    uint8_t* p = out.data();
    for (const auto& row : rows) {
        storeLe16(p, row->type);
        storeLe16(p + 2, row->dbNumber);
        storeLe16(p + 4, row->number);
        p[6] = row->bit;
        storeLe32(p + 7, row->value);
        std::memcpy(p + 11, row->comment.data(), std::min(row->comment.size(), kStoredComment - 1));
        p += kTableRecordSize;
    }
    return out;
}

void StatusTable::Deserialize(std::span<const uint8_t> bytes)
{
    rows.clear();
    ByteReader reader(bytes);
    while (reader.remaining() >= kTableRecordSize) {
        auto row = NewRow();
        row->type = reader.le16();
        row->dbNumber = reader.le16();
        row->number = reader.le16();
        row->bit = reader.u8();
        row->value = reader.le32();
        uint8_t text[kStoredComment] = {};
        reader.bytes(text, kStoredComment);
        size_t length = 0;
        while (length < kStoredComment - 1 && text[length] != 0)
            ++length;
        row->comment.assign(reinterpret_cast<const char*>(text), length);
        // The file's text may end early at a zero byte; in memory it is filled up with blanks to
        // the fixed width.
        row->comment.resize(size_t(kCommentLength), ' ');
        if (row->Area() == area::kDxSelect)
            row->dxFlag = 1;
        // The record has been read in full by now, so skipping it leaves the reader at the start
        // of the next one.
        if (!keptIn(m_kind, row->Area()))
            continue;
        row->redrawMask = 15;
        row->itemIndex = -1;
        row->changed = 1;
        rows.push_back(std::move(row));
    }
}

bool StatusTable::Load(const std::filesystem::path& path, std::string& error)
{
    appContext().ShowProgress(int32_t(kLoadText), 100, 0);
    std::string bytes;
    const bool ok = platform::readWholeFile(path, bytes);
    if (ok) {
        Deserialize(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    } else {
        // errno is read before EndProgress runs, so that no call made there can overwrite the
        // reason.
        error = std::strerror(errno);
    }
    appContext().EndProgress();
    return ok;
}

bool StatusTable::Save(const std::filesystem::path& path, std::string& error) const
{
    appContext().ShowProgress(int32_t(kSaveText), 100, 0);
    const std::vector<uint8_t> bytes = Serialize();
    const platform::WriteResult result = platform::writeFileAtomically(path, bytes);
    appContext().EndProgress();
    if (!result.ok) {
        error = result.error;
        return false;
    }
    return true;
}

} // namespace tarlon::status
