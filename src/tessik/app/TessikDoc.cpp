/*
 * Moves a station between its project or the PLC, the configuration records, and the racks and
 * modules being edited. An open fills fresh records and BuildFromRecords makes the racks from
 * them; a save takes the racks back through recordsOfRacks, checks the result and only then writes
 * it. m_ToolBoxReadAndSave keeps the records last read or written, m_stored the state a save into
 * the same project is compared with, and m_project the place they belong to. The PLC link and the
 * dialogs are shared by every document and are set through SetStationPlc and SetStationDialogs.
 */
#include "tessik/app/TessikDoc.h"

#include "tessik/app/Placement.h"
#include "tessik/app/TessikIds.h"
#include "tessik/model/KatalogTree.h"
#include "tessik/model/PrintFile.h"
#include "tessik/model/RecordMapping.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/StationProject.h"

#include "platform/StoredPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace tarlon::tessik {

namespace fs = std::filesystem;

namespace {
StationPlc& stationPlc()
{
    // Created on the first call, so the setter and the documents reach the same object whatever
    // the order in which source files are initialised.
    static StationPlc plc;
    return plc;
}
StationDialogs& stationDialogs()
{
    static StationDialogs dialogs;
    return dialogs;
}
void tell(uint32_t id, const std::string& argument = {})
{
    if (stationDialogs().tell)
        stationDialogs().tell(id, argument);
}
std::string problemTexts(const std::vector<StationProblem>& problems)
{
    std::string text;
    for (const StationProblem& p : problems)
        text += (text.empty() ? "" : "\n") + p.text();
    return text;
}
// Whether two project file paths name the same project folder.
bool sameProject(const std::string& a, const std::string& b)
{
    // A document not yet read or written has an empty m_project and so matches no real path: its
    // first save is treated as one into another project.
    if (a.empty() || b.empty())
        return a == b;
    std::error_code error;
    const fs::path x = ProjectFolderOf(a);
    const fs::path y = ProjectFolderOf(b);
    // Comparing the paths first also works for folders that do not exist yet. fs::equivalent finds
    // two spellings of one folder and yields false on an error, which then counts as different
    // projects.
    return x == y || fs::equivalent(x, y, error);
}
} // namespace

void SetStationPlc(StationPlc plc)
{
    stationPlc() = std::move(plc);
}

void SetStationDialogs(StationDialogs dialogs)
{
    stationDialogs() = std::move(dialogs);
}

std::string PlcPath()
{
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    // Without a current folder the bare "AG" still names the PLC, since IsPlcPath looks only at
    // the last component.
    return (error ? fs::path("AG") : folder / "AG").string();
}

bool IsPlcPath(const std::string& path)
{
    std::string last = fs::path(path).filename().string();
    const size_t first = last.find_first_not_of(' ');
    const size_t end = last.find_last_not_of(' ');
    // For " ag " first is 1 and end is 2, so two characters from position 1 remain: "ag". A name
    // of blanks only has no first position and becomes empty instead of reaching substr.
    last = first == std::string::npos ? std::string() : last.substr(first, end - first + 1);
    // The cast keeps toupper defined for characters beyond ASCII, which may be negative as plain
    // char.
    return last.size() == 2 && std::toupper(static_cast<unsigned char>(last[0])) == 'A'
        && std::toupper(static_cast<unsigned char>(last[1])) == 'G';
}

CTessikDoc::CTessikDoc(const CHWKatalog* catalogue)
    : m_catalogue(catalogue)
{
}

