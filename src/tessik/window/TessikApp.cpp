/*
 * Starts and ends the program and joins its parts: InitInstance loads settings and the language
 * pack, installs the document host and the PLC, dialog and help callbacks, then builds the main
 * frame and the station template; ExitInstance takes the frame down and writes the settings back.
 * Each station window gets hooks that lead back here for printing, the address overview and
 * closing. The PLC calls share the flag m_exchanging, which refuses a second exchange and disables
 * the commands that test it.
 */
#include "tessik/window/TessikApp.h"

#include "tessik/app/LinkedTivrel.h"
#include "tessik/app/PlcExchange.h"
#include "tessik/app/RackPrint.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"
#include "tessik/window/AboutDlg.h"
#include "tessik/window/AddressOverviewDlg.h"
#include "tessik/window/CatalogueBar.h"
#include "tessik/window/CpuSelectionDlg.h"
#include "tessik/window/HelpRequest.h"
#include "tessik/window/PlcWindows.h"
#include "tessik/window/StationView.h"
#include "tessik/window/TessikMainFrame.h"

#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/ProgramLook.h"
#include "framework/Texts.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "printing/PrinterSurface.h"
#include "tessik/model/Templates.h"

#include <QActionGroup>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <ctime>
#include <filesystem>

namespace tarlon::tessik {

namespace {
constexpr int kFileMruFirst = 57616; // the four recent files, 57616 to 57619
// Why the logo was refused.
constexpr platform::LogoMessages kLogoMessages{1000, 1001, 1002, 1003, 1004, 1005};
} // namespace

// The commands are registered before the frame and the station template exist. Their lambdas read
// m_frame and m_stations only when run, so InitInstance has to succeed before a command such as
// File New is triggered.
TessikApp::TessikApp()
    : m_logoFile(platform::programFolder() / "OEM.BMP")
{
    addCommands();
}

TessikApp::~TessikApp()
{
    // The frame is deleted while m_commands, which it was given by pointer, still exists. After
    // ExitInstance the QPointer already reads null and the delete does nothing. Then the callbacks
    // that captured this object are replaced by empty ones, so that none of them can reach it
    // later.
    m_contextHelp.reset();
    delete m_frame.data();
    // The host, and the resource pack below, are cleared only if they are still this object's, so
    // that one installed by somebody else stays.
    if (framework::documentHost() == this)
        framework::setDocumentHost(nullptr);
    SetStationPlc({});
    SetStationDialogs({});
    setHelpHandler({});
    if (platform::currentResourcePack() == &m_pack)
        platform::setCurrentResourcePack(nullptr);
}

bool TessikApp::InitInstance(const std::vector<std::string>& arguments)
{
    m_core.GetAGComSettings();
    m_core.loadRecentFiles();
    std::string message;
    // A failure ends the start here, before the host, the callbacks or the frame are set up.
    if (!m_core.LoadResDLL(m_pack, message)) {
        framework::showMessageBox(message, framework::style::kOk | framework::style::kIconStop);
        return false;
    }
    // The logo is looked for beside the program: a missing one is told as
    // one that cannot be read.
    std::error_code missing;
    // With an error code exists() does not throw; a path that cannot be examined counts as
    // missing. Load returns 0 for a logo it accepts and otherwise the id of the message to show.
    // The start goes on in each case.
    if (!std::filesystem::exists(m_logoFile, missing))
        framework::ShowMessageId(kLogoMessages.open);
    else if (const uint32_t refused = m_logo.Load(m_logoFile, kLogoMessages))
        framework::ShowMessageId(refused);
    SetTemplateLanguage(m_core.language());
    framework::installQtTranslations(m_core.language());
    framework::setProgramIcon(framework::programIcon(QLatin1Char('T'), QColor(0x1F, 0x5F, 0xA8)));
    framework::setDocumentHost(this);
    setHelpHandler([this](uint32_t id, int command) { WinHelp(id, command); });
    SetStationPlc([this](CToolBoxReadAndSave& records, int direction) { return exchange(records, direction); });
    StationDialogs dialogs;
    // The dialog's choice is an index into names; -1 stands for cancelled.
    dialogs.chooseStation = [this](const std::vector<std::string>& names) {
        CStationAuswahl dialog(names, m_frame);
        return dialog.exec() == QDialog::Accepted ? dialog.m_nStation : -1;
    };
    dialogs.tell = [](uint32_t id, const std::string& argument) { framework::ShowMessageIdStr(id, argument); };
    // The boxes answer OK with the code 2 (MapMsgBoxResult).
    dialogs.ask = [](uint32_t id, const std::string& argument) { return framework::AskOkCancelIdStr(id, argument) == 2; };
    SetStationDialogs(std::move(dialogs));

    TessikMainFrame::Hooks hooks;
    hooks.select = [this](const CHWKatalogEntry& entry) { m_core.SetupActualSelection(entry); };
    hooks.insert = [this] { OnInsertHWEntry(); };
    // The main frame may not close during an exchange; otherwise closing depends on the answer of
    // SaveAllModified. The test for null is there because the hook is handed over before m_frame
    // is assigned.
    hooks.closeCheck = [this] { return !m_exchanging && (!m_frame || m_frame->workspace().SaveAllModified()); };
    m_frame = new TessikMainFrame(hooks);
    m_frame->setAppCommands(&m_commands);
    framework::Workspace& workspace = m_frame->workspace();
    // Every station document is given this pointer, which is reached through the frame's catalogue
    // bar. That is why the frame is built before the template, and why a document must not use its
    // catalogue once the frame is gone.
    const CHWKatalog* catalogue = &m_frame->catalogueBar().catalogue();
    m_stations = workspace.addTemplate(std::make_unique<framework::DocTemplate>(kStationResource, workspace,
        [catalogue] { return std::make_unique<CTessikDoc>(catalogue); },
        [this](framework::Document* document) { return makeView(document); }));
    workspace.setNumberedItems(kFileMruFirst, TessikAppCore::kRecentFileCount, [this] {
        return m_core.recentFiles();
    });
    workspace.rebuildMenus();

    m_core.setCommandLine(ParseTessikCommandLine(arguments));
    // Opening needs m_stations, so it comes after addTemplate. The result is not looked at: the
    // main window also appears when the station could not be opened.
    if (!m_core.commandLine().document.empty())
        OpenStation(m_core.commandLine().document);
    m_frame->show();
    return true;
}

int TessikApp::ExitInstance(int code)
{
    delete m_frame.data();
    m_core.saveRecentFiles();
    m_core.WriteAGComSettings((platform::programFolder() / "tessik").string());
    // The caller again, with the project it handed over: an argument list,
    // no shell.
    m_restarted = m_core.RestartCaller();
    // Without a caller to start again m_restarted stays empty and nothing is launched; the exit
    // code is passed through unchanged either way.
    if (m_restarted)
        platform::startDetachedProgram(m_restarted->program, m_restarted->arguments);
    return code;
}

// The hooks capture the application and look at m_frame when they are called, since the frame may
// be gone by then. Selecting an entry through a station also moves the catalogue tree to that
// entry, so that the tree and the core's selection agree.
framework::View* TessikApp::makeView(framework::Document* document)
{
    StationView::Hooks hooks;
    hooks.ui = this;
    hooks.selection = [this] { return m_core.selection(); };
    hooks.select = [this](const CHWKatalogEntry& entry) {
        m_core.SetupActualSelection(entry);
        if (m_frame)
            m_frame->catalogueBar().tree()->setCurrentItem(m_frame->catalogueBar().itemOf(entry));
    };
    hooks.closeStation = [this](CTessikDoc* station) {
        if (m_frame)
            m_frame->workspace().CloseDocument(station);
    };
    hooks.addressOverview = [this](CTessikDoc* station, int rack) { addressOverview(station, rack); };
    hooks.print = [this](CTessikDoc* station, int rack) { printRack(station, rack); };
    hooks.printPreview = [this](CTessikDoc* station, int rack) { previewRack(station, rack); };
    return new StationView(static_cast<CTessikDoc*>(document), hooks);
}

void TessikApp::addCommands()
{
    using namespace framework::command;
    m_commands.add(kFileNew, [this] { m_stations->OpenDocumentFile({}); }, [this] { return !m_exchanging; });
    m_commands.add(kFileOpen, [this] {
        if (const std::optional<std::string> path = chooseStation(false))
            OpenStation(*path);
    }, [this] { return !m_exchanging; });
    // Nothing that opens, saves or exchanges a station starts while an
    // exchange with the PLC takes its events.
    const auto idle = [this] { return !m_exchanging; };
    // Handlers registered with this condition may count on a frame with an active station, as File
    // Close does when it uses m_frame without a test of its own.
    const auto hasStation = [this] { return !m_exchanging && m_frame && m_frame->activeStation(); };
    m_commands.add(kFileSave, [this] { saveActive(false); }, hasStation);
    m_commands.add(kFileSaveAs, [this] { saveActive(true); }, hasStation);
    // Both commands go through the same OpenStation as a file, with PlcPath() in place of a file's
    // path.
    m_commands.add(command::kOpenPlc, [this] { OpenStation(PlcPath()); }, idle);
    m_commands.add(command::kLoadIntoPg, [this] { OpenStation(PlcPath()); }, idle);
    m_commands.add(command::kLoadIntoModule, [this] {
        if (StationView* view = m_frame ? m_frame->activeStation() : nullptr)
            view->station()->OnLoadIntoModule();
    }, hasStation);
    m_commands.add(command::kMemoryReset, [this] { memoryReset(); }, idle);
    m_commands.add(kFileClose, [this] {
        if (framework::ChildFrame* frame = m_frame->workspace().activeFrame())
            frame->close();
    }, hasStation);
    // The id gives the position in the list: 57618 is entry 2, the third file. The size test
    // covers a list with fewer than four files.
    m_commands.addRange(kFileMruFirst, kFileMruFirst + TessikAppCore::kRecentFileCount - 1, [this](int id) {
        const size_t n = size_t(id - kFileMruFirst);
        if (n < m_core.recentFiles().size())
            OpenStation(m_core.recentFiles()[n]);
    });
    m_commands.add(command::kInsertEntry, [this] { OnInsertHWEntry(); }, [this] { return m_core.selection() != nullptr; });
    m_commands.add(kFilePrintSetup, [this] { OnFilePrintSetup(); }, idle);
    m_commands.add(kAppAbout, [this] { OnAppAbout(); });
    // F1 asks for the help of the station's window, or of the main frame
    // without one.
    m_commands.add(command::kHelp, [this] {
        const bool station = m_frame && m_frame->activeStation();
        WinHelp(help::resource(station ? kStationResource : kMainFrameResource), help::kContext);
    });
    m_commands.add(command::kHelpIndex, [this] { WinHelp(0, help::kIndex); });
    // Shift+F1: a click on a station's window asks for its help, anywhere
    // else for the main frame's.
    m_commands.add(command::kContextHelp, [this] {
        // Made at the first use and kept for later ones; the destructor drops it before the frame.
        if (!m_contextHelp) {
            m_contextHelp = std::make_unique<ContextHelpMode>([](QWidget* hit) {
                // The click usually hits a child such as a table cell area, so the search climbs
                // the parents until it meets a StationView or runs out of widgets.
                for (QWidget* w = hit; w; w = w->parentWidget()) {
                    if (qobject_cast<StationView*>(w))
                        return help::resource(kStationResource);
                }
                return help::resource(kMainFrameResource);
            });
        }
        m_contextHelp->start();
    });
}

void TessikApp::WinHelp(uint32_t id, int command)
{
    // The topic is stored before the file is looked for, so lastHelp() also tells of a file that
    // was missing. It is empty when the request led to no topic.
    m_lastHelp = ResolveHelp(id, command, m_core.language(), platform::programFolder());
    if (!m_lastHelp)
        return;
    std::error_code ec;
    // With an error code the test returns false instead of throwing, so a path that cannot be
    // examined is told like a missing file.
    if (!std::filesystem::is_regular_file(m_lastHelp->file, ec)) {
        framework::ShowMessageIdStr(text::kHelpMissing, m_lastHelp->file.string());
        return;
    }
    platform::startDetachedProgram("xdg-open", { m_lastHelp->file.string() });
}

void TessikApp::OnAppAbout()
{
    CAboutDlg dialog(m_logo, m_frame);
    dialog.exec();
}

// Made at first use and then shared, so what is chosen in the print set-up still holds for the
// next print or preview.
QPrinter& TessikApp::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TessikApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(&printer(), m_frame);
    dialog.setObjectName(QStringLiteral("PrintSetup"));
    dialog.exec();
}

