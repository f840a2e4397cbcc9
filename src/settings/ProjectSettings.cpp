/*
 * Reads a project's settings from a file in one of two forms into a single record, and turns that
 * record into the values a dialog shows. Opening a project picks the form from the path, runs the
 * matching reader and then lets the caller's callback accept or refuse the result. The binary
 * reader works in two stages: whole records go into a byte image, which is then decoded into the
 * settings record, with file names built from catalogue texts in the same image. The INI reader
 * bypasses the image and fills the settings record directly. Both start that record from its
 * defaults before filling it.
 */
#include "settings/ProjectSettings.h"

#include "platform/ByteReader.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarlon::shell {

namespace {

// Offsets in record 0 of the binary form.
enum : size_t {
    kRepresent = 0,
    kSymbols = 1,
    kSymbDisplay = 2,
    kCharSetAscii = 3,
    kPlcMode = 4,
    kChangeOnline = 5,
    kChecksum = 6,
    kComments = 7,
    kFooter = 8,
    kSymbLength = 10,
    kSymbCommLength = 11,
    kInterface = 12,
    kFooterNumber = 14,
    kPathOptions = 17,
    kProgName = 32,
    kSymbName = 40,
    kPrinterName = 48,
    kFooterName = 56,
    kPathName = 64,
    kSysidName = 72,
    kStlName = 80,
    kOutName = 88,
    kBusPathName = 104,
};
constexpr size_t kNameField = 8;
constexpr size_t kBusPathLength = 20;
// A catalogue record is one length byte followed by its text, so 128 - 1 = 127 characters are the
// most it can hold.
constexpr size_t kCatalogueText = 127;
constexpr size_t kIniText = 255; // the INI form's strings are read into 256 characters

// Built at run time, so a CProjectSettings must not be constructed during the static
// initialisation of another source file, where this string may not exist yet.
const std::string kBlanks20(20, ' ');

// The interface texts of byte 12's numbers 1 to 7.
const char* const kInterfaces[7] = { "COM1:SONDER1", "COM1:SONDER2", "COM1:SONDER3", "COM2:SONDER4",
    "COM2:SONDER5", "COM1:SONDER6", "COM2:SONDER7" };

// Only the byte value 1 means on. The default image stores 2 in some of these bytes, and that must
// come out as 0, so a plain test for nonzero would not do.
int32_t oneOrZero(uint8_t b)
{
    return b == 1 ? 1 : 0;
}

} // namespace

// Searches the whole path, so a match in a folder name counts as much as one in the file name.
// "C:\DEMOPX.INI" gives Ini, while "c:\demopx.ini" gives None because the search respects case.
ProjectFileForm ProjectFileFormOf(std::string_view path)
{
    if (path.find("PX.INI") != std::string_view::npos)
        return ProjectFileForm::Ini;
    if (path.find("PJ.INI") != std::string_view::npos)
        return ProjectFileForm::Binary;
    return ProjectFileForm::None;
}

// The two defaults are set independently: the record is not decoded from the image here, and they
// differ in places. SymbDisplay, for example, is 0 in the record, while the image's byte 2 holds
// 1.
CProjectSettings::CProjectSettings()
{
    ResetImage();
    ResetRecord();
}

void CProjectSettings::ResetImage()
{
    m_image.fill(0);
    uint8_t* r = m_image.data();
    // Bytes 0 to 17 in the order of the offsets above, so SymbLength at offset 10 gets 24 and
    // SymbCommLength at offset 11 gets 40.
    const uint8_t head[18] = { 4, 2, 1, 1, 2, 4, 1, 1, 2, 1, 24, 40, 0, 0, 0, 1, 0, 0 };
    std::memcpy(r, head, sizeof head);
    // The eight name fields lie back to back from offset 32 to 95. The copy takes exactly eight
    // characters and no terminating zero, which would spill into the next field.
    for (size_t at = kProgName; at <= kOutName; at += kNameField)
        std::memcpy(r + at, "C:NONAME", kNameField);
    // Fills 19 of the 20 bytes; the last stays zero and ends the text when it is decoded.
    std::memset(r + kBusPathName, ' ', kBusPathLength - 1);
    // The length byte in front of each catalogue stays 0, so the blanks count as an empty text and
    // MakeFileName passes the record over.
    for (size_t n = 1; n < kRecordCount; ++n)
        std::memset(r + n * kRecordLength + 1, ' ', kCatalogueText);
}