bool CTessikDoc::OnOpenDocument(const std::string& path)
{
    framework::DocumentHost* host = framework::documentHost();
    if (IsPlcPath(path)) {
        // The upload starts from empty records: it changes only the slots
        // the PLC's system data name.
        CToolBoxReadAndSave records;
        // The upload works on local records, so a failed one leaves the station shown before
        // untouched.
        if (!exchange(records, 0))
            return false;
        m_ToolBoxReadAndSave = records;
        // Must be dropped before BuildFromRecords, which would otherwise choose the rack by the
        // type of the project station opened earlier.
        m_station.reset();
        m_project = path;
        BuildFromRecords();
        SetModifiedFlag(false);
        return true;
    }
    // Tarlon names a project file in its own spelling (upper case): the file
    // of the folder whose name matches without regard to case is meant.
    const fs::path given(path);
    const fs::path existing = given.has_parent_path()
        ? platform::resolveComponent(given.parent_path(), given.filename().string())
        : given;
    std::ifstream file(existing, std::ios::binary);
    if (!file) {
        if (host)
            host->reportFileError(*this, path, false, {});
        return false;
    }
    // An empty file is a new project, not a fault: reading is skipped, the records stay empty and
    // no problem is noted, so the open goes on and builds a default rack.
    const bool empty = file.peek() == std::ifstream::traits_type::eof();
    file.close();
    CToolBoxReadAndSave records;
    StationLoad load;
    std::optional<ProjectStation> station;
    if (!empty) {
        const fs::path folder = existing.parent_path();
        const std::vector<ProjectStation> stations = ProjectStations(folder);
        if (stations.size() > 1) {
            std::vector<std::string> names;
            for (const ProjectStation& s : stations)
                names.push_back(s.name);
            const int chosen = stationDialogs().chooseStation ? stationDialogs().chooseStation(names) : 0;
            // Catches the -1 of a cancelled choice as well as an index past the list. Nothing is
            // reported, and the document keeps what it held.
            if (chosen < 0 || size_t(chosen) >= stations.size())
                return false;
            station = stations[size_t(chosen)];
        } else if (stations.size() == 1) {
            station = stations.front();
        }
        load = ReadStation(records, folder, station ? &*station : nullptr);
    }
    // Nothing read but faults: the project holds no station to show.
    if (!load.modules && !load.problems.empty()) {
        if (host)
            host->reportFileError(*this, path, false, problemTexts(load.problems));
        return false;
    }
    // The document changes only from here on; each failure above returns before this point and
    // leaves the previous station whole.
    m_ToolBoxReadAndSave = std::move(records);
    m_station = station;
    m_project = existing.string();
    BuildFromRecords();
    // Taken from the racks just built, not from the records read, so that differences caused
    // merely by the conversion do not look like edits at the next save. It therefore has to follow
    // BuildFromRecords.
    m_stored = recordsOfRacks();
    SetModifiedFlag(false);
    if (!load.problems.empty())
        tell(text::kOpenedIncomplete, problemTexts(load.problems));
    return true;
}

std::vector<const CHWKatalogEntry*> CTessikDoc::centralSlots() const
{
    std::vector<const CHWKatalogEntry*> slots;
    if (const CHWActRackEntry* central = rack(0)) {
        // Empty slots are passed on as null, which keeps index i standing for slot i + 1.
        for (const EntryPtr& module : central->cptrarrSlotEntries)
            slots.push_back(module.get());
    }
    return slots;
}

CToolBoxReadAndSave CTessikDoc::recordsOfRacks(bool* dropped) const
{
    // Starts from the records last read or written, so that whatever the racks do not carry is
    // kept.
    CToolBoxReadAndSave records = m_ToolBoxReadAndSave;
    const bool lost = CopyData(records, centralSlots());
    if (dropped)
        *dropped = lost;
    if (const CHWActRackEntry* central = rack(0); central && central->pEntry)
        records.m_ulRackCode = central->pEntry->m_zqdbEntry.m_ulHardwareCode;
    return records;
}