// The recent files take the path the document reports, not the argument, and only when the station
// was opened.
CTessikDoc* TessikApp::OpenStation(const std::string& path)
{
    auto* station = static_cast<CTessikDoc*>(m_stations->OpenDocumentFile(path));
    if (station)
        m_core.addRecentFile(station->GetPathName());
    return station;
}

void TessikApp::saveActive(bool as)
{
    StationView* view = m_frame ? m_frame->activeStation() : nullptr;
    if (!view)
        return;
    CTessikDoc* station = view->station();
    const framework::SaveResult saved = as ? station->DoSaveAs() : station->DoFileSave();
    // Any result other than Saved leaves the recent files and the status line alone. The path is
    // read only after saving, so that Save As lists the new file.
    if (saved != framework::SaveResult::Saved)
        return;
    m_core.addRecentFile(station->GetPathName());
    // The status line says what was saved and where.
    const std::string name = station->projectStation() ? station->projectStation()->name
                                                       : std::filesystem::path(station->GetTitle()).filename().string();
    if (m_frame)
        m_frame->statusBar()->showMessage(framework::loadQString(text::kSaved)
                                              .arg(framework::toQString(name), QString::fromStdString(station->GetPathName())));
}

// Returns 0 at once when an exchange is already running. The flag has to be set before
// SerializeAG, because events are handled while it runs and could start another command. windows
// is declared before plc, which refers to it, and so is destroyed after it.
int TessikApp::exchange(CToolBoxReadAndSave& records, int direction)
{
    if (m_exchanging)
        return 0;
    m_exchanging = true;
    PlcWindows windows(m_frame);
    TessikPlc plc(LinkedTivrel(), m_core.interfaceSettings(), windows);
    const int result = plc.SerializeAG(records, direction);
    m_exchanging = false;
    return result;
}

