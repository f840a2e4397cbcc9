/*
 * Connects open documents to an add-on library through a table of function pointers, and carries
 * out the changes the add-on asks for. A single Binding holds the library, the table and the host;
 * stand-bys fill the table while no library is loaded, so an entry can be called without a null
 * test. After LoadControlDll, OpenControlProject gives a document its project number, under which
 * the report functions send changes out. ConOnMessage takes requests in, finds the document by
 * that number and mutes the reports while it works. Projects have to be closed before
 * UnloadControlDll if the add-on is to hear of it.
 */
#include "services/ControlBinding.h"

#include "blocks/Block.h"
#include "document/CS5Doc.h"
#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarlon::shell {

namespace {

// ---- the stand-bys ----

int32_t answerZero()
{
    return 0;
}
int32_t answerNotAvailable()
{
    return con_code::kNotAvailable;
}
int32_t answerDone()
{
    return con_code::kDone;
}
int32_t openStandby(const char*)
{
    // 0 stands for "no project", the value OpenControlProject and the report functions stop on.
    return 0;
}
int32_t closeStandby(int32_t, int32_t)
{
    return con_code::kNotAvailable;
}
int32_t projectStandby(int32_t)
{
    return con_code::kNotAvailable;
}
int32_t initStandby(const ConCallbackTable*, int32_t)
{
    return con_code::kNotAvailable;
}
const char* lastErrorStandby()
{
    return "";
}
const char* userStandby()
{
    return nullptr;
}
int32_t reportStandby(int32_t, const void*, const void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
    int32_t, int32_t, int32_t)
{
    return con_code::kNotAvailable;
}

// Filled by position, so the order has to follow the members of ControlApi. Entries with the same
// signature can be swapped without the compiler noticing.
constexpr ControlApi kStandbys = {
    openStandby,
    answerZero,
    closeStandby,
    projectStandby,
    answerNotAvailable,
    answerNotAvailable,
    projectStandby,
    initStandby,
    answerNotAvailable,
    answerNotAvailable,
    lastErrorStandby,
    reportStandby,
    projectStandby,
    projectStandby,
    answerZero,
    answerZero,
    projectStandby,
    answerNotAvailable,
    userStandby,
};

// The entries by name, in the table's order.
template <class F>
struct Slot
{
    const char* name;
    F ControlApi::*entry;
};

struct Binding
{
    platform::DynamicLibrary library;
    // Once a library is bound these pointers lead into it, so they must be replaced by the
    // stand-bys whenever it is unloaded.
    ControlApi api = kStandbys;
    // The library's report entry while reports are suspended, null otherwise.
    ConDatenEintragFn suspended = nullptr;
    // Not owned; null until setControlHost is called, which is why its users test it first.
    ControlHost* host = nullptr;
};

Binding& binding()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // source files are set up.
    static Binding b;
    return b;
}

template <class F>
bool bindEntry(const platform::DynamicLibrary& library, const char* name, F& slot)
{
    F f = library.entry<F>(name);
    if (!f)
        return false;
    slot = f;
    return true;
}

bool bindAll(const platform::DynamicLibrary& library, ControlApi& api)
{
    // Stops at the first name the library lacks, leaving the table partly filled; the caller
    // therefore passes a local copy.
    return bindEntry(library, "conOeffneProjekt", api.conOeffneProjekt)
        && bindEntry(library, "conVerzweigeProjekt", api.conVerzweigeProjekt)
        && bindEntry(library, "conSchliesseProjekt", api.conSchliesseProjekt)
        && bindEntry(library, "conProjektEigenschaften", api.conProjektEigenschaften)
        && bindEntry(library, "conProgrammEinstellungen", api.conProgrammEinstellungen)
        && bindEntry(library, "conWechsleBenutzer", api.conWechsleBenutzer)
        && bindEntry(library, "conWechsleSprache", api.conWechsleSprache)
        && bindEntry(library, "conInit", api.conInit) && bindEntry(library, "conExit", api.conExit)
        && bindEntry(library, "conHilfe", api.conHilfe) && bindEntry(library, "conLetzterFehler", api.conLetzterFehler)
        && bindEntry(library, "conDatenEintrag", api.conDatenEintrag)
        && bindEntry(library, "conZeigeHistorie", api.conZeigeHistorie)
        && bindEntry(library, "conWechsleModus", api.conWechsleModus)
        && bindEntry(library, "conHoleModus", api.conHoleModus)
        && bindEntry(library, "conHoleProjekte", api.conHoleProjekte)
        && bindEntry(library, "conArchiviereVersion", api.conArchiviereVersion)
        && bindEntry(library, "conRestauriereVersion", api.conRestauriereVersion)
        && bindEntry(library, "conGetBenutzer", api.conGetBenutzer);
}