// All checks and questions come before the write, and the members are updated only after it
// succeeded, so a refused or failed save leaves records, comparison state and modified flag as
// they were. Keep new checks above the write.
bool CTessikDoc::OnSaveDocument(const std::string& path)
{
    framework::DocumentHost* host = framework::documentHost();
    const std::vector<const CHWKatalogEntry*> slots = centralSlots();
    bool dropped = false;
    CToolBoxReadAndSave records = recordsOfRacks(&dropped);
    if (dropped)
        tell(text::kUnsupportedDropped);
    if (IsPlcPath(path)) {
        if (!exchange(records, 1))
            return false;
        m_ToolBoxReadAndSave = records;
        m_project = path;
        SetModifiedFlag(false);
        return true;
    }
    // The modules are stored in the CPU's system data: without a CPU (one
    // of the catalogue, or the one of the SDB 0 read) a save would keep
    // none of them. Nor can it empty a station of its own project: the
    // system data the project holds would bring the modules back.
    const bool anyModule = std::any_of(slots.begin(), slots.end(), [](const CHWKatalogEntry* m) { return m; });
    const bool ownProject = sameProject(m_project, path);
    const bool storedBefore = ownProject && !records.m_sdb0.empty();
    // A station without modules and without stored system data skips this test, so a new, still
    // empty station can be saved before it has a CPU.
    if ((anyModule || storedBefore)
        && HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::File, records.m_sdb0).empty()) {
        if (host)
            host->reportFileError(*this, path, true, PrintText(anyModule ? text::kNoCpuToStore : text::kNoCpuToEmpty));
        return false;
    }
    // Into another project the station goes as the system data of the one
    // program it holds (a project of several does not tell which is the
    // station's, and the save refuses); in its own project its system data
    // are those of the program the project links to it, which a project of
    // several stations may not tell.
    if (!ownProject) {
        // A new project gets the writer's program 1.
        const fs::path folder = ProjectFolderOf(path);
        const std::vector<uint32_t> programs = ProjectPrograms(folder);
        // Exactly one program gives its own number, a folder holding none gives 1, and anything
        // else gives 0, which stands for undecided.
        records.m_ulProgram = programs.size() == 1 ? programs.front() : HoldsPrograms(folder) ? 0 : 1;
        // The table objects were read from the project the station came from and say nothing about
        // the tables of the target.
        records.m_objects.fill(TableObject{});
        records.m_rackObject = {};
    }
    else if (records.m_ulProgram == 0 && HoldsPrograms(ProjectFolderOf(path))) {
        if (host)
            host->reportFileError(*this, path, true,
                StationProblem{load_text::kNoSystemData, {m_station ? m_station->name : std::string()}}.text());
        return false;
    }
    // The holder is an index from 0, while the message names the slot: index 1 is reported as "2".
    if (const std::optional<size_t> holder = RemovedProgramHolder(records)) {
        if (host)
            host->reportFileError(*this, path, true,
                StationProblem{load_text::kProgramHolderRemoved, {std::to_string(*holder + 1)}}.text());
        return false;
    }
    // Without an ask callback the save goes ahead and the losses are not mentioned.
    if (const std::vector<std::string> lost = lostBySave(records, slots); !lost.empty() && stationDialogs().ask) {
        std::string lines;
        // Compares addresses, not texts, to find the first line, so a later line with the same
        // wording still gets its break.
        for (const std::string& line : lost)
            lines += (&line == &lost.front() ? "" : "\n") + line;
        if (!stationDialogs().ask(text::kSaveLoses, lines))
            return false;
    }
    // Saved into its own project, only what changed since it was read or
    // last saved there is written.
    if (const platform::WriteResult written = HWWriteS7P(path, records, ownProject ? &m_stored : nullptr);
        !written) {
        if (host)
            host->reportFileError(*this, path, true, written.error);
        return false;
    }
    // The tables no longer hold the modules removed.
    for (size_t i : RemovedModules(records))
        records.m_objects[i] = {};
    m_ToolBoxReadAndSave = records;
    m_stored = records;
    m_project = ProjectFileOf(path).string();
    // Corrects a path the document already has; one without a path is left to the caller, as
    // DoSaveAs does after its save.
    if (!GetPathName().empty() && GetPathName() != m_project)
        SetPathName(m_project);
    SetModifiedFlag(false);
    return true;
}

