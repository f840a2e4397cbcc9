#pragma once

// The cross-reference list of a program: for every operand, in operand
// areas and as references to blocks, each statement line that uses it, with
// block, network, line and whether the line reads, writes or passes it as a
// block parameter.
//
// A build turns the program's blocks into statement lines (in block
// directory order) and classifies the operand of every instruction line by
// three token lists of the instruction set (area, operand and operation
// tokens). Records are collected per area, sorted by the user's order
// (XrefSettings) and laid out area after area, each behind a header line,
// with an end line last:
//
//   XrefList list(settings);
//   list.SetProgramDocument(&program);
//   if (list.Build(options, false)) {
//       list.Distribute(&options);
//       list.FilterByOptions(options, false);
//   }
//   list.WriteQvl(XrefList::GetDefaultListPath(&program), false);
//
// The list reaches the application (busy mark, progress, Esc, messages)
// through XrefHost.

#include "lists/xref/core/QvlRecord.h"
#include "lists/xref/core/XrefOptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"

namespace tarlon {
class CS5Doc;
namespace stl {
struct TextLine;
}
} // namespace tarlon

namespace tarlon::lists {

// Texts of the list (language and instruction-set packs, "strings-xref.txt").
namespace xref_text {
inline constexpr uint32_t kAreaTokens = 20360; // instruction set: area prefixes
inline constexpr uint32_t kOperationTokens = 20362; // instruction set: reading and writing operations
inline constexpr uint32_t kOperandTokens = 20365; // instruction set: the operands and their kinds
inline constexpr uint32_t kAreaKeys = 20363; // the keys that jump to an area
inline constexpr uint32_t kHeaderCompact = 20439;
inline constexpr uint32_t kHeaderNormal = 20440;
inline constexpr uint32_t kEndLine = 20441;
inline constexpr uint32_t kUseFormat = 20442; // block type, number, network, line
inline constexpr uint32_t kBlockFormat = 20443; // block type, number
inline constexpr uint32_t kScanning = 5124; // %s the block
inline constexpr uint32_t kSorting = 5132;
inline constexpr uint32_t kReading = 5131;
inline constexpr uint32_t kWriting = 5092;
inline constexpr uint32_t kFreeing = 5093;
inline constexpr uint32_t kTooManyRecords = 5554;
inline constexpr uint32_t kBlocksLeftOut = 5656; // %s the blocks
} // namespace xref_text

// The user's order of the list and the switches it reads.
struct XrefSettings
{
    std::array<uint16_t, 10> sortAreas { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 }; // "Sort%d"
    std::array<uint8_t, 4> sortWidths { 1, 2, 4, 8 }; // "SortTyp%d"
    std::array<uint8_t, 7> sortBlockTypes { 1, 2, 4, 8, 16, 32, 64 }; // "SortBst%d"
    uint8_t sortOperand = 0; // "SortOpd": 0 ascending, 1 descending, else unsorted
    uint8_t sortBit = 0; // "SortBit"
    bool compact = true; // "Querverweis im Kurzformat"
    bool blankRepeated = true; // "Querverweis Anzeige"
    bool cancellable = false; // "QVL Abbrechbar"
    bool symbolComments = false; // "QVL mit Symbolikkommentar"
    bool symbolicDisplay = false; // "Symbolik"
    bool s7Mode = false;
};

class XrefHost
{
public:
    virtual ~XrefHost() = default;
    // Takes the connection's busy mark; false when it is taken already.
    virtual bool tryEnterBusy() { return true; }
    virtual void leaveBusy() { }
    // The program is still open (it may close while the scan lets events
    // through).
    virtual bool programStillOpen(const CS5Doc*) { return true; }
    virtual void showProgressText(const std::string&) { }
    virtual void endProgress() { }
    virtual void updateClock() { }
    // Lets waiting events through; true when Esc was pressed among them.
    virtual bool escapePressed() { return false; }
    virtual void message(uint32_t id, const std::string& argument)
    {
        (void)id;
        (void)argument;
    }
};

// The host used when none is installed: quiet, never busy.
XrefHost& defaultXrefHost();

// The width classes W1-W4 of a width code (0 none).
int WidthClassOf(int code);

// The 113 characters of a list line and the start columns of its zones.
inline constexpr int kLineLength = 113;
inline constexpr int kAreaCount = 10;
inline constexpr int32_t kMaxRecords = 0x7FFFFFFF;

class XrefList
{
public:
    explicit XrefList(const XrefSettings& settings, XrefHost* host = nullptr);

    void SetProgramDocument(CS5Doc* program) { m_program = program; }
    CS5Doc* programDocument() const { return m_program; }
    // The owner's flag, raised while the list scans.
    void SetOwnerFlag(bool* building) { m_building = building; }
    const XrefSettings& settings() const { return m_settings; }
    XrefSettings& settings() { return m_settings; }
    bool isCompact() const { return m_header[6] != 0; }
    const std::array<uint8_t, QvlHeader::kSize>& header() const { return m_header; }

