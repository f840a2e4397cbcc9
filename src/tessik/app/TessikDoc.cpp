#include "tessik/app/TessikDoc.h"

#include "tessik/app/Placement.h"
#include "tessik/app/TessikIds.h"
#include "tessik/model/KatalogTree.h"
#include "tessik/model/PrintFile.h"
#include "tessik/model/RecordMapping.h"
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
    static StationPlc plc;
    return plc;
}
} // namespace

void SetStationPlc(StationPlc plc)
{
    stationPlc() = std::move(plc);
}

std::string PlcPath()
{
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    return (error ? fs::path("AG") : folder / "AG").string();
}

bool IsPlcPath(const std::string& path)
{
    std::string last = fs::path(path).filename().string();
    const size_t first = last.find_first_not_of(' ');
    const size_t end = last.find_last_not_of(' ');
    last = first == std::string::npos ? std::string() : last.substr(first, end - first + 1);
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
        if (!exchange(records, 0))
            return false;
        m_ToolBoxReadAndSave = records;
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
    m_ToolBoxReadAndSave.Init();
    const bool empty = file.peek() == std::ifstream::traits_type::eof();
    file.close();
    if (!empty)
        m_ToolBoxReadAndSave.SerializeDatei(0, existing);
    BuildFromRecords();
    SetModifiedFlag(false);
    return true;
}

bool CTessikDoc::OnSaveDocument(const std::string& path)
{
    framework::DocumentHost* host = framework::documentHost();
    std::vector<const CHWKatalogEntry*> slots;
    if (const CHWActRackEntry* central = rack(0)) {
        for (const EntryPtr& module : central->cptrarrSlotEntries)
            slots.push_back(module.get());
    }
    CToolBoxReadAndSave records = m_ToolBoxReadAndSave;
    CopyData(records, slots);
    if (IsPlcPath(path)) {
        if (!exchange(records, 1))
            return false;
        m_ToolBoxReadAndSave = records;
        m_written = path;
        SetModifiedFlag(false);
        return true;
    }
    // The modules are stored in the CPU's system data: without a CPU a
    // save would keep none of them.
    const bool anyModule = std::any_of(slots.begin(), slots.end(), [](const CHWKatalogEntry* m) { return m; });
    if (anyModule && !HWKatGetCPU(records.m_ulHWCode, 4)) {
        if (host)
            host->reportFileError(*this, path, true, PrintText(text::kNoCpuToStore));
        return false;
    }
    if (!HWWriteS7P(path, records.m_sTessikCPU, records.m_ulHWCode, records.m_sHWEADef)) {
        if (host)
            host->reportFileError(*this, path, true, {});
        return false;
    }
    m_ToolBoxReadAndSave = records;
    m_written = ProjectFileOf(path).string();
    if (!GetPathName().empty() && GetPathName() != m_written)
        SetPathName(m_written);
    SetModifiedFlag(false);
    return true;
}

framework::SaveResult CTessikDoc::DoSaveAs()
{
    const framework::SaveResult result = Document::DoSaveAs();
    if (result == framework::SaveResult::Saved && !m_written.empty())
        SetPathName(m_written);
    return result;
}

void CTessikDoc::SetPathName(std::string_view path)
{
    Document::SetPathName(path);
    if (IsPlcPath(std::string(path)))
        SetTitle("AG");
}

bool CTessikDoc::SaveModified()
{
    return !m_exchanging && Document::SaveModified();
}

framework::SaveResult CTessikDoc::OnLoadIntoModule()
{
    if (m_exchanging)
        return framework::SaveResult::NotSaved;
    const std::string path = PlcPath();
    if (!OnSaveDocument(path))
        return framework::SaveResult::NotSaved;
    SetPathName(path);
    return framework::SaveResult::Saved;
}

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
    m_exchanging = true;
    const int result = plc(records, direction);
    m_exchanging = false;
    return result == 1;
}

void CTessikDoc::BuildFromRecords()
{
    racks().clear();
    if (!m_catalogue)
        return;
    const CHWKatalogEntry* rackEntry = nullptr;
    std::unique_ptr<CHWActRackEntry> central;
    if (const HWKatZQ* cpu = HWKatGetCPU(m_ToolBoxReadAndSave.m_ulHWCode, 4)) {
        if (const CHWKatalogEntry* entry = m_catalogue->FindKatalogHWCode(cpu->ulHWCode)) {
            const uint16_t type = entry->m_zqdbEntry.m_usBGTyp;
            if (CToolBoxCPU400::IsCPUType(type))
                rackEntry = m_catalogue->FindKatalogHWCode(kRackS7400);
            else if (CToolBoxC7300::IsCPUType(type)) {
                central = MakeSelection(*entry);
                if (central->cptrarrSlotEntries.size() > 1 && central->cptrarrSlotEntries[1]) {
                    if (EntryPtr part = InitEntry(m_ToolBoxReadAndSave, 1, central->cptrarrSlotEntries[1].get(),
                            m_catalogue))
                        central->cptrarrSlotEntries[1] = std::move(part);
                }
            }
        }
    }
    if (!central) {
        if (!rackEntry)
            rackEntry = m_catalogue->FindKatalogHWCode(kRailS7300);
        if (!rackEntry)
            return;
        central = MakeSelection(*rackEntry);
    }
    central->pEntry->m_zqdbEntry.m_usBGTyp = BgRack;
    racks().push_back(std::move(central));
    CHWActRackEntry& target = *racks().front();
    for (int index = 0; index < int(StationSlots); ++index) {
        EntryPtr module = InitEntry(m_ToolBoxReadAndSave, index, nullptr, m_catalogue);
        if (!module || IsRackType(module->m_zqdbEntry.m_usBGTyp))
            continue;
        const int slot = index + 1;
        if (!SlotsFree(target, slot, module->m_zqdbEntry.m_usAnzBenutzteSteckplaetze)
            || IsSlotPossible(index, module->m_zqdbEntry.m_ulSteckplatzMaske) != 1)
            continue;
        module->SetAdresses(slot, GetFirstPossibleSlot(target, module->m_zqdbEntry.m_ulSteckplatzMaske));
        target.cptrarrSlotEntries[size_t(index)] = std::move(module);
    }
}

} // namespace tarlon::tessik