// ---- the callbacks ----

int32_t saveIfModifiedCallback(int32_t project)
{
    Binding& b = binding();
    // An unknown project or a missing host is skipped without an error; the add-on gets "done"
    // either way.
    if (CS5Doc* document = FindDocumentByConId(project); document && b.host) {
        b.host->saveIfModified(*document);
        b.host->refresh(*document);
    }
    return con_code::kDone;
}

int32_t refreshCallback(int32_t project)
{
    Binding& b = binding();
    if (CS5Doc* document = FindDocumentByConId(project); document && b.host)
        b.host->refresh(*document);
    return con_code::kDone;
}

// Static, so the address handed to conInit stays valid after that call returns.
const ConCallbackTable kCallbacks = {
    ConOnMessage,
    saveIfModifiedCallback,
    refreshCallback,
    refreshCallback,
    answerDone,
    answerNotAvailable,
    0,
};

// ---- the requests ----

// What a request code asks for.
enum class Request { Refused, Nothing, RemoveCreated, RemoveNew, Rename, Store, Line, StoreOrRemove };

Request requestOf(int32_t code)
{
    using namespace con_message;
    struct Range
    {
        int32_t first;
        int32_t last;
        Request request;
    };
    // Both ends are included and the first matching range wins. Codes marked Nothing are still
    // accepted: ConOnMessage refreshes the document and answers "done", whereas a code outside the
    // ranges is refused before anything happens.
    static constexpr Range kRanges[] = {
        { kBlockCreated, kBlockCreated, Request::RemoveCreated },
        { kBlockWritten, kBlockWritten, Request::RemoveNew },
        { kBlockRenamed, kBlockRenamed, Request::Rename },
        { kBlockRemoved, kBlockRemoved, Request::Store },
        { kLineChanged, kLineChanged, Request::Line },
        { 4201, 4202, Request::Nothing },
        { kLineInserted, kLineDeleted, Request::Line },
        { 4205, 4219, Request::Nothing },
        { kBlockSaved, kBlockSaved, Request::StoreOrRemove },
        { 4300, 4310, Request::Nothing },
        { 4400, 4410, Request::Nothing },
        { 4500, 4514, Request::Nothing },
        { 4600, 4609, Request::Nothing },
        { 4700, 4707, Request::Nothing },
    };
    for (const Range& range : kRanges)
        if (code >= range.first && code <= range.last)
            return range.request;
    return Request::Refused;
}

// A record is read only when it is there with at least the bytes its
// request needs.
bool holds(const void* record, int32_t size, int32_t needed)
{
    return record && size >= needed;
}

BlockKey keyOf(const void* record, size_t offset = 0)
{
    BlockKey key;
    // Copied bytewise because a key inside a record need not be aligned: in a rename record it
    // starts at offset 4, behind the flag.
    std::memcpy(&key, static_cast<const uint8_t*>(record) + offset, sizeof key);
    return key;
}

