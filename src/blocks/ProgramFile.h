#pragma once

// One whole program in memory: the blocks of a program file, of a STEP 7
// project, of the connected PLC's directory or of a default program. The
// blocks live in one BlockList per type code, ascending by code; a separate
// list of keys is the block directory as the user sees it, rebuilt on demand
// in the order the user configured.
//
// S5 and S7 program files (".S5D", ".S7D") are read and written here in
// their sector format (ProgramFileFormat.cpp); STEP 7 projects (".S7P",
// ".S7L") go to the project import and export, which the project store
// registers with SetS7ProjectHandlers. The PLC's directory is read and
// blocks are transferred into the PLC by the operations of PlcTransfer.cpp.

#include "blocks/Block.h"
#include "blocks/BlockList.h"
#include "common/SharedTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {

class ProgramDocument;
class SectorFile;

namespace ProgramKind {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t S5File = 1; // ".S5D", no extension, or a PLC target name
inline constexpr uint16_t S7File = 2; // ".S7D"
inline constexpr uint16_t S7Project = 4; // ".S7P" or ".S7L"
} // namespace ProgramKind

// Offsets of the file header of a program file.
namespace FileHeader {
inline constexpr size_t Size = 66;
inline constexpr size_t Name = 8; // 8 bytes
inline constexpr size_t Version = 16; // u16, 0
inline constexpr size_t DirectorySectors = 18;
inline constexpr size_t TotalSectors = 20;
inline constexpr size_t EntryCount = 22;
} // namespace FileHeader

// What the online deletion came to.
enum class DeleteOutcome { Deleted, Refused, Cancelled };

class ProgramFile
{
public:
    ProgramFile();
    ~ProgramFile();
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    // Stores the path with its last four characters in upper case and
    // derives the kind from them.
    void SetPath(std::string_view path);
    const std::string& path() const { return m_path; }
    uint16_t kind() const { return m_kind; }

    // Reads the program from its path (clear the container first: the lists
    // read are added behind those present). The document, or without one
    // the application context, receives the file errors. 1 done, 0 failed;
    // what was read until a failure stays in the container.
    int Load(ProgramDocument* document = nullptr);
    // Writes the program to its path; a program file is written whole to a
    // temporary file that then replaces the old one, so that a failed save
    // leaves the old file.
    int Save(ProgramDocument* document = nullptr);

    // The sector format from and into memory (the steps of Load and Save
    // without the file itself). SaveImage builds the headers in the form of
    // the program's kind and mode.
    int LoadImage(std::span<const uint8_t> bytes);
    int SaveImage(std::vector<uint8_t>& bytes);
    // The header form the program's blocks get when written to a program
    // file: the MC7 form for S7 program files and in S7 mode.
    HeaderForm fileHeaderForm() const;

    void Clear();
    BlockList* FindTypeList(uint8_t type) const;
    BlockList* GetOrCreateTypeList(uint8_t type);
    // Inserts before the first list with a greater type code.
    BlockList* AddTypeList(std::unique_ptr<BlockList> list);
    void RemoveTypeList(const BlockList* list);
    void RemoveTypeListByType(uint8_t type);

    Block* FindBlock(const BlockKey& key) const;
    Block* GetOrCreateBlock(const BlockKey& key);
    void RemoveBlock(const BlockKey& key);

    // Rebuilds the block directory from the lists in the configured order.
    std::vector<BlockKey>& BuildKeyList();
    void ClearKeyList() { m_keyList.clear(); }
    std::optional<size_t> FindKeyPosition(const BlockKey& key) const { return FindKeyPosition(key, m_keyList); }
    static std::optional<size_t> FindKeyPosition(const BlockKey& key, const std::vector<BlockKey>& keys);
    void ForgetFbFxPlcData();

    const std::vector<std::unique_ptr<BlockList>>& typeLists() const { return m_typeLists; }
    std::vector<BlockKey>& keyList() { return m_keyList; }
    const std::vector<BlockKey>& keyList() const { return m_keyList; }

    // The file header as last read or prepared.
    std::array<uint8_t, FileHeader::Size> fileHeader {};
    // Cleared when the user declines further overwrite questions.
    int32_t askBeforeOverwrite = 1;

    // Online transfers with the connected PLC (PlcTransfer.cpp).
    int ReadPlcDirectory();
    // With bit 31 of the mask set, every read position i whose bit i is set
    // is left out.
    int RereadPlcDirectory(uint32_t mask);
    // Downloads the blocks of the key list (BuildKeyList first) in the
    // order of the mode's download table.
    int DownloadAll();
    int DownloadBlock(const BlockKey& key, int driverIndex, int& yesToAll, int& goOn, int& answer, bool askOnly);
    int CreatePlcBlock(S7BST& record, const BlockKey& key, int& goOn);
    DeleteOutcome DeletePlcBlock(const BlockKey& key, int& goOn);
    // Removes the keys whose numbers the PLC does not admit and asks whether
    // to go on: the answer (2 to go on), 2 when none was removed, 0 when the
    // CPU cannot be identified.
    int DropKeysBeyondPlcRange(std::vector<BlockKey>& keys);

private:
    int readPlcDirectory(bool reread, uint32_t mask);
    bool ReadFileDirectory(SectorFile& file, std::vector<uint8_t>& directory);
    bool CheckFileHeader();

    std::string m_path;
    uint16_t m_kind = ProgramKind::None;
    std::vector<std::unique_ptr<BlockList>> m_typeLists;
    std::vector<BlockKey> m_keyList;
    // Set while a download runs when the user answered OK to a refusal
    // question ("continue the transfer?"): the block is given up and the job
    // goes on with the next one.
    bool m_blockGivenUp = false;
};

// The STEP 7 project store fills these at start; ProgramFile::Load and Save
// call them for programs of kind S7Project.
using ImportS7ProjectFn = std::function<int(const std::string& path, ProgramFile& program)>;
using WriteS7ProjectFn
    = std::function<int(const std::string& path, ProgramFile& program, ProgramDocument* document)>;
void SetS7ProjectHandlers(ImportS7ProjectFn importProject, WriteS7ProjectFn writeProject);

} // namespace tarlon
