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

// The range list of a type code.
constexpr uint32_t kGroupRangeTexts[17] = { 62001, 61990, 62008, 61995, 61994, 62009, 61997, 61996, 62010, 61999, 61998,
    62011, 62012, 62013, 62014, 62015, 62016 };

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

bool names(const std::vector<uint32_t>& modules, uint32_t code)
{
    return modules.empty() || std::find(modules.begin(), modules.end(), code) != modules.end();
}

// A list with the master entries of the removal row taken out (by their
// text, as the boxes have always been cut down).
std::vector<std::string> cut(std::vector<std::string> list, const std::vector<std::string>& master,
    const std::vector<int>& removed)
{
    for (int n : removed) {
        const int at = FindChoice(list, ChoiceAt(master, n));
        if (at > 0)
            list.erase(list.begin() + (at - 1));
    }
    return list;
}

std::vector<std::string> adapted(int kind, uint32_t text, uint32_t code)
{
    std::vector<std::string> list = LoadChoiceItems(text);
    for (const Removal& row : removals()) {
        if (std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end() && names(row.modules, code)) {
            const uint32_t master = kind == 20 ? 61992 : kind == 21 ? 61991 : kRanges;
            return cut(std::move(list), LoadChoiceItems(master), row.removed);
        }
    }
    return list;
}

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

// Four channel groups: each a measuring type and its ranges cut down for
// the module, stored as codes of the master lists; the interference value
// of the suppression kind chosen; the checks of the module.
class AIPage : public PropertyPage
{
public:
    explicit AIPage(CEinstAIEingaenge& r)
        : PropertyPage(page::kAIEingaenge)
        , m_record(r)
    {
        checkRef(kDiagnosticInterrupt, r.m_bDiagnoseAlarm);
        checkRef(kEndOfCycle, r.m_bProzessalarmBeiZyklusEnde);
        checkRef(kLimitInterrupt, r.m_bProzessalarmbeiGrenzwert);
        choiceRef(kCycleTime, r.m_iZykluszeit, kCycleTimes);
        choiceRef(kKind, r.m_iIntegStoerArt, kGroupSuppressionKinds);
        setColumnHeads({ 2010, 2011, 2012, 2013, 2014, 2015 });
        for (size_t g = 0; g < 4; ++g) {
            PageField caption;
            caption.control = kCaption[g];
            caption.kind = FieldKind::Label;
            caption.row = int(g);
            add(std::move(caption));
            PageField type;
            type.control = kTypeBox[g];
            type.kind = FieldKind::Choice;
            add(std::move(type));
            PageField range;
            range.control = kRangeBox[g];
            range.kind = FieldKind::Choice;
            add(std::move(range));
            PageField value;
            value.control = kValueBox[g];
            value.kind = FieldKind::Choice;
            int& wert = r.m_iIntegStoerWert[g];
            value.load = [&wert] { return FieldValue((long long)wert); };
            value.store = [&wert](const FieldValue& v) { wert = int(std::get<long long>(v)); };
            add(std::move(value));
            checkRef(kWireBreak[g], r.m_bDrahtbruchPrf[g]);
            checkRef(kGroupDiagnostics[g], r.m_bSammeldiagnose[g]);
            PageField key;
            key.control = kKeyPosition[g];
            key.kind = FieldKind::Label;
            add(std::move(key));
            for (int c : { kTypeBox[g], kRangeBox[g], kValueBox[g], kWireBreak[g], kGroupDiagnostics[g], kKeyPosition[g] })
                setRow(c, int(g));
        }
    }

protected:
    void OnInitDialog() override
    {
        const uint32_t code = m_record.m_ulHWCode;
        std::vector<std::string> types = LoadChoiceItems(kTypes);
        for (const TypeRemoval& row : typeRemovals()) {
            if (names(row.modules, code))
                types = cut(std::move(types), LoadChoiceItems(kTypes), row.removed);
        }
        static const char* const kCaptions[4][4] = { { "0-1", "", "", "" }, { "0-1", "2-3", "4-5", "6-7" },
            { "0", "1", "2", "3" } };
        const int layout = m_record.m_iDisplayEingaenge;
        for (size_t g = 0; g < 4; ++g) {
            mutableField(kTypeBox[g])->items = types;
            const int position = CodeToPosition(LoadChoiceItems(kTypes), types, m_record.m_iMessart[g] + 1);
            put(kTypeBox[g], (long long)(position - 1));
            fillRanges(g);
            const std::vector<std::string>& ranges = field(kRangeBox[g])->items;
            const int range = CodeToPosition(LoadChoiceItems(kRanges), ranges, m_record.m_iMessbereich[g] + 1);
            put(kRangeBox[g], (long long)std::max(0, range - 1));
            if (layout >= 1 && layout <= 3)
                put(kCaption[g], std::string(kCaptions[layout - 1][g]));
            const bool shown = layout != 1 || g == 0;
            for (int c : { kTypeBox[g], kRangeBox[g], kValueBox[g], kWireBreak[g], kGroupDiagnostics[g], kCaption[g] })
                setVisible(c, shown);
        }
        fitValues();
        for (size_t g = 0; g < 4; ++g)
            put(kValueBox[g], (long long)m_record.m_iIntegStoerWert[g]);
        fitGroups();
    }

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
        }
        if (control == kKind) {
            fitValues();
            for (int c : kValueBox)
                put(c, 0LL);
        }
        fitGroups();
    }

    void OnLeft() override
    {
        for (size_t g = 0; g < 4; ++g) {
            m_record.m_iMessart[g] = typeCode(g);
            const int range = PositionToCode(LoadChoiceItems(kRanges), field(kRangeBox[g])->items,
                int(number(kRangeBox[g])) + 1);
            m_record.m_iMessbereich[g] = range < 0 ? -1 : range - 1;
        }
    }

