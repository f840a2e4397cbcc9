#pragma once

// The page services every printed listing shares: margins from the
// settings in centimetres, the printer font scaled from the print font,
// pages of fixed-height text rows, a page header of up to three rows (title,
// the block's symbol, date, time and page number) and the eight-row footer
// block of the project's page footer, as text or in a ruled frame, with the
// page number written into it.
//
// One print job runs at a time in the user-interface thread; its state is
// the one PrintState record (printState()). A job sets it up in its begin
// step (footer flag, LoadPrintFooter, CreatePrinterFont, ComputePrintMargins,
// PrepareFooterLayout), draws each page with PrintPageHeader, its rows and
// PrintFooterBlock, and tears it down in its end step (DeletePrinterFont,
// FreePrintFooter). Nothing is drawn while the page counter lies outside
// the printed page range: such pages are laid out and consumed only.

#include "printing/PrintFooter.h"
#include "printing/PrintSurface.h"
#include "stl/TextLine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::lists {

namespace print_msg {
inline constexpr uint32_t kBlockTitle = 5062; // "%s": the block
inline constexpr uint32_t kFileTitle = 5063; // "%s": the file
inline constexpr uint32_t kLengthTitle = 5089; // "%d": the length
inline constexpr int32_t kNoFrameFooter = 5136;
inline constexpr uint32_t kPageBreak1 = 20223;
inline constexpr uint32_t kPageBreak2 = 20224;
inline constexpr uint32_t kDateRow = 20235; // %1 date, %2 time
inline constexpr uint32_t kDateRowWithPage = 20236; // %1 date, %2 time, %3 page
inline constexpr int32_t kSecondPass = 5214;
} // namespace print_msg

// The settings the page services read, taken from the program's settings
// record (current()) or set by a test.
struct PrintSettings
{
    float marginLeft = 1.5f; // "Rand Links", cm
    float marginRight = 0.5f; // "Rand Rechts"
    float marginTop = 1.0f; // "Rand Oben"
    float marginBottom = 1.0f; // "Rand Unten"
    PrintFont printFont { -13, 0, 400, false, "Courier New" }; // "PRTFont", screen pixels
    bool printFooter = false; // "Drucken mit Schriftfu_"
    bool graphicBorder = true; // "Graphikrand"
    bool printFileName = true; // "Dateiname drucken"
    bool printDate = true; // "Datum drucken"
    bool printTime = true; // "Uhrzeit drucken"
    bool printPageNumber = true; // "Seitennummer drucken"
    bool dosUmlauts = false; // "DOS-Kompatible Umlaute"
    // The block listing's.
    bool networkComments = false; // "Netzwerkkommentar drucken"
    bool symbolList = true; // "Symbolikliste drucken"
    bool commentBesideSymbolComment = false; // "Anw.Komm. neben Symb.Komm."
    int symbolPrintLength = 24; // "Symboliklaenge beim Drucken"
    bool pageNumbersPerBlock = false; // "Seitennummerierung bausteinweise"
    bool twoSided = false; // "Ausdruck 2seitig"
    // The current footer file: the first of the recent footer files.
    std::string footerFile;
    // "sShortDate" of the Windows profile's "intl".
    std::string shortDate = "dd.MM.yyyy";

    static PrintSettings current();
    // "Graphikrand" switched off for good in the program's settings.
    static void switchGraphicBorderOff();
};

struct PrintState
{
    PrintSettings settings;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t lineHeight = 1;
    int32_t linesPerPage = 0;
    PrintFont printerFont;
    bool footerOn = false;
    std::unique_ptr<CPrintFooter> printFooter;
    uint32_t pageCounter = 0;
    uint32_t printFrom = 1;
    uint32_t printTo = 65535;
    int32_t pass = 0;
    uint16_t sheet = 0;
    uint16_t runningPageNo = 1;
    bool continuousNumbering = false;
    // The lines of the listing being printed and the next one to print.
    stl::LineList* printLines = nullptr;
    stl::LinePos printPos {};

    // The page now laid out is drawn.
    bool drawing() const { return pageCounter >= printFrom && pageCounter <= printTo; }
    // The text row r of the page.
    int rowY(int r) const { return top + r * lineHeight; }
};

// The one print state of the program.
PrintState& printState();

void ComputePrintMargins(PrintSurface& dc);
// The print font scaled from the screen's resolution to the printer's.
void CreatePrinterFont(PrintSurface& dc, int screenDpiX, int screenDpiY);
void DeletePrinterFont();
// The footer of the current footer file for this job; a file that cannot
// be used turns the footer off for the job without a message.
void LoadPrintFooter();
void FreePrintFooter();
int32_t FooterTextWidth(PrintSurface& dc, const CPrintFooter* footer);
int32_t FitFooterFont(PrintSurface& dc);
void PrepareFooterLayout(PrintSurface& dc);

// The date in the short-date picture (d, dd, M, MM, y, yy, yyy, yyyy).
std::string FormatShortDate(std::string_view pattern, int year, int month, int day);

// Header flags.
inline constexpr int kHeaderFile = 1;
inline constexpr int kHeaderBlock = 2;
inline constexpr int kHeaderLength = 4;
inline constexpr int kHeaderDate = 8;

// The header rows at (x, y): title, the block's symbol (with kHeaderBlock,
// "Symbolik" on and the symbol known), date, time and page. The header
// takes rows 0-2.
void PrintPageHeader(PrintSurface& dc, stl::BlockSource* document, int x, int y, int flags,
    const std::string& fileName, const std::string& blockName, int32_t length, uint32_t pageNo);
// The eight footer rows at (x, y), the page number written into the
// footer's text.
void PrintFooterBlock(PrintSurface& dc, int x, int y, CPrintFooter& footer, uint32_t pageNo);

// The clock the header reads; tests set it (0: the system's).
struct PrintClock
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
void setPrintClock(const PrintClock* clock);

// The line begins, at column 0 or 1, with one of the two page-break
// keywords.
bool IsReservedLinePrefix(std::string_view text);

} // namespace tarlon::lists