int32_t int32At(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// The records are copied as raw bytes, so their sizes must equal those of the structures. A new
// member or changed padding stops the build here instead of shifting the offsets used below.
static_assert(kConKeyRecord == sizeof(BlockKey));
static_assert(kConRenameRecord == sizeof(int32_t) + sizeof(BlockKey));
static_assert(kConTextLine == sizeof(stl::TextLine));
static_assert(kConLineRecord == sizeof(BlockKey) + sizeof(int32_t) + sizeof(stl::TextLine));

// Rename record: the flag (1: with the comment block and pre-header), the
// new key; record 2: the old key.
void renameBlock(CS5Doc& document, const void* record1, const void* record2, int32_t size1, int32_t size2)
{
    ControlHost* host = binding().host;
    if (!host || !holds(record1, size1, kConRenameRecord) || !holds(record2, size2, kConKeyRecord))
        return;
    host->renameBlock(document, keyOf(record2), keyOf(record1, sizeof(int32_t)), int32At(record1, 0) == 1);
}

// Line record: the block's key, the line's position, the line.
void editLine(CS5Doc& document, int32_t code, const void* record1, const void* record2, int32_t size1,
    int32_t size2)
{
    ControlHost* host = binding().host;
    if (!host || !holds(record1, size1, kConLineRecord))
        return;
    // A changed line needs a complete second text line as well; inserting and deleting pass
    // without one.
    if (code == con_message::kLineChanged && !holds(record2, size2, kConTextLine))
        return;
    stl::TextLine line;
    std::memcpy(&line, static_cast<const uint8_t*>(record1) + sizeof(BlockKey) + sizeof(int32_t), sizeof line);
    host->editLine(document, code, keyOf(record1), int32At(record1, sizeof(BlockKey)), line);
}

void changed(CS5Doc& document)
{
    // The document's own flag is set even when no host is there to be told.
    document.SetContentChanged(true);
    if (ControlHost* host = binding().host)
        host->setModified(document);
}

void removeBlock(CS5Doc& document, const void* record, int32_t size)
{
    if (!holds(record, size, kConKeyRecord))
        return;
    // Whether the block existed is not looked at: a complete key record marks the document as
    // changed in either case.
    document.RemoveBlock(keyOf(record));
    changed(document);
}

// A block record: the key, then as many bytes as the key's length says;
// a record shorter than that is ignored.
void storeBlock(CS5Doc& document, const void* record, int32_t size)
{
    if (!holds(record, size, kConKeyRecord))
        return;
    const BlockKey key = keyOf(record);
    // The test above keeps the difference from going negative. With a key length of 10 the record
    // needs kConKeyRecord + 10 bytes; bytes beyond that are ignored.
    if (size - kConKeyRecord < int32_t(key.length))
        return;
    Block* block = document.GetOrCreateBlock(key);
    if (!block)
        return;
    const auto* bytes = static_cast<const uint8_t*>(record) + kConKeyRecord;
    block->plcAddress = 0;
    block->SetData(std::vector<uint8_t>(bytes, bytes + key.length), key);
    block->length = key.length;
    std::memcpy(block->name, key.name, sizeof block->name);
    // The name comes from outside and may fill its field without a terminator, so the last byte is
    // forced to zero.
    block->name[sizeof block->name - 1] = 0;
    block->number = key.number;
    changed(document);
}

} // namespace

void setControlHost(ControlHost* host)
{
    // Only the pointer is stored. The host has to outlive its use here, or be replaced by null
    // before it goes.
    binding().host = host;
}

ControlApi& controlApi()
{
    // A reference to the live table: loading, unloading and suspending change what it holds, so
    // callers should fetch an entry at the time of the call rather than keep a copy.
    return binding().api;
}

bool IsControlLoaded()
{
    return binding().library.isLoaded();
}

void ResetControlApi()
{
    binding().api = kStandbys;
    // Forgotten together with the table, or a later resume would put back a pointer into a library
    // that is gone.
    binding().suspended = nullptr;
}

int LoadControlDll(std::string_view fileName, int language)
{
    Binding& b = binding();
    b.library.unload();
    ResetControlApi();
    if (b.library.load(fileName) != platform::DynamicLibrary::Status::Loaded)
        return 0;
    // Bound into a copy, so a library that lacks an entry leaves the stand-bys in force.
    ControlApi api = kStandbys;
    if (!bindAll(b.library, api)) {
        b.library.unload();
        return 0;
    }
    // Set before conInit, because the add-on receives the callbacks there, and a request arriving
    // during that call already works on this table.
    b.api = api;
    // The cast makes the comparison look at the low 16 bits of the answer alone.
    if (uint16_t(b.api.conInit(&kCallbacks, kConInitFlag)) != con_code::kDone) {
        // An add-on that refused to start is not called again: its error is
        // shown and the stand-bys answer for it.
        const char* text = b.api.conLetzterFehler();
        // Shown before the unload, since the text may lie in the library's own memory.
        if (b.host)
            b.host->showError(text ? text : "");
        b.library.unload();
        ResetControlApi();
        return 0;
    }
    // Languages 1 and 2 are passed on as they are; another value, such as 3, becomes 0.
    b.api.conWechsleSprache(language == 1 || language == 2 ? language : 0);
    return 1;
}

