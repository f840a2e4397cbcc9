#pragma once

// The pages of a CPU and of a module's general data and addresses, each
// bound to a record (a member of the sheet that shows it): general (110),
// CPU general with its interface (132), start-up (111), cycle and clock
// memory (112), retentivity (113), memory (114), interrupts (115),
// time-of-day interrupts (116), cyclic interrupts (118), diagnostics and
// clock (119), protection (122), addresses (123) and integrated functions
// (137). Integer fields refuse what the system data cannot hold.

#include "tessik/pages/PropertyPage.h"

#include <memory>

namespace tarlon::tessik {

struct CEinstAllgemein;
struct CEinstAllgemeinCPU;
struct CEinstAnlauf;
struct CEinstZyklus;
struct CEinstSchutz;
struct CEinstSpeicher;
struct CEinstRemanenz;
struct CEinstDiagnose;
struct CEinstAlarme;
struct CEinstAlarmUhrzeit;
struct CEinstAlarmWeck;
struct CEinstAdressen;
struct CEinstIFM;
struct CHWKatalogEntry;

namespace page {
constexpr uint32_t kAllgemein = 110;
constexpr uint32_t kAnlauf = 111;
constexpr uint32_t kZyklus = 112;
constexpr uint32_t kRemanenz = 113;
constexpr uint32_t kSpeicher = 114;
constexpr uint32_t kAlarme = 115;
constexpr uint32_t kAlarmUhrzeit = 116;
constexpr uint32_t kAlarmWeck = 118;
constexpr uint32_t kDiagnose = 119;
constexpr uint32_t kSchutz = 122;
constexpr uint32_t kAdressen = 123;
constexpr uint32_t kDIEingaenge = 124;
constexpr uint32_t kAIEingaenge1 = 125;
constexpr uint32_t kAIEingaenge2 = 126;
constexpr uint32_t kDOAusgaenge = 127;
constexpr uint32_t kAOAusgaenge = 129;
constexpr uint32_t kAllgemeinCPU = 132;
constexpr uint32_t kAllgemeinProjekt = 133;
constexpr uint32_t kNetzParam = 134;
constexpr uint32_t kAllgemeinSubNetz = 135;
constexpr uint32_t kMPIParam = 136;
constexpr uint32_t kIFM = 137;
constexpr uint32_t kAIEingaenge = 138;
constexpr uint32_t kUniversalEingaenge = 139;
} // namespace page

// Controls a test or the window reaches by id.
namespace control {
constexpr int kCpuInterfaceAddress = 1055;
constexpr int kCpuInterfaceButton = 1057;
constexpr int kCpuInterfaceType = 1049;
constexpr int kPassword = 1032;
constexpr int kPasswordRepeat = 1033;
constexpr int kPasswordLiftable = 1000;
constexpr int kClockMemory = 1001;
constexpr int kClockMemoryByte = 1012;
} // namespace control

std::unique_ptr<PropertyPage> MakeAllgemeinPage(CEinstAllgemein& record);
// `object` is the module being edited: its records receive the network
// sheet's values when that sheet closes with OK.
std::unique_ptr<PropertyPage> MakeAllgemeinCPUPage(CEinstAllgemeinCPU& record, CHWKatalogEntry& object);
std::unique_ptr<PropertyPage> MakeAnlaufPage(CEinstAnlauf& record);
std::unique_ptr<PropertyPage> MakeZyklusPage(CEinstZyklus& record);
std::unique_ptr<PropertyPage> MakeSchutzPage(CEinstSchutz& record);
std::unique_ptr<PropertyPage> MakeSpeicherPage(CEinstSpeicher& record);
std::unique_ptr<PropertyPage> MakeRemanenzPage(CEinstRemanenz& record);
std::unique_ptr<PropertyPage> MakeDiagnosePage(CEinstDiagnose& record);
std::unique_ptr<PropertyPage> MakeAlarmePage(CEinstAlarme& record);
std::unique_ptr<PropertyPage> MakeAlarmUhrzeitPage(CEinstAlarmUhrzeit& record);
std::unique_ptr<PropertyPage> MakeAlarmWeckPage(CEinstAlarmWeck& record);
std::unique_ptr<PropertyPage> MakeAdressenPage(CEinstAdressen& record);
std::unique_ptr<PropertyPage> MakeIFMPage(CEinstIFM& record);

} // namespace tarlon::tessik
