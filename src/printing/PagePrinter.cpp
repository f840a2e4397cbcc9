// The page services of printed listings.

#include "printing/PagePrinter.h"

#include "blocks/AppContext.h"
#include "document/CS5Doc.h"
#include "platform/Codepage.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"
#include "platform/TextFormat.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "settings/SettingsHost.h"
#include "stl/Engine.h"
#include "stl/SymbolTableLines.h"
#include "stl/Symbols.h"
#include "symbols/SymbolEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tarlon::lists {

namespace {

// Not owned; while it is null, the header reads the system's clock.
const PrintClock* g_clock = nullptr;

// Computes in double, so the product cannot overflow an int, and rounds halves away from zero: 10
// * 600 / 96 = 62.5 gives 63. A zero denominator gives 0.
int mulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return 0;
    return int(std::lround(double(value) * numerator / denominator));
}

PrintClock now()
{
    if (g_clock)
        return *g_clock;
    // localtime_r need not read the time zone setting itself, so tzset does it first.
    tzset();
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0.
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec };
}

// Takes both blanks and NULs off the end; those further inside stay.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// "%1", "%2", "%3" of a text replaced by the arguments.
std::string fillPlaces(std::string_view format, std::initializer_list<std::string_view> args)
{
    // One pass over the format only, so a "%1" inside an argument is not replaced in turn.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            const size_t n = size_t(format[i + 1] - '1');
            // A place without an argument vanishes: "%3" with two arguments adds nothing. A '%'
            // not followed by 1 to 9 is copied as it stands.
            if (n < args.size())
                out += *(args.begin() + n);
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

int frameWidthOf(const CPrintFooter& footer)
{
    const int w = footer.width();
    // Any other width counts as 132, so FitFooterFont never divides by a zero or negative column
    // count.
    return w == 80 || w == 132 ? w : 132;
}

// The footer's frame and cells: the columns that bound the cells, the cells
// printed per row (bit j: cell j + 1) and the ruled segments.
struct Segment
{
    // The row of a horizontal segment, whose from and to are columns, or the column of a vertical
    // one, whose from and to are rows.
    int at;
    int from;
    int to;
};
struct FooterLayout
{
    // n bounds enclose n - 1 cells; the vertical rules stand on these same columns.
    std::vector<int> bounds;
    std::array<uint8_t, 8> cells;
    std::vector<Segment> horizontal;
    std::vector<Segment> vertical;
};

const FooterLayout& layoutOf(int width)
{
    static const FooterLayout narrow {
        { 0, 39, 79 },
        { 0x00, 0x03, 0x03, 0x00, 0x03, 0x03, 0x03, 0x00 },
        { { 0, 0, 79 }, { 3, 0, 79 }, { 7, 0, 79 } },
        { { 0, 0, 7 }, { 39, 0, 7 }, { 79, 0, 7 } },
    };
    // A clear bit leaves out a cell that a rule crosses. Row 3 is 0x2E, without bits 0 and 4, so
    // columns 0 to 16 and 95 to 126 get no text, and just there the two segments of row 3 run.
    // Bits and segments must change together.
    static const FooterLayout wide {
        { 0, 16, 48, 63, 95, 126, 131 },
        { 0x00, 0x3F, 0x3F, 0x2E, 0x3F, 0x39, 0x3F, 0x00 },
        { { 0, 0, 131 }, { 7, 0, 131 }, { 3, 0, 16 }, { 3, 95, 126 }, { 5, 16, 63 } },
        { { 0, 0, 7 }, { 16, 0, 7 }, { 48, 0, 7 }, { 63, 0, 7 }, { 95, 0, 7 }, { 126, 0, 7 }, { 131, 0, 7 } },
    };
    return width == 80 ? narrow : wide;
}

// Builds and selects the footer font that fits the printable width when the
// footer does not fit with the font selected; rowHeight gets the footer's
// row height. True when a font was built (the caller restores its own).
bool selectFittedFooterFont(PrintSurface& dc, int& rowHeight)
{
    PrintState& s = printState();
    const int pw = dc.pageWidth() - s.left - s.right;
    if (FooterTextWidth(dc, s.printFooter.get()) <= pw) {
        rowHeight = FitFooterFont(dc);
        return false;
    }
    const PrintFont& base = s.settings.printFont;
    // The ratio keeps its sign, so a negative height still gives a positive width: width 8 at
    // height -16 is -0.5, and a new height of -10 gets width 5.
    const double ratio = base.height != 0 ? double(base.width) / double(base.height) : 0.0;
    PrintFont font = base;
    // The estimate uses the metrics of the font still selected, so it must come before setFont.
    // The loop below corrects it by measuring the new font.
    font.height = -FitFooterFont(dc);
    font.width = int32_t(font.height * ratio);
    dc.setFont(font);
    // One pixel smaller at a time; a font of one pixel is as small as it
    // gets.
    while (FooterTextWidth(dc, s.printFooter.get()) > pw && font.height < -1) {
        font.height += 1;
        font.width = int32_t(font.height * ratio);
        dc.setFont(font);
    }
    rowHeight = font.height == 0 ? 1 : -font.height;
    return true;
}

} // namespace

