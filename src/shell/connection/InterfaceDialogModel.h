#pragma once

// The interface dialog without its window: what it shows of the interface
// settings of the current mode (S5 or S7), its lists and which of its
// controls are open, and what OK writes back. The settings command fills it
// from ProfileSettings, shows it, and on OK stores it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::shell {

class ProfileSettings;

namespace iftext {
constexpr uint32_t ComPortName = 10123; // the port number
constexpr uint32_t FirstS7Baud = 21200; // 21200 to 21203
constexpr uint32_t S5Baud = 21204;
constexpr uint32_t DriverMissing = 5162; // the file name
constexpr uint32_t VariantONeedsNewerSystem = 5198;
} // namespace iftext

// The baud masks of the S7 adapter, in the order of their texts.
constexpr uint32_t kS7BaudMasks[4] = { 0x1000000, 0x100000, 0x10000, 0x1000 };

struct InterfaceFields
{
    int32_t timeout = 0; // ms
    int32_t blockPause = 0;
    int32_t repeats = 0; // 0 to 20
    int32_t interfaceType = -1; // 0 serial adapter, 1 variant O, 2 emulator
    int32_t s7Check = 0;
    int32_t quickFbNames = 0;
    int32_t quickBlockInfo = 0;
    std::string baudText;
    std::string comText;
    int32_t mpiBaudIndex = 1;
    int32_t singleAccess = 0;
    int32_t checkCom = 0;
    int32_t dynamicAccess = 0;
    int32_t answerTimeout = 2500;
    std::string adapterDescription;
    uint32_t localStation = 0; // 0 to 126
    int32_t tcpip = 0;
    int32_t fileSaveInterface = 0;
    int32_t showInterface = 0;
    uint32_t ipAddress = 0; // first byte in the top bits
};

// What the dialog asks of the system.
struct InterfaceEnvironment
{
    std::function<std::string(uint32_t id)> text;
    std::function<bool(int comNumber)> comPortOpens; // the port can be opened now
    std::function<bool(const char* driverFile)> driverExists;
    std::vector<std::string> adapterNames; // the PC's network adapters
    std::vector<std::string> adapterDescriptions;
};

struct InterfaceDialogState
{
    InterfaceFields fields;
    bool s7 = false;
    std::vector<std::string> comPorts;
    std::vector<std::string> baudTexts;
    bool baudEnabled = false;
    std::vector<std::string> adapters;
    bool adaptersEnabled = false;
    bool serialEnabled = false; // the radio button of the serial driver
    bool variantOEnabled = false;
    bool quickChecksEnabled = false;
    bool s7ControlsShown = false;
    std::string adapterName; // handed to the driver on opening
};

InterfaceDialogState loadInterfaceDialog(const ProfileSettings& settings, bool s7, const InterfaceEnvironment& env);
// Writes the fields into the settings of the dialog's mode.
void storeInterfaceDialog(const InterfaceDialogState& state, ProfileSettings& settings, const InterfaceEnvironment& env);

// The interface type radio buttons: a driver whose file is missing cannot
// stay chosen. The message id to show (with the file name), or 0.
struct RadioAnswer
{
    uint32_t message = 0;
    std::string file;
};
RadioAnswer chooseInterfaceType(InterfaceDialogState& state, int32_t type, const InterfaceEnvironment& env);

} // namespace tarlon::shell
