/*
 * Connects the status windows to the application: it supplies their stored logger settings, takes
 * changed ones back and answers their questions about run state, access locks and programs. The
 * constructor creates StatusWindows with this object as its host and installs two callbacks, which
 * translate between LoggerSettings and the shared theSettings. Requests about a program go through
 * ProgramDocOf to its document; where there is none, nothing is marked or saved.
 */
#include "shell/StatusTables.h"

#include "directory/core/ProgramDoc.h"
#include "framework/Workspace.h"
#include "platform/ResourceStrings.h"
#include "shell/TarlonApp.h"
#include "shell/core/ProfileSettings.h"
#include "shell/core/ProjectPaths.h"
#include "status/StatusCommands.h"
#include "status/StatusView.h"
#include "status/StatusWindows.h"

namespace tarlon::shell {

namespace {

// Must stay the mirror of toProfile: a field copied in only one of the two is lost between reading
// and keeping the settings.
status::LoggerSettings fromProfile(const ProfileSettings& p)
{
    status::LoggerSettings s;
    s.appendCr = p.loggerCr;
    s.logFilePath = p.loggerFile;
    s.dateColumn = p.loggerDate;
    s.toPrinter = p.loggerPrinter;
    s.intervalIndex = p.loggerFast;
    s.appendLf = p.loggerLf;
    s.numberColumn = p.loggerNumber;
    s.toChart = p.loggerChart;
    s.customIntervalMs = p.loggerTime;
    // Cut to kSeparatorLength characters on the way in, as is lineText below; toProfile writes
    // both back uncut.
    s.columnText = p.loggerColumnSeparator.substr(0, status::kSeparatorLength);
    s.toFile = p.loggerSave;
    s.useColumnText = p.loggerColumns;
    s.columnTab = p.loggerTab;
    s.headerLine = p.loggerTitle;
    s.timeColumn = p.loggerClock;
    s.useLineText = p.loggerRows;
    s.lineText = p.loggerLineSeparator.substr(0, status::kSeparatorLength);
    s.leadingZeros = p.loggerLeadingZeros;
    s.showTableValues = p.loggerShowStatusVars;
    s.oneLine = p.loggerOneLine;
    s.chartArrangement = p.loggerArrangement;
    s.chartBackground = p.loggerBackground;
    s.chartDirection = p.loggerDirection;
    s.chartBorderColour = p.loggerBorderColor;
    // Clamped as an int before narrowing: 0 becomes 1 and 300 becomes 256, while a bare cast would
    // turn 65536 into 0.
    s.chartScrollCount = uint16_t(std::clamp<int>(p.loggerScrollCount, 1, 256));
    // Keeps the low 16 bits, so 0x12345 becomes 0x2345; toProfile applies the same mask.
    s.chartFixItem = p.loggerFixItem & 0xFFFF;
    return s;
}

// Changes the settings in memory only; writing them to the settings file is a separate step.
void toProfile(const status::LoggerSettings& s, ProfileSettings& p)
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

StatusTables::StatusTables(CTarlonApp& app, framework::Workspace& workspace)
    : m_app(app)
    , m_workspace(workspace)
    , m_windows(std::make_unique<status::StatusWindows>(workspace, *this))
{
    // Both callbacks capture nothing and use theSettings when called, so a table seeded later gets
    // the values of that moment.
    m_windows->seedSettings = [] { return fromProfile(theSettings); };
    m_windows->keepSettings = [](const status::LoggerSettings& s) { toProfile(s, theSettings); };
    if (app.commandLine().dataLog)
        m_windows->dataLogPath = MakeProjectFileName(app.commandLine().dataLogFile, file_kind::kStatusTable);
}

StatusTables::~StatusTables() = default;

void StatusTables::OnNewTable(int tableKind)
{
    // Every kind other than kLogger gets the force table's title, while the kind itself is passed
    // on unchanged.
    const uint32_t id = tableKind == status::kind::kLogger ? status::text::kLoggerTableTitle
                                                           : status::text::kForceTableTitle;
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

void StatusTables::MarkProgramModified(CS5Doc* program)
{
    // A null program is ignored, and so is one for which the application finds no document.
    if (!program)
        return;
    if (directory::ProgramDoc* doc = m_app.ProgramDocOf(*program))
        doc->SetModifiedFlag(true);
}

int StatusTables::SaveProgram(CS5Doc* program)
{
    if (!program)
        return 0;
    directory::ProgramDoc* doc = m_app.ProgramDocOf(*program);
    // Gives 1 only for SaveResult::Saved; a missing document or any other save result gives 0.
    return doc && doc->DoFileSave() == framework::SaveResult::Saved ? 1 : 0;
}

} // namespace tarlon::shell
