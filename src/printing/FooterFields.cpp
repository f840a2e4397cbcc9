// The rules of the footer editors.

#include "printing/FooterFields.h"

#include "blocks/AppContext.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"
#include "settings/SettingsHost.h"

#include <algorithm>

namespace tarlon::lists {

namespace {

// Cuts the text cells of a footer out of its rows and applies the editing keys to them. Two tables
// place the fields, ZoneAt decides for a position whether it may be typed over, and FooterFields
// holds a working copy of the cells: load fills it from a CPrintFooter, the key methods change it
// and store writes it back. The save functions call store before they write the file. Opening a
// file and starting a new footer both fill the one footer behind editingFooter.
const std::vector<FooterField> kNarrow {
    { 1020, 16, 0, 1, 2, 1, 38 },
    { 1021, 17, 0, 1, 2, 40, 39 },
    { 1022, 18, 0, 4, 3, 1, 38 },
    { 1023, 19, 0, 4, 3, 40, 39 },
};

// The place of an entry in the table is also its index into m_rows and the field argument of the
// key methods. Rows and columns count from 0: control 1009 covers columns 96 to 125 and control
// 1010 columns 127 to 130, so column 126 belongs to no field and store leaves it alone.
const std::vector<FooterField> kWide {
    { 1004, 32, 1, 1, 2, 1, 15 },
    { 2606, 33, 1, 1, 4, 17, 31 },
    { 1007, 34, 1, 1, 4, 49, 14 },
    { 1008, 35, 2, 1, 6, 64, 31 },
    { 1009, 36, 2, 1, 2, 96, 30 },
    { 1010, 37, 2, 1, 6, 127, 4 },
    { 1011, 38, 1, 4, 3, 1, 15 },
    { 1012, 39, 1, 6, 1, 17, 31 },
    { 1013, 40, 1, 6, 1, 49, 14 },
    { 1005, 41, 2, 4, 3, 96, 30 },
};

char shownAs(ZoneType type)
{
    return type == ZoneType::PageNumber ? '0' : '#';
}

// Fixed is not reserved: its text is shown and stored unchanged, and only the keys refuse it.
bool reserved(ZoneType type)
{
    return type == ZoneType::PageNumber || type == ZoneType::Blank;
}

// Characters a footer takes: 32 to 126, the section sign, and with
// umlauts allowed everything above 126.
bool acceptedChar(unsigned char ch, bool umlautsAllowed)
{
    return (ch >= 32 && ch <= 126) || ch == 167 || (umlautsAllowed && ch >= 127);
}

// An umlaut or sharp s written with two letters.
const char* spelledOut(unsigned char ch)
{
    // These are Windows-1252 codes; null tells typeChar that the character has no spelling and is
    // dropped.
    switch (ch) {
    case 0xC4: return "Ae";
    case 0xD6: return "Oe";
    case 0xDC: return "Ue";
    case 0xE4: return "ae";
    case 0xF6: return "oe";
    case 0xFC: return "ue";
    case 0xDF: return "ss";
    default: return nullptr;
    }
}

// Does nothing when there is no settings host or it has no recent file lists.
void addToRecentFooters(const std::string& path)
{
    if (shell::SettingsHost* host = shell::settingsHost())
        if (shell::RecentFileLists* lists = host->recentFiles())
            shell::AddToRecentList(*lists, path, shell::recent_list::kFooters, host->isS7Mode());
}

bool dosUmlauts()
{
    return shell::theSettings.dosUmlauts != 0;
}

} // namespace

const std::vector<FooterField>& FooterFieldsOf(int width)
{
    // Every width other than 80 gets the wide table; the constructor of FooterFields maps its
    // width the same way, so table and row length agree.
    return width == 80 ? kNarrow : kWide;
}

ZoneType ZoneAt(const FooterField& field, int row, int column)
{
    // A position outside the field counts as Fixed, which makes the keys refuse it and ends the
    // search of zoneEnd at the field's right edge.
    if (row < 0 || row >= field.rows || column < 0 || column >= field.width)
        return ZoneType::Fixed;
    switch (field.kind) {
    case 19:
        // The last four columns of the third row hold the page number: field columns 35 to 38,
        // which are columns 75 to 78 of footer row 6.
        return row == 2 && column >= 35 ? ZoneType::PageNumber : ZoneType::Editable;
    case 35:
        return row >= 4 ? ZoneType::Blank : ZoneType::Editable;
    case 37:
        // Only two of the six rows are in use: field row 2 can be typed in and field row 3, footer
        // row 4, shows the page number.
        return row == 2 ? ZoneType::Editable : row == 3 ? ZoneType::PageNumber : ZoneType::Blank;
    case 40:
        return ZoneType::Fixed;
    default:
        return ZoneType::Editable;
    }
}

FooterFields::FooterFields(int width)
    : m_width(width == 80 ? 80 : 132)
    , m_fields(&FooterFieldsOf(m_width))
{
    // One entry per field in table order, each row filled with blanks to the field's width, since
    // the key methods write by position and do not lengthen a row.
    for (const FooterField& field : *m_fields)
        m_rows.emplace_back(size_t(field.rows), std::string(size_t(field.width), ' '));
}

const FooterField* FooterFields::fieldOf(int control) const
{
    const int index = indexOf(control);
    return index < 0 ? nullptr : &(*m_fields)[size_t(index)];
}

int FooterFields::indexOf(int control) const
{
    for (size_t i = 0; i < m_fields->size(); ++i)
        if ((*m_fields)[i].control == control)
            return int(i);
    return -1;
}

void FooterFields::load(const CPrintFooter& footer)
{
    for (size_t f = 0; f < m_fields->size(); ++f) {
        const FooterField& field = (*m_fields)[f];
        for (int r = 0; r < field.rows; ++r) {
            std::string& row = m_rows[f][size_t(r)];
            row.assign(footer.row(field.firstRow + r, m_width).substr(size_t(field.firstColumn), size_t(field.width)));
            // The fillers replace whatever the footer has in a reserved zone; they are for display
            // only, and store turns them back into blanks.
            for (int c = 0; c < field.width; ++c)
                if (reserved(ZoneAt(field, r, c)))
                    row[size_t(c)] = shownAs(ZoneAt(field, r, c));
        }
    }
}

void FooterFields::store(CPrintFooter& footer) const
{
    for (size_t f = 0; f < m_fields->size(); ++f) {
        const FooterField& field = (*m_fields)[f];
        for (int r = 0; r < field.rows; ++r) {
            // Works on a copy, so the fields go on showing their fillers after a save.
            std::string row = m_rows[f][size_t(r)];
            for (int c = 0; c < field.width; ++c)
                if (reserved(ZoneAt(field, r, c)))
                    row[size_t(c)] = ' ';
            // The footer text is one block of rows without separators. Row 1 of control 1021 in
            // the 80-column footer starts at (1 + 1) * 80 + 40 = 200. Only the cells are written,
            // so the frame characters around them keep their values.
            std::copy(row.begin(), row.end(),
                footer.text.begin() + (field.firstRow + r) * m_width + field.firstColumn);
        }
    }
}

std::string FooterFields::text(int field) const
{
    std::string out;
    for (const std::string& row : rows(field)) {
        if (!out.empty())
            out += '\n';
        out += row;
    }
    return out;
}

bool FooterFields::isEditable(int field, int row, int column) const
{
    return ZoneAt((*m_fields).at(size_t(field)), row, column) == ZoneType::Editable;
}

int FooterFields::zoneEnd(int field, int row, int column) const
{
    // Stops at the first position that is not editable and returns it, so the end is exclusive. In
    // row 2 of control 1023 a start at column 10 gives 35, in row 0 it gives 39; a start outside
    // an editable zone comes back unchanged.
    while (isEditable(field, row, column))
        ++column;
    return column;
}

bool FooterFields::put(int field, int row, int& column, char ch)
{
    if (!isEditable(field, row, column))
        return false;
    rows(field)[size_t(row)][size_t(column)] = ch;
    ++column;
    return true;
}

bool FooterFields::typeChar(int field, int row, int& column, unsigned char ch, bool umlautsAllowed)
{
    if (!isEditable(field, row, column))
        return false;
    // Accepted characters are tested first, so an umlaut is spelled with two letters only when
    // umlauts are not allowed.
    if (acceptedChar(ch, umlautsAllowed))
        return put(field, row, column, char(ch));
    const char* pair = spelledOut(ch);
    if (!pair)
        return true; // ignored without a beep
    return put(field, row, column, pair[0]) && put(field, row, column, pair[1]);
}

bool FooterFields::backspace(int field, int row, int& column)
{
    if (column <= 0)
        return false;
    std::string& text = rows(field)[size_t(row)];
    const int s = column;
    // Inside a zone the rest of it moves one to the left and a blank fills its end. With the caret
    // at 5 in a 15-column row, characters 5 to 14 move to 4 to 13 and column 14 becomes blank.
    if (isEditable(field, row, s) && isEditable(field, row, s - 1)) {
        const int end = zoneEnd(field, row, s);
        std::copy(text.begin() + s, text.begin() + end, text.begin() + s - 1);
        // The caret stands just behind a zone, at the row's end or on a reserved position, so
        // there is nothing to pull left and the zone's last character is blanked.
        text[size_t(end - 1)] = ' ';
    } else if (!isEditable(field, row, s) && isEditable(field, row, s - 1)) {
        text[size_t(s - 1)] = ' ';
    } else {
        return false;
    }
    column = s - 1;
    return true;
}

bool FooterFields::deleteChar(int field, int row, int column)
{
    if (!isEditable(field, row, column))
        return false;
    std::string& text = rows(field)[size_t(row)];
    const int end = zoneEnd(field, row, column);
    // On the last column of a zone the copied range is empty and only the blank below is written.
    std::copy(text.begin() + column + 1, text.begin() + end, text.begin() + column);
    text[size_t(end - 1)] = ' ';
    return true;
}

bool FooterFields::insertBlank(int field, int row, int column)
{
    if (!isEditable(field, row, column))
        return false;
    std::string& text = rows(field)[size_t(row)];
    const int end = zoneEnd(field, row, column);
    // Copies from the back because source and target overlap to the right. The zone's last
    // character drops out, which keeps the row's width and leaves a reserved zone behind it
    // untouched.
    std::copy_backward(text.begin() + column, text.begin() + end - 1, text.begin() + end);
    text[size_t(column)] = ' ';
    return true;
}

void FooterFields::focusPosition(int field, int& row, int& column) const
{
    row = 0;
    column = 0;
    // The page-number field begins with reserved rows: its first row to
    // type in.
    const FooterField& f = (*m_fields).at(size_t(field));
    // Control 1010 gets row 2 this way. A field without an editable row, such as control 1013,
    // keeps row 0 and column 0.
    for (int r = 0; r < f.rows; ++r) {
        if (isEditable(field, r, 0)) {
            row = r;
            return;
        }
    }
}

CPrintFooter& editingFooter()
{
    // Created on the first call and kept until the program ends; callers get a reference to the
    // same object, so a change made through one is seen by the others.
    static CPrintFooter footer;
    return footer;
}

bool NeedsSaveAs(const CPrintFooter& footer, int width)
{
    // The placeholder depends on the width, so pass the width the footer was created with.
    return footer.fileName.empty()
        || footer.fileName == platform::LoadResString(width == 80 ? kNewFooter80Name : kNewFooter132Name);
}

int SaveFooter(CPrintFooter& footer, const FooterFields& fields)
{
    // The edits live only in the fields until this call, so it has to come before the text is
    // written.
    fields.store(footer);
    const int result = CPrintFooter::Save(footer.fileName, footer.text.data(), fields.width(), false, dosUmlauts());
    if (result == 1)
        addToRecentFooters(footer.fileName);
    return result;
}

int SaveFooterAs(CPrintFooter& footer, const FooterFields& fields, const std::string& path)
{
    fields.store(footer);
    footer.fileName = shell::MakeProjectFileName(
        path, fields.width() == 80 ? shell::file_kind::kFooterFirst : shell::file_kind::kFooterSecond);
    // Uses footer.fileName and not path, as the project form of the name can differ from the
    // chosen one; the recent list gets the same name.
    const int result = CPrintFooter::Save(footer.fileName, footer.text.data(), fields.width(), true, dosUmlauts());
    if (result == 1)
        addToRecentFooters(footer.fileName);
    return result;
}

int OpenFooterFile(const std::string& path, bool editor, const std::function<void(int width)>& runEditor)
{
    // A file that cannot be used leaves the footer being edited as it was.
    CPrintFooter loaded;
    // Loads into a local footer, and the shared one is assigned only after LoadMessage has
    // answered 0.
    const int32_t result = CPrintFooter::Load(path, loaded.text.data(), dosUmlauts());
    const int32_t width = result == CPrintFooter::Loaded ? loaded.width() : -1;
    if (const int32_t message = CPrintFooter::LoadMessage(result, width)) {
        appContext().ShowMessageId(message);
        return 0;
    }
    CPrintFooter& footer = editingFooter();
    footer.fileName = path;
    footer.text = loaded.text;
    if (editor && runEditor)
        runEditor(width);
    // Entered after runEditor has returned, so the opened file comes after any entry that a save
    // in the editor made.
    addToRecentFooters(path);
    return 1;
}

std::string FooterStartFolder()
{
    return shell::WorkDirectory().string();
}

void NewFooter(int width)
{
    CPrintFooter& footer = editingFooter();
    footer.fileName = platform::LoadResString(width == 80 ? kNewFooter80Name : kNewFooter132Name);
    // Clears the whole buffer, so no text of the previous footer remains wherever the form does
    // not write.
    footer.text.fill('\0');
    CPrintFooter::LoadTemplate(footer.text.data(), width);
}

} // namespace tarlon::lists