// Shares m_exchanging with exchange(), so neither of the two can start while the other runs.
void TessikApp::memoryReset()
{
    if (m_exchanging)
        return;
    m_exchanging = true;
    PlcWindows windows(m_frame);
    TessikPlc plc(LinkedTivrel(), m_core.interfaceSettings(), windows);
    plc.OnZielsystemUrloeschen();
    m_exchanging = false;
}

// With no station open, a rack opens a new one and a module only brings a message. With exactly
// one open, the selection goes into its active rack. With several open there is no single target,
// and nothing happens.
void TessikApp::OnInsertHWEntry()
{
    CHWActRackEntry* selection = m_core.selection();
    if (!selection || !selection->pEntry || !m_frame)
        return;
    const std::vector<framework::Document*> open = m_stations->documents();
    if (open.empty()) {
        // The empty path makes a new station. insertSelection is not called for it, since its view
        // asks for a first rack itself in OnInitialUpdate when the station has none.
        if (IsRackType(selection->pEntry->m_zqdbEntry.m_usBGTyp))
            m_stations->OpenDocumentFile({});
        else
            message(text::kNoStationForModule, Buttons::Ok);
        return;
    }
    if (open.size() > 1)
        return;
    const std::vector<framework::ChildFrame*> frames = m_stations->framesOf(open.front());
    if (frames.empty())
        return;
    // The cast holds because the station template gets its views from makeView, which creates
    // nothing but StationViews.
    auto* view = static_cast<StationView*>(frames.front()->view());
    frames.front()->ActivateFrame();
    view->insertSelection();
}

