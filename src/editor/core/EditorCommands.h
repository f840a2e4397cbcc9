#pragma once

// The commands of the statement-list editor that ask the user for values
// (find, replace, go to a line, a network or an address, the address mode)
// and those that move comments while statements are inserted or deleted,
// with the texts of the editor's status-bar panes. The dialogs come in
// through EditorDialogs, which the window implements and tests script; the
// rules are all here.
//
//   EditorCommands commands(editor, dialogs);
//   commands.CmdFind();            // the find dialog, then the first match
//   commands.CmdFindAgain();       // the last find or replace once more

#include "editor/core/OptionDialogs.h"
#include "editor/core/StlEditor.h"
#include "stl/SearchState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarlon::editor {

namespace msg {
inline constexpr int32_t kNotFound = 5574;
inline constexpr int32_t kNothingReplaced = 5578;
inline constexpr uint32_t kReplaceHere = 5098; // "%1" the replace text
inline constexpr int32_t kSymbolTaken = 5643;
inline constexpr uint32_t kSaveBeforeFbChange = 5160;
inline constexpr int32_t kOtherEditorOpen = 5633;
inline constexpr int32_t kNotThisBlockType = 5635;
inline constexpr int32_t kMnemonicsConverted = 5213;
inline constexpr uint32_t kFirstMnemonics = 21207;
inline constexpr uint32_t kSecondMnemonics = 21208;
} // namespace msg

// The search text as the line search compares it: the operand search
// (option 2) drops every blank, the plain search only trailing ones.
std::string PreparedSearchText(const stl::SearchState& state);

enum class ReplaceAnswer { Yes, No, Cancel };

// What the commands ask the user; false (or Cancel) ends a command.
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;
    // The find and replace dialogs on the program's one search state
    // (stl::searchState).
    virtual bool askFind(stl::SearchState& state) = 0;
    virtual bool askReplace(stl::SearchState& state) = 0;
    // Yes/No/Cancel beside the found text, which stands highlighted at the
    // grid line and column given.
    virtual ReplaceAnswer askReplaceHere(const std::string& question, int line, int column, int length) = 0;
    // Values shown and typed as the user counts: lines and networks from 1.
    virtual bool askLine(int& line, int lineCount) = 0;
    // networks: the block's networks in order, each as "Netzwerk n: " and
    // its title (text 15209); the network chosen counts from 1.
    virtual bool askNetwork(int& network, const std::vector<std::string>& networks) = 0;
    // Asked again as long as the text typed does not read as an address.
    virtual bool askAddress(std::string& text) = 0;
    // "Adressausgabe": 0 none, 1 hexadecimal words, 2 hexadecimal bytes, 3
    // decimal words, 4 decimal bytes.
    virtual bool askAddressMode(int& mode) = 0;
    // The symbol of an operand, beside the caret line: 1 OK, 0 Cancel, or
    // the delete button's 2443.
    virtual int askSymbolEntry(SymbolEntryFields& fields, int line) = 0;
    // The FB's parameters with their new names and the block whose calls
    // are adjusted; false when cancelled.
    virtual bool askFbParameters(FbParamChoice& choice) = 0;
    // The direction of the mnemonic conversion: toSecond from the first
    // mnemonic language (German) to the second (English); false when
    // cancelled.
    virtual bool askMnemonicDirection(bool& toSecond)
    {
        (void)toSecond;
        return false;
    }
    // The order of the cross-reference list (its filter dialog), which the
    // operand sort of a symbol table follows; OK stores it in the settings.
    // False when cancelled.
    virtual bool askSortOrder() { return true; }
};

// The editors the adjusted calls of an FB open in, made for the program
// whose FB changes: the windows install the maker for the whole run (the
// editor registry); without one the command is not offered.
using FbCallEditorsMaker = std::function<std::unique_ptr<stl::CallUpdateEditors>(CS5Doc& program)>;
void setFbCallEditors(FbCallEditorsMaker maker);