// Fields not set below fall back to the zeros and empty strings of a fresh record, including all
// 26 catalogues. The binary form has no bytes for some fields, such as Version and QuestEnd, so
// these values are what the record then shows.
void CProjectSettings::ResetRecord()
{
    ProjectSettingsRecord& d = m_record;
    d = ProjectSettingsRecord();
    d.Version = "7.10.000";
    d.PathFile = "C:\\NONAMEAP.INI";
    d.PLCInterfacePar = "COM1:Standard";
    d.ChangeOnline = 4;
    d.PathName = kBlanks20;
    d.PLCChangeProgFileUpdate = 1;
    d.ProgFile = "C:\\NONAMEST.S5D";
    d.Represent = 4;
    d.SymbIniFile = "C:\\NONAMEZ0.INI";
    d.SymbSeqFile = "C:\\NONAMEZ0.SEQ";
    d.SymbLength = 24;
    d.SymbCommLength = 40;
    d.PrinterFile = "C:\\NONAMEDR.INI";
    d.OutFile = "C:\\NONAMELS.INI";
    d.FooterFile = "C:\\NONAMEF1.INI";
    d.DocCommFile = "C:\\NONAMESU.INI";
    d.CharSetASCII = 1;
    d.SysidFile = "C:\\NONAMESD.INI";
    d.Prommer = 4;
    d.EpromMode = 2;
    d.STLSourceFile = "C:\\NONAMEA0.SEQ";
    d.QuestEnd = 1;
    d.QuestProjSave = 1;
    d.Sorting = 1;
}

// If the file can't be opened, image and record both stay as they were. A file shorter than one
// record changes the start of the image but not the settings record.
int CProjectSettings::ReadBinaryFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    std::vector<uint8_t> bytes;
    bytes.resize(kImageLength);
    // Asks for the full 27 * 128 = 3456 bytes; anything beyond that is ignored. A shorter file
    // ends the read early, and gcount then gives the size that really came.
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(kImageLength));
    bytes.resize(size_t(in.gcount()));
    ByteReader r(bytes);
    // The settings record must come whole; what came of it stays.
    if (!r.require(kRecordLength)) {
        std::copy(bytes.begin(), bytes.end(), m_image.begin());
        return 0;
    }
    // Copies whole records only. A file of 300 bytes yields two records, and its last 44 bytes are
    // dropped. Records the file doesn't reach keep what the image already held, as the image is
    // not reset here.
    for (size_t n = 0; n < kRecordCount && r.remaining() >= kRecordLength; ++n)
        r.bytes(m_image.data() + n * kRecordLength, kRecordLength);
    ApplyBinaryImage();
    return 1;
}

// The first catalogue whose text begins with the field's drive letter supplies the folder; without
// one it is the drive's root. With "C:NONAME" and the suffix "ST.S5D", a catalogue "C:\S5" gives
// "C:\S5\NONAMEST.S5D", and no catalogue gives "C:\NONAMEST.S5D". Blanks padding a short project
// name are kept.
std::string CProjectSettings::MakeFileName(const uint8_t* nameField, std::string_view suffix) const
{
    const char drive = char(nameField[0]);
    std::string name { drive, ':', '\\' };
    for (size_t n = 1; n < kRecordCount; ++n) {
        const uint8_t* catalogue = m_image.data() + n * kRecordLength;
        // The length byte can say up to 255, so it is cut to the text's 127 bytes to keep the copy
        // inside this record.
        const size_t length = std::min<size_t>(catalogue[0], kCatalogueText);
        if (length != 0 && char(catalogue[1]) == drive) {
            name.assign(reinterpret_cast<const char*>(catalogue + 1), length);
            break;
        }
    }
    // A catalogue may be stored with or without its closing backslash; one is added only where it
    // is lacking.
    if (name.empty() || name.back() != '\\')
        name += '\\';
    // Skips the drive letter and colon, which the folder part already supplies.
    name.append(reinterpret_cast<const char*>(nameField + 2), kNameField - 2);
    name.append(suffix);
    return name;
}

