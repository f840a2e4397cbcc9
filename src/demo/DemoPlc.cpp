/*
 * Borrows the emulator engine for one call to turn a program's PLC blocks into the engine's image
 * file. WritePlcImage names a work folder and a shared section after the process id, hands both to
 * the engine through environment variables, and lets LoadIntoEmulator create the blocks. The
 * variables have to be set before the library is loaded. The image is read from the work folder
 * only after the engine has been closed, and then written to its target in one step.
 */
#include "demo/DemoPlc.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/ProgramFile.h"
#include "platform/AtomicFile.h"
#include "platform/DynamicLibrary.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace tarlon::demo {

namespace {

// Sets an environment variable for a scope and puts back what was there.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value)
        : m_name(name)
    {
        // The old value is copied into a string because the setenv that follows may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        // A variable that did not exist before is removed again, not left behind with an empty
        // value.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

bool LoadIntoEmulator(const emulator::QuorlApi& api, EmulatorHandle handle, const ProgramFile& program,
    std::string& why)
{
    for (const auto& list : program.typeLists()) {
        if (!IsPlcBlockType(list->typeCode(), false))
            continue;
        for (const auto& block : list->blocks()) {
            std::optional<emulator::QuorlBlockImage> image = emulator::QuorlBlockFromImage(block->image());
            if (!image) {
                why = "a block image of " + std::to_string(block->image().size()) + " bytes";
                // Loading ends at the first block that fails; the blocks created before it stay in
                // the engine.
                return false;
            }
            if (!api.QuorlCreateBst(handle, list->typeCode(), block->number, image->header, image->body.data())) {
                BlockKey key;
                key.type = list->typeCode();
                key.number = block->number;
                SetFormattedKeyName(key);
                why = "the emulated PLC refused " + FormatBlockName(key) + " (error "
                    + std::to_string(api.QuorlGetErr(handle)) + ")";
                return false;
            }
        }
    }
    return true;
}

bool WritePlcImage(const ProgramFile& program, const fs::path& image, std::string& why)
{
    std::error_code ec;
    const fs::path work = image.parent_path() / ("plc-image." + std::to_string(::getpid()));
    // A folder left over from an earlier process with the same id could bring old blocks into the
    // new image.
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    const std::string section = "/tarlon-demo-image-" + std::to_string(::getpid());
    bool ok = false;
    {
        // Declared before the library and the api, so destroyed after them: the variables keep
        // their values until the engine objects are gone.
        ScopedVariable folder("TARLON_EMULATOR_DIR", work.string());
        ScopedVariable shm("TARLON_EMULATOR_SHM", section);
        platform::DynamicLibrary library;
        emulator::QuorlApi api;
        std::string missing;
        if (library.load(emulator::kQuorlLibrary) != platform::DynamicLibrary::Status::Loaded) {
            why = "the emulator engine does not load: " + library.error();
        } else if (!api.bind(library, &missing)) {
            why = "the emulator engine lacks " + missing;
        } else if (EmulatorHandle h = api.QuorlOpen(kQuorlNoPort); !h) {
            why = "the emulator engine does not open";
        } else {
            // A new section on an empty data folder holds no blocks yet.
            ok = LoadIntoEmulator(api, h, program, why);
            api.QuorlClose();
        }
    }
    ::shm_unlink(section.c_str());
    if (ok) {
        std::string bytes;
        if (!platform::readWholeFile(work / "S5PROG.BIN", bytes)) {
            why = "the engine wrote no program image";
            ok = false;
        } else if (const auto written = platform::writeFileAtomically(image, bytes); !written) {
            why = written.error;
            ok = false;
        }
    }
    fs::remove_all(work, ec);
    return ok;
}

} // namespace tarlon::demo