PrintSettings PrintSettings::current()
{
    const shell::ProfileSettings& set = shell::theSettings;
    PrintSettings s;
    s.marginLeft = set.marginLeft;
    s.marginRight = set.marginRight;
    s.marginTop = set.marginTop;
    s.marginBottom = set.marginBottom;
    s.printFont = { set.prtFont.height, set.prtFont.width, set.prtFont.weight, set.prtFont.italic != 0,
        set.prtFont.face() };
    s.printFooter = set.printFooter != 0;
    s.graphicBorder = set.graphicBorder != 0;
    s.printFileName = set.printFileName != 0;
    s.printDate = set.printDate != 0;
    s.printTime = set.printTime != 0;
    s.printPageNumber = set.printPageNumber != 0;
    s.dosUmlauts = set.dosUmlauts != 0;
    s.networkComments = set.printNetworkComments != 0;
    s.symbolList = set.printSymbolList != 0;
    s.commentBesideSymbolComment = set.userCommentBesideSymbolComment != 0;
    s.symbolPrintLength = set.printSymbolLength;
    s.pageNumbersPerBlock = set.pageNumbersPerBlock != 0;
    s.twoSided = set.printTwoSided != 0;
    // Without a host or its recent files footerFile stays empty, and LoadPrintFooter then turns
    // the footer off.
    if (shell::SettingsHost* host = shell::settingsHost())
        if (const shell::RecentFileLists* recent = host->recentFiles())
            s.footerFile = trimmed(recent->footers[0]);
    s.shortDate = platform::profileString(platform::windowsFolder() / "WIN.INI", "intl", "sShortDate", "dd.MM.yyyy")
                      .substr(0, 255);
    return s;
}

// Changes the program's record only. The copy in PrintState is not touched, so PrintFooterBlock
// clears that one itself.
void PrintSettings::switchGraphicBorderOff()
{
    shell::theSettings.graphicBorder = 0;
}

PrintState& printState()
{
    // Built at the first call and kept from job to job: what a job does not set anew still has its
    // last value.
    static PrintState state;
    return state;
}

// Keeps the pointer, not a copy: the clock must live until another one or null is set.
void setPrintClock(const PrintClock* clock)
{
    g_clock = clock;
}

void ComputePrintMargins(PrintSurface& dc)
{
    PrintState& s = printState();
    // Centimetres to inches to device pixels, cut to whole pixels: 1.5 cm at 600 dpi is 354.
    s.left = int32_t(dc.dpiX() * (double(s.settings.marginLeft) / 2.54));
    s.right = int32_t(dc.dpiX() * (double(s.settings.marginRight) / 2.54));
    s.top = int32_t(dc.dpiY() * (double(s.settings.marginTop) / 2.54));
    s.bottom = int32_t(dc.dpiY() * (double(s.settings.marginBottom) / 2.54));
    // Negative margins from a hand-edited settings file count as none too.
    if (dc.pageWidth() - s.left - s.right < 0 || s.left < 0 || s.right < 0)
        s.left = s.right = 0;
    // Margins drop out in pairs: one negative margin, or a sum larger than the page, clears both
    // top and bottom, as it does left and right above.
    if (dc.pageHeight() - s.top - s.bottom < 0 || s.top < 0 || s.bottom < 0)
        s.top = s.bottom = 0;
}