// Gathers the losses from three sources (table records, texts, signal parameters) as pairs of slot
// and line, and sorts them by slot at the end. The slots in the pairs count from 1, the arrays
// from 0.
std::vector<std::string> CTessikDoc::lostBySave(const CToolBoxReadAndSave& records,
    const std::vector<const CHWKatalogEntry*>& slots) const
{
    std::vector<std::pair<size_t, std::string>> lines; // by slot
    const auto name = [&](size_t slot) {
        // A slot emptied since the last read has no module to ask, so its name is looked up by the
        // hardware code in the records.
        const CHWKatalogEntry* module = slot <= slots.size() ? slots[slot - 1] : nullptr;
        return module ? module->m_zqdbEntry.m_cstrName : std::string(HWKatGetName(records.m_ulHWCode[slot - 1]));
    };
    for (size_t i : ModulesOutsideTables(m_ToolBoxReadAndSave, records))
        lines.emplace_back(i + 1, PrintFormat(text::kLosesTableRecords, {std::to_string(i + 1), name(i + 1)}));
    for (const LostText& t : SaveLosesTexts(records)) {
        lines.emplace_back(t.slot, PrintFormat(t.comment ? text::kLosesComment : text::kLosesDesignation,
            {std::to_string(t.slot), name(t.slot), t.text}));
    }
    // Without a catalogue there are no defaults to compare with, and parameter losses are not
    // listed.
    for (size_t i = 0; i < slots.size() && m_catalogue; ++i) {
        const CHWKatalogEntry* module = slots[i];
        const CHWKatalogEntry* known
            = module ? m_catalogue->FindKatalogHWCode(module->m_zqdbEntry.m_ulHardwareCode) : nullptr;
        // The comparison partner is a fresh copy of the catalogue's entry, so only parameters that
        // depart from it count. A module the catalogue does not know gives no line.
        if (known && SignalParametersSet(*module, *known->Clone()))
            lines.emplace_back(i + 1, PrintFormat(text::kLosesParameters, {std::to_string(i + 1), name(i + 1)}));
    }
    // Stable, so lines of one slot keep the order they were gathered in: slots 4, 2, 4 become 2,
    // 4, 4 with the first line of slot 4 still ahead of the second.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& [slot, line] : lines)
        texts.push_back(std::move(line));
    return texts;
}

framework::SaveResult CTessikDoc::DoSaveAs()
{
    const framework::SaveResult result = Document::DoSaveAs();
    // The writer may have put the project elsewhere than the name chosen; OnSaveDocument left the
    // real place in m_project.
    if (result == framework::SaveResult::Saved && !m_project.empty())
        SetPathName(m_project);
    return result;
}

void CTessikDoc::SetPathName(std::string_view path)
{
    Document::SetPathName(path);
    // Set after the base class has taken the path, so that this title is the one that stays.
    if (IsPlcPath(std::string(path)))
        SetTitle("AG");
}

bool CTessikDoc::SaveModified()
{
    // During an exchange the base class is not called, so no question about changes appears and
    // the answer is no.
    return !m_exchanging && Document::SaveModified();
}

framework::SaveResult CTessikDoc::OnLoadIntoModule()
{
    // OnSaveDocument would refuse a nested exchange too, but only after possibly telling of
    // dropped modules.
    if (m_exchanging)
        return framework::SaveResult::NotSaved;
    const std::string path = PlcPath();
    if (!OnSaveDocument(path))
        return framework::SaveResult::NotSaved;
    // Only after a successful download; a failed one leaves the document with its file.
    SetPathName(path);
    return framework::SaveResult::Saved;
}

// Refuses a nested call silently and reports a missing PLC link as a failed save or open,
// depending on the direction. A run that fails is not reported here, because the callback tells
// the reason itself.
bool CTessikDoc::exchange(CToolBoxReadAndSave& records, int direction)
{
    if (m_exchanging)
        return false;
    const StationPlc& plc = stationPlc();
    if (!plc) {
        if (framework::DocumentHost* host = framework::documentHost())
            host->reportFileError(*this, "AG", direction == 1, {});
        return false;
    }
    // Held for the whole call, so that anything reaching the document meanwhile can neither start
    // a second exchange nor close the station.
    m_exchanging = true;
    const int result = plc(records, direction);
    m_exchanging = false;
    return result == 1;
}