    // ---- building ----
    // Scans the program's blocks into the area lists: 1 done (also when
    // cut at the record limit), 0 refused (online program with a busy
    // connection), stopped with Esc, or the program closed meanwhile.
    int Build(const XrefOptions& options, bool quiet);
    // The area lists into the list in area order, each behind a header
    // line, the end line last; without options every area is laid out.
    void Distribute(const XrefOptions* options);
    void FilterByOptions(const XrefOptions& options, bool quiet);
    // Keeps only the uses of one operand (blanks not compared).
    void KeepOperand(std::string_view text, bool quiet);
    // Sorts the list again by the current settings.
    void Resort();
    void FreeRecords(bool quiet);

    // ---- file ----
    static std::string GetDefaultListPath(const CS5Doc* program);
    // The file opens and begins with this list's header (its form).
    bool TestQvlFile(const std::string& path) const;
    void ReadQvl(const std::string& path, bool quiet);
    // The records of a file's bytes, read as ReadQvl reads them (into an
    // empty list only).
    void ParseQvl(std::string_view bytes, bool quiet);
    // False when the file could not be written (an old one stays).
    bool WriteQvl(const std::string& path, bool quiet);
    // The bytes WriteQvl writes.
    std::string QvlBytes() const;

    // ---- the lines ----
    size_t recordCount() const { return m_records.size(); }
    const QvlRecord& record(size_t index) const { return m_records[index]; }
    const std::vector<QvlRecord>& records() const { return m_records; }
    // The line of the area's first record after its header; -1 not listed.
    int firstLine(int area) const { return area >= 1 && area <= kAreaCount ? m_firstLine[size_t(area - 1)] : -1; }
    // The text of a line (113 characters); previous is the record of the
    // line above where repeated operands are left blank.
    std::string FormatLine(size_t index, const QvlRecord* previous) const;
    // The start columns of the line's zones.
    static std::array<int, 5> zones(bool compact);
    // The operand of a record (its text at the operand column).
    static std::string_view operandOf(const QvlRecord& record, size_t width);

    // ---- the sort (used by tests and the benchmark) ----
    int Compare(const QvlRecord& a, const QvlRecord& b) const;
    // Classifies one statement line of a block; false when it makes no
    // record.
    bool MakeRecord(const stl::TextLine& line, const BlockKey& key, uint16_t lineNumber, const XrefOptions& options,
        QvlRecord& out, int& area) const;
    bool AcceptLine(const stl::TextLine& line, const XrefOptions& options) const;

private:
    bool SearchMatch(const stl::TextLine& line, const XrefOptions& options) const;
    void insertSymbolCommentLines();
    void recomputeFirstLines();
    // What Compare weighs of a record, as two numbers compared in turn, and
    // its place among the records sorted.
    struct SortKey
    {
        uint64_t high = 0;
        uint64_t low = 0;
        uint32_t index = 0;
        uint8_t place = 0; // the area's place in the layout
    };
    SortKey sortKey(const QvlRecord& record, uint32_t index) const;
    // The place of each area (1-10) in the layout: the rows of the order
    // one after the other, the areas of a row in layout order, an area where
    // it first stands; kNoPlace for an area in no row.
    static constexpr uint8_t kNoPlace = 0xFF;
    std::array<uint8_t, kAreaCount + 1> areaPlaces() const;
    // The scanned records sorted in place: area by area in the order of the
    // layout, within an area in the order of Compare (equal ones as they came).
    void sortScan(bool merge);
    int blockRank(uint8_t type) const;
    int blockRankOfName(std::string_view letters) const;
    int widthKey(const QvlRecord& record) const;
    void progress(uint32_t id, bool quiet) const;
    void endProgress(bool quiet) const;

    XrefSettings m_settings;
    XrefHost* m_host;
    std::array<uint8_t, QvlHeader::kSize> m_header {};
    CS5Doc* m_program = nullptr;
    bool* m_building = nullptr;
    std::vector<QvlRecord> m_records;
    // The records the scan made, sorted, which Distribute lays out (in
    // place: a large program's list is millions of bytes).
    std::vector<QvlRecord> m_scan;
    std::array<int, kAreaCount> m_firstLine {};
    // A token list of the instruction set (tokens separated by line feeds)
    // made ready for the scan: each token in capitals, the tokens listed by
    // their first character.
    class TokenList
    {
    public:
        explicit TokenList(std::string_view list = {});
        // As platform::FindLongestPrefix: the index of the longest token
        // that begins the text (letter case ignored, the earlier of two as
        // long, empty tokens never), -1 when none does.
        int longestPrefix(std::string_view text) const;
        size_t length(int index) const;

    private:
        std::vector<std::string> m_tokens;
        std::array<std::vector<int>, 256> m_byFirst {};
    };
    TokenList m_areaTokens;
    TokenList m_operandTokens;
    TokenList m_operationTokens;
};

} // namespace tarlon::lists
