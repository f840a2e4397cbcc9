#pragma once

// The data of one status table window: its rows, its kind (1 data logger
// table, 2 output force table), whether it works on the emulator, and the
// program document and block of type 100 it was opened for. It reads and
// writes the table file (".BLT"): a headerless sequence of 92-byte records,
// little-endian, one per row:
//
//   offset size field
//        0    2 type: area code in the low byte, display format in bits 12-15
//        2    2 dbNumber
//        4    2 number
//        6    1 bit
//        7    4 value
//       11   81 comment: 80 characters and a zero byte
//
// The DX flag is not stored: a DX select row is known by its area code.
// Rows read from a file carry the changed mark; a force table keeps only
// output words, bytes and double words. A trailing partial record is
// dropped. Saving writes a new file beside the old one and puts it in
// place when it is complete.

#include "common/SharedTypes.h"
#include "status/StatusVariable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::status {

inline constexpr size_t kTableRecordSize = 92;

class StatusTable : public StatusRowOwner
{
public:
    StatusTable();
    ~StatusTable() override;
    StatusTable(const StatusTable&) = delete;
    StatusTable& operator=(const StatusTable&) = delete;

    int GetKind() const override { return m_kind; }
    bool IsS7Mode() const override;
    void SetKind(int kind) { m_kind = int16_t(kind); }
    void SetSimulator(bool on) { m_simulator = on ? 1 : 0; }
    int32_t IsSimulator() const { return m_simulator; }
    void SetProgramDoc(CS5Doc* document) { m_programDoc = document; }
    CS5Doc* GetProgramDoc() const { return m_programDoc; }
    void SetBlockKey(std::optional<BlockKey> key) { m_blockKey = key; }
    const std::optional<BlockKey>& GetBlockKey() const { return m_blockKey; }
    // Bound to a block of its program document.
    bool IsBound() const { return m_programDoc && m_blockKey.has_value(); }
    // The mode the table follows; unset: the application's.
    void SetS7Mode(std::optional<bool> s7) { m_s7 = s7; }

    std::vector<std::unique_ptr<StatusVariable>> rows;
    size_t RowCount() const { return rows.size(); }
    StatusVariable& Row(size_t i) { return *rows[i]; }
    // A new empty row of this table.
    std::unique_ptr<StatusVariable> NewRow() const;
    StatusVariable& InsertRow(size_t at);
    void RemoveRow(size_t at);
    void MarkAllChanged();

    // The table file.
    std::vector<uint8_t> Serialize() const;
    void Deserialize(std::span<const uint8_t> bytes);
    // false with the reason when the file cannot be read or written.
    bool Load(const std::filesystem::path& path, std::string& error);
    bool Save(const std::filesystem::path& path, std::string& error) const;

private:
    int16_t m_kind = kind::kLogger;
    int32_t m_simulator = 0;
    CS5Doc* m_programDoc = nullptr;
    std::optional<BlockKey> m_blockKey;
    std::optional<bool> m_s7;
};

} // namespace tarlon::status
