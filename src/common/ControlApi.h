#pragma once

// The entries of the project-control add-on ("control.dll", the shared
// object "control.so" in the program folder), which keeps a history of the
// changes to program documents. The program binds the 19 entries by name
// and hands the add-on a table of callbacks through "conInit"; both sides
// use the C calling convention. Answers are codes where the add-on or the
// program gives one: 6000 done, 5999 not available.

#include <cstdint>

namespace tarlon {

namespace con_code {
inline constexpr int32_t kDone = 6000;
inline constexpr int32_t kNotAvailable = 5999;
inline constexpr int32_t kNoDocument = 6103;
inline constexpr int32_t kRefused = 6105;
} // namespace con_code

// The message codes of change reports and requests.
namespace con_message {
inline constexpr int32_t kBlockCreated = 4100;
inline constexpr int32_t kBlockWritten = 4101;
inline constexpr int32_t kBlockRenamed = 4102;
inline constexpr int32_t kBlockRemoved = 4103;
inline constexpr int32_t kLineChanged = 4200;
inline constexpr int32_t kLineInserted = 4203;
inline constexpr int32_t kLineDeleted = 4204;
inline constexpr int32_t kBlockSaved = 4220;
inline constexpr int32_t kDocumentSaved = 4505;
inline constexpr int32_t kControllerCommand = 4508;
} // namespace con_message

// The sizes of the records a report or request carries.
inline constexpr int32_t kConKeyRecord = 28; // a BlockKey
inline constexpr int32_t kConRenameRecord = 32; // int flag, then the new BlockKey
inline constexpr int32_t kConTextLine = 351;
inline constexpr int32_t kConLineRecord = 383; // BlockKey, int position, TextLine

// "conDatenEintrag" and the request callback: project id, record 1, record
// 2, their sizes, block class, block number (-1: none), 0, message code;
// a report adds the rectangle of the view that made the change.
using ConDatenEintragFn = int32_t (*)(int32_t project, const void* record1, const void* record2, int32_t size1,
    int32_t size2, int32_t blockClass, int32_t number, int32_t zero, int32_t code, int32_t left, int32_t top,
    int32_t right, int32_t bottom);
using ConRequestFn = int32_t (*)(int32_t project, const void* record1, const void* record2, int32_t size1,
    int32_t size2, int32_t blockClass, int32_t number, int32_t zero, int32_t code);
using ConProjectFn = int32_t (*)(int32_t project);
using ConNoArgumentFn = int32_t (*)();

// The callbacks the add-on may call, handed over by "conInit".
struct ConCallbackTable
{
    ConRequestFn onMessage; // carries out a request: 6000, 6103 or 6105
    ConProjectFn saveIfModified; // the document's save question, then a refresh
    ConProjectFn refreshDocument;
    ConProjectFn refreshDocumentToo; // the same function again
    ConNoArgumentFn answerOk; // 6000
    ConNoArgumentFn answerNotAvailable; // 5999
    int32_t end; // 0
};

using ConOeffneProjektFn = int32_t (*)(const char* path);
using ConVerzweigeProjektFn = int32_t (*)();
using ConSchliesseProjektFn = int32_t (*)(int32_t project, int32_t flag);
using ConProjektEigenschaftenFn = ConProjectFn;
using ConProgrammEinstellungenFn = ConNoArgumentFn;
using ConWechsleBenutzerFn = ConNoArgumentFn;
using ConWechsleSpracheFn = int32_t (*)(int32_t language);
using ConInitFn = int32_t (*)(const ConCallbackTable* callbacks, int32_t flag);
using ConExitFn = ConNoArgumentFn;
using ConHilfeFn = ConNoArgumentFn;
using ConLetzterFehlerFn = const char* (*)();
using ConZeigeHistorieFn = ConProjectFn;
using ConWechsleModusFn = int32_t (*)(int32_t mode);
using ConHoleModusFn = ConNoArgumentFn;
using ConHoleProjekteFn = ConNoArgumentFn;
using ConArchiviereVersionFn = ConProjectFn;
using ConRestauriereVersionFn = ConNoArgumentFn;
using ConGetBenutzerFn = const char* (*)();

// The bound entries, in the add-on's order.
struct ControlApi
{
    ConOeffneProjektFn conOeffneProjekt;
    ConVerzweigeProjektFn conVerzweigeProjekt;
    ConSchliesseProjektFn conSchliesseProjekt;
    ConProjektEigenschaftenFn conProjektEigenschaften;
    ConProgrammEinstellungenFn conProgrammEinstellungen;
    ConWechsleBenutzerFn conWechsleBenutzer;
    ConWechsleSpracheFn conWechsleSprache;
    ConInitFn conInit;
    ConExitFn conExit;
    ConHilfeFn conHilfe;
    ConLetzterFehlerFn conLetzterFehler;
    ConDatenEintragFn conDatenEintrag;
    ConZeigeHistorieFn conZeigeHistorie;
    ConWechsleModusFn conWechsleModus;
    ConHoleModusFn conHoleModus;
    ConHoleProjekteFn conHoleProjekte;
    ConArchiviereVersionFn conArchiviereVersion;
    ConRestauriereVersionFn conRestauriereVersion;
    ConGetBenutzerFn conGetBenutzer;
};

} // namespace tarlon
