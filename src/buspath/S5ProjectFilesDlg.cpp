/*
 * Turns the five file-name fields of one path file record into editable texts and back. open reads
 * the record and the constructor makes the texts; browsed and setText change them, and CheckFields
 * empties those whose file is not found. OnOK checks again, lays the texts out as fixed fields in
 * m_record and writes the record; nothing reaches the file before that. A field is a drive letter,
 * a colon, eight characters of name and four of extension with its dot.
 */
#include "buspath/S5ProjectFilesDlg.h"

#include "platform/StoredPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tarlon::buspath {

using connection::ProjectFile;

namespace {

constexpr ProjectFile kAll[] = { ProjectFile::Ap, ProjectFile::St, ProjectFile::Z0, ProjectFile::Dr, ProjectFile::F1 };

std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A field text: its drive ("C:" or none) and the file name behind it.
std::pair<std::string, std::string> splitText(const std::string& t)
{
    if (t.size() >= 2 && t[1] == ':')
        return { t.substr(0, 2), t.substr(2) };
    return { {}, t };
}

// The name with its extension replaced (a name without one gets it).
std::string withExtension(const std::string& name, const std::string& ext)
{
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string defaultExtension(ProjectFile f)
{
    return std::string(connection::fileFieldTemplate(f).substr(10, 4));
}

} // namespace

S5ProjectFilesDlg::S5ProjectFilesDlg(std::string pathFile, int n, const PathRecordBytes& record)
    : m_pathFile(std::move(pathFile))
    , m_n(n)
    , m_record(record)
{
    const platform::StoredPathParts parts = platform::splitStoredPathParts(m_pathFile);
    for (ProjectFile f : kAll) {
        const size_t o = connection::fileFieldOffset(f);
        std::string& t = m_texts[size_t(f)];
        // A blank or zero first character of the name means the field names no file; the text is
        // then made up from the path file's own name.
        if (m_record[o + 2] != ' ' && m_record[o + 2] != 0) {
            std::string drive;
            if (std::isalpha(m_record[o]))
                drive = { char(m_record[o]), ':' };
            std::string base;
            for (size_t i = 2; i < 10 && m_record[o + i] != 0; ++i)
                base += char(m_record[o + i]);
            while (!base.empty() && base.back() == ' ')
                base.pop_back();
            std::string ext;
            for (size_t i = 10; i < 14 && m_record[o + i] != 0; ++i)
                ext += char(m_record[o + i]);
            t = drive + base + (f == ProjectFile::St ? std::string(".S5D") : ext);
        } else if (f == ProjectFile::Ap) {
            t = parts.drive + parts.name + parts.ext;
        } else {
            // The default takes the first six characters of the path file's name, filled up with
            // @, and adds the field's tag: KESSELAP.INI gives KESSEL and the tag, TEST.INI gives
            // TEST@@ and the tag.
            std::string base = parts.name.substr(0, 6);
            base.resize(6, '@');
            t = parts.drive + base + std::string(connection::fileFieldTag(f)) + (f == ProjectFile::St ? ".S5D" : parts.ext);
        }
    }
}

std::optional<S5ProjectFilesDlg> S5ProjectFilesDlg::open(const std::string& pathFile, int n, PathFileMessage* error)
{
    PathFileMessage e;
    const std::optional<PathFileImage> image = readPathFile(pathFile, &e);
    // When the read itself failed there is no image and e already holds the reason. n counts from
    // 0, while the message numbers the record from 1.
    if (image && !image->exists)
        e = { msg::kNotReadable, { pathFile, std::string() } };
    else if (image && (n < 0 || size_t(n) >= image->records.size()))
        e = { msg::kNoSuchRecord, { std::to_string(n + 1), pathFile } };
    else if (image)
        return S5ProjectFilesDlg(pathFile, n, image->records[size_t(n)]);
    if (error)
        *error = e;
    return std::nullopt;
}

bool S5ProjectFilesDlg::exists(ProjectFile f, const std::string& text) const
{
    const auto [drive, name] = splitText(text);
    if (name.empty())
        return true; // the folder itself
    const platform::StoredPathParts parts = platform::splitStoredPathParts(m_pathFile);
    // The symbol file lies on the disk as ".SEQ" (whatever its text's
    // extension, never outside the text).
    const std::string onDisk = f == ProjectFile::Z0 ? withExtension(name, ".SEQ") : name;
    // With ec a file system error counts as a missing file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(platform::resolveStoredPath(parts.drive + parts.dir + onDisk), ec);
}

void S5ProjectFilesDlg::CheckFields()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(platform::resolveStoredPath(m_pathFile), ec))
        m_texts[size_t(ProjectFile::Ap)].clear();
    const std::string pathDrive = upper(platform::splitStoredPathParts(m_pathFile).drive);
    for (ProjectFile f : { ProjectFile::St, ProjectFile::Z0, ProjectFile::Dr, ProjectFile::F1 }) {
        std::string& t = m_texts[size_t(f)];
        if (t.empty())
            continue;
        const std::string drive = upper(splitText(t).first);
        // exists ignores the drive in the text and looks in the path file's folder, so another
        // drive must be ruled out first: beside a path file on C: the text D:KESSELST.S5D is
        // dropped. A text without a drive counts as being on the same one.
        if ((!drive.empty() && drive != pathDrive) || !exists(f, t))
            t.clear();
    }
}