private:
    int typeCode(size_t g) const
    {
        const int code = PositionToCode(LoadChoiceItems(kTypes), field(kTypeBox[g])->items, int(number(kTypeBox[g])) + 1);
        return code < 0 ? -1 : code - 1;
    }
    void fillRanges(size_t g)
    {
        const int type = typeCode(g);
        mutableField(kRangeBox[g])->items
            = type >= 0 && type < 17 ? adapted(type, kGroupRangeTexts[type], m_record.m_ulHWCode) : std::vector<std::string>();
    }
    void fitValues()
    {
        const long long kind = number(kKind);
        for (int c : kValueBox)
            mutableField(c)->items = kind == 0 || kind == 1
                ? adapted(int(20 + kind), kind == 1 ? 61991 : 61992, m_record.m_ulHWCode)
                : std::vector<std::string>();
    }
    // A deactivated group offers nothing but its type; wire break needs a
    // real measurement.
    void fitGroups()
    {
        for (size_t g = 0; g < 4; ++g) {
            const int type = typeCode(g);
            const bool active = type > 0;
            setEnabled(kRangeBox[g], active);
            setEnabled(kValueBox[g], active);
            setEnabled(kGroupDiagnostics[g], active);
            setEnabled(kWireBreak[g], type > 1);
            if (type <= 1)
                put(kWireBreak[g], 0LL);
            if (!active)
                put(kGroupDiagnostics[g], 0LL);
            const int range = PositionToCode(LoadChoiceItems(kRanges), field(kRangeBox[g])->items,
                int(number(kRangeBox[g])) + 1);
            put(kKeyPosition[g], active ? keyPosition(m_record.m_ulHWCode, type + 1, range) : std::string());
        }
        setEnabled(kEndOfCycle, number(kCycleTime) > 0);
        if (number(kCycleTime) <= 0)
            put(kEndOfCycle, 0LL);
        refresh();
    }

    CEinstAIEingaenge& m_record;
};

} // namespace

std::unique_ptr<PropertyPage> MakeAIEingaengePage(CEinstAIEingaenge& record)
{
    return std::make_unique<AIPage>(record);
}

} // namespace tarlon::tessik