void TessikApp::addressOverview(CTessikDoc* document, int rack)
{
    const CHWActRackEntry* entry = document ? document->rack(size_t(rack)) : nullptr;
    if (!entry)
        return;
    CAdressUebersicht dialog(m_frame);
    dialog.SetActualConfig(rack, entry);
    dialog.exec();
}

bool TessikApp::printRack(CTessikDoc* document, int rack)
{
    const CHWActRackEntry* entry = document ? document->rack(size_t(rack)) : nullptr;
    if (!entry)
        return false;
    QPrintDialog dialog(&printer(), m_frame);
    // printPages has no parameter for a page range and always prints the whole rack, so the dialog
    // does not offer one.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printPages(printer(), *document, *entry);
}

void TessikApp::previewRack(CTessikDoc* document, int rack)
{
    const CHWActRackEntry* entry = document ? document->rack(size_t(rack)) : nullptr;
    if (!entry)
        return;
    QPrintPreviewDialog dialog(&printer(), m_frame);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    // The preview may ask for its pages more than once, and each request runs printPages anew.
    // Capturing by reference works because exec() returns only after the dialog is closed, while
    // document and entry are still in use here.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
        [&](QPrinter* target) { printPages(*target, *document, *entry, true); });
    // Two pages at once, side by side, once the dialog shows its pages: the
    // dialog's own choice of all pages (the last of its three view modes),
    // so that its bar shows it.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // The group of view modes is recognised by its three actions alone. Groups of another size
        // are passed over, and if none matches the preview keeps the mode it started with.
        for (QActionGroup* group : dialog.findChildren<QActionGroup*>()) {
            if (group->actions().size() == 3 && group->actions().back()->isCheckable())
                group->actions().back()->trigger();
        }
    });
    dialog.exec();
}