// Must run after the image is filled. It reads the image and never changes it, so calling it again
// gives the same record.
void CProjectSettings::ApplyBinaryImage()
{
    ResetRecord();
    ProjectSettingsRecord& d = m_record;
    const uint8_t* r = m_image.data();
    d.Represent = r[kRepresent];
    d.Symbols = oneOrZero(r[kSymbols]);
    d.SymbDisplay = oneOrZero(r[kSymbDisplay]);
    d.CharSetASCII = r[kCharSetAscii];
    d.PLCMode = oneOrZero(r[kPlcMode]);
    d.ChangeOnline = r[kChangeOnline];
    d.Checksum = oneOrZero(r[kChecksum]);
    d.Comments = oneOrZero(r[kComments]);
    d.Footer = oneOrZero(r[kFooter]);
    d.SymbLength = r[kSymbLength];
    d.SymbCommLength = r[kSymbCommLength];
    const uint8_t port = r[kInterface];
    // Numbers 1 to 7 index the table from 0, so 4 gives "COM2:SONDER4". The range test keeps 0 and
    // anything above 7 away from the table.
    d.PLCInterfacePar = port >= 1 && port <= 7 ? kInterfaces[port - 1] : "COM1:Standard";
    d.PathOptions = r[kPathOptions];

    d.ProgFile = MakeFileName(r + kProgName, "ST.S5D");
    // One name field serves both symbol files, which differ only in the suffix.
    d.SymbSeqFile = MakeFileName(r + kSymbName, "Z0.SEQ");
    d.SymbIniFile = MakeFileName(r + kSymbName, "Z0.INI");
    d.PrinterFile = MakeFileName(r + kPrinterName, "DR.INI");
    d.FooterFile = MakeFileName(r + kFooterName, "F1.INI");
    d.PathFile = MakeFileName(r + kPathName, "AP.INI");
    d.SysidFile = MakeFileName(r + kSysidName, "SD.INI");
    d.STLSourceFile = MakeFileName(r + kStlName, "SU.INI");
    d.OutFile = MakeFileName(r + kOutName, "LS.INI");

    // The bus path name: its 20 bytes, as a text up to a zero byte.
    const char* busPath = reinterpret_cast<const char*>(r + kBusPathName);
    // The length is bounded because a name that uses all 20 bytes has no zero to end it.
    d.PathName.assign(busPath, strnlen(busPath, kBusPathLength));

    // Record 0 holds the settings, so record n goes to Kat[n - 1], and record 26 fills the last
    // entry.
    for (size_t n = 1; n < kRecordCount; ++n) {
        const uint8_t* catalogue = r + n * kRecordLength;
        d.Kat[n - 1].assign(reinterpret_cast<const char*>(catalogue + 1), std::min<size_t>(catalogue[0], kCatalogueText));
    }

    // Footer file 2 in place of 1: the digit of "F1".
    if (d.FooterFile.size() >= 5)
        d.FooterFile[d.FooterFile.size() - 5] = r[kFooterNumber] == 2 ? '2' : '1';
}

