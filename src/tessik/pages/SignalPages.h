#pragma once

// The pages of the signal modules, each bound to a record of the sheet:
// digital inputs (124) and outputs (127) with their channel tables,
// analog outputs (129) with lists cut down for the module, the channel
// diagnostics of analog inputs (125), the universal inputs (139), and the
// channel grid of analog inputs (126), which reads the group measuring
// types of the sheet's own analog input record.

#include "tessik/pages/AnalogInputGrid.h"
#include "tessik/pages/PropertyPage.h"

#include <memory>
#include <string>
#include <vector>

namespace tarlon::tessik {

struct CEinstAIEingaenge;
struct CEinstDIEingaenge;
struct CEinstDOAusgaenge;
struct CEinstAOAusgaenge;
struct CEinstAIEingaenge1;
struct CEinstAIEingaenge2;
struct CEinstUniversalEingaenge;

namespace control {
constexpr int kDiTable = 1034;
constexpr int kDoTable = 1045;
constexpr int kAi1Table = 1039;
constexpr int kAiGrid = 1040;
constexpr int kAiOperatingMode = 1235;
constexpr int kAiUpdateTime = 1237;
constexpr int kAiUnit = 1225;
constexpr int kAiReference = 1231;
// The channel diagnostics page: reference temperature and its unit sign,
// interference suppression value and kind.
constexpr int kAi1Reference = 1222;
constexpr int kAi1UnitSign = 1228;
constexpr int kAi1SuppressionValue = 1223;
constexpr int kAi1SuppressionKind = 1224;
// Analog outputs: channel k (0-based) type, range, reaction, substitute
// value, group diagnostics.
constexpr int kAoType[8] = { 1140, 1145, 1150, 1155, 1159, 1160, 1161, 1162 };
constexpr int kAoRange[8] = { 1141, 1146, 1151, 1156, 1163, 1166, 1164, 1165 };
constexpr int kAoReaction[4] = { 1142, 1147, 1152, 1157 };
constexpr int kAoSubstitute[4] = { 1143, 1148, 1153, 1158 };
constexpr int kAoGroupDiagnostics[4] = { 1139, 1144, 1149, 1154 };
constexpr int kAoDiagnosticInterrupt = 1138;
} // namespace control

// The entries of a list that the module offers: a range list (kind: the
// measuring type code) or the integration times (20) or interference
// frequencies (21), with the module's removals taken out by their text.
std::vector<std::string> AdaptedChoices(int kind, uint32_t text, uint32_t code);

// The analog input page of modules with up to four channel groups.
std::unique_ptr<PropertyPage> MakeAIEingaengePage(CEinstAIEingaenge& record);
std::unique_ptr<PropertyPage> MakeDIEingaengePage(CEinstDIEingaenge& record);
std::unique_ptr<PropertyPage> MakeDOAusgaengePage(CEinstDOAusgaenge& record);
std::unique_ptr<PropertyPage> MakeAOAusgaengePage(CEinstAOAusgaenge& record);
// The channel diagnostics offer the station's CPUs as interrupt targets.
std::unique_ptr<PropertyPage> MakeAIEingaenge1Page(CEinstAIEingaenge1& record, std::vector<std::string> cpus);
std::unique_ptr<PropertyPage> MakeUniversalEingaengePage(CEinstUniversalEingaenge& record);

// The channel grid page: its grid is the rules' own object.
class AnalogGridPage : public PropertyPage
{
public:
    AnalogGridPage(CEinstAIEingaenge2& record, std::function<void(uint32_t)> refuse);
    AnalogInputGrid& grid() { return m_grid; }

protected:
    void OnInitDialog() override;
    void OnChanged(int control) override;
    void OnLeft() override;

private:
    CEinstAIEingaenge2& m_record;
    AnalogInputGrid m_grid;
};

} // namespace tarlon::tessik