void CTessikDoc::BuildFromRecords()
{
    // Cleared first, so without a catalogue, or without any fitting rack in it, the document ends
    // up with no racks.
    racks().clear();
    if (!m_catalogue)
        return;
    const CToolBoxReadAndSave& records = m_ToolBoxReadAndSave;
    const CHWKatalogEntry* rackEntry = nullptr;
    if (IsRACK(records.m_ulRackCode) == 1)
        rackEntry = m_catalogue->FindKatalogHWCode(records.m_ulRackCode);
    std::unique_ptr<CHWActRackEntry> central;
    // The CPU is consulted only when the records name no rack the catalogue knows.
    if (const HWKatZQ* cpu = HWKatGetCPU(records.m_ulHWCode, 4); cpu && !rackEntry) {
        if (const CHWKatalogEntry* entry = m_catalogue->FindKatalogHWCode(cpu->ulHWCode)) {
            const uint16_t type = entry->m_zqdbEntry.m_usBGTyp;
            if (CToolBoxCPU400::IsCPUType(type))
                rackEntry = m_catalogue->FindKatalogHWCode(kRackS7400);
            else if (CToolBoxC7300::IsCPUType(type)) {
                // A C7 brings its own slots, so the selection made from it serves as the rack
                // itself. The part at index 1 is replaced by one filled from the records, and
                // stays as the catalogue has it when InitEntry yields nothing.
                central = MakeSelection(*entry);
                if (central->cptrarrSlotEntries.size() > 1 && central->cptrarrSlotEntries[1]) {
                    if (EntryPtr part = InitEntry(records, 1, central->cptrarrSlotEntries[1].get(), m_catalogue))
                        central->cptrarrSlotEntries[1] = std::move(part);
                }
            }
        }
    }
    // Last hint before the S7-300 rail: a station known to be an S7-400 although neither rack nor
    // CPU could be settled.
    if (!central && !rackEntry && m_station && m_station->type == StationS7400)
        rackEntry = m_catalogue->FindKatalogHWCode(kRackS7400);
    if (!central) {
        if (!rackEntry)
            rackEntry = m_catalogue->FindKatalogHWCode(kRailS7300);
        if (!rackEntry)
            return;
        central = MakeSelection(*rackEntry);
    }
    // Marks the entry as a rack even where it was made from a C7 unit, whose catalogue type is
    // that of a CPU.
    central->pEntry->m_zqdbEntry.m_usBGTyp = BgRack;
    racks().push_back(std::move(central));
    CHWActRackEntry& target = *racks().front();
    for (int index = 0; index < int(StationSlots); ++index) {
        const uint32_t code = records.m_ulHWCode[size_t(index)];
        EntryPtr module = InitEntry(records, index, nullptr, m_catalogue);
        if (!module)
            module = EntryAsRead(records, index);
        // A rack is the carrier and never stands in one of its own slots.
        if (!module || IsRackType(module->m_zqdbEntry.m_usBGTyp))
            continue;
        module->m_bAsRead = module->m_bAsRead || IsHWCodeKnown(code) != 1;
        // The slot the project or the PLC names, whatever the catalogue's
        // mask admits (a CPU 416 stands in slot 3 behind a PS 407 10A).
        const int slot = index + 1;
        // Slots are filled in ascending order, so where a wide module reaches into the slot of a
        // later one, the earlier module stays and the later is left out.
        if (!SlotsFree(target, slot, module->m_zqdbEntry.m_usAnzBenutzteSteckplaetze))
            continue;
        // Has to precede the move below, after which module is null.
        module->SetAdresses(slot, GetFirstPossibleSlot(target, module->m_zqdbEntry.m_ulSteckplatzMaske));
        target.cptrarrSlotEntries[size_t(index)] = std::move(module);
    }
}

} // namespace tarlon::tessik
