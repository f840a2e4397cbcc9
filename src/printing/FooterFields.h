#pragma once

// The rules of the footer editors without a window. A footer's text cells
// are cut out of its rows by a field table, so that its frame characters
// cannot be touched: each field is a few rows of a fixed width; inside a
// field, reserved zones (where the page number goes, or left blank) show
// '0' or '#' and cannot be typed over, and are stored as blanks. Typing
// overwrites, Insert and Delete shift characters within the zone only, and
// every row keeps its exact width. The 80-column footer is edited in one
// dialog, the 132-column footer in two pages.

#include "printing/PrintFooter.h"

#include <functional>
#include <string>
#include <vector>

namespace tarlon::lists {

enum class ZoneType { Editable, PageNumber, Blank, Fixed };

struct FooterField
{
    int control; // the edit control's id
    int kind;
    int page; // 0 the 80-column dialog; 1 or 2 the pages of 132 columns
    int firstRow; // footer row of the field's row 0
    int rows;
    int firstColumn;
    int width;
};

// The fields of a footer width (80: 4 fields; 132: 10 on two pages).
const std::vector<FooterField>& FooterFieldsOf(int width);

// The zone type of a position of a field (row and column within it).
ZoneType ZoneAt(const FooterField& field, int row, int column);

// Dialog commands and caption texts.
namespace footer_cmd {
inline constexpr int kSave80 = 15168;
inline constexpr int kSaveAs80 = 15169;
inline constexpr int kCaption80 = 15170;
inline constexpr int kSave132Left = 15160;
inline constexpr int kSaveAs132Left = 15161;
inline constexpr int kToRight = 15162;
inline constexpr int kCaption132Left = 15163;
inline constexpr int kSave132Right = 15164;
inline constexpr int kSaveAs132Right = 15165;
inline constexpr int kToLeft = 15166;
inline constexpr int kCaption132Right = 15167;
} // namespace footer_cmd

// The field strings of one footer being edited: one string of rows per
// field, each row exactly the field's width.
class FooterFields
{
public:
    explicit FooterFields(int width);

    int width() const { return m_width; }
    const std::vector<FooterField>& fields() const { return *m_fields; }
    // The field of a control; null for a control of no field.
    const FooterField* fieldOf(int control) const;
    int indexOf(int control) const;

    // Footer into the fields (reserved zones shown as '0' and '#') and back
    // (reserved zones stored as blanks).
    void load(const CPrintFooter& footer);
    void store(CPrintFooter& footer) const;

    std::vector<std::string>& rows(int field) { return m_rows.at(size_t(field)); }
    const std::vector<std::string>& rows(int field) const { return m_rows.at(size_t(field)); }
    // The rows of a field as its edit control shows them, one per line.
    std::string text(int field) const;

    // The editing keys at (row, column) of a field; false when the key was
    // rejected (the editor beeps).
    bool isEditable(int field, int row, int column) const;
    int zoneEnd(int field, int row, int column) const;
    // A typed character (Windows-1252) overwrites and moves the caret; an
    // umlaut or sharp s that is not allowed is typed as two letters.
    bool typeChar(int field, int row, int& column, unsigned char ch, bool umlautsAllowed);
    bool backspace(int field, int row, int& column);
    bool deleteChar(int field, int row, int column);
    bool insertBlank(int field, int row, int column);
    // Where the caret goes when the control takes the focus.
    void focusPosition(int field, int& row, int& column) const;

private:
    bool put(int field, int row, int& column, char ch);

    int m_width;
    const std::vector<FooterField>* m_fields;
    std::vector<std::vector<std::string>> m_rows;
};

// The program's one footer that the footer editors and the opening of a
// footer file work on.
CPrintFooter& editingFooter();

// The saves of the editors: Save writes the editing footer to its file, or
// answers false when it has none yet (the placeholder name: Save as then);
// Save as gives it the name of the chosen path (the project form of
// footer files while "konforme Dateinamen" is on) and asks before an
// existing file is replaced. Both put the file first in the recent
// footer files once written.
bool NeedsSaveAs(const CPrintFooter& footer, int width);
int SaveFooter(CPrintFooter& footer, const FooterFields& fields);
int SaveFooterAs(CPrintFooter& footer, const FooterFields& fields, const std::string& path);

// Opens a footer file into the editing footer: its messages for a file
// that cannot be used, then, with editor, runEditor with its width; 1 when
// it was loaded (the file is then first in the recent footer files).
int OpenFooterFile(const std::string& path, bool editor, const std::function<void(int width)>& runEditor);
// A new footer of that width from its form, named by its placeholder.
void NewFooter(int width);
// The folder the footer file dialogs start in: the work folder while the
// settings use one, else the current folder.
std::string FooterStartFolder();

} // namespace tarlon::lists
