/*
 * Runs the property page for four groups of analog inputs, offering each group the measuring
 * types, ranges and interference values its module has. The constructor binds the controls to the
 * record, OnInitDialog turns stored codes into box positions, OnChanged refills the boxes that
 * depend on a changed one, and OnLeft turns positions back into codes. Type, range and coefficient
 * codes count from 0 in their master lists, while the list helpers count from 1, hence the many
 * steps of one up or down. A group's boxes must be filled in the order type, range, coefficient,
 * because each list depends on the selections before it.
 */
#include "tessik/pages/SignalPages.h"

#include "tessik/model/SignalRecords.h"
#include "tessik/pages/ChoiceList.h"
#include "tessik/pages/CpuParameterPages.h"

#include "platform/ResourceStrings.h"

#include <algorithm>

namespace tarlon::tessik {

namespace {

// The analog input page counts its codes from 0 (0: the first entry of the
// master list, a deactivated group).
constexpr uint32_t kTypes = 61989;
constexpr uint32_t kRanges = 62018;
constexpr uint32_t kGroupSuppressionKinds = 62005;
constexpr uint32_t kCycleTimes = 7016;

// The arrays of four are indexed by group, so the same index reaches all the controls of one
// group.
constexpr int kTypeBox[4] = { 1113, 1114, 1115, 1116 };
constexpr int kRangeBox[4] = { 1117, 1118, 1119, 1120 };
constexpr int kValueBox[4] = { 1188, 1189, 1121, 1122 };
constexpr int kWireBreak[4] = { 1109, 1110, 1111, 1112 };
constexpr int kGroupDiagnostics[4] = { 1105, 1106, 1107, 1108 };
constexpr int kKeyPosition[4] = { 1201, 1202, 1203, 1204 };
constexpr int kCaption[4] = { 1193, 1194, 1195, 1196 };
constexpr int kKind = 1198;
constexpr int kCycleTime = 1131;
constexpr int kDiagnosticInterrupt = 1100;
constexpr int kEndOfCycle = 1187;
constexpr int kLimitInterrupt = 1179;
constexpr int kCoefficient[4] = { 1123, 1124, 1125, 1126 };
constexpr int kThermocouple[4] = { 1127, 1128, 1129, 1130 };
// The upper and lower limit of groups 1 and 2, and the unit beside each.
constexpr int kLimit[2][2] = { { 1182, 1180 }, { 1183, 1181 } };
// Indexed like kLimit: first the group, then 0 for the upper and 1 for the lower limit.
constexpr int kLimitUnit[2][2] = { { 1207, 1208 }, { 1205, 1206 } };
// Column heads (texts of the page).
constexpr int kHeadType = 2010;
constexpr int kHeadRange = 2011;
constexpr int kHeadSuppression = 2012;
constexpr int kHeadWireBreak = 2013;
constexpr int kHeadGroupDiagnostics = 2014;
constexpr int kHeadKey = 2015;
constexpr int kHeadCoefficient = 1220;
constexpr int kHeadThermocouple = 1221;
constexpr int kHeadUpper = 1217;
constexpr int kHeadLower = 1218;

constexpr uint32_t kThermocouples = 62020;
// Stored coefficient codes count in this list; the three below are the lists a box shows.
constexpr uint32_t kCoefficients = 62021; // the master list
constexpr uint32_t kCoefficientsPt = 62030;
constexpr uint32_t kCoefficientsNiCu = 62031;
constexpr uint32_t kCoefficientsCu = 62033;

// The range list of a type code.
constexpr uint32_t kGroupRangeTexts[17] = { 62001, 61990, 62008, 61995, 61994, 62009, 61997, 61996, 62010, 61999, 61998,
    62011, 62012, 62013, 62014, 62015, 62016 };

// Builds removal lists from a run with both ends included and some extra numbers: items(1, 8, {
// 12, 13 }) gives 1 to 8, 12 and 13. Calls can be nested to add a second run. The order of the
// numbers does not matter, as cut finds each entry by its text.
std::vector<int> items(int from, int to, std::vector<int> more = {})
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// Entries removed from a list: by the list kind (a type code for ranges,
// 20 + suppression kind for the values) and the module; item numbers of
// the master list, counted from 1.
struct Removal
{
    std::vector<int> kinds;
    std::vector<uint32_t> modules; // empty: every module
    std::vector<int> removed;
};

// Range rows use type codes from 0, so kind 1 is the second entry of text 61989. AdaptedChoices
// uses the first row that names both kind and module, so no pair may stand in two rows. The
// numbers count in master list 62018 for ranges, in 61992 for kind 20 and in 61991 for kind 21.
const std::vector<Removal>& removals()
{
    static const std::vector<Removal> rows = {
        { { 1 }, { 0x111111, 0x111112, 0x111113, 0x111114, 0x14101C, 0x14101D, 0x14104C, 0x1410EA, 0x1410EB, 0x1412F0 }, { 1, 2, 4, 12, 13 } },
        { { 1 }, { 0x111115, 0x14133E }, items(1, 8, { 12, 13 }) },
        { { 1 }, { 0x14101F }, items(8, 13, { 4 }) },
        { { 1 }, { 0x141024, 0x1411A4 }, items(2, 6, { 9, 10, 11 }) },
        { { 1 }, { 0x14104B, 0x14104D, 0x14104F, 0x1413C9 }, items(1, 6, { 8, 9, 12, 13 }) },
        { { 1 }, { 0x14104E }, { 4, 11, 12, 13 } },
        { { 1 }, { 0x141160 }, { 12, 13 } },
        { { 1 }, { 0x1412BE }, items(2, 11, { 13 }) },
        { { 4 }, { 0x111111, 0x111112, 0x111113, 0x14101C, 0x14101D, 0x1410EA, 0x1410EB, 0x1412F0 }, { 19 } },
        { { 4 }, { 0x111115, 0x14104C, 0x14133E }, { 17, 18, 19 } },
        { { 4 }, { 0x14101E }, items(16, 19) },
        { { 4 }, { 0x141024, 0x1411A4 }, { 16, 17, 19 } },
        { { 4 }, { 0x14104B, 0x14104D, 0x1413C9 }, { 14, 17, 18, 19 } },
        { { 4 }, { 0x14104E }, { 17, 19 } },
        { { 7 }, { 0x111116 }, { 19 } },
        { { 7 }, { 0x14104E }, { 21, 22, 23, 26 } },
        { { 8 }, { 0x111111, 0x111112, 0x111113, 0x111116, 0x14101C, 0x14101D, 0x14101F, 0x1410EA, 0x1410EB, 0x1412F0 }, { 21, 22, 25, 26 } },
        { { 8 }, { 0x14104B, 0x14104D }, items(21, 26) },
        { { 8 }, { 0x14104C, 0x14104E }, { 21, 26 } },
        { { 8 }, { 0x1412BE, 0x14135B }, items(20, 25) },
        { { 9 }, {}, items(41, 46, { 28, 29, 30, 32, 33, 34, 36, 37, 38, 39 }) },
        { { 10, 11 }, { 0x14104C, 0x14104E }, { 36, 37, 38, 41, 42, 43, 45, 46 } },
        { { 10, 11 }, { 0x141161 }, items(27, 30, { 35, 36, 37, 38, 39, 41, 42, 43, 45, 46 }) },
        { { 11 }, { 0x1412BE, 0x14135B }, items(28, 46) },
        { { 12, 13, 14, 15 }, { 0x111111, 0x14101C, 0x14101D, 0x1410EA, 0x1410EB, 0x1412F0 }, { 47, 50, 51, 54, 56, 57 } },
        { { 12, 13, 14, 15 }, { 0x111112, 0x111113 }, { 47, 50, 51, 53, 54, 56, 57 } },
        { { 14, 15 }, { 0x14101F }, { 47, 50, 51, 53, 54, 56, 57 } },
        { { 16, 17 }, { 0x14101F }, { 57 } },
        { { 20 }, { 0x111111, 0x111112, 0x111113, 0x111115, 0x14101C, 0x14101D, 0x14101E, 0x14101F, 0x1410EA, 0x1410EB, 0x141160, 0x1412F0 }, { 1 } },
        { { 20 }, { 0x14104B, 0x14104C, 0x1412BE, 0x14135B, 0x1413C9 }, { 1, 4, 5 } },
        { { 20 }, { 0x14104D }, { 5 } },
        { { 20 }, { 0x14104E }, { 1, 5 } },
        { { 20 }, { 0x141161 }, { 4, 5 } },
        { { 21 }, { 0x111111, 0x111112, 0x111113, 0x111115, 0x14101C, 0x14101D, 0x14101E, 0x14101F, 0x1410EA, 0x1410EB, 0x1412F0 }, { 1, 6 } },
        { { 21 }, { 0x14104B, 0x14104C, 0x1413C9 }, { 1, 2, 5, 6 } },
        { { 21 }, { 0x14104D }, { 2, 6 } },
        { { 21 }, { 0x14104E }, { 1, 2, 6 } },
        { { 21 }, { 0x141161 }, { 2, 5, 6 } },
    };
    return rows;
}

// The measuring types a module lacks (item numbers of 61989).
struct TypeRemoval
{
    std::vector<uint32_t> modules;
    std::vector<int> removed;
};
// A module in no row keeps all types. Unlike the removals above, every row that names the module
// is applied.
const std::vector<TypeRemoval>& typeRemovals()
{
    static const std::vector<TypeRemoval> rows = {
        { { 0x111111, 0x111112, 0x111113, 0x14101C, 0x14101D, 0x1410EA, 0x1410EB, 0x1412F0 }, { 3, 6, 7, 10, 11, 16, 17 } },
        { { 0x111115, 0x14133E }, items(6, 17, { 3, 4 }) },
        { { 0x111116 }, items(2, 6, items(12, 17, { 9 })) },
        { { 0x111117 }, items(2, 13) },
        { { 0x14101E }, items(6, 17, { 2, 3 }) },
        { { 0x14101F, 0x1412BE, 0x14135B }, items(3, 7, items(10, 13)) },
        { { 0x141024, 0x1411A4 }, items(6, 17, { 3, 4 }) },
    };
    return rows;
}

// An empty module list stands for every module, which the row for kind 9 relies on.
bool names(const std::vector<uint32_t>& modules, uint32_t code)
{
    return modules.empty() || std::find(modules.begin(), modules.end(), code) != modules.end();
}

// A list with the master entries of the removal row taken out (by their
// text, as the boxes have always been cut down).
std::vector<std::string> cut(std::vector<std::string> list, const std::vector<std::string>& master,
    const std::vector<int>& removed)
{
    // Each number is resolved in the untouched master list and then looked up by text, so earlier
    // erasures do not shift later ones. Removing 2 and 3 from A, B, C, D takes out B and then C,
    // although C has become the second entry by then. An entry the list does not hold is passed
    // over.
    for (int n : removed) {
        const int at = FindChoice(list, ChoiceAt(master, n));
        if (at > 0)
            list.erase(list.begin() + (at - 1));
    }
    return list;
}

} // namespace

// Loads the list of the given text and cuts it for the module. The kind is a type code for ranges,
// 20 for integration times or 21 for interference frequencies, and must fit the text passed with
// it. Without a matching row the list comes back whole.
std::vector<std::string> AdaptedChoices(int kind, uint32_t text, uint32_t code)
{
    std::vector<std::string> list = LoadChoiceItems(text);
    for (const Removal& row : removals()) {
        if (std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end() && names(row.modules, code)) {
            // The row's numbers count in this master list, which for ranges differs from the
            // shorter text the box shows.
            const uint32_t master = kind == 20 ? 61992 : kind == 21 ? 61991 : kRanges;
            return cut(std::move(list), LoadChoiceItems(master), row.removed);
        }
    }
    return list;
}

namespace {

std::vector<std::string> adapted(int kind, uint32_t text, uint32_t code)
{
    return AdaptedChoices(kind, text, code);
}

// Entries that occur in both lists stay double; the results serve only as the widestOf lists of
// the boxes.
std::vector<std::string> joined(std::vector<std::string> list, const std::vector<std::string>& more)
{
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// Type and range count from 1 here, unlike the type codes of the page, so fitGroups passes its
// type plus 1. For the first set of modules, type 2 with range 7 gives "[ A ]" and with range 8 "[
// B ]". Modules not named get an empty text.
std::string keyPosition(uint32_t code, int type, int range)
{
    static const std::vector<uint32_t> small = { 0x111111, 0x111112, 0x111113, 0x14101C, 0x14101D, 0x1410EA, 0x1410EB, 0x1412F0 };
    if (names(small, code)) {
        if (type == 2)
            return range >= 1 && range <= 7 ? "[ A ]" : "[ B ]";
        if (type == 4)
            return "[ D ]";
        if (type == 5)
            return "[ C ]";
        return type > 1 ? "[ A ]" : "";
    }
    if (code == 0x14101F)
        return type == 16 ? "[   ]" : type > 1 ? "[ A ]" : "";
    if (code == 0x141024 || code == 0x1411A4)
        return type == 1 || type == 2 ? "[ D ]" : type == 5 ? "[ - ]" : "";
    return {};
}

// The unit of a group's limits by its type code.
std::string limitUnit(int type)
{
    // The type counts from 0 here, as typeCode returns it. Types 2 and 5, a deactivated group and
    // a missing type have no unit.
    if (type == 1)
        return "V";
    if (type == 3 || type == 4)
        return "mA";
    if (type == 6 || type == 7)
        return "Ohm";
    // The literal is in two parts because a hex escape takes every hex digit that follows, and C
    // is one. The byte B0 is the degree sign in Latin-1.
    if (type >= 8 && type <= 16)
        return "\xB0" "C";
    return {};
}

// The temperature coefficients a group offers, by the positions of its
// type and range in the boxes shown.
uint32_t coefficientList(long long type, long long range)
{
    // The later tests override the earlier ones: position 4 with range 20 first takes the NiCu
    // list and then the Cu list, so the test for 17 must come after the one for 7. The numbers are
    // box positions from 0. On module 0x111116, the only one to show coefficients, entries 1, 7,
    // 8, 10 and 11 of the types remain, so positions 3 and 4 are entries 10 and 11. Changing its
    // type removals would shift these tests.
    uint32_t list = kCoefficientsPt;
    if (type == 3 && range > 1)
        list = kCoefficientsNiCu;
    if (type == 4 && range > 7)
        list = kCoefficientsNiCu;
    if (type == 4 && range > 17)
        list = kCoefficientsCu;
    return list;
}

// What a module's page shows beyond the four groups (by its code).
struct Shown
{
    // The defaults hold for a module that shownFor names nowhere.
    bool endOfCycle = true;
    bool diagnosticInterrupt = true;
    bool limitInterrupt = true;
    bool keyPositions = true;
    bool limits = true;
    bool checks = true; // wire break and group diagnostics
    bool suppression = true;
    bool cycleTime = false;
    bool coefficients = false;
    bool thermocouples = false;
};

Shown shownFor(uint32_t c)
{
    Shown s;
    // Most lists below name the modules that lack a control. None of them may become empty, since
    // names takes an empty list as every module and the control would then vanish everywhere.
    s.endOfCycle = !names({ 0x111111, 0x111112, 0x111113, 0x111115, 0x14101C, 0x14101D, 0x1410EA, 0x1410EB, 0x1412BE,
                              0x1412F0, 0x14135B },
        c);
    s.diagnosticInterrupt = !names({ 0x141024, 0x1412BE, 0x14135B }, c);
    s.limitInterrupt = !names({ 0x141024, 0x1411A4, 0x1412BE, 0x14135B }, c);
    s.keyPositions = !names({ 0x111115, 0x111116, 0x111117, 0x14133E, 0x1412BE, 0x14135B }, c);
    s.limits = !names({ 0x141024, 0x1411A4, 0x1412BE, 0x14135B }, c);
    s.checks = !names({ 0x1412BE, 0x14135B }, c);
    s.suppression = !names({ 0x111116, 0x111117, 0x141024, 0x1411A4, 0x14133E }, c);
    s.cycleTime = names({ 0x141024, 0x1411A4 }, c);
    s.coefficients = c == 0x111116;
    s.thermocouples = c == 0x111117;
    return s;
}

// Four channel groups: each a measuring type and its ranges cut down for
// the module, stored as codes of the master lists; the interference value
// of the suppression kind chosen; the limits of groups 1 and 2 with the
// unit of their type; temperature coefficients or thermocouples where the
// module has them; the checks of the module.
class AIPage : public PropertyPage
{
public:
    // The fields read and write the record through references, so the record must outlive the
    // page. Lists are not filled here but in OnInitDialog.
    explicit AIPage(CEinstAIEingaenge& r)
        : PropertyPage(page::kAIEingaenge)
        , m_record(r)
        , m_shown(shownFor(r.m_ulHWCode))
    {
        checkRef(kDiagnosticInterrupt, r.m_bDiagnoseAlarm);
        checkRef(kEndOfCycle, r.m_bProzessalarmBeiZyklusEnde);
        checkRef(kLimitInterrupt, r.m_bProzessalarmbeiGrenzwert);
        choiceRef(kCycleTime, r.m_iZykluszeit, kCycleTimes);
        choiceRef(kKind, r.m_iIntegStoerArt, 0);
        // The heads follow the order of a group's controls after its caption; the 0 stands at the
        // unit beside the upper limit, which has no head.
        setColumnHeads({ kHeadType, kHeadRange, kHeadSuppression, kHeadWireBreak, kHeadGroupDiagnostics, kHeadKey,
            kHeadCoefficient, kHeadThermocouple, kHeadUpper, 0, kHeadLower });
        // The second index is 0 for upper and 1 for lower, matching kLimit, so both can be walked
        // with the same edge.
        std::string* const limits[2][2] = { { &r.m_cstrGWNullUpper, &r.m_cstrGWNullLower },
            { &r.m_cstrGWOneUpper, &r.m_cstrGWOneLower } };
        for (size_t g = 0; g < 4; ++g) {
            label(kCaption[g]);
            // The type, range and coefficient boxes get no load or store here, because their
            // positions need the cut lists to become codes; OnInitDialog and OnLeft convert them.
            add(choice(kTypeBox[g]));
            add(choice(kRangeBox[g]));
            PageField value = choice(kValueBox[g]);
            // This names the record's own element, so the two lambdas stay valid after this pass
            // of the loop. The record keeps the box position itself, not a master list code as for
            // type and range, so changing a value removal gives stored values another meaning.
            int& wert = r.m_iIntegStoerWert[g];
            value.load = [&wert] { return FieldValue((long long)wert); };
            value.store = [&wert](const FieldValue& v) { wert = int(std::get<long long>(v)); };
            add(std::move(value));
            checkRef(kWireBreak[g], r.m_bDrahtbruchPrf[g]);
            checkRef(kGroupDiagnostics[g], r.m_bSammeldiagnose[g]);
            label(kKeyPosition[g]);
            add(choice(kCoefficient[g]));
            choiceRef(kThermocouple[g], r.m_iThermo[g], 0);
            // Collects the controls of the group so that all of them are set to the same row;
            // groups 1 and 2 add their limits and units.
            std::vector<int> row = { kCaption[g], kTypeBox[g], kRangeBox[g], kValueBox[g], kWireBreak[g],
                kGroupDiagnostics[g], kKeyPosition[g], kCoefficient[g], kThermocouple[g] };
            if (g < 2) {
                for (size_t edge = 0; edge < 2; ++edge) {
                    // Refers to the string in the record, not to the local pointer table, which is
                    // gone once the constructor returns.
                    std::string& limit = *limits[g][edge];
                    PageField edit;
                    edit.control = kLimit[g][edge];
                    edit.kind = FieldKind::Text;
                    edit.numeric = true;
                    edit.load = [&limit] { return FieldValue(limit); };
                    edit.store = [&limit](const FieldValue& v) { limit = std::get<std::string>(v); };
                    add(std::move(edit));
                    // The longest text limitUnit returns, given because the unit changes with the
                    // type.
                    label(kLimitUnit[g][edge]).widest = "Ohm";
                    row.push_back(kLimit[g][edge]);
                    row.push_back(kLimitUnit[g][edge]);
                }
            }
            for (int c : row)
                setRow(c, int(g));
        }
    }

protected:
    // Sets up the lists shared by all groups, then each group from its stored codes, and last the
    // values and enabled states. The order matters: typeCode and the range conversion read the
    // lists and positions put before them.
    void OnInitDialog() override
    {
        const uint32_t code = m_record.m_ulHWCode;
        std::vector<std::string> types = LoadChoiceItems(kTypes);
        for (const TypeRemoval& row : typeRemovals()) {
            if (names(row.modules, code))
                types = cut(std::move(types), LoadChoiceItems(kTypes), row.removed);
        }
        std::vector<std::string> kinds = LoadChoiceItems(kGroupSuppressionKinds);
        // Two modules do not offer the second suppression kind; the size test keeps the erase
        // inside the list.
        if ((code == 0x1412BE || code == 0x14135B) && kinds.size() > 1)
            kinds.erase(kinds.begin() + 1);
        mutableField(kKind)->items = kinds;
        static const char* const kCaptions[3][4] = { { "0-1", "", "", "" }, { "0-1", "2-3", "4-5", "6-7" },
            { "0", "1", "2", "3" } };
        const int layout = m_record.m_iDisplayEingaenge;
        const Shown& s = m_shown;
        // Every range, value and coefficient the boxes may come to offer.
        std::vector<std::string> everyRange;
        // Goes from the position in the cut list back to the type code. On module 0x111116
        // position 2 is entry 7 of the master list, so type 6, whose range text is 61997.
        for (int position = 1; position <= int(types.size()); ++position) {
            const int type = PositionToCode(LoadChoiceItems(kTypes), types, position) - 1;
            if (type >= 0 && type < 17)
                everyRange = joined(std::move(everyRange), adapted(type, kGroupRangeTexts[type], code));
        }
        const std::vector<std::string> values
            = joined(adapted(20, 61992, code), adapted(21, 61991, code));
        std::vector<std::string> coefficients;
        for (const uint32_t list : { kCoefficientsPt, kCoefficientsNiCu, kCoefficientsCu })
            coefficients = joined(std::move(coefficients), LoadChoiceItems(list));
        for (size_t g = 0; g < 4; ++g) {
            mutableField(kTypeBox[g])->items = types;
            mutableField(kRangeBox[g])->widestOf = everyRange;
            mutableField(kValueBox[g])->widestOf = values;
            mutableField(kCoefficient[g])->widestOf = coefficients;
            // Stored type 6 on module 0x111116 is looked up as entry 7, found at position 2 of the
            // cut list and put as box position 1.
            const int position = CodeToPosition(LoadChoiceItems(kTypes), types, m_record.m_iMessart[g] + 1);
            put(kTypeBox[g], (long long)(position - 1));
            // Needs the type put just above, and the range lookup that follows needs the list this
            // fills.
            fillRanges(g);
            const std::vector<std::string>& ranges = field(kRangeBox[g])->items;
            const int range = CodeToPosition(LoadChoiceItems(kRanges), ranges, m_record.m_iMessbereich[g] + 1);
            // A stored range that the list does not hold falls back to the first entry.
            put(kRangeBox[g], (long long)std::max(0, range - 1));
            // The -1 asks for the stored coefficient; the range must be in place because the
            // coefficient list depends on it.
            fillCoefficients(g, -1);
            // The layout picks the captions: 2 gives each group a pair of channels, 3 a single
            // one. Other values leave the captions as they are.
            if (layout >= 1 && layout <= 3)
                put(kCaption[g], std::string(kCaptions[layout - 1][g]));
            if (s.thermocouples)
                mutableField(kThermocouple[g])->items = LoadChoiceItems(kThermocouples);
            // With layout 1 only the first group is visible. The hidden groups are still filled
            // here and written back by OnLeft.
            const bool shown = layout != 1 || g == 0;
            for (int c : { kTypeBox[g], kRangeBox[g], kCaption[g] })
                setVisible(c, shown);
            setVisible(kValueBox[g], shown && s.suppression);
            setVisible(kWireBreak[g], shown && s.checks);
            setVisible(kGroupDiagnostics[g], shown && s.checks);
            setVisible(kKeyPosition[g], shown && s.keyPositions);
            setVisible(kCoefficient[g], shown && s.coefficients);
            setVisible(kThermocouple[g], shown && s.thermocouples);
            if (g < 2) {
                for (size_t edge = 0; edge < 2; ++edge) {
                    setVisible(kLimit[g][edge], shown && s.limits);
                    setVisible(kLimitUnit[g][edge], shown && s.limits);
                }
            }
        }
        setVisible(kKind, s.suppression);
        setVisible(kCycleTime, s.cycleTime);
        setVisible(kEndOfCycle, s.endOfCycle);
        setVisible(kDiagnosticInterrupt, s.diagnosticInterrupt);
        setVisible(kLimitInterrupt, s.limitInterrupt);
        const std::pair<int, bool> heads[] = { { kHeadSuppression, s.suppression }, { kHeadWireBreak, s.checks },
            { kHeadGroupDiagnostics, s.checks }, { kHeadKey, s.keyPositions }, { kHeadCoefficient, s.coefficients },
            { kHeadThermocouple, s.thermocouples }, { kHeadUpper, s.limits }, { kHeadLower, s.limits } };
        for (const auto& [head, shown] : heads)
            setVisible(head, shown);
        // Reads the suppression kind to choose the value lists, so it must come before the stored
        // positions are put into the boxes.
        fitValues();
        for (size_t g = 0; g < 4; ++g)
            put(kValueBox[g], (long long)m_record.m_iIntegStoerWert[g]);
        // Comes last because it reads types, ranges and check boxes and clears what does not fit
        // them.
        fitGroups();
    }

    // Refills what depends on the changed control and then lets fitGroups bring the enabled
    // states, key positions and units up to date for all groups.
    void OnChanged(int control) override
    {
        for (size_t g = 0; g < 4; ++g) {
            if (control == kTypeBox[g]) {
                fillRanges(g);
                put(kRangeBox[g], 0LL);
                // A new type puts this group's interference value back to
                // its first entry; the other groups keep theirs.
                put(kValueBox[g], 0LL);
            }
            // Comes after the reset above, so a new type gets the coefficient list of its first
            // range.
            if (control == kTypeBox[g] || control == kRangeBox[g])
                fillCoefficients(g, number(kCoefficient[g]));
        }
        // The kind applies to all four groups, and positions from the old list mean nothing in the
        // new one, so every value goes back to its first entry.
        if (control == kKind) {
            fitValues();
            for (int c : kValueBox)
                put(c, 0LL);
        }
        fitGroups();
    }

    // Writes the codes of type, range and coefficient for all four groups, with -1 for a box
    // without a valid choice. It is the reverse of OnInitDialog: box position 1 for the type on
    // module 0x111116 is entry 7 and is stored as 6.
    void OnLeft() override
    {
        for (size_t g = 0; g < 4; ++g) {
            m_record.m_iMessart[g] = typeCode(g);
            const int range = PositionToCode(LoadChoiceItems(kRanges), field(kRangeBox[g])->items,
                int(number(kRangeBox[g])) + 1);
            m_record.m_iMessbereich[g] = range < 0 ? -1 : range - 1;
            const int coefficient = PositionToCode(LoadChoiceItems(kCoefficients), field(kCoefficient[g])->items,
                int(number(kCoefficient[g])) + 1);
            m_record.m_iTempkoeff[g] = coefficient < 0 ? -1 : coefficient - 1;
        }
    }

private:
    static PageField choice(int control)
    {
        PageField f;
        f.control = control;
        f.kind = FieldKind::Choice;
        return f;
    }
    PageField& label(int control)
    {
        PageField f;
        f.control = control;
        f.kind = FieldKind::Label;
        return add(std::move(f));
    }
    // Type code of the group as selected now, from 0, or -1 without a valid choice. It reads the
    // box, not the record, so it follows changes before they are stored; the box must have its
    // list and position by then.
    int typeCode(size_t g) const
    {
        const int code = PositionToCode(LoadChoiceItems(kTypes), field(kTypeBox[g])->items, int(number(kTypeBox[g])) + 1);
        return code < 0 ? -1 : code - 1;
    }
    // Replaces only the list and leaves the position alone, so the caller must put a fitting one
    // afterwards. A missing type empties the box.
    void fillRanges(size_t g)
    {
        const int type = typeCode(g);
        mutableField(kRangeBox[g])->items
            = type >= 0 && type < 17 ? adapted(type, kGroupRangeTexts[type], m_record.m_ulHWCode) : std::vector<std::string>();
    }
    // The coefficient list of the group's type and range; a box opened
    // anew (keep < 0) selects the stored code, a changed one keeps its
    // position where the new list has it.
    void fillCoefficients(size_t g, long long keep)
    {
        // This and the range are box positions, as coefficientList expects, not type codes.
        const long long type = number(kTypeBox[g]);
        PageField* box = mutableField(kCoefficient[g]);
        const bool offered = type > 2;
        box->items = offered ? LoadChoiceItems(coefficientList(type, number(kRangeBox[g]))) : std::vector<std::string>();
        setEnabled(kCoefficient[g], offered);
        long long chosen = -1;
        // A box left at -1 by a type without coefficients also comes here when a type with them is
        // chosen, and so returns to the stored code. A code the list lacks ends below 0 and is
        // replaced by the first entry further down.
        if (offered && keep < 0)
            chosen = CodeToPosition(LoadChoiceItems(kCoefficients), box->items, m_record.m_iTempkoeff[g] + 1) - 1;
        else if (offered)
            chosen = keep;
        // Covers both an unknown stored code and a kept position past the end of a shorter list.
        if (offered && (chosen < 0 || chosen >= (long long)box->items.size()))
            chosen = 0;
        put(kCoefficient[g], chosen);
    }
    void fitValues()
    {
        // Kind 0 offers integration times and kind 1 interference frequencies, under the removal
        // kinds 20 and 21; another position empties all four boxes. The positions are left to the
        // caller.
        const long long kind = number(kKind);
        for (int c : kValueBox)
            mutableField(c)->items = kind == 0 || kind == 1
                ? adapted(int(20 + kind), kind == 1 ? 61991 : 61992, m_record.m_ulHWCode)
                : std::vector<std::string>();
    }
    // A deactivated group offers nothing but its type; wire break needs a
    // real measurement; the limits count only with their interrupt.
    void fitGroups()
    {
        // Switching this interrupt off clears the limit texts below, and switching it on again
        // does not bring them back. A deactivated group only has its limits disabled and keeps
        // their texts.
        const bool limits = number(kLimitInterrupt) == 1;
        for (size_t g = 0; g < 4; ++g) {
            const int type = typeCode(g);
            // Code 0 is a deactivated group and -1 a missing type; neither is active. Wire break
            // needs a code above 1, so type 1 has diagnostics and ranges but no wire break check.
            const bool active = type > 0;
            setEnabled(kRangeBox[g], active);
            setEnabled(kValueBox[g], active);
            setEnabled(kGroupDiagnostics[g], active);
            setEnabled(kWireBreak[g], type > 1);
            if (type <= 1)
                put(kWireBreak[g], 0LL);
            if (!active)
                put(kGroupDiagnostics[g], 0LL);
            // A 1-based entry of the master range list, as keyPosition expects, not the position
            // in the cut list the box shows.
            const int range = PositionToCode(LoadChoiceItems(kRanges), field(kRangeBox[g])->items,
                int(number(kRangeBox[g])) + 1);
            put(kKeyPosition[g], active ? keyPosition(m_record.m_ulHWCode, type + 1, range) : std::string());
            // Only groups 1 and 2 have limits; kLimit has no entries for the others.
            if (g >= 2)
                continue;
            for (size_t edge = 0; edge < 2; ++edge) {
                setEnabled(kLimit[g][edge], limits && active);
                if (!limits)
                    put(kLimit[g][edge], std::string());
                put(kLimitUnit[g][edge], limits ? limitUnit(type) : std::string());
            }
        }
        // Needs a cycle time past the first entry of its box; otherwise the check is disabled and
        // also cleared, so no stale tick stays behind.
        setEnabled(kEndOfCycle, number(kCycleTime) > 0);
        if (number(kCycleTime) <= 0)
            put(kEndOfCycle, 0LL);
        refresh();
    }

    CEinstAIEingaenge& m_record;
    Shown m_shown;
};

} // namespace

std::unique_ptr<PropertyPage> MakeAIEingaengePage(CEinstAIEingaenge& record)
{
    return std::make_unique<AIPage>(record);
}

} // namespace tarlon::tessik