void CreatePrinterFont(PrintSurface& dc, int screenDpiX, int screenDpiY)
{
    PrintState& s = printState();
    PrintFont font = s.settings.printFont;
    // A font without a height would print every row one pixel high: it
    // takes the size of the print font the settings start with.
    if (font.height == 0)
        font.height = PrintSettings().printFont.height;
    // Screen pixels become printer pixels: a height of -13 at 96 dpi is -81 at 600 dpi. A width of
    // 0 stays 0.
    font.width = mulDiv(font.width, dc.dpiX(), screenDpiX);
    font.height = mulDiv(font.height, dc.dpiY(), screenDpiY);
    // Kept so that PrepareFooterLayout can measure with this font, whatever the surface has
    // selected by then.
    s.printerFont = font;
    // The settings keep character heights as negative numbers; a cell height
    // (positive) serves as well.
    s.lineHeight = std::max(1, std::abs(font.height));
    dc.setFont(font);
}

// Clears the record only; the font selected on the surface stays.
void DeletePrinterFont()
{
    printState().printerFont = {};
}

void LoadPrintFooter()
{
    PrintState& s = printState();
    // The old footer goes first, so a job without a footer cannot print that of the job before.
    s.printFooter.reset();
    if (!s.footerOn)
        return;
    auto footer = std::make_unique<CPrintFooter>();
    footer->fileName = s.settings.footerFile;
    const int32_t loaded = CPrintFooter::Load(footer->fileName, footer->text.data(), s.settings.dosUmlauts);
    const int32_t width = footer->width();
    // Once footerOn is off, the width and height functions return 0 and PrepareFooterLayout leaves
    // the footer's room to the body.
    if (loaded == CPrintFooter::Loaded && (width == 80 || width == 132))
        s.printFooter = std::move(footer);
    else
        s.footerOn = false;
}

void FreePrintFooter()
{
    printState().printFooter.reset();
}

int32_t FooterTextWidth(PrintSurface& dc, const CPrintFooter* footer)
{
    const PrintState& s = printState();
    if (!s.footerOn || !footer)
        return 0;
    const int cols = frameWidthOf(*footer);
    const PrintFontMetrics m = dc.metrics();
    // A proportional font is not measured row by row: the widest character times the columns is an
    // upper limit for whatever the rows hold.
    if (!m.fixedPitch)
        return cols * m.maxCharWidth;
    int32_t widest = 0;
    for (int r = 0; r < CPrintFooter::kRows; ++r)
        widest = std::max<int32_t>(widest, dc.textWidth(footer->row(r, cols)));
    return widest;
}

int32_t FitFooterFont(PrintSurface& dc)
{
    const PrintState& s = printState();
    if (!s.footerOn || !s.printFooter)
        return 0;
    const int pw = dc.pageWidth() - s.left - s.right;
    // A footer that fits keeps the listing's line height, and a line of one pixel cannot shrink
    // further.
    if (pw >= FooterTextWidth(dc, s.printFooter.get()) || s.lineHeight == 1)
        return s.lineHeight;
    const PrintFontMetrics m = dc.metrics();
    const int cols = frameWidthOf(*s.printFooter);
    const double ratio = double(m.height) / double(std::max(1, m.columnWidth()));
    // The width for one column times the font's height per column width, rounded: 4000 pixels for
    // 132 columns at a ratio of 2 give 61.
    return int32_t(std::abs(std::trunc(double(pw) / cols * ratio + 0.5)));
}

// Needs the margins, the printer font and the footer already set, as all three go into the number
// of lines.
void PrepareFooterLayout(PrintSurface& dc)
{
    PrintState& s = printState();
    int avail = dc.pageHeight() - s.top - s.bottom;
    if (s.footerOn) {
        // The fit is only tried out here; the caller's font comes back afterwards, and
        // PrintFooterBlock fits again when it prints.
        const PrintFont previous = dc.font();
        dc.setFont(s.printerFont);
        int rowHeight = 0;
        selectFittedFooterFont(dc, rowHeight);
        // With 6000 pixels, footer rows of 61 and lines of 81, 6000 - 8 * 61 = 5512 leaves 68
        // lines.
        avail -= CPrintFooter::kRows * rowHeight;
        dc.setFont(previous);
    }
    // A page always keeps its three header rows and one row of the body,
    // so that every page takes at least one line of a listing.
    s.linesPerPage = std::max(4, avail / std::max(1, s.lineHeight));
}

