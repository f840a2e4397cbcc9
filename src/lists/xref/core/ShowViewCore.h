#pragma once

// The rules of the cross-reference window without the window: how a new
// window gets its list (the list file, a new build after the options, or a
// list of one operand), the lines it shows, the jumps to an area by key or
// command, the block and line a reference opens, the operand search, the
// text copied and the function keys of the list windows. The window asks
// the user through ShowHost.
//
//   ShowViewCore core(settings, &host);
//   core.SetProgramDocument(&program);
//   core.SetSearchOperand("MW 10");      // optional: a list of one operand
//   if (!core.OnInitialUpdate())
//       closeWindow();
//   ...
//   core.Close();                        // writes the list file

#include "linegrid/ListKeys.h"
#include "lists/xref/core/XrefList.h"
#include "lists/xref/core/XrefOrder.h"
#include "printing/PrintSurface.h"

#include "common/SharedTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarlon::lists {

namespace show_command {
inline constexpr int kOpenReference = 15105;
inline constexpr int kFirstAreaJump = 15106; // 15106-15115
inline constexpr int kLastAreaJump = 15115;
inline constexpr int kOrder = 15117;
inline constexpr int kFindOperand = 40024;
inline constexpr int kClose = 15053;
inline constexpr int kTopLine = 15062;
inline constexpr int kBottomLine = 15063;
inline constexpr int kOpenShowWindow = 15031;
inline constexpr int kShowOperand = 15187;
inline constexpr int kExit = 57665;
} // namespace show_command

namespace show_text {
inline constexpr uint32_t kTitle = 10145;
inline constexpr uint32_t kInPreparation = 5645;
inline constexpr uint32_t kStillBuilding = 5174;
inline constexpr uint32_t kOperandNotFound = 5203; // %s the operand
} // namespace show_text

// The title printed above an area (1-10), 0 for none.
uint32_t AreaTitleOf(int area);

// The area a jump command goes to.
int AreaOfJumpCommand(int command);

class ShowHost : public XrefHost
{
public:
    // The list file exists: 1 load it, 25 build anew, 2 close.
    virtual int askFileChoice() { return 1; }
    // The options of a new build; false when cancelled.
    virtual bool askOptions(XrefOptions& options)
    {
        (void)options;
        return true;
    }
};

// What Enter on a line opens: the block and the 1-based line (and its
// network) of the chosen reference.
struct Reference
{
    BlockKey key {};
    uint16_t network = 0;
    uint16_t line = 0;
};

class ShowViewCore
{
public:
    ShowViewCore(const XrefSettings& settings, ShowHost* host);

    void SetProgramDocument(CS5Doc* program);
    // The bound program while it is open; null once it was closed.
    CS5Doc* GetProgramDocument() const;
    // Makes the window a list of one operand; before the first update.
    void SetSearchOperand(std::string_view operand);
    bool isSearchMode() const { return m_searchMode; }
    bool noSave() const { return m_noSave; }

    // Reads or builds the list; false when the window is to close again.
    bool OnInitialUpdate();
    // The window closes: the list is written unless it came from its file
    // or shows one operand.
    void Close();

    XrefList& list() { return m_list; }
    const XrefList& list() const { return m_list; }
    size_t lineCount() const;
    // A line as drawn or copied: previous decides on repeated operands.
    std::string lineText(size_t line, bool afterPrevious) const;

    // The first line of an area, -1 when it is not listed.
    int areaLine(int area) const { return m_list.firstLine(area); }
    // The area a typed key jumps to (the key list of the pack), 0 none.
    int areaOfKey(int keyCode) const;

    // The reference under the caret; nothing when there is none to open.
    std::optional<Reference> ReferenceAt(size_t line, int column) const;
    // The first line whose operand begins with the search text (a text
    // "-name" is a symbol); -1 after message 5203.
    int FindOperand(std::string_view text);
    // The copied text: 113 characters, a blank, CR and LF per line.
    std::string CopyText(size_t first, size_t last) const;
    // Reorders the list after the order dialog stored its settings.
    void Resort(const XrefSettings& settings);

    // The list file beside the program, named in the printed page header.
    const std::string& listPath() const { return m_listPath; }
    // One printed page's rows from the print position up to end (the
    // selection's end or the list's): the lines one a row, each area behind
    // a blank row, its title and its header line, which go on to the next
    // page with the area when no line of the area fits below them. False
    // once the list is printed.
    bool PrintRows(PrintSurface& dc, size_t& position, size_t end, int firstRow, int rowCount) const;

private:
    std::string symbolOperand(std::string text, size_t cut) const;

    void followProgram() const;

    ShowHost* m_host;
    // Formatting looks symbols up in the program while it is open.
    mutable XrefList m_list;
    CS5Doc* m_program = nullptr;
    bool m_searchMode = false;
    bool m_noSave = false;
    std::string m_searchOperand; // 15 characters
    std::string m_listPath; // beside the program as it was when the window opened
};

} // namespace tarlon::lists
