#pragma once

// The project files of a bus path record without its window: the path
// file itself, the program, the symbols, the printer settings and the page
// footer, each shown as drive and file name ("C:KESSELST.S5D"; the folder is
// the path file's). A file on another drive or missing from the path file's
// folder is dropped from its field; OK writes the fields back into the
// record. The symbol file is shown and stored with ".INI" while the file on
// the disk carries ".SEQ".

#include "buspath/PathFile.h"

#include <array>
#include <optional>
#include <string>

namespace tarlon::buspath {

class S5ProjectFilesDlg
{
public:
    // Record n of the path file; none (with the message) when the file
    // cannot be read or holds no such record.
    static std::optional<S5ProjectFilesDlg> open(const std::string& pathFile, int n, PathFileMessage* error);

    const std::string& text(connection::ProjectFile f) const { return m_texts[size_t(f)]; }
    void setText(connection::ProjectFile f, const std::string& text) { m_texts[size_t(f)] = text; }
    // Drops what lies on another drive or is missing (when the dialog
    // opens and on OK).
    void CheckFields();
    // The file a browse starts with, and the text a chosen file (a host or
    // stored path) gives; a missing one empties the field.
    std::string browseStart(connection::ProjectFile f) const;
    std::string browseFolder() const;
    void browsed(connection::ProjectFile f, const std::string& chosen);
    // OK: the texts checked and written into the record in the path file.
    std::optional<PathFileMessage> OnOK();

    const PathRecordBytes& record() const { return m_record; }

private:
    S5ProjectFilesDlg(std::string pathFile, int n, const PathRecordBytes& record);
    bool exists(connection::ProjectFile f, const std::string& text) const;

    std::string m_pathFile;
    int m_n = 0;
    PathRecordBytes m_record {};
    std::array<std::string, connection::kProjectFiles> m_texts;
};

} // namespace tarlon::buspath
