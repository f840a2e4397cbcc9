// Section "Schnittstelle": everything the program needs to reach a PLC. It
// is kept in the settings file and, while "FileSaveInterface" is on, in a
// program's own interface file beside it; both go through the same key
// table. The hardware configuration program reads the same section.

#include "platform/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsKeyTable.h"

namespace tarlon::shell {

using namespace settings;
using platform::IniFile;
using P = ProfileSettings;

namespace {

// The section name is fixed only for a program's own interface file. ReadInterface and
// WriteInterface take the section from their caller instead.
constexpr const char* kInterfaceSection = "Schnittstelle";
// Kept out of the key tables because its default is not a constant but the port read just before
// it.
constexpr const char* kS7PortKey = "AG-SchnittstelleS7";
constexpr const char* kTypeKey = "Direkter Schnittstellenzugriff";

// Before "AG-SchnittstelleS7", whose default is the value read here.
const Key kPortKey[] = {
    { "AG-Schnittstelle", Kind::UInt16, &P::port, 1 },
};

// From "lokale Teilnehmeradresse" to the bus-path table.
const Key kLineKeys[] = {
    { "lokale Teilnehmeradresse", Kind::UInt16, &P::localStation, 0 },
    { "Baud", Kind::UInt16, &P::baud, 9600 },
    { "Paritaet", Kind::Text, &P::parity, 0, "n" },
    { "Bits/Byte", Kind::UInt16, &P::bitsPerByte, 8 },
    { "StoppBits", Kind::Text, &P::stopBits, 0, "1" },
    { "Protokoll", Kind::Text, &P::protocol, 0, "x" },
    { "Timeout", Kind::LongText, &P::timeout, 0, "5000" },
    { "S7Timeout", Kind::LongText, &P::timeoutS7, 0, "2500" },
    { "Blockpause", Kind::LongText, &P::blockPause, 0, "220" },
    { "BlockpauseS7", Kind::LongText, &P::blockPauseS7, 0, "220" },
    { "Wiederholungen", Kind::Int, &P::retries, 3 },
    { "WiederholungenS7", Kind::Int, &P::retriesS7, 3 },
    { "S5Flags", Kind::Int, &P::s5Flags, 2 },
    { "AG-Slave-Nummer", Kind::Int, &P::slaveNumber, 2 },
    { "Adresse des S-Merkerbereichs", Kind::UInt16, &P::sFlagAddress, 0 },
    { "L1-Bus-Zugriff", Kind::Int, &P::l1BusAccess, 0 },
    { "PG-Bus-PFADANWAHL", Kind::Int, &P::busPathSelect, 0 },
    { "QuickBuch FBNamen", Kind::Int, &P::quickDirFbNames, 1 },
    { "QuickBuch BstInfo", Kind::Int, &P::quickDirBlockInfo, 1 },
    { "QuickBuch FBNamenS7", Kind::Int, &P::quickDirFbNamesS7, 1 },
    { "QuickBuch BstInfoS7", Kind::Int, &P::quickDirBlockInfoS7, 1 },
    { "PG-Bus Zustand", Kind::UInt16, &P::busPathState, 0 },
};

// Behind the bus-path table.
const Key kAdapterKeys[] = {
    { "Pfaddatei", Kind::Text, &P::pathFile },
    { "Pfadname", Kind::Text, &P::pathName },
    { kTypeKey, Kind::Int, &P::interfaceType, 0 },
    { "IPAddress", Kind::HexText, &P::ipAddress, 0, "00000000" },
    { "S7IPAddress", Kind::HexText, &P::s7IpAddress, 0, "00000000" },
    { "TCPIP", Kind::Int, &P::tcpip, 0 },
    { "S7TCPIP", Kind::Int, &P::s7Tcpip, 0 },
    { "Baudrate", Kind::LongText, &P::adapterBaud, 0, "19200" },
    { "MPI-Baudrate", Kind::UInt16, &P::mpiBaud, 1 },
    { "MPI-Slot im Rack", Kind::UInt16, &P::mpiSlot, 0 },
    { "Timeout bis Anw.n.Bearb.", Kind::UInt16, &P::timeoutUntilProcessed, 2500 },
    { "Timeout bis Anw.n.Bearb.S7", Kind::UInt16, &P::timeoutUntilProcessedS7, 2500 },
    { "H1-Adaptername", Kind::Text, &P::h1AdapterName },
};

// The file numbers the eight paths from 1, the array from 0: n = 3 fills busPaths[2], its address
// bytes told apart by the letters a, b and so on. A missing key reads as 0. The casts keep only
// the low bits, so a stored 300 ends up as 44 in an address or parameter byte.
void readBusPaths(const IniFile& ini, std::string_view section, ProfileSettings& s)
{
    for (int n = 1; n <= 8; ++n) {
        BusPathEntry& e = s.busPaths[size_t(n - 1)];
        e.type = uint16_t(readInt(ini, section, numberedKey("PG-Bus Art", n), 0));
        for (size_t i = 0; i < e.address.size(); ++i)
            e.address[i] = uint8_t(readInt(ini, section, numberedKey("PG-Bus Adr", n, char('a' + i)), 0));
        for (size_t i = 0; i < e.parameters.size(); ++i)
            e.parameters[i] = uint8_t(readInt(ini, section, numberedKey("PG-Bus PW", n, char('a' + i)), 0));
    }
}

// Has to build its keys from the same stems, numbers and letters as readBusPaths, or the stored
// paths would read back as 0.
void writeBusPaths(IniFile& ini, std::string_view section, const ProfileSettings& s)
{
    for (int n = 1; n <= 8; ++n) {
        const BusPathEntry& e = s.busPaths[size_t(n - 1)];
        writeUnsigned(ini, section, numberedKey("PG-Bus Art", n), e.type);
        for (size_t i = 0; i < e.address.size(); ++i)
            writeUnsigned(ini, section, numberedKey("PG-Bus Adr", n, char('a' + i)), e.address[i]);
        for (size_t i = 0; i < e.parameters.size(); ++i)
            writeUnsigned(ini, section, numberedKey("PG-Bus PW", n, char('a' + i)), e.parameters[i]);
    }
}

} // namespace

void ProfileSettings::ReadInterface(const IniFile& ini, std::string_view section)
{
    readKeys(ini, section, kPortKey, *this);
    // Needs port to be read already: with "AG-Schnittstelle" at 2 and no S7 key, portS7 becomes 2.
    // Read earlier, it would take over whatever port held before.
    portS7 = uint16_t(readInt(ini, section, kS7PortKey, port));
    readKeys(ini, section, kLineKeys, *this);
    readBusPaths(ini, section, *this);
    readKeys(ini, section, kAdapterKeys, *this);
}

// Mirrors ReadInterface key for key. Since the S7 port is written under its own key, a later
// change of "AG-Schnittstelle" alone no longer carries over to it.
void ProfileSettings::WriteInterface(IniFile& ini, std::string_view section) const
{
    writeKeys(ini, section, kPortKey, *this);
    writeUnsigned(ini, section, kS7PortKey, portS7);
    writeKeys(ini, section, kLineKeys, *this);
    writeBusPaths(ini, section, *this);
    writeKeys(ini, section, kAdapterKeys, *this);
}

bool ProfileSettings::ReadInterfaceFile(const std::filesystem::path& file)
{
    IniFile ini;
    // A file that cannot be loaded leaves the settings as they were, because nothing is assigned
    // before this test.
    if (!ini.load(file))
        return false;
    ReadInterface(ini, kInterfaceSection);
    return true;
}

// Tells whether the file holds enough to reach a PLC without taking anything into the settings.
// The tests run from the interface type over the port to the IP address, and the first one that
// decides ends the check.
bool ProfileSettings::InterfaceFileComplete(const std::filesystem::path& file, bool s7)
{
    IniFile ini;
    if (!ini.load(file))
        return false;
    // A value made only of spaces counts as missing, just like an absent key or an empty text.
    auto has = [&ini](std::string_view key) {
        const std::optional<std::string> value = ini.value(kInterfaceSection, key);
        return value && value->find_first_not_of(' ') != std::string::npos;
    };
    if (!has(kTypeKey))
        return false;
    // The emulated PLC needs neither port nor address, so this must come before those tests.
    if (readInt(ini, kInterfaceSection, kTypeKey, 0) == kEmulatedPlcInterface)
        return true;
    // For S7 either port key will do, since ReadInterface falls back to the general port. Without
    // s7 the general port must be there, even if the S7 one is.
    if (!has(kPortKey[0].key) && !(s7 && has(kS7PortKey)))
        return false;
    // An address is demanded only when the TCP/IP switch of the chosen family is non-zero; a
    // missing switch counts as off.
    const bool tcpip = readInt(ini, kInterfaceSection, s7 ? "S7TCPIP" : "TCPIP", 0) != 0;
    return !tcpip || has(s7 ? "S7IPAddress" : "IPAddress");
}

bool ProfileSettings::WriteInterfaceFile(const std::filesystem::path& file) const
{
    IniFile ini;
    // Loaded before writing so that the keys go into the file's present content, and because
    // save() is given no path of its own.
    if (!ini.load(file))
        return false;
    WriteInterface(ini, kInterfaceSection);
    return ini.save().ok;
}

} // namespace tarlon::shell
