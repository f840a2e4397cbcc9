#pragma once

// An application core for the tests: the German language pack is the
// current pack, the settings record starts empty with its file in a
// temporary folder, and every message box is recorded and answered from a
// script (then with the default answer, 2).

#include "platform/ResourcePack.h"
#include "services/AppCore.h"
#include "services/DriverChoice.h"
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

// The PLC connection subsystem for tests of the application alone: a
// driver table filled by the test, bound once LoadDefaultDriver ran (unless
// nothing is to bind), and the network adapters by name.
class FakePlcAccess : public shell::PlcAccess
{
public:
    DriverApi api {};
    bool bindable = true;
    bool bound = false;
    int defaultLoads = 0;
    int unloads = 0;
    int engineUnloads = 0;
    int opens = 0;
    int closes = 0;
    int openResult = 1;
    int reinits = 0;
    int reinitResult = 1;
    std::map<std::string, std::pair<uint32_t, uint32_t>> adapters;

    int LoadDefaultDriver() override
    {
        ++defaultLoads;
        bound = bindable;
        return bound ? 1 : 0;
    }
    int UnloadDriver() override;
    int UnloadEmulatorEngine() override
    {
        ++engineUnloads;
        return 0;
    }
    const DriverApi* Driver() const override { return bound ? &api : nullptr; }
    int OpenPlcConnection(S7& record, bool retry) override;
    int ClosePlcConnection(S7& record) override;
    int ReinitPlcConnection(S7&) override
    {
        ++reinits;
        return reinitResult;
    }
    bool AdapterAddress(std::string_view name, uint32_t& address, uint32_t& mask) const override;
};

} // namespace tarlon::test