// An address as the go-to dialog reads it: upper-cased; a trailing 'D'
// decimal, a trailing 'H' or no letter hexadecimal. In the byte address
// modes (2 and 4) the value is halved and kept to 15 bits. Nothing when the
// text does not read.
std::optional<unsigned> ParseGotoAddress(const std::string& text, int addressMode);

class EditorCommands
{
public:
    EditorCommands(StlEditor& editor, EditorDialogs& dialogs);

    // ---- find and replace ----
    void CmdFind();
    void CmdReplace();
    // The last replace again when the replace dialog was the last one, else
    // the last find; nothing without a search text.
    void CmdFindAgain();
    // From the caret on; true when found (the caret is on the match).
    bool FindNext();
    // Runs the replace of the find state; the number of replacements.
    int FindReplace();

    // ---- go to ----
    void CmdGotoLine();
    bool CanGotoNetwork() const;
    void CmdGotoNetwork();
    bool CanGotoAddress() const;
    void CmdGotoAddress();
    // The address mode of all editors; false when cancelled.
    bool CmdAddressMode();

    // ---- statements and comments ----
    // A statement line inserted (or deleted) while the comments stay on
    // their rows, and a comment inserted at (or removed from) the caret
    // line with the comments below it moving down (or up).
    bool CanShiftComments() const;
    void CmdInsertKeepComments();
    void CmdDeleteKeepComments();
    void CmdInsertComment();
    void CmdRemoveComment();

    // ---- symbols ----
    // The symbol and comment of the caret line's operand in the program's
    // symbol list: changed, added or deleted; the program's symbol-table
    // editor follows (one undo step there) and every editor of the program
    // shows the new symbol.
    bool CanEditSymbol() const;
    void CmdEditSymbol();
    // The symbol the caret line shows (15090): its operand, symbol and
    // comment, each on a line of its own, as the message box shows them;
    // nothing when the line is no statement or its symbol is unknown.
    bool CanShowLineSymbol() const;
    std::optional<std::string> LineSymbolText();
    // A symbol table sorted by symbol (15195), or by operand (15194) in the
    // order of the cross-reference list, asked first; false when cancelled
    // or refused.
    bool CmdSortSymbols(bool bySymbol);

    // ---- FB parameters ----
    // The parameters of this FB (FX) changed and the calls of the FB named
    // in the dialog adjusted in every code block of the program.
    bool CanChangeFbParameters() const;
    void CmdFbParameters();

    // ---- the block elsewhere ----
    // Saved into a target (15460-15464: the program file, the PLC, the
    // emulated PLC, the EPROM programmer, the PLC over a modem line), as the
    // target choice names it with the command's id - 10.
    void CmdSaveBlockTo(int commandId);
    // The block into the PLC (15481); the program stays where it is.
    void CmdTransferToPlc();
    // The block's documentation file at the caret's network (15047).
    void CmdOpenDocumentation();
    // The operand identifiers of the symbol table converted between the two
    // mnemonic languages (40029; lists 21207 and 21208): each operand whose
    // identifier is in one list takes the identifier at the same place of
    // the other. One undo step; false when cancelled or nothing changed.
    bool CmdConvertMnemonics();

    // ---- status-bar panes ----
    // The text of a pane by its id (15174 column, 15261 line, 15197 insert
    // mode, 15046 block name, 15044 network, 15043 block length); the
    // format texts of 15174, 15261 and 15197 come from the caller.
    std::string PaneText(int paneId, const std::string& format) const;
    // The block length in words as pane 15043 shows it; 0 for none.
    int BlockLengthWords() const;

private:
    bool commentLine() const;
    bool searchFrom(int line, int column, int& foundLine, int& foundColumn, int& length);

    StlEditor& m_editor;
    EditorDialogs& m_dialogs;
};

} // namespace tarlon::editor