// Leaves the binary image alone, so image() still returns whatever it held before.
int CProjectSettings::ReadIniFile(const std::filesystem::path& path)
{
    ResetRecord();
    platform::IniFile ini;
    ini.load(path); // a file that is not there gives every default
    ProjectSettingsRecord& d = m_record;
    // Cuts longer values to 255 characters, leaving room for the end mark in a 256-character
    // buffer.
    const auto text = [&](const char* section, const char* key, std::string_view def) {
        std::string value = ini.getString(section, key, def);
        if (value.size() > kIniText)
            value.resize(kIniText);
        return value;
    };
    const auto number = [&](const char* section, const char* key, int32_t def) {
        return int32_t(ini.getInt(section, key, def));
    };
    d.Version = text("Project", "Version", "7.10.000");
    // The defaults here are not all those of ResetRecord: a missing PathFile or ProgFile becomes
    // 20 blanks instead of a NONAME path.
    d.PathFile = text("OnlineSettings", "PathFile", kBlanks20);
    d.PLCMode = number("OnlineSettings", "PLCMode", 0);
    d.PLCInterface = number("OnlineSettings", "PLCInterface", 0);
    d.PLCInterfacePar = text("OnlineSettings", "PLCInterfacePar", "COM1:Standard");
    d.ChangeOnline = number("OnlineSettings", "ChangeOnline", 4);
    d.AttrPLCMode = number("OnlineSettings", "AttrPLCMode", 0);
    d.PathOptions = number("OnlineSettings", "PathOptions", 0);
    d.PathName = text("OnlineSettings", "PathName", kBlanks20);
    d.PLCChangeProgFileUpdate = number("OnlineSettings", "PLCChangeProgFileUpdate", 1);
    d.ProgFile = text("BlocksSettings", "ProgFile", kBlanks20);
    d.ProtProgFile = number("BlocksSettings", "ProtProgFile", 0);
    d.Represent = number("BlocksSettings", "Represent", 4);
    d.Address = number("BlocksSettings", "Address", 0);
    d.Comments = number("BlocksSettings", "Comments", 0);
    d.Checksum = number("BlocksSettings", "Checksum", 0);
    d.DocBlockMode = number("BlocksSettings", "DocBlockMode", 0);
    d.FBFXPreHeaderMode = number("BlocksSettings", "FBFXPreHeaderMode", 0);
    d.SymbIniFile = text("SymbSettings", "SymbIniFile", "C:\\NONAMEZ0.INI");
    d.SymbSeqFile = text("SymbSettings", "SymbSeqFile", "C:\\NONAMEZ0.SEQ");
    d.Symbols = number("SymbSettings", "Symbols", 0);
    d.SymbDisplay = number("SymbSettings", "SymbDisplay", 0);
    d.SymbLength = number("SymbSettings", "SymbLength", 24);
    d.SymbCommLength = number("SymbSettings", "SymbCommLength", 40);
    d.ProtSymbFile = number("SymbSettings", "ProtSymbFile", 0);
    d.ProtSeqFile = number("SymbSettings", "ProtSeqFile", 0);
    d.PrinterFile = text("DocSettings", "PrinterFile", "C:\\NONAMEDR.INI");
    d.OutFile = text("DocSettings", "OutFile", "C:\\NONAMELS.INI");
    d.FooterFile = text("DocSettings", "FooterFile", "C:\\NONAMEF1.INI");
    d.DocCommFile = text("DocSettings", "DocCommFile", "C:\\NONAMESU.INI");
    d.CharSetASCII = number("DocSettings", "CharSetASCII", 1);
    d.PrinterInterface = number("DocSettings", "PrinterInterface", 0);
    d.Footer = number("DocSettings", "Footer", 0);
    d.DocumOutFile = number("DocSettings", "DocumOutFile", 0);
    d.SysidFile = text("EpromSettings", "SysidFile", "C:\\NONAMESD.INI");
    d.Prommer = number("EpromSettings", "Prommer", 4);
    d.EpromMode = number("EpromSettings", "EpromMode", 2);
    d.STLSourceFile = text("STLBatchSettings", "STLSourceFile", "C:\\NONAMEA0.SEQ");
    d.QuestEnd = number("OptionsSettings", "QuestEnd", 1);
    d.QuestProjSave = number("OptionsSettings", "QuestProjSave", 1);
    d.Warning6x = number("OptionsSettings", "Warning6x", 0);
    d.Sorting = number("OptionsSettings", "Sorting", 1);
    d.SortOrder = number("OptionsSettings", "SortOrder", 0);
    d.ProjFilesChangeLock = number("OptionsSettings", "ProjFilesChangeLock", 0);
    for (int n = 0; n < 26; ++n) {
        const std::string key = "Kat" + std::to_string(n);
        // The default is the drive's root: Kat0 falls back to "A:\" and Kat25 to "Z:\".
        d.Kat[size_t(n)] = text("PJV6X", key.c_str(), std::string { char('A' + n), ':', '\\' });
    }
    return 1;
}

namespace {
// Shared by the whole process and off until set.
int g_lockableControlsEnabled = 0;
} // namespace

void SetLockableControlsEnabled(int enabled)
{
    g_lockableControlsEnabled = enabled;
}

bool LockableControlsEnabled()
{
    return g_lockableControlsEnabled != 0;
}