std::string S5ProjectFilesDlg::browseStart(ProjectFile f) const
{
    const std::string name = splitText(m_texts[size_t(f)]).second;
    return f == ProjectFile::Z0 && !name.empty() ? withExtension(name, ".SEQ") : name;
}

std::string S5ProjectFilesDlg::browseFolder() const
{
    const platform::StoredPathParts parts = platform::splitStoredPathParts(m_pathFile);
    return platform::resolveStoredPath(parts.drive + parts.dir).string();
}

void S5ProjectFilesDlg::browsed(ProjectFile f, const std::string& chosen)
{
    const platform::StoredPathParts c = platform::splitStoredPathParts(chosen);
    // The chosen file's name is kept, its drive and folder are dropped: PLANT.SEQ picked for the
    // symbols beside a path file on C: gives C:PLANT.INI. exists then looks for PLANT.SEQ in the
    // path file's folder, so a file chosen elsewhere empties the field unless one of that name
    // lies there too.
    std::string name = c.name + c.ext;
    if (f == ProjectFile::Z0)
        name = withExtension(name, ".INI");
    std::string t = upper(platform::splitStoredPathParts(m_pathFile).drive + name);
    if (f != ProjectFile::Ap && !exists(f, t))
        t.clear();
    m_texts[size_t(f)] = t;
}

std::optional<PathFileMessage> S5ProjectFilesDlg::OnOK()
{
    CheckFields();
    const platform::StoredPathParts parts = platform::splitStoredPathParts(m_pathFile);
    const uint8_t pathDrive = parts.drive.empty() ? 0 : uint8_t(std::toupper(static_cast<unsigned char>(parts.drive[0])));
    for (ProjectFile f : kAll) {
        const size_t o = connection::fileFieldOffset(f);
        const std::string& t = m_texts[size_t(f)];
        // Zeroed first, so a shorter new name leaves no rest of the old one behind it and the
        // constructor stops reading at its end.
        std::fill_n(m_record.begin() + std::ptrdiff_t(o), connection::record_at::FileFieldLength, uint8_t(0));
        m_record[o + 1] = ':';
        if (t.empty()) {
            // The field names no file: six blanks and the tag.
            m_record[o] = pathDrive;
            // The blank in the first place is what the constructor takes for a field without a
            // file, so the default text is offered when the record is opened again.
            const std::string none = "      " + std::string(connection::fileFieldTag(f)) + defaultExtension(f);
            std::copy(none.begin(), none.end(), m_record.begin() + std::ptrdiff_t(o + 2));
            continue;
        }
        const auto [drive, name] = splitText(t);
        m_record[o] = drive.empty() ? pathDrive : uint8_t(std::toupper(static_cast<unsigned char>(drive[0])));
        const size_t dot = name.rfind('.');
        // The name is cut to eight characters: KESSELST.S5D gives KESSELST at offset 2 and .S5D at
        // offset 10. Without a dot, rfind returns the largest size_t, so the minimum is still 8.
        const std::string base = name.substr(0, std::min<size_t>(dot, 8));
        std::copy(base.begin(), base.end(), m_record.begin() + std::ptrdiff_t(o + 2));
        std::string ext = dot == std::string::npos ? std::string() : name.substr(dot, 4);
        if (f == ProjectFile::Z0)
            ext = ".INI";
        std::copy(ext.begin(), ext.end(), m_record.begin() + std::ptrdiff_t(o + 10));
    }
    return writeRecord(m_pathFile, m_n, m_record);
}

} // namespace tarlon::buspath
