#pragma once

// The statement engine's process-wide state in one context object: the
// instruction table of the current mode, the listing texts, the settings the
// engine reads from the application, the switches that callers set around
// one operation, and the results that callers read right after a call.
//
// The application installs one context for the whole run; tests install
// their own with ScopedEngineContext. Switches are set for one operation with
// ScopedSwitch, which restores the previous value on every way out.

#include "stl/EngineHooks.h"
#include "stl/InstrTable.h"
#include "stl/ListingTexts.h"
#include "stl/TextLine.h"

#include "common/MessageRequest.h"
#include "common/SharedTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::stl {

// What the engine asks of the application: messages, questions, the status
// bar, the progress bar and the Esc test. The defaults answer as a user who
// is not there: OK to every OK/Cancel question, No to Yes/No questions.
class EngineUi
{
public:
    virtual ~EngineUi() = default;
    // The message of a language text id with its argument (ReportError).
    virtual void reportError(uint32_t messageId, const std::string& argument);
    // Shows a box or question and answers as its kind describes; the default
    // answers 1 (No) to Yes/No questions and 2 (OK) to everything else.
    virtual int message(const MessageRequest& request);
    // OK/Cancel question (AskOkCancelIdStr): 2 OK, 0 Cancel.
    int askOkCancel(uint32_t messageId, const std::string& argument)
    {
        return message(MessageRequest::ofIdText(MessageKind::AskOkCancelIdStr, messageId, argument));
    }
    // Yes/No question (AskYesNoIdStr): 2 Yes, 1 No.
    int askYesNo(uint32_t messageId, const std::string& argument)
    {
        return message(MessageRequest::ofIdText(MessageKind::AskYesNoIdStr, messageId, argument));
    }
    virtual void setStatusText(const std::string& text);
    virtual void drawProgressBar(uint32_t maximum, uint32_t position);
    // True when the user asked to stop a long job (CheckUserAbort).
    virtual bool checkUserAbort();
    // The format choice of a data block without format block
    // (CBlockChoiceDlg): 0-7 KM..KG, 8 and 9 the two further formats, -1
    // Cancel, anything else no choice (the format stays unset).
    virtual int chooseDbFormat(const std::string& blockName);
};

// The application's state and settings as the engine reads them.
struct EngineSettings
{
    bool s7Mode = false; // CTarlonApp::IsS7Mode
    bool symbolicDisplay = false; // "Symbolik"
    bool symbolComment = false; // "Symbolikkommentar"
    bool symbolAbsOperand = false; // "Symbolik&abs.Operand"
    int editorMode = 0; // 0 statement list, 1 FBD, 2 LAD
    bool noParam = false; // "-NOPARAM" on the command line
    bool noS7Call = false; // "-NOS7CALL" on the command line
    bool spmDelete = true; // "SPMDelete": drop jump labels no jump uses
    bool wideCompare = false; // the program comparison's wide option
    bool enterNewLine = false; // "EnterNewLine": Enter inserts a line behind every line
    bool symbolOperandCheck = true; // "Symbolikeditor OPDCheck": the symbol editor's duplicate check
    bool symbolSaveCheck = false; // "Symbolikeditor SaveCheck": no record of a table is a duplicate
    bool checkNetworkLength = true; // "Netzwerklaenge pruefen": at most 256 lines a network (S5)
    bool checkBlockLength = true; // "Bausteinlaenge pruefen": blocks and comments fit their lengths (S5)
    // The operand order of the cross-reference list (section
    // "Querverweisliste"), which the symbol editor's sort follows.
    std::array<uint16_t, 10> sortGroups { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 }; // "Sort%d"
    std::array<uint8_t, 4> sortWidths { 1, 2, 4, 8 }; // "SortTyp%d"
    std::array<uint8_t, 7> sortBlockTypes { 1, 2, 4, 8, 16, 32, 64 }; // "SortBst%d"
    bool sortNumbersDescending = false; // "SortOpd"
    bool sortBitsDescending = false; // "SortBit"

    // Symbolic display with the absolute operand beside the symbol.
    bool symbolAndAbsolute() const { return symbolicDisplay && symbolAbsOperand; }
};

class EngineContext
{
public:
    EngineContext();

    EngineSettings settings;
    InstrTable instructions;
    ListingTexts texts;
    // The pluggable parts, installed by the parts of the engine that own them.
    EngineHooks hooks;
    // The pack the instruction set was loaded from (LoadInstructionSet), for
    // the readers of its other tables; null before the first load. Its owner
    // clears it before the pack goes.
    const platform::ResourcePack* instructionSetPack = nullptr;

    // Switches, set by callers around one operation.
    bool lineCheckMessages = false; // an interactive line check: messages to the status bar
    bool suppressListingQuestions = false; // many blocks listed in a row: no questions
    bool allowDuplicateLabels = false; // lines inserted from pasted text
    bool strictSearchEnd = false; // list and rewiring searches
    bool skipCallNameSearch = false; // the find dialog's option: call name lines are not searched
    bool showActualValues = false; // S7 data block listings show the actual values
    int dbFormatPreset = -1; // S5 data block format preset, -1 none
    BlockKey dbFormatSourceKey{}; // S5 data block format source
    const void* dbFormatSourceDocument = nullptr;

    // Results that callers read right after a call.
    int listingStatus = 0;
    std::string asmErrorText;
    uint32_t asmErrorId = 0;
    int symbolResolveResult = 0;
    // The last pair of equal lines the symbol editor's duplicate search found.
    int dupFirstLine = -1;
    int dupSecondLine = -1;

    // The program-wide jump-label map of the FB listings: word address to the
    // target line, emptied at the start of every FB listing.
    std::unordered_map<uint16_t, LinePos> labelMap;

    EngineUi& ui() { return *m_ui; }
    void setUi(EngineUi* ui) { m_ui = ui ? ui : &m_defaultUi; }

    // A text of the language pack (messages, block type names); empty when
    // the pack lacks it.
    std::string languageText(uint32_t id) const;

private:
    EngineUi m_defaultUi;
    EngineUi* m_ui;
};

// The engine's current context.
EngineContext& engine();

// Loads the instruction table ("ADEF.TXT") and the listing texts of the
// current context from an instruction-set pack (in S5 mode the language
// pack itself), as the program does at start and at every mode switch, and
// keeps the pack as the context's instruction-set pack; 0 done, -1 when the
// table is missing or invalid (the table is then empty).
int LoadInstructionSet(const platform::ResourcePack& pack);

// Installs a context for the lifetime of the guard (tests, and the shell at
// start).
class ScopedEngineContext
{
public:
    explicit ScopedEngineContext(EngineContext& context);
    ~ScopedEngineContext();
    ScopedEngineContext(const ScopedEngineContext&) = delete;
    ScopedEngineContext& operator=(const ScopedEngineContext&) = delete;

private:
    EngineContext* m_previous;
};

template <typename T>
class ScopedSwitch
{
public:
    ScopedSwitch(T& target, T value)
        : m_target(target)
        , m_previous(target)
    {
        m_target = value;
    }
    ~ScopedSwitch() { m_target = m_previous; }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
    T& m_target;
    T m_previous;
};

} // namespace tarlon::stl
