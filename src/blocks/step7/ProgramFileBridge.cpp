/*
 * Carries blocks between the open ProgramFile and a STEP 7 project on disk, in both directions. An
 * import reads the project into a plain ProjectProgram first and then turns its entries into
 * Blocks; an export flattens the ProgramFile into the same form and hands it to WriteS7Project.
 * Both report through a ContextObserver that lives for one run. The application's hooks are shared
 * state, set by installS7ProjectStore, which also registers the two entry points.
 */
#include "blocks/step7/ProgramFileBridge.h"

#include "blocks/AppContext.h"
#include "blocks/ProgramDocument.h"
#include "blocks/ProgramFile.h"
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarlon::step7 {

namespace {

// Returned by reference so that installS7ProjectStore can replace the hooks in place.
ProjectStoreHooks& hooks()
{
    static ProjectStoreHooks h;
    return h;
}

// The block store's context as the observer of an import or export: the
// progress bar in the status bar, the window kept alive between blocks,
// messages through the central display (code 3: a given text).
class ContextObserver : public ProjectObserver
{
public:
    // Runs on each way out of an import or export, so an early return also ends the progress
    // display.
    ~ContextObserver() override { appContext().EndProgress(); }
    void progress(uint32_t maximum, uint32_t position) override
    {
        appContext().ShowProgressText({}, int(maximum), int(position));
    }
    void pump() override { appContext().PumpMessages(); }
    void report(const StoreMessage& message) override
    {
        appContext().ReportError(3, ReportArg::forText(message.text()));
    }
    int chooseProgram(const std::vector<std::string>& paths) override
    {
        return hooks().chooseProgram ? hooks().chooseProgram(paths) : -1;
    }
};

} // namespace

ProjectProgram projectProgramOf(ProgramFile& program)
{
    ProjectProgram out;
    for (const auto& list : program.typeLists()) {
        ProjectBlockList& to = out.getOrCreate(list->typeCode());
        for (const auto& block : list->blocks()) {
            // The blocks get their MC7 header before they are stored (an
            // image that has one keeps it).
            block->BuildHeader(list->typeCode(), HeaderForm::S7);
            const auto data = block->GetData(true);
            ProjectBlock b;
            b.number = block->number;
            // A block without data still goes into the list, with an empty image.
            if (data)
                b.image.assign(data->begin(), data->end());
            // A name that fills all 8 bytes has no terminator, hence the bounded length.
            b.secondName = std::string(block->secondName, strnlen(block->secondName, 8));
            to.blocks.push_back(std::move(b));
        }
    }
    return out;
}

void addToProgramFile(const ProjectProgram& from, ProgramFile& program, ProjectObserver& observer)
{
    for (const ProjectBlockList& list : from.lists) {
        if (list.blocks.empty())
            continue;
        BlockList* to = program.GetOrCreateTypeList(list.type);
        for (const ProjectBlock& b : list.blocks) {
            auto block = std::make_unique<Block>(b.number);
            block->type = list.type;
            // Five bytes are the least that make index 4 readable.
            if (b.image.size() >= 5) {
                // The MC7 flag bytes stand where an S5 header keeps the
                // library number.
                block->libNumber[0] = b.image[2];
                block->libNumber[1] = b.image[3];
                block->libNumber[2] = b.image[4];
            }
            // A block the program cannot hold is told, not cut.
            if (!block->setImage(b.image)) {
                observer.report({ StoreMessageId::BlockTooLong, { projectBlockName(list.type, b.number) } });
                continue;
            }
            block->loaded = 1;
            // Copies at most 8 bytes and adds no terminator, matching the bounded read in
            // projectProgramOf.
            std::memcpy(block->secondName, b.secondName.data(), std::min<size_t>(b.secondName.size(), 8));
            to->InsertSorted(std::move(block));
        }
        // If every block was refused, a list created above would stay behind empty.
        if (to->isEmpty())
            program.RemoveTypeList(to);
    }
}

int importS7ProjectInto(const std::string& path, ProgramFile& program)
{
    ContextObserver observer;
    ProjectProgram read;
    // The program is still untouched here, so a failed import leaves it as it was.
    if (!ImportS7Project(platform::resolveStoredPath(path), read, observer))
        return 0;
    addToProgramFile(read, program, observer);
    return 1;
}

int writeS7ProjectFrom(const std::string& path, ProgramFile& program, ProgramDocument* document)
{
    ContextObserver observer;
    ExportOptions options;
    options.saveAsV3 = hooks().saveAsV3 && hooks().saveAsV3();
    std::vector<SymbolRow> symbols;
    // Gives null for a null document as well as for one without symbols.
    const auto* source = dynamic_cast<const ProjectSymbolSource*>(document);
    if (source && source->holdsProjectSymbols()) {
        symbols = source->projectSymbols();
        // Only the address is kept, so the rows must outlive the WriteS7Project call below.
        options.symbols = &symbols;
        options.operandPrefixes = source->operandPrefixes();
    }
    return WriteS7Project(platform::resolveStoredPath(path), projectProgramOf(program), options, observer);
}

void installS7ProjectStore(ProjectStoreHooks h)
{
    // Set before the handlers are registered, so that the first import or export already finds
    // them.
    hooks() = std::move(h);
    SetS7ProjectHandlers(importS7ProjectInto, writeS7ProjectFrom);
}

} // namespace tarlon::step7