void UnloadControlDll()
{
    Binding& b = binding();
    // conExit has to run while the library's code is still mapped. With nothing loaded, the
    // stand-by takes the call.
    b.api.conExit();
    b.library.unload();
    ResetControlApi();
}

ConDatenEintragFn SuspendConDatenEintrag(int flag)
{
    Binding& b = binding();
    if (flag == 1) {
        // Already suspended, or nothing loaded: the entry set aside earlier is left as it is.
        // Suspensions are not counted, so a single resume ends them however often flag 1 was
        // given.
        if (b.api.conDatenEintrag == kStandbys.conDatenEintrag)
            return nullptr;
        b.suspended = b.api.conDatenEintrag;
        b.api.conDatenEintrag = kStandbys.conDatenEintrag;
        return b.suspended;
    }
    // Puts the entry back and clears the store in one step, so a second resume changes nothing.
    if (b.suspended)
        b.api.conDatenEintrag = std::exchange(b.suspended, nullptr);
    return nullptr;
}

int32_t BlockTypeToConType(uint8_t type)
{
    // Types with a number of their own give 1 to 11, and groups of types share 12, 13 or 14. The
    // range in the default branch joins group 13, so 230 gives 13, while an unlisted type such as
    // 3 gives 0.
    switch (type) {
    case 8:
        return 1;
    case 5:
        return 2;
    case 244:
        return 3;
    case 16:
        return 4;
    case 4:
        return 5;
    case 2:
        return 6;
    case 1:
        return 7;
    case 12:
        return 8;
    case 247:
        return 9;
    case 253:
        return 10;
    case 250:
        return 11;
    case 6: case 10: case 13: case 17: case 243: case 245: case 248: case 252: case 255:
        return 12;
    case 100: case 242:
        return 13;
    case 32: case 33: case 49: case 65: case 81: case 90: case 91: case 92: case 246: case 249: case 251: case 254:
        return 14;
    default:
        return type >= 225 && type <= 237 ? 13 : 0;
    }
}

CS5Doc* FindDocumentByConId(int32_t project)
{
    ControlHost* host = binding().host;
    // Documents without a project hold 0 too, so without this test a request for project 0 would
    // hit the first unconnected document.
    if (project == 0 || !host)
        return nullptr;
    for (CS5Doc* document : host->documents())
        if (document && document->addOnProject == project)
            return document;
    return nullptr;
}

int32_t ConOnMessage(int32_t project, const void* record1, const void* record2, int32_t size1, int32_t size2,
    int32_t, int32_t, int32_t, int32_t code)
{
    CS5Doc* document = FindDocumentByConId(project);
    if (!document)
        return con_code::kNoDocument;
    const Request request = requestOf(code);
    if (request == Request::Refused)
        return con_code::kRefused;
    // What is done for the add-on is not reported back to it.
    SuspendConDatenEintrag(1);
    switch (request) {
    case Request::RemoveCreated:
        removeBlock(*document, record2, size2);
        break;
    case Request::RemoveNew:
        // A record 1 means the block had earlier content, and then nothing is removed.
        if (!record1)
            removeBlock(*document, record2, size2);
        break;
    case Request::Rename:
        renameBlock(*document, record1, record2, size1, size2);
        break;
    case Request::Store:
        storeBlock(*document, record1, size1);
        break;
    case Request::Line:
        editLine(*document, code, record1, record2, size1, size2);
        break;
    case Request::StoreOrRemove:
        // Null means there was no block before the save, so the one named in record 2 goes;
        // otherwise the content in record 1 is put back.
        if (!record1)
            removeBlock(*document, record2, size2);
        else
            storeBlock(*document, record1, size1);
        break;
    case Request::Refused:
    case Request::Nothing:
        break;
    }
    SuspendConDatenEintrag(0);
    // Runs after every accepted code, including those that ask for nothing and those whose record
    // was too short. The answer is "done" in these cases as well.
    document->RebuildKeyLists();
    if (ControlHost* host = binding().host)
        host->refresh(*document);
    return con_code::kDone;
}

void OpenControlProject(CS5Doc& document)
{
    // The add-on opens a project by its path, so a document without one stays unconnected.
    if (!IsControlLoaded() || document.GetPathName().empty())
        return;
    document.addOnProject = controlApi().conOeffneProjekt(document.GetPathName().c_str());
    if (document.addOnProject == 0)
        return;
    // The function captures nothing and fetches the table when it is called, so a report made
    // during a suspension goes to the stand-by.
    document.addOnReport
        = [](int32_t project, int32_t code, uint8_t type, uint16_t number, std::span<const uint8_t> before) {
              controlApi().conDatenEintrag(project, before.empty() ? nullptr : before.data(), nullptr,
                  int32_t(before.size()), 0, BlockTypeToConType(type), number, 0, code, 0, 0, 0, 0);
          };
}

