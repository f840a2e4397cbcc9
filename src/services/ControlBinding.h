#pragma once

// The project-control add-on bound by name at start ("control.dll", the
// shared object "control.so" in the program folder). Its 19 entries live in
// controlApi(); while the library or one of its entries is missing, and
// after the add-on refused its start, stand-bys answer in their place, so
// that callers never test whether it is there. The add-on being present is
// IsControlLoaded().
//
// The add-on calls back through the table handed over by "conInit": its
// requests (ConOnMessage) change program documents, which the application
// gives through ControlHost; the changes made for a request are not
// reported back to the add-on. Every record of a request is checked
// against the size it must have before a byte of it is read.

#include "common/ControlApi.h"
#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::shell {

// The add-on's library name.
inline constexpr const char* kControlLibrary = "control.dll";
// The flag handed to "conInit" as its second argument.
inline constexpr int32_t kConInitFlag = 1;

// What the add-on's callbacks need of the application.
class ControlHost
{
public:
    virtual ~ControlHost() = default;
    // The open program documents of both kinds.
    virtual std::vector<CS5Doc*> documents() = 0;
    // The document's save question when it is modified.
    virtual void saveIfModified(CS5Doc& document) = 0;
    // Rebuilds the key lists and redraws every view of the document.
    virtual void refresh(CS5Doc& document) = 0;
    // Marks the document modified (its contents were changed).
    virtual void setModified(CS5Doc& document) = 0;
    // Shows the add-on's error text (the message display's code 3).
    virtual void showError(const std::string& text) = 0;
    // Renames a block of the document (in the PLC too for an online one),
    // with its comment block and pre-header when withCompanions is set.
    virtual void renameBlock(CS5Doc& document, const BlockKey& oldKey, const BlockKey& newKey, bool withCompanions)
        = 0;
    // A statement-line request on the block of key: code 4200 puts line
    // over the line at position, 4203 takes out the line before position
    // (the first for 0), 4204 puts line back after the line before
    // position (at the head for 0); the block is compiled again and stored.
    virtual void editLine(CS5Doc& document, int32_t code, const BlockKey& key, int32_t position,
        const stl::TextLine& line)
        = 0;
};
void setControlHost(ControlHost* host);

ControlApi& controlApi();
bool IsControlLoaded();

// Puts the 19 stand-by functions into the table.
void ResetControlApi();
// Loads the library from the program folder and binds all 19 entries; 1
// when bound and started. A missing library or entry leaves the stand-bys;
// an add-on that refuses "conInit" has its error shown and is let go.
// language: the setting "Sprache" (1 and 2 passed on, anything else 0).
int LoadControlDll(std::string_view fileName, int language);
// "conExit", the library freed, the stand-bys back.
void UnloadControlDll();
// Flag 1: the bound "conDatenEintrag" is moved aside (and returned), its
// stand-by takes its place; any other flag puts it back (and returns null).
ConDatenEintragFn SuspendConDatenEintrag(int flag);

// The add-on's block class of a block type byte; 0 for types it has none.
int32_t BlockTypeToConType(uint8_t type);
// The open document of a project id; null for 0 or none.
CS5Doc* FindDocumentByConId(int32_t project);

// The request callback: carries out a request of the add-on on the
// document of the project id. 6000 done (also for accepted codes that
// change nothing and for records too short for their request, which are
// ignored), 6103 no such document, 6105 a code that is refused.
int32_t ConOnMessage(int32_t project, const void* record1, const void* record2, int32_t size1, int32_t size2,
    int32_t blockClass, int32_t number, int32_t zero, int32_t code);

// A document just loaded comes under the add-on's control when the add-on
// knows its path: its project id is set and its changes are reported.
void OpenControlProject(CS5Doc& document);
// The document's contents go: "conSchliesseProjekt", project id 0.
void CloseControlProject(CS5Doc& document);

// Reports a rename made in the program: the rename record (the flag, the
// new key) and the old key.
void ReportControlRename(const CS5Doc& document, const BlockKey& oldKey, const BlockKey& newKey,
    bool withCompanions);

// The block record of the document's block of key: the key (its length
// field the block's length), then the block's bytes; empty when the block
// or its data is missing.
std::vector<uint8_t> ControlBlockRecord(CS5Doc& document, const BlockKey& key);
// Reports a block saved from an editor: 4220 with the record of the block
// before the save (empty for a new block) and after it (empty when it is
// gone), then 4505 without records.
void ReportControlBlockSave(
    const CS5Doc& document, const BlockKey& key, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);
// Reports a statement line of an editor: the line record (the block's key,
// the line's index, the line as it was) and, for a change, the new line.
void ReportControlLine(const CS5Doc& document, int32_t code, const BlockKey& key, int32_t index,
    const stl::TextLine& stored, const stl::TextLine* edited, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sends a change report of a document without records (the directory's
// Controller command, a save).
void ReportControlEvent(const CS5Doc& document, int32_t code);

} // namespace tarlon::shell