std::string FormatShortDate(std::string_view pattern, int year, int month, int day)
{
    std::string out;
    char number[16];
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        // Equal letters are taken as one run, whose length picks the form: "dd.MM.yyyy" gives
        // 07.03.2024, "d.M.yy" gives 7.3.24.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == 'd' || c == 'M') {
            const int value = c == 'd' ? day : month;
            // Runs of three or more give two digits too, not the name of a day or month.
            if (run == 1)
                std::snprintf(number, sizeof number, "%d", value);
            else
                std::snprintf(number, sizeof number, "%02d", value);
            out += number;
        } else if (c == 'y') {
            // A single y is padded with a blank, not a zero: 2005 gives " 5".
            if (run == 1)
                std::snprintf(number, sizeof number, "%2d", year % 100);
            else if (run == 2)
                std::snprintf(number, sizeof number, "%02d", year % 100);
            else if (run == 3)
                std::snprintf(number, sizeof number, "%4d", year);
            else
                std::snprintf(number, sizeof number, "%04d", year);
            out += number;
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

// Joins the parts asked for by flags into one title row, each cut to 79 characters. Only the
// drawing depends on drawing(), so a page outside the range takes the same path without output.
void PrintPageHeader(PrintSurface& dc, stl::BlockSource* document, int x, int y, int flags,
    const std::string& fileName, const std::string& blockName, int32_t length, uint32_t pageNo)
{
    const PrintState& s = printState();
    const bool draw = s.drawing();
    std::string title;
    if ((flags & kHeaderBlock) && !blockName.empty())
        title += platform::FormatResString(print_msg::kBlockTitle, blockName).substr(0, 79);
    if ((flags & kHeaderFile) && s.settings.printFileName && !fileName.empty()) {
        std::string shown;
        // An online path is shown by its name part alone; a file path over 60 characters is
        // shortened by MakeDocTitle.
        if (IsOnlinePath(fileName)) {
            const platform::StoredPathParts parts = platform::splitStoredPathParts(fileName);
            shown = parts.name;
        } else if (fileName.size() <= 60) {
            shown = fileName;
        } else {
            shell::DocTitleRules rules;
            shown = shell::MakeDocTitle(fileName, rules);
        }
        title += platform::FormatResString(print_msg::kFileTitle, shown).substr(0, 79);
    }
    if (flags & kHeaderLength)
        title += platform::FormatResString(print_msg::kLengthTitle, length).substr(0, 79);
    if (draw)
        dc.drawText(x, y, title);

    if ((flags & kHeaderBlock) && stl::engine().settings.symbolicDisplay && !blockName.empty() && document) {
        std::string name = blockName.substr(0, 31);
        const int n = int(name.size());
        // Blanks leading zeros in the last five characters but never the last one, and stops at
        // the first other character: "OB00001" becomes "OB    1", while "OB001" stops at the O and
        // is left to the loop below.
        for (int i = n - 5; i <= n - 2; ++i) {
            if (i < 0)
                continue;
            if (name[size_t(i)] != '0')
                break;
            name[size_t(i)] = ' ';
        }
        name = trimmed(platform::cp1252ToUpper(name));
        // The symbol list names blocks without leading zeros ("OB1" for the
        // block OB001).
        const size_t digits = name.find_last_not_of("0123456789") + 1;
        // Keeps one digit, so "OB000" ends as "OB0". For a name of digits only, npos + 1 wraps to
        // 0 and the whole name counts as the number.
        while (digits < name.size() && name.size() - digits > 1 && name[digits] == '0')
            name.erase(digits, 1);
        if (!name.empty()) {
            if (const symbols::SymbolEntry* entry = stl::SearchSymLstAbs(document, name.c_str(), name.size())) {
                // Moves the date down too: it stands in row 2 below a symbol, otherwise in row 1.
                y += s.lineHeight;
                char row[80];
                // The symbol fields are copied by their fixed width first, as they need not end in
                // a NUL. The row is 24 + 3 + 40 = 67 characters and fits the buffer.
                std::snprintf(row, sizeof row, "%-24.24s : %-40.40s",
                    std::string(entry->symbol, symbols::kSymbolWidth).c_str(),
                    std::string(entry->comment, 40).c_str());
                if (draw)
                    dc.drawText(x, y, row);
            }
        }
    }

    if (flags & kHeaderDate) {
        const PrintClock clock = now();
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", clock.hour, clock.minute, clock.second);
        const std::string date = s.settings.printDate
            ? FormatShortDate(s.settings.shortDate, clock.year, clock.month, clock.day).substr(0, 15)
            : std::string();
        const std::string shownTime = s.settings.printTime ? std::string(time) : std::string();
        const std::string page = std::to_string(pageNo);
        // Date or time switched off leaves its place empty; the page number has a text of its own,
        // so its wording goes with it.
        const std::string text = s.settings.printPageNumber
            ? fillPlaces(platform::LoadResString(print_msg::kDateRowWithPage), { date, shownTime, page })
            : fillPlaces(platform::LoadResString(print_msg::kDateRow), { date, shownTime });
        if (draw)
            dc.drawText(x, y + s.lineHeight, std::string(40, ' ') + text);
    }
}

void PrintFooterBlock(PrintSurface& dc, int x, int y, CPrintFooter& footer, uint32_t pageNo)
{
    PrintState& s = printState();
    const int cols = footer.width() == 80 ? 80 : 132;
    char number[16];
    std::snprintf(number, sizeof number, "%4.4u", pageNo);
    const int row = cols == 80 ? 6 : 5;
    const int column = cols == 80 ? 75 : 127;
    // Overwrites four characters just inside the right frame: columns 75 to 78 of row 6, or 127 to
    // 130 of row 5. Page 7 becomes "0007". The text of the caller's footer is changed even when
    // nothing is drawn.
    std::copy_n(number, 4, footer.text.data() + row * cols + column);

    const int pw = dc.pageWidth() - s.left - s.right;
    // pw is a width counted from x, but ph is a position on the page, so the top margin is not
    // taken off.
    const int ph = dc.pageHeight() - s.bottom;
    const PrintFont entry = dc.font();
    const int savedLineHeight = s.lineHeight;
    int rowHeight = s.lineHeight;
    const bool fitted = selectFittedFooterFont(dc, rowHeight);
    // The job's line height follows the fitted font for this block only; it and the font must be
    // restored below, or the next page's rows would be spaced for the footer.
    if (fitted)
        s.lineHeight = rowHeight;
    const int lh = s.lineHeight;

    const PrintFontMetrics m = dc.metrics();
    const int cw = m.columnWidth();
    // Rows of one pixel leave no room for rules. The border goes off in the job and in the
    // program's settings, so the message does not come again on the next page.
    if (m.fixedPitch && lh == 1 && s.settings.graphicBorder) {
        s.settings.graphicBorder = false;
        PrintSettings::switchGraphicBorderOff();
        appContext().ReportError(print_msg::kNoFrameFooter, {});
    }
    if (s.drawing()) {
        // Here the frame is part of the text itself, and its columns line up only in a fixed-pitch
        // font.
        if (m.fixedPitch && !s.settings.graphicBorder) {
            for (int r = 0; r < CPrintFooter::kRows; ++r)
                dc.drawText(x, y + r * lh, footer.row(r, cols));
        } else if (s.settings.graphicBorder) {
            const FooterLayout& layout = layoutOf(cols);
            for (int r = 0; r < CPrintFooter::kRows; ++r) {
                for (size_t j = 0; j + 1 < layout.bounds.size(); ++j) {
                    if (!(layout.cells[size_t(r)] & (1u << j)))
                        continue;
                    // The text lies strictly between two bounds, so the frame characters are not
                    // printed under the rules: the first cell of the narrow layout is columns 1 to
                    // 38.
                    const int from = layout.bounds[j] + 1;
                    const int to = layout.bounds[j + 1];
                    dc.drawText(x + from * cw, y + r * lh, footer.row(r, cols).substr(size_t(from), size_t(to - from)));
                }
            }
            // Rules run through the middle of a character cell, held within the printable area:
            // column 79 at 10 pixels lies at x + 795, or at x + pw if that is less.
            auto colX = [&](int c) { return x + std::min(c * cw + cw / 2, pw); };
            auto rowY = [&](int r) { return std::min(y + r * lh + lh / 2, ph); };
            for (const Segment& h : layout.horizontal)
                dc.drawLine(colX(h.from), rowY(h.at), colX(h.to), rowY(h.at), 2);
            for (const Segment& v : layout.vertical)
                dc.drawLine(colX(v.at), rowY(v.from), colX(v.at), rowY(v.to), 2);
        }
    }
    if (fitted)
        dc.setFont(entry);
    s.lineHeight = savedLineHeight;
}

// The rules are fetched at each call, so a change of them takes effect with the next line.
bool IsReservedLinePrefix(std::string_view text)
{
    return symbols::HasReservedPrefix(text, stl::CurrentSymbolRules());
}

} // namespace tarlon::lists