// The rack's text is written to the file first and its lines are then laid out on the surface. A
// failed write or a printer that cannot begin ends the job with a message and false.
bool TessikApp::printPages(QPrinter& target, const CTessikDoc& document, const CHWActRackEntry& rack, bool preview)
{
    // The text goes through a file of this job's own, gone when it ends.
    PrivatePrintFile file;
    if (!file.write(RackPrintText(rack))) {
        framework::ShowMessageIdStr(text::kPrintFailed, file.path().string());
        return false;
    }
    lists::PrinterSurface surface(target);
    if (!surface.begin()) {
        framework::ShowMessageIdStr(text::kPrintFailed, target.outputFileName().toStdString());
        return false;
    }
    const std::string title = std::filesystem::path(document.GetTitle()).filename().string();
    // The last argument is the number of pages shown together: a rack of three pages stays at
    // three on paper, while the preview adds a fourth to complete the second pair.
    const int pages = PrintRackPages(surface, file.lines(), title, std::time(nullptr), preview ? 2 : 1);
    // No pages means the job is aborted instead of ended, and this method shows no message of its
    // own for it.
    if (pages == 0) {
        surface.abort();
        return false;
    }
    surface.end();
    return true;
}

// The filter text comes from the station template, so that the dialog and the template name the
// same kind of file. The result is empty when no file was chosen.
std::optional<std::string> TessikApp::chooseStation(bool saving, const std::string& name)
{
    framework::FileDialogRequest request;
    request.saving = saving;
    request.filter = m_stations->GetDocString(framework::DocKind::FilterName);
    request.defaultExtension = "S7P";
    request.fileName = name;
    return framework::chooseFile(m_frame, request);
}

int TessikApp::askSaveChanges(const framework::Document& document)
{
    return framework::AskYesNoCancelIdStr(text::kAskSaveChanges, document.GetTitle());
}

// Only the last part of the title is proposed as the file name, so a title that holds a whole path
// does not bring its folders into the name field.
std::optional<std::string> TessikApp::choosePathToSave(const framework::Document& document)
{
    return chooseStation(true, std::filesystem::path(document.GetTitle()).filename().string());
}

// The reason, if there is one, follows the path on a line of its own inside the single argument of
// the message.
void TessikApp::reportFileError(const framework::Document&, const std::string& path, bool saving,
    const std::string& reason)
{
    std::string text = path;
    if (!reason.empty())
        text += "\n" + reason;
    framework::ShowMessageIdStr(saving ? text::kSaveFailed : text::kOpenFailed, text);
}

// Only OkCancel asks a question; any other value shows a plain message. The framework's code is
// returned unchanged.
int TessikApp::message(uint32_t id, Buttons buttons)
{
    return buttons == Buttons::OkCancel ? framework::AskOkCancelId(id) : framework::ShowMessageId(id);
}

} // namespace tarlon::tessik