// The settings are overwritten before the callback is asked, so a refusal returns 0 but leaves the
// newly read values in place. A path of neither form returns before anything is touched.
int OpenProject(CProjectSettings& settings, const std::string& path,
    const std::function<bool(const ProjectSettingsRecord&)>& show)
{
    int result = 0;
    switch (ProjectFileFormOf(path)) {
    case ProjectFileForm::Binary:
        result = settings.ReadBinaryFile(path);
        break;
    case ProjectFileForm::Ini:
        result = settings.ReadIniFile(path);
        break;
    case ProjectFileForm::None:
        return 0;
    }
    if (result != 1)
        return 0;
    // An empty callback counts as a refusal; testing it first also avoids the exception that
    // calling it would throw.
    return show && show(settings.record()) ? 1 : 0;
}

// Control numbers are unique only within a page: 2907 appears on both 30728 and 30730, so a value
// must be matched by page and control together.
std::vector<ProjectControlValue> ProjectDialogValues(const ProjectSettingsRecord& r)
{
    using K = ProjectControlValue::Kind;
    std::vector<ProjectControlValue> v;
    const auto edit = [&](uint32_t page, uint32_t control, const std::string& text) {
        v.push_back({ page, control, K::Edit, text, -1, false });
    };
    const auto number = [&](uint32_t page, uint32_t control, int32_t n) {
        // Shown as unsigned, so a stored -1 appears as 4294967295.
        v.push_back({ page, control, K::Number, std::to_string(uint32_t(n)), -1, false });
    };
    const auto check = [&](uint32_t page, uint32_t control, bool on) {
        v.push_back({ page, control, K::Check, {}, -1, on });
    };
    const auto row = [&](uint32_t page, uint32_t control, int n) {
        v.push_back({ page, control, K::Combo, {}, n, false });
    };
    // Online.
    row(30728, 2630, r.PLCMode);
    row(30728, 3050, r.PLCInterface);
    // The port is passed on as text with row -1, since the record holds its name and not a row
    // number.
    v.push_back({ 30728, 3051, K::ComboText, r.PLCInterfacePar, -1, false });
    row(30728, 3053, r.PathOptions);
    edit(30728, 2997, r.PathFile);
    edit(30728, 2663, r.PathName);
    check(30728, 2907, r.PLCChangeProgFileUpdate == 1);
    // Blocks.
    edit(30729, 3072, r.ProgFile);
    // Checks are set for exactly 1; a value of 2 from an INI file leaves this one clear.
    check(30729, 3073, r.Comments == 1);
    check(30729, 3074, r.Checksum == 1);
    // Maps the stored 4 to row 0 and 2 to row 1; any other value lands on row 2.
    row(30729, 3054, r.Represent == 4 ? 0 : r.Represent == 2 ? 1 : 2);
    row(30729, 3055, r.Address);
    row(30729, 3056, r.DocBlockMode);
    row(30729, 3057, r.FBFXPreHeaderMode);
    // Symbols.
    edit(30730, 3060, r.SymbIniFile);
    edit(30730, 3061, r.SymbSeqFile);
    number(30730, 3058, r.SymbLength);
    number(30730, 3059, r.SymbCommLength);
    check(30730, 2907, r.Symbols == 1);
    check(30730, 2908, r.SymbDisplay == 1);
    // Documentation.
    edit(30731, 1506, r.PrinterFile);
    edit(30731, 1507, r.OutFile);
    edit(30731, 3068, r.FooterFile);
    edit(30731, 1505, r.DocCommFile);
    row(30731, 3070, r.CharSetASCII);
    row(30731, 3069, r.PrinterInterface);
    row(30731, 3048, r.Footer);
    row(30731, 3071, r.DocumOutFile);
    // Options.
    check(30732, 3063, r.QuestEnd == 1);
    check(30732, 3064, r.QuestProjSave == 1);
    check(30732, 2911, r.Warning6x == 1);
    check(30732, 2910, r.ProjFilesChangeLock == 1);
    check(30732, 2909, false);
    edit(30732, 3062, {});
    // EPROM.
    edit(30733, 3066, r.SysidFile);
    row(30733, 3065, 0);
    // Stored 2 selects row 1 and 6 selects row 2; anything else falls back to row 0.
    row(30733, 3067, r.EpromMode == 2 ? 1 : r.EpromMode == 6 ? 2 : 0);
    // STL batch.
    edit(30734, 3075, r.STLSourceFile);
    return v;
}

} // namespace tarlon::shell
