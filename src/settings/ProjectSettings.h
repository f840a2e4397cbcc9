#pragma once

// The settings of a STEP 5 project, read from its project settings file in
// either form and never written: the binary "PJ.INI" (27 records of 128
// bytes: the settings, then 26 drive catalogues) and the INI form "PX.INI"
// (nine sections). Both fill one ProjectSettingsRecord; the project
// settings dialog shows it, and the program takes over a few values through
// the getters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::shell {

struct ProjectSettingsRecord
{
    std::string Version;
    // "OnlineSettings"
    std::string PathFile;
    int32_t PLCMode = 0;
    int32_t PLCInterface = 0;
    std::string PLCInterfacePar;
    int32_t ChangeOnline = 0;
    int32_t AttrPLCMode = 0;
    int32_t PathOptions = 0;
    std::string PathName;
    int32_t PLCChangeProgFileUpdate = 0;
    // "BlocksSettings"
    std::string ProgFile;
    int32_t ProtProgFile = 0;
    int32_t Represent = 0;
    int32_t Address = 0;
    int32_t Comments = 0;
    int32_t Checksum = 0;
    int32_t DocBlockMode = 0;
    int32_t FBFXPreHeaderMode = 0;
    // "SymbSettings"
    std::string SymbIniFile;
    std::string SymbSeqFile;
    int32_t Symbols = 0;
    int32_t SymbDisplay = 0;
    int32_t SymbLength = 0;
    int32_t SymbCommLength = 0;
    int32_t ProtSymbFile = 0;
    int32_t ProtSeqFile = 0;
    // "DocSettings"
    std::string PrinterFile;
    std::string OutFile;
    std::string FooterFile;
    std::string DocCommFile;
    int32_t CharSetASCII = 0;
    int32_t PrinterInterface = 0;
    int32_t Footer = 0;
    int32_t DocumOutFile = 0;
    // "EpromSettings"
    std::string SysidFile;
    int32_t Prommer = 0;
    int32_t EpromMode = 0;
    // "STLBatchSettings"
    std::string STLSourceFile;
    // "OptionsSettings"
    int32_t QuestEnd = 0;
    int32_t QuestProjSave = 0;
    int32_t Warning6x = 0;
    int32_t Sorting = 0;
    int32_t SortOrder = 0;
    int32_t ProjFilesChangeLock = 0;
    // "PJV6X": the drive catalogues A to Z
    std::array<std::string, 26> Kat;
};

class CProjectSettings
{
public:
    static constexpr size_t kRecordLength = 128;
    static constexpr size_t kRecordCount = 27;
    static constexpr size_t kImageLength = kRecordLength * kRecordCount;

    CProjectSettings();

    void ResetImage();
    void ResetRecord();
    // 1 when the first record was read whole (the catalogues as far as they
    // come whole), 0 otherwise.
    int ReadBinaryFile(const std::filesystem::path& path);
    // Always 1: missing sections and keys take their defaults.
    int ReadIniFile(const std::filesystem::path& path);
    // The record from the binary image.
    void ApplyBinaryImage();
    // A file name from an 8-byte name field (drive letter, colon, six
    // characters of the project name) and a suffix, in the folder of the
    // drive's catalogue.
    std::string MakeFileName(const uint8_t* nameField, std::string_view suffix) const;

    const ProjectSettingsRecord& record() const { return m_record; }
    const std::array<uint8_t, kImageLength>& image() const { return m_image; }

    std::string GetProgFile() const { return m_record.ProgFile; }
    std::string GetSymbSeqFile() const { return m_record.SymbSeqFile; }
    std::string GetFooterFile() const { return m_record.FooterFile; }
    std::string GetPathFile() const { return m_record.PathFile; }
    std::string GetPathName() const { return m_record.PathName; }
    bool IsFooterOn() const { return m_record.Footer == 1; }
    bool IsSymbolsOn() const { return m_record.Symbols == 1; }
    bool HasPathOptions() const { return m_record.PathOptions != 0; }
    // The editor representation: 1 function block diagram, 2 ladder, 0
    // statement list.
    int GetRepresentation() const { return m_record.Represent == 2 ? 1 : m_record.Represent == 1 ? 2 : 0; }
    int GetAddressOutput() const { return 0; }
    bool GetGraphicBorder() const { return m_record.CharSetASCII == 0; }
    bool IsSymbDisplayOn() const { return m_record.SymbDisplay == 1; }
    bool IsSymbolCommentOn() const { return m_record.Comments == 2; }

private:
    std::array<uint8_t, kImageLength> m_image {};
    ProjectSettingsRecord m_record;
};

// What one control of the project settings dialog shows: a text (edits and
// number fields), a check mark, a combo box row (-1 none), or a combo box
// row found by its text.
struct ProjectControlValue
{
    enum class Kind { Edit, Number, Check, Combo, ComboText };
    uint32_t page; // the page's template, 30728-30734
    uint32_t control;
    Kind kind;
    std::string text;
    int row = -1;
    bool checked = false;
};
// Every control of the seven pages, page by page, as the record fills it.
std::vector<ProjectControlValue> ProjectDialogValues(const ProjectSettingsRecord& record);

// Whether the controls of the project settings dialog take input: the
// command line's "-PRJEDIT" sets it before each project that opens.
void SetLockableControlsEnabled(int enabled);
bool LockableControlsEnabled();

// Reads the project settings file that the path names and lets the user
// confirm them (show answers true for OK); 1 when read and confirmed, 0
// otherwise (a path of neither form, a file that cannot be read, Cancel).
int OpenProject(CProjectSettings& settings, const std::string& path,
    const std::function<bool(const ProjectSettingsRecord&)>& show);

// Which form a path names: the binary form when it holds "PJ.INI", the INI
// form when it holds "PX.INI" (both tested as they are written; the INI
// form wins when both are there); none otherwise.
enum class ProjectFileForm { None, Binary, Ini };
ProjectFileForm ProjectFileFormOf(std::string_view path);

} // namespace tarlon::shell
