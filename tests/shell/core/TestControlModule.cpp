// A stand-in for the project-control add-on: it records every call as one
// line ("conZeigeHistorie 7"; the two questions for the mode and the user
// are answered without a line), answers as the test tells it, and sends the
// program requests through the callback table it was started with. The
// projects it opens are numbered from the test's first id on. Built once
// with all 19 entries and once without "conZeigeHistorie".

#include "common/ControlApi.h"

#include <cstdint>
#include <string>

using namespace tarlon;

// The C linkage keeps each name unmangled and the default visibility exports it even under
// -fvisibility=hidden, so a lookup by plain name finds the entries.
#define ADDON_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// The test hooks and the con entries share the variables below for as long as the module stays
// loaded. testReset leaves the callback table, the mode and the user as they are.
std::string g_log;
// Borrowed, not copied: the table must stay alive from conInit until conExit.
const ConCallbackTable* g_callbacks = nullptr;
int32_t g_initAnswer = con_code::kDone;
int32_t g_archiveAnswer = con_code::kDone;
int32_t g_project = 7;
int32_t g_opened = 0;
int32_t g_mode = 2;
std::string g_user = "Meier";

void record(const std::string& line)
{
    g_log += line;
    g_log += '\n';
}

} // namespace

// ---- what the test asks of the stand-in ----

ADDON_ENTRY const char* testLog()
{
    // Points into g_log, so the text must be copied before the next recorded call or testReset
    // changes it.
    return g_log.c_str();
}

ADDON_ENTRY void testReset(int32_t initAnswer, int32_t archiveAnswer, int32_t project)
{
    g_log.clear();
    g_initAnswer = initAnswer;
    g_archiveAnswer = archiveAnswer;
    g_project = project;
    g_opened = 0;
}

// The user the add-on names (null: none).
ADDON_ENTRY void testSetUser(const char* user)
{
    g_user = user ? user : "";
}

ADDON_ENTRY int32_t testRequest(int32_t project, const void* record1, const void* record2, int32_t size1, int32_t size2,
    int32_t code)
{
    // There is no table before conInit and after conExit. The -1 looks the same as a -1 returned
    // by the callback itself.
    if (!g_callbacks)
        return -1;
    return g_callbacks->onMessage(project, record1, record2, size1, size2, 0, -1, 0, code);
}

ADDON_ENTRY int32_t testCallback(int32_t which, int32_t project)
{
    if (!g_callbacks)
        return -1;
    // Only 2, 3 and 4 use the project. Any number outside 2 to 6 calls nothing and reads the
    // table's end field.
    switch (which) {
    case 2:
        return g_callbacks->saveIfModified(project);
    case 3:
        return g_callbacks->refreshDocument(project);
    case 4:
        return g_callbacks->refreshDocumentToo(project);
    case 5:
        return g_callbacks->answerOk();
    case 6:
        return g_callbacks->answerNotAvailable();
    default:
        return g_callbacks->end;
    }
}

// ---- the add-on's entries ----

ADDON_ENTRY int32_t conOeffneProjekt(const char* path)
{
    record(std::string("conOeffneProjekt ") + path);
    // The count rises after use: with g_project 7 the calls return 7, 8, 9. Closing a project
    // doesn't lower it, so an id comes back only after testReset.
    return g_project + g_opened++;
}
ADDON_ENTRY int32_t conVerzweigeProjekt()
{
    record("conVerzweigeProjekt");
    return 0;
}
ADDON_ENTRY int32_t conSchliesseProjekt(int32_t project, int32_t flag)
{
    record("conSchliesseProjekt " + std::to_string(project) + " " + std::to_string(flag));
    return con_code::kDone;
}
ADDON_ENTRY int32_t conProjektEigenschaften(int32_t project)
{
    record("conProjektEigenschaften " + std::to_string(project));
    return con_code::kDone;
}
ADDON_ENTRY int32_t conProgrammEinstellungen()
{
    record("conProgrammEinstellungen");
    return con_code::kDone;
}
ADDON_ENTRY int32_t conWechsleBenutzer()
{
    record("conWechsleBenutzer");
    return con_code::kDone;
}
ADDON_ENTRY int32_t conWechsleSprache(int32_t language)
{
    record("conWechsleSprache " + std::to_string(language));
    return con_code::kDone;
}
ADDON_ENTRY int32_t conInit(const ConCallbackTable* callbacks, int32_t flag)
{
    record("conInit " + std::to_string(flag));
    // The table is kept whatever g_initAnswer says, so testRequest and testCallback reach the
    // program even after a refused start.
    g_callbacks = callbacks;
    return g_initAnswer;
}
ADDON_ENTRY int32_t conExit()
{
    record("conExit");
    g_callbacks = nullptr;
    return con_code::kDone;
}
ADDON_ENTRY int32_t conHilfe()
{
    record("conHilfe");
    return con_code::kDone;
}
ADDON_ENTRY const char* conLetzterFehler()
{
    // Asking for the error text adds a line too, so it counts in an expected log.
    record("conLetzterFehler");
    return "the version store is full";
}
ADDON_ENTRY int32_t conDatenEintrag(int32_t project, const void* record1, const void* record2, int32_t size1,
    int32_t size2, int32_t blockClass, int32_t number, int32_t zero, int32_t code, int32_t left, int32_t top,
    int32_t right, int32_t bottom)
{
    // Records are logged only as present or absent, since their addresses would differ between
    // runs. Project 7 with only the first record, sizes 10 and 0, starts "conDatenEintrag 7 r1 -
    // 10 0".
    record("conDatenEintrag " + std::to_string(project) + " " + (record1 ? "r1" : "-") + " " + (record2 ? "r2" : "-")
        + " " + std::to_string(size1) + " " + std::to_string(size2) + " " + std::to_string(blockClass) + " "
        + std::to_string(number) + " " + std::to_string(zero) + " " + std::to_string(code) + " "
        + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " "
        + std::to_string(bottom));
    return con_code::kDone;
}
#ifndef TARLON_TEST_CONTROL_PARTIAL
ADDON_ENTRY int32_t conZeigeHistorie(int32_t project)
{
    record("conZeigeHistorie " + std::to_string(project));
    return con_code::kDone;
}
#endif
ADDON_ENTRY int32_t conWechsleModus(int32_t mode)
{
    record("conWechsleModus " + std::to_string(mode));
    // Stored without a range check and handed back by conHoleModus.
    g_mode = mode;
    return con_code::kDone;
}
ADDON_ENTRY int32_t conHoleModus()
{
    return g_mode;
}
ADDON_ENTRY int32_t conHoleProjekte()
{
    record("conHoleProjekte");
    return 0;
}
ADDON_ENTRY int32_t conArchiviereVersion(int32_t project)
{
    // Logged before answering, so a refused archiving leaves its line as well.
    record("conArchiviereVersion " + std::to_string(project));
    return g_archiveAnswer;
}
ADDON_ENTRY int32_t conRestauriereVersion()
{
    record("conRestauriereVersion");
    return con_code::kDone;
}
ADDON_ENTRY const char* conGetBenutzer()
{
    // Points into g_user, so it holds only until the next testSetUser.
    return g_user.empty() ? nullptr : g_user.c_str();
}