void CloseControlProject(CS5Doc& document)
{
    if (document.addOnProject == 0)
        return;
    controlApi().conSchliesseProjekt(document.addOnProject, 1);
    // With the number back at 0 a second close does nothing, and the report functions return at
    // once.
    document.addOnProject = 0;
    document.addOnReport = nullptr;
}

void ReportControlRename(const CS5Doc& document, const BlockKey& oldKey, const BlockKey& newKey,
    bool withCompanions)
{
    if (document.addOnProject == 0)
        return;
    // The same layout renameBlock reads: flag at offset 0, new key at offset 4, with the old key
    // as record 2.
    uint8_t record[kConRenameRecord];
    const int32_t flag = withCompanions ? 1 : 0;
    std::memcpy(record, &flag, sizeof flag);
    std::memcpy(record + sizeof flag, &newKey, sizeof newKey);
    controlApi().conDatenEintrag(document.addOnProject, record, &oldKey, kConRenameRecord, kConKeyRecord,
        BlockTypeToConType(oldKey.type), oldKey.number, 0, con_message::kBlockRenamed, 0, 0, 0, 0);
}

std::vector<uint8_t> ControlBlockRecord(CS5Doc& document, const BlockKey& key)
{
    const BlockKey* listed = document.FindKey(key);
    // The listed key is preferred for the search; the caller's key serves when the list has no
    // match.
    Block* block = document.FindBlock(listed ? *listed : key);
    const auto data = block ? block->GetData() : std::nullopt;
    // The result is also empty for a missing block or one without data. 65535 bytes still fit,
    // 65536 do not.
    if (!data || data->size() > 0xFFFF)
        return {};
    // The key's length field is the size of the bytes behind it, whatever
    // the editor's key held: the add-on reads that many.
    BlockKey head = key;
    head.length = KeyLengthOf(data->size());
    std::vector<uint8_t> record(sizeof head + data->size());
    std::memcpy(record.data(), &head, sizeof head);
    std::copy(data->begin(), data->end(), record.begin() + sizeof head);
    return record;
}

void ReportControlBlockSave(
    const CS5Doc& document, const BlockKey& key, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after)
{
    if (document.addOnProject == 0)
        return;
    ControlApi& api = controlApi();
    // Empty old content is sent as a null record 1, which ConOnMessage reads as "remove the block"
    // if the add-on sends the save back. Without new content this report is left out, but the
    // document's save is still reported below.
    if (!after.empty())
        api.conDatenEintrag(document.addOnProject, before.empty() ? nullptr : before.data(), after.data(),
            int32_t(before.size()), int32_t(after.size()), BlockTypeToConType(key.type), key.number, 0,
            con_message::kBlockSaved, 0, 0, 0, 0);
    ReportControlEvent(document, con_message::kDocumentSaved);
}

void ReportControlLine(const CS5Doc& document, int32_t code, const BlockKey& key, int32_t index,
    const stl::TextLine& stored, const stl::TextLine* edited, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (document.addOnProject == 0)
        return;
    // Key, position and stored line in the order editLine takes them apart. Without an edited
    // line, record 2 is null and its size 0.
    uint8_t record[kConLineRecord];
    std::memcpy(record, &key, sizeof key);
    std::memcpy(record + sizeof key, &index, sizeof index);
    std::memcpy(record + sizeof key + sizeof index, &stored, sizeof stored);
    controlApi().conDatenEintrag(document.addOnProject, record, edited, kConLineRecord,
        edited ? kConTextLine : 0, BlockTypeToConType(key.type), key.number, 0, code, left, top, right, bottom);
}

void ReportControlEvent(const CS5Doc& document, int32_t code)
{
    if (document.addOnProject == 0)
        return;
    // No block is concerned, so the records are null, the type is 0 and the number is -1.
    controlApi().conDatenEintrag(document.addOnProject, nullptr, nullptr, 0, 0, 0, -1, 0, code, 0, 0, 0, 0);
}

} // namespace tarlon::shell
