#pragma once

// An application core for the tests: the German language pack is the
// current pack, the settings record starts empty with its file in a
// temporary folder, and every message box is recorded and answered from a
// script (then with the default answer, 2).

#include "platform/ResourcePack.h"
#include "shell/AppCore.h"
#include "shell/DriverChoice.h"
#include "support/TestEnvironment.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarlon::test {

class ShellTestApp : public shell::TarlonAppCore
{
public:
    ShellTestApp();
    ~ShellTestApp() override;

    std::vector<shell::BoxRequest> boxes;
    std::deque<int> answers;
    int defaultAnswer = 2;
    // The ids of the boxes shown, in order (0 for a plain text).
    std::vector<uint32_t> shownIds() const;
    // The text a box shows, filled in from the current pack.
    std::string textOf(const shell::BoxRequest& box) const;

    // The password dialog: nullopt cancels it.
    std::optional<std::string> passwordAnswer;
    int passwordQuestions = 0;

    std::vector<std::filesystem::path> helpFiles;
    bool functionKeyBar = false;
    int interfaceDialogs = 0;
    int symbolFileChoice = 0;
    int symbolLoads = 0;
    int symbolLoadResult = 1;

    int ShowBox(const shell::BoxRequest& request) override;
    bool AskPlcPassword(std::string& password) override;
    void OpenHelpFile(const std::filesystem::path& file, uint32_t context) override;
    bool IsFunctionKeyBarVisible() const override { return functionKeyBar; }
    void ShowExtendedInterfaceDialog() override { ++interfaceDialogs; }
    int ChooseSymbolFile(CS5Doc&) override { return symbolFileChoice; }
    int LoadSymbolTable(CS5Doc&, bool) override
    {
        ++symbolLoads;
        return symbolLoadResult;
    }

    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    platform::ResourcePack m_pack;
    const platform::ResourcePack* m_previousPack;
};

// A driver binding with driver files that are missing or refuse to load,
// and the entry table of the bound driver (filled by the test).
class FakeDriverBinding : public shell::DriverBinding
{
public:
    std::set<std::string> missing;
    std::set<std::string> refused;
    std::vector<std::string> loads; // every LoadDriver, in order
    int unloads = 0;
    int engineLoads = 0;
    DriverApi api {};
    std::string bound; // empty: none
    std::map<std::string, std::pair<uint32_t, uint32_t>> adapters;

    bool ProgramFileExists(std::string_view file) override { return !missing.count(std::string(file)); }
    Load LoadDriver(std::string_view file) override;
    int UnloadDriver() override;
    int LoadEmulatorEngine() override
    {
        ++engineLoads;
        return 1;
    }
    const DriverApi* Driver() const override { return bound.empty() ? nullptr : &api; }
    bool AdapterAddress(std::string_view name, uint32_t& address, uint32_t& mask) const override;
};

} // namespace tarlon::test
