#pragma once

// The station document: one station while it is edited, with the
// configuration records through which it is written to and read from a
// STEP 7 project. A path whose last component is "AG" (any case) names the
// connected PLC instead of a file: open uploads the station from it, save
// downloads the central rack into it.
//
// Open reads the records from the project of the path and builds the racks
// and modules from them: a project of several stations asks which one.
// What could not be read is told; a project of which nothing could be read
// is not opened, and says why. Save takes the central rack (rack 0) into the
// records and writes the project; where the project cannot keep a module's
// designation or comment, or the parameters set on a signal module's pages,
// it asks first and saves only when the answer is OK. The project lands in the folder the
// writer chooses (beside the file in a new folder named like it, unless the
// file's folder is a project already); the document's path becomes the
// project file actually written. A save that fails is reported, keeps the
// modified flag and leaves the old project as it was; a station with
// modules but no CPU is not saved (the modules live in the CPU's system
// data), and says so.

#include "tessik/app/Station.h"

#include "framework/Document.h"
#include "tessik/model/ConfigRecords.h"
#include "tessik/model/StationProject.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::tessik {

class CHWKatalog;

// The exchange with the PLC behind a station whose path is the PLC:
// direction 1 downloads the records, any other value uploads into them;
// 1 when it ran through (it tells why it did not). The application sets
// it; without one the PLC cannot be reached.
using StationPlc = std::function<int(CToolBoxReadAndSave& records, int direction)>;
void SetStationPlc(StationPlc plc);

// What the station document asks and tells the user, set by the
// application. Without them a project's first station opens and nothing
// is told.
struct StationDialogs
{
    // The station of a project to open, chosen from their names; -1 opens
    // none.
    std::function<int(const std::vector<std::string>& names)> chooseStation;
    // A message after an open or before a save: the id of a text of the
    // packs and its argument.
    std::function<void(uint32_t id, const std::string& argument)> tell;
    // A question before a save, answered OK (true) or Cancel.
    std::function<bool(uint32_t id, const std::string& argument)> ask;
};
void SetStationDialogs(StationDialogs dialogs);

// The path of the PLC: "AG" in the current folder.
std::string PlcPath();

// Whether a path names the PLC: its last component is "AG" without regard
// to case (blanks around it ignored).
bool IsPlcPath(const std::string& path);

class CTessikDoc : public framework::Document
{
public:
    // catalogue: the catalogue of the catalogue bar, which the loaded
    // modules are made from.
    explicit CTessikDoc(const CHWKatalog* catalogue = nullptr);

    CHWActualConfig m_ActualConfig;
    CToolBoxReadAndSave m_ToolBoxReadAndSave;

    const CHWKatalog* catalogue() const { return m_catalogue; }
    void setCatalogue(const CHWKatalog* catalogue) { m_catalogue = catalogue; }
    std::vector<std::unique_ptr<CHWActRackEntry>>& racks() { return m_ActualConfig.cptrarrRackEntries; }
    CHWActRackEntry* rack(size_t index) const
    {
        return index < m_ActualConfig.cptrarrRackEntries.size() ? m_ActualConfig.cptrarrRackEntries[index].get()
                                                                : nullptr;
    }

    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    framework::SaveResult DoSaveAs() override;
    // The PLC's station is titled "AG".
    void SetPathName(std::string_view path) override;
    // A station stays open while it is exchanged with the PLC.
    bool SaveModified() override;

    // Load into module: the station downloaded into the PLC; after success
    // the document's path is the PLC's, so later saves download again.
    framework::SaveResult OnLoadIntoModule();
    bool exchanging() const { return m_exchanging; }

    // The racks and modules made anew from the configuration records: the
    // rack the project names, else the rack of the records' CPU (an S7-400
    // CPU: UR1, a C7: the unit, else the S7-300 rail), then each slot's
    // module in its slot; a module the catalogue does not know or support
    // stands as the project holds it. A rack the station would otherwise
    // lack is the S7-300 rail.
    void BuildFromRecords();

    // The project's station the document holds; none for a project of one
    // station without station table, a new station or the PLC's.
    const std::optional<ProjectStation>& projectStation() const { return m_station; }

private:
    const CHWKatalog* m_catalogue;
    // What the save of the records with the central rack's modules cannot
    // keep, a line each; none when it keeps everything.
    std::vector<std::string> lostBySave(const CToolBoxReadAndSave& records,
        const std::vector<const CHWKatalogEntry*>& slots) const;
    // The exchange with the PLC; false when none could start.
    bool exchange(CToolBoxReadAndSave& records, int direction);
    // The central rack's modules.
    std::vector<const CHWKatalogEntry*> centralSlots() const;
    // The records with the racks' modules taken in, as a save writes them;
    // `dropped` tells of a module the records cannot hold.
    CToolBoxReadAndSave recordsOfRacks(bool* dropped = nullptr) const;

    std::optional<ProjectStation> m_station;
    // The project file the records were read from or last written to (the
    // PLC's path after an upload or download).
    std::string m_project;
    // The station as its project holds it, in the form a save takes it
    // from the racks (read from the project or last saved there): a save
    // into that project writes only what differs.
    CToolBoxReadAndSave m_stored;
    bool m_exchanging = false;
};


} // namespace tarlon::tessik
