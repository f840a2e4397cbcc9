/*
 * Connects the status table windows to the application and places itself in front of the program
 * editors installed before it. Requests about program blocks arrive here: in S5 mode, opening or
 * creating a status block leads to a bound table, and the rest passes to the earlier editors. The
 * windows are handed this object as their host for the running flag, access locks, settings and
 * saving. Logger settings travel between the profile and the windows through fromProfile and
 * toProfile. The earlier editors must outlive this object, which holds a plain pointer to them.
 */
#include "status/StatusTables.h"

#include "blocks/Block.h"
#include "blocks/BlockTypes.h"
#include "program/ProgramDoc.h"
#include "document/CS5Doc.h"
#include "status/StatusBlock.h"
#include "framework/Workspace.h"
#include "platform/ResourceStrings.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "status/StatusCommands.h"
#include "status/StatusView.h"
#include "status/StatusWindows.h"

namespace tarlon::status {

using namespace shell;

namespace {

// Profile values may be out of range, so the separators are cut and the scroll count is limited
// here, before a window uses them. A field added here needs its counterpart in toProfile, or a
// change made in a window does not reach the profile.
LoggerSettings fromProfile(const ProfileSettings& p)
{
    LoggerSettings s;
    s.appendCr = p.loggerCr;
    s.logFilePath = p.loggerFile;
    s.dateColumn = p.loggerDate;
    s.toPrinter = p.loggerPrinter;
    s.intervalIndex = p.loggerFast;
    s.appendLf = p.loggerLf;
    s.numberColumn = p.loggerNumber;
    s.toChart = p.loggerChart;
    s.customIntervalMs = p.loggerTime;
    s.columnText = p.loggerColumnSeparator.substr(0, kSeparatorLength);
    s.toFile = p.loggerSave;
    s.useColumnText = p.loggerColumns;
    s.columnTab = p.loggerTab;
    s.headerLine = p.loggerTitle;
    s.timeColumn = p.loggerClock;
    s.useLineText = p.loggerRows;
    s.lineText = p.loggerLineSeparator.substr(0, kSeparatorLength);
    s.leadingZeros = p.loggerLeadingZeros;
    s.showTableValues = p.loggerShowStatusVars;
    s.oneLine = p.loggerOneLine;
    s.chartArrangement = p.loggerArrangement;
    s.chartBackground = p.loggerBackground;
    s.chartDirection = p.loggerDirection;
    s.chartBorderColour = p.loggerBorderColor;
    // Limited before the narrowing: 0 becomes 1 and 70000 becomes 256, where a bare cast to 16
    // bits would give 4464.
    s.chartScrollCount = uint16_t(std::clamp<int>(p.loggerScrollCount, 1, 256));
    s.chartFixItem = p.loggerFixItem & 0xFFFF;
    return s;
}

// Copies the values back without limits, apart from the mask on the fix item; the limits apply
// when fromProfile reads them again.
void toProfile(const LoggerSettings& s, ProfileSettings& p)
{
    p.loggerCr = s.appendCr;
    p.loggerFile = s.logFilePath;
    p.loggerDate = s.dateColumn;
    p.loggerPrinter = s.toPrinter;
    p.loggerFast = s.intervalIndex;
    p.loggerLf = s.appendLf;
    p.loggerNumber = s.numberColumn;
    p.loggerChart = s.toChart;
    p.loggerTime = s.customIntervalMs;
    p.loggerColumnSeparator = s.columnText;
    p.loggerSave = s.toFile;
    p.loggerColumns = s.useColumnText;
    p.loggerTab = s.columnTab;
    p.loggerTitle = s.headerLine;
    p.loggerClock = s.timeColumn;
    p.loggerRows = s.useLineText;
    p.loggerLineSeparator = s.lineText;
    p.loggerLeadingZeros = s.leadingZeros;
    p.loggerShowStatusVars = s.showTableValues;
    p.loggerOneLine = s.oneLine;
    p.loggerArrangement = s.chartArrangement;
    p.loggerBackground = s.chartBackground;
    p.loggerDirection = s.chartDirection;
    p.loggerBorderColor = s.chartBorderColour;
    p.loggerScrollCount = s.chartScrollCount;
    p.loggerFixItem = s.chartFixItem & 0xFFFF;
}

} // namespace

// m_editors takes the editors installed so far, which has to happen before the body installs this
// object. In the other order it would point to this object, and the forwarding methods would call
// themselves without end.
StatusTables::StatusTables(TarlonAppCore& app, framework::Workspace& workspace, ProgramDocOf programDocOf,
    std::optional<std::string> dataLogFile)
    : m_app(app)
    , m_programDocOf(std::move(programDocOf))
    , m_workspace(workspace)
    , m_windows(std::make_unique<StatusWindows>(workspace, *this))
    , m_editors(&directory::programEditors())
{
    directory::setProgramEditors(this);
    // The two settings hooks use theSettings at the moment they are called, so a change made after
    // construction is seen.
    m_windows->seedSettings = [] { return fromProfile(theSettings); };
    m_windows->keepSettings = [](const LoggerSettings& s) { toProfile(s, theSettings); };
    m_windows->projectFileName = [](const std::string& path, char kind) { return MakeProjectFileName(path, kind); };
    m_windows->fileFolder = [] { return WorkDirectory().string(); };
    if (dataLogFile)
        m_windows->dataLogPath = MakeProjectFileName(*dataLogFile, file_kind::kStatusTable);
}

StatusTables::~StatusTables()
{
    // The earlier editors are put back only while this object is still the installed one; an
    // object installed since then stays in place.
    if (&directory::programEditors() == this)
        directory::setProgramEditors(m_editors);
}

namespace {

bool isStatusBlock(const BlockKey& key)
{
    return key.type == BlockType::Further;
}

} // namespace

void StatusTables::OpenBoundTable(CS5Doc& program, const BlockKey& key)
{
    // The title grows from left to right: table title, block name, program name, symbol file name.
    // A program without a path leaves out its name, and the symbol file appears only with symbolic
    // display on and a file name present.
    std::string title = platform::LoadResString(text::kLoggerTableTitle) + " - " + key.name;
    if (!program.GetPathName().empty())
        title += " - " + MakeDocTitle(program.GetPathName());
    if (m_app.IsSymbolicDisplay() && !program.GetSymbolFileName().empty())
        title += " - " + MakeDocTitle(program.GetSymbolFileName());
    m_windows->OpenTable(kind::kLogger, title, &program, &key, program.IsSimulator());
}

bool StatusTables::saveModifiedEditors(directory::ProgramDoc& doc)
{
    // Bound tables take no part in this answer: the request goes to the earlier editors alone, as
    // in the other one-line forwarding methods below.
    return m_editors->saveModifiedEditors(doc);
}

bool StatusTables::saveChangedSymbols(directory::ProgramDoc& doc)
{
    return m_editors->saveChangedSymbols(doc);
}

bool StatusTables::compileEditors(directory::ProgramDoc& doc, bool markSaved)
{
    return m_editors->compileEditors(doc, markSaved);
}

void StatusTables::restoreEditorMarks(directory::ProgramDoc& doc)
{
    m_editors->restoreEditorMarks(doc);
}

std::vector<BlockKey> StatusTables::changedBlocks(const directory::ProgramDoc& doc)
{
    return m_editors->changedBlocks(doc);
}

bool StatusTables::hasEditors(const directory::ProgramDoc& doc)
{
    return m_editors->hasEditors(doc);
}

bool StatusTables::anyEditorModified(const directory::ProgramDoc& doc)
{
    return m_editors->anyEditorModified(doc);
}

void StatusTables::closeEditors(directory::ProgramDoc& doc)
{
    // The tables bound to the program's blocks close with it; a run of
    // theirs ends first.
    m_windows->CloseTablesOf(&doc.program());
    m_editors->closeEditors(doc);
}

void StatusTables::editBlock(directory::ProgramDoc& doc, const BlockKey& key)
{
    // In S7 mode a block of this type is treated like the others and goes to the earlier editors.
    if (isStatusBlock(key) && !m_app.IsS7Mode()) {
        // The request is dropped without a message while a status run is on or the application is
        // busy; it does not fall through to the earlier editors.
        if (m_app.IsStatusRunning() || m_app.IsBusy())
            return;
        OpenBoundTable(doc.program(), key);
        return;
    }
    m_editors->editBlock(doc, key);
}

std::unique_ptr<directory::SearchedEditor> StatusTables::findSearchEditor(
    directory::ProgramDoc& doc, const BlockKey& key)
{
    return m_editors->findSearchEditor(doc, key);
}

std::unique_ptr<directory::SearchedEditor> StatusTables::openSearchEditor(
    directory::ProgramDoc& doc, const BlockKey& key, stl::LineListPtr lines)
{
    return m_editors->openSearchEditor(doc, key, std::move(lines));
}

bool StatusTables::showsBlock(const directory::ProgramDoc& doc, const BlockKey& key)
{
    return m_editors->showsBlock(doc, key);
}

bool StatusTables::newBlock(directory::ProgramDoc& doc, const BlockKey& key)
{
    if (!isStatusBlock(key) || m_app.IsS7Mode())
        return m_editors->newBlock(doc, key);
    // A new status table block: 20 empty entries, opened as its table.
    BlockKey sized = key;
    // The length goes into the key before the block is created, so that creation, data and the
    // later lookup work with the same key.
    sized.length = uint16_t(kStatusBlockSize);
    Block* block = doc.program().GetOrCreateBlock(sized);
    if (!block)
        return false;
    block->SetData(NewStatusBlock(), sized);
    // The lists are rebuilt before the lookup below, so that it can find the new block.
    doc.program().RebuildKeyLists();
    doc.SetContentChanged();
    // The key as the program lists it is preferred; if the lookup gives none, the table opens with
    // the key built here.
    const BlockKey* listed = doc.program().FindKey(sized);
    OpenBoundTable(doc.program(), listed ? *listed : sized);
    return true;
}

bool StatusTables::closeBlockEditor(directory::ProgramDoc& doc, const BlockKey& key)
{
    return m_editors->closeBlockEditor(doc, key);
}

// Null for program and key leaves the table unbound, so the simulator state comes from the active
// document. A kind other than the logger's gets the force table title.
void StatusTables::OnNewTable(int tableKind)
{
    const uint32_t id = tableKind == kind::kLogger ? text::kLoggerTableTitle
                                                           : text::kForceTableTitle;
    m_windows->OpenTable(tableKind, platform::LoadResString(id), nullptr, nullptr, m_app.IsActiveDocSimulator());
}

int32_t StatusTables::IsStatusRunning() const
{
    return m_app.IsStatusRunning();
}

void StatusTables::SetStatusRunning(int32_t on)
{
    m_app.m_bStatusRunning = on;
}

int StatusTables::IsAccessLocked(int accessClass) const
{
    return m_app.IsAccessLocked(accessClass);
}

bool StatusTables::AskBeforeModify() const
{
    return theSettings.confirmForcing != 0;
}

bool StatusTables::IsSymbolicDisplay() const
{
    return m_app.IsSymbolicDisplay() != 0;
}

void StatusTables::PostCommand(int id)
{
    m_workspace.router().post(id);
}

// Does nothing for a null program or for one that has no document showing it.
void StatusTables::MarkProgramModified(CS5Doc* program)
{
    if (!program)
        return;
    // The block changed: the program's close asks whether to save it, also
    // after a save that failed.
    if (directory::ProgramDoc* doc = m_programDocOf(*program))
        doc->SetContentChanged();
}

// Gives 1 when a document was found and its save ended as Saved. A null program, a program without
// a document and every other save result give 0, so 0 means that the program was not saved.
int StatusTables::SaveProgram(CS5Doc* program)
{
    if (!program)
        return 0;
    directory::ProgramDoc* doc = m_programDocOf(*program);
    return doc && doc->DoFileSave() == framework::SaveResult::Saved ? 1 : 0;
}

} // namespace tarlon::status
