/*
 * Builds the pages on which the signal settings of digital, universal and analog modules are
 * edited. A page is a set of PageFields whose load and store closures refer straight into a
 * settings record, so the record must outlive its page. Where a module offers only part of a list,
 * OnInitDialog trims the boxes by hardware code and OnChanged refits the boxes that depend on the
 * changed one. Analog output types and ranges go round the closures: layout turns stored master
 * indices into box indices and OnLeft turns them back. The factories at the end hand most pages
 * out as plain PropertyPage.
 */
#include "tessik/pages/SignalPages.h"

#include "tessik/model/SignalRecords.h"
#include "tessik/pages/ChoiceList.h"
#include "tessik/pages/CpuParameterPages.h"

#include "platform/ResourceStrings.h"

#include <algorithm>

namespace tarlon::tessik {

namespace {

// Lists of the pages' own boxes.
constexpr uint32_t kTargetCpus = 7011;
constexpr uint32_t kDoReactions = 7012;
constexpr uint32_t kUsages = 7013;
constexpr uint32_t kDirections = 7014;
constexpr uint32_t kEdges = 7015;
constexpr uint32_t kSuppressionKinds = 62005;
// Analog output lists.
constexpr uint32_t kAoReactions = 62034;
constexpr uint32_t kAoTypes = 62035;
// The ids do not rise with the type index, so the list is looked up here and not computed from a
// first id.
constexpr uint32_t kAoRanges[3] = { 62038, 62036, 62037 }; // by type index 0, 1, 2
// The analog output page's column heads (texts of the page).
constexpr int kAoHeadType = 2002;
// The head ids also serve as control ids: layout passes them to setVisible to hide a head together
// with its column.
constexpr int kAoHeadRange = 2003;
constexpr int kAoHeadReaction = 2004;
constexpr int kAoHeadSubstitute = 2005;
constexpr int kAoHeadGroupDiagnostics = 2006;

// Makes a box whose value is the chosen text itself, not its index. A list id of 0 is for callers
// that fill items themselves.
PageField textChoice(int control, uint32_t list, std::string& member)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::ChoiceText;
    f.itemList = list;
    // Capturing a reference parameter by reference binds to the record's string, not to the
    // parameter, so the closure stays valid after this function returns.
    f.load = [&member] { return FieldValue(member); };
    f.store = [&member](const FieldValue& v) { member = std::get<std::string>(v); };
    return f;
}

// A box of texts opens on the stored text; a record without one takes the
// first entry.
class TextChoicePage : public PropertyPage
{
public:
    using PropertyPage::PropertyPage;

protected:
    void OnInitDialog() override
    {
        for (const PageField& f : fields()) {
            // Only an empty text is filled; a stored text is kept even if the list does not
            // contain it.
            if (f.kind != FieldKind::ChoiceText || !text(f.control).empty())
                continue;
            // Items set by the page win over the resource list, which is how the CPU names given
            // to AI1Page come to be used.
            const std::vector<std::string> entries = f.items.empty() ? LoadChoiceItems(f.itemList) : f.items;
            if (!entries.empty())
                put(f.control, entries.front());
        }
    }
};

// A table of channels: each column a flag array or a text array.
struct TableColumn
{
    uint32_t head;
    // One of the two pointers is set per column. table tests flags first and dereferences texts
    // when flags is null.
    ChannelFlags* flags = nullptr;
    std::array<std::string, 32>* texts = nullptr;
};

// Flattens the columns into one list of cells, row by row. With the four columns of the digital
// input page, row 2 and column 3 is cell 2 * 4 + 3 = 11 of 128. load and store must walk in the
// same order.
PageField table(int control, int rows, std::vector<TableColumn> columns)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::Table;
    f.rows = rows;
    for (const TableColumn& c : columns) {
        f.itemTexts.push_back(c.head);
        f.columnKinds.push_back(c.flags ? FieldKind::Check : FieldKind::Text);
    }
    // rows and columns are captured by value because both parameters end with this call; the
    // copied columns still point into the record.
    f.load = [rows, columns] {
        std::vector<std::string> cells;
        for (int r = 0; r < rows; ++r) {
            // Only a flag of exactly 1 shows as set. Any other value reads as "0" and is written
            // back as 0 by store.
            for (const TableColumn& c : columns)
                cells.push_back(c.flags ? ((*c.flags)[size_t(r)] == 1 ? "1" : "0") : (*c.texts)[size_t(r)]);
        }
        return FieldValue(std::move(cells));
    };
    f.store = [rows, columns](const FieldValue& v) {
        const auto& cells = std::get<std::vector<std::string>>(v);
        // A list of the wrong length is dropped whole, so the record is never half written and
        // cells is not read past its end.
        if (cells.size() != size_t(rows) * columns.size())
            return;
        size_t i = 0;
        for (int r = 0; r < rows; ++r) {
            for (const TableColumn& c : columns) {
                if (c.flags)
                    (*c.flags)[size_t(r)] = cells[i] == "1" ? 1 : 0;
                else
                    (*c.texts)[size_t(r)] = cells[i];
                ++i;
            }
        }
    };
    return f;
}

// The digital pages take every control back (the interrupts and the
// target CPU as well), and their boxes open on the stored texts.
class DIPage : public TextChoicePage
{
public:
    explicit DIPage(CEinstDIEingaenge& r)
        : TextChoicePage(page::kDIEingaenge)
    {
        checkRef(1000, r.m_bDiagnoseAlarm);
        checkRef(1001, r.m_bProzessAlarm);
        add(textChoice(1035, kTargetCpus, r.m_cstrZielCPU));
        add(table(control::kDiTable, 32,
            { { 6012, &r.m_bDrahtbruch }, { 6013, &r.m_bSteigendeFlanke }, { 6014, &r.m_bFallendeFlanke },
                { 6015, nullptr, &r.m_cstreingangsVerzoegerung } }));
    }
};

class DOPage : public TextChoicePage
{
public:
    explicit DOPage(CEinstDOAusgaenge& r)
        : TextChoicePage(page::kDOAusgaenge)
    {
        add(textChoice(1044, kDoReactions, r.m_cstrCPUStop));
        add(textChoice(1043, kTargetCpus, r.m_cstrZielCPU));
        checkRef(1041, r.m_bDiagnoseAlarm);
        checkRef(1042, r.m_bProzessAlarm);
        add(table(control::kDoTable, 32,
            { { 6012, &r.m_bDrahtbruch }, { 6032, &r.m_bFehlendeLastsp }, { 6019, &r.m_bKurzschlussNachM },
                { 6031, &r.m_bKurzschlussNachL }, { 6033, &r.m_bEinsAufschalten } }));
    }
};

// The channel diagnostics of three S7-400 modules: the columns a module
// has no use for hidden; the temperature modules add the unit, shown as a
// sign beside the reference temperature, and the resistance thermometer
// module the interference suppression instead of the reference.
class AI1Page : public TextChoicePage
{
public:
    // The hardware code is copied here, so the page goes on with the module it was made for. The
    // unit, suppression and value boxes get no list yet, since OnInitDialog chooses their items by
    // that code.
    AI1Page(CEinstAIEingaenge1& r, std::vector<std::string> cpus)
        : TextChoicePage(page::kAIEingaenge1)
        , m_code(r.m_ulHWCode)
    {
        checkRef(1036, r.m_bDiagnoseAlarm);
        checkRef(1037, r.m_bProzessAlarm);
        PageField& target = add(textChoice(1038, 0, r.m_cstrZielCPU));
        target.items = std::move(cpus);
        choiceRef(control::kAi1SuppressionKind, r.m_iIntegStoerArt, 0);
        PageField value;
        value.control = control::kAi1SuppressionValue;
        value.kind = FieldKind::Choice;
        // The local reference lets the closures capture the record's int itself. FieldValue
        // carries whole numbers as long long, so the value is widened on load and narrowed on
        // store.
        int& wert = r.m_iIntegStoerWert;
        value.load = [&wert] { return FieldValue((long long)wert); };
        value.store = [&wert](const FieldValue& v) { wert = int(std::get<long long>(v)); };
        add(std::move(value));
        choiceRef(control::kAiUnit, r.m_iTempeinheit, 0);
        PageField reference;
        reference.control = control::kAi1Reference;
        reference.kind = FieldKind::Text;
        reference.numeric = true;
        std::string& typed = r.m_cstrReferenztemp;
        reference.load = [&typed] { return FieldValue(typed); };
        reference.store = [&typed](const FieldValue& v) { typed = std::get<std::string>(v); };
        add(std::move(reference));
        PageField sign;
        sign.control = control::kAi1UnitSign;
        sign.kind = FieldKind::Label;
        sign.beside = control::kAi1Reference;
        // The literal is split because F is a hex digit and would be read into the \xB0 escape.
        // The same holds for C in showUnit.
        sign.widest = "\xB0" "F";
        std::string& unit = r.m_cstrTempunit;
        sign.load = [&unit] { return FieldValue(unit); };
        sign.store = [&unit](const FieldValue& v) { unit = std::get<std::string>(v); };
        add(std::move(sign));
        // A row count of 0 falls back to eight rows.
        const int rows = AnalogInputLists::RowCount(r.m_iDisplayEingaenge);
        add(table(control::kAi1Table, rows ? rows : 8,
            { { 6012, &r.m_bDrahtbruch }, { 6016, &r.m_bReferenzKanalFehler }, { 6017, &r.m_bUnterlauf },
                { 6018, &r.m_bUeberlauf }, { 6019, &r.m_bKurzschlussNachM } }));
        // A module code not named here keeps all five columns.
        if (m_code == 0x14104E)
            hideColumns(control::kAi1Table, { 1 });
        else if (m_code == 0x141160)
            hideColumns(control::kAi1Table, { 4 });
        else if (m_code == 0x141161)
            hideColumns(control::kAi1Table, { 1, 4 });
    }

protected:
    void OnInitDialog() override
    {
        // The base fills an empty target CPU first; the rest of this method deals with the boxes
        // that depend on the module.
        TextChoicePage::OnInitDialog();
        const bool thermometer = m_code == 0x141161;
        const bool temperature = thermometer || m_code == 0x141160;
        setVisible(control::kAi1Reference, !thermometer);
        setVisible(control::kAi1UnitSign, !thermometer);
        setVisible(control::kAi1SuppressionKind, thermometer);
        setVisible(control::kAi1SuppressionValue, thermometer);
        setVisible(control::kAiUnit, temperature);
        // Kelvin is no unit of these modules.
        std::vector<std::string> units = temperature ? LoadChoiceItems(62022) : std::vector<std::string>();
        // Removing index 2 leaves 0 and 1 in place, the two values showUnit tests for. The size
        // check covers a list that is empty or already short.
        if (units.size() > 2)
            units.erase(units.begin() + 2);
        mutableField(control::kAiUnit)->items = units;
        mutableField(control::kAi1SuppressionKind)->items
            = thermometer ? LoadChoiceItems(kSuppressionKinds) : std::vector<std::string>();
        // A box the module does not offer holds no choice.
        for (int box : { control::kAiUnit, control::kAi1SuppressionKind }) {
            // An index outside the box's list becomes -1. On a module without a unit the list is
            // empty, so even a stored 0 is out of range.
            const long long chosen = number(box);
            if (chosen < 0 || chosen >= (long long)field(box)->items.size())
                put(box, -1LL);
        }
        if (thermometer) {
            // Room for the longer of the two lists from the start.
            std::vector<std::string> values = AdaptedChoices(20, 61992, m_code);
            for (std::string& value : AdaptedChoices(21, 61991, m_code))
                values.push_back(std::move(value));
            mutableField(control::kAi1SuppressionValue)->widestOf = std::move(values);
        }
        // This needs the kind as corrected above, and it sets the list against which the stored
        // value is checked next. Moving either step would check the value against the wrong list.
        fitValues();
        const long long chosen = number(control::kAi1SuppressionValue);
        if (chosen < 0 || chosen >= (long long)field(control::kAi1SuppressionValue)->items.size())
            put(control::kAi1SuppressionValue, -1LL);
        showUnit();
    }
    void OnChanged(int control) override
    {
        if (control == control::kAi1SuppressionKind) {
            fitValues();
            // The old index pointed into the other kind's list, so the choice starts again at the
            // first entry, or at -1 if there is none.
            put(control::kAi1SuppressionValue, field(control::kAi1SuppressionValue)->items.empty() ? -1LL : 0LL);
        }
        if (control == control::kAiUnit)
            showUnit();
        refresh();
    }

private:
    // The value box offers the module's integration times or interference
    // frequencies, as the kind says.
    void fitValues()
    {
        const long long kind = number(control::kAi1SuppressionKind);
        PageField* value = mutableField(control::kAi1SuppressionValue);
        // Kind 0 loads 20 with 61992, kind 1 loads 21 with 61991. Any other kind, such as the -1
        // put for modules without this box, leaves the list empty and the box disabled.
        value->items = kind == 0 || kind == 1 ? AdaptedChoices(int(20 + kind), kind == 1 ? 61991 : 61992, m_code)
                                              : std::vector<std::string>();
        setEnabled(control::kAi1SuppressionValue, !value->items.empty());
    }
    void showUnit()
    {
        // A unit other than 0 or 1 writes nothing, so the stored sign stays, for example when the
        // unit box holds -1.
        const long long unit = number(control::kAiUnit);
        if (unit == 0)
            put(control::kAi1UnitSign, std::string("\xB0" "C"));
        else if (unit == 1)
            put(control::kAi1UnitSign, std::string("\xB0" "F"));
        refresh();
    }

    uint32_t m_code;
};

class UniversalPage : public PropertyPage
{
public:
    explicit UniversalPage(CEinstUniversalEingaenge& r)
        : PropertyPage(page::kUniversalEingaenge)
    {
        // The control ids of a group are consecutive, one per channel: k = 2 gives usage 1123,
        // process interrupt 1127, edge 1131, direction 1135 and measuring time 1139.
        for (size_t k = 0; k < 4; ++k) {
            choiceRef(int(1121 + k), r.m_iVerwendung[k], kUsages);
            choiceRef(int(1133 + k), r.m_iRichtung[k], kDirections);
            choiceRef(int(1129 + k), r.m_iFlanke[k], kEdges);
            PageField time;
            time.control = int(1137 + k);
            time.kind = FieldKind::Text;
            std::string& t = r.m_cstrMesszeit[k];
            time.load = [&t] { return FieldValue(t); };
            time.store = [&t](const FieldValue& v) { t = std::get<std::string>(v); };
            add(std::move(time));
            checkRef(int(1125 + k), r.m_bProzessalarm[k]);
        }
    }
};

// Analog outputs: the module decides how many channels, which types and
// ranges; a channel's range list follows the stored type (its master
// index), and both are converted back to master indices on leaving.
class AOPage : public PropertyPage
{
public:
    explicit AOPage(CEinstAOAusgaenge& r)
        : PropertyPage(page::kAOAusgaenge)
        , m_record(r)
    {
        // Type and range get no load or store. Their box index depends on what the module offers,
        // so layout puts them and OnLeft writes the record; a plain closure would store a box
        // index as a master index.
        for (size_t k = 0; k < 8; ++k) {
            PageField type;
            type.control = control::kAoType[k];
            type.kind = FieldKind::Choice;
            add(std::move(type));
            PageField range;
            range.control = control::kAoRange[k];
            range.kind = FieldKind::Choice;
            add(std::move(range));
        }
        // These controls exist for four channels only. The module with eight channels shows none
        // of them, as layout counts it among those without a reaction.
        for (size_t k = 0; k < 4; ++k) {
            choiceRef(control::kAoReaction[k], r.m_iReaktionCPU[k], 0);
            PageField value;
            value.control = control::kAoSubstitute[k];
            value.kind = FieldKind::Text;
            value.numeric = true;
            std::string& s = r.m_cstrErsatzwert[k];
            value.load = [&s] { return FieldValue(s); };
            value.store = [&s](const FieldValue& v) { s = std::get<std::string>(v); };
            add(std::move(value));
            checkRef(control::kAoGroupDiagnostics[k], r.m_bSammelDiagnose[k]);
        }
        checkRef(control::kAoDiagnosticInterrupt, r.m_bDiagnoseAlarm);
        // A row per channel: type, range, reaction, substitute value, group
        // diagnostics.
        setColumnHeads({ kAoHeadType, kAoHeadRange, kAoHeadReaction, kAoHeadSubstitute, kAoHeadGroupDiagnostics });
        for (size_t k = 0; k < 8; ++k) {
            setRow(control::kAoType[k], int(k));
            setRow(control::kAoRange[k], int(k));
        }
        for (size_t k = 0; k < 4; ++k) {
            setRow(control::kAoReaction[k], int(k));
            setRow(control::kAoSubstitute[k], int(k));
            setRow(control::kAoGroupDiagnostics[k], int(k));
        }
    }

    int channels() const
    {
        // This code has eight channels whatever m_iDisplayAusgaenge says. For the others 1 means
        // two channels and any other value four.
        if (m_record.m_ulHWCode == 0x14104F)
            return 8;
        return m_record.m_iDisplayAusgaenge == 1 ? 2 : 4;
    }

protected:
    void OnInitDialog() override { layout(); }
    void OnChanged(int control) override
    {
        for (size_t k = 0; k < 8; ++k) {
            if (control == control::kAoType[k]) {
                // The new list must be in place before its first entry is chosen; the old range
                // index belonged to the former type's list.
                fillRanges(k);
                put(control::kAoRange[k], 0LL);
            }
        }
        fitSubstitutes();
        refresh();
    }
    // Shown again in the same sheet, the page converts again.
    void OnLeft() override
    {
        for (size_t k = 0; k < 8; ++k) {
            // Channels that are not shown keep what the record holds.
            if (int(k) >= channels())
                continue;
            // The type is converted first because its master index selects both range lists on the
            // next line. Writing the box indices instead would make layout misread them when the
            // page opens again.
            const int type = toMaster(typeItems(), int(number(control::kAoType[k])));
            m_record.m_iAusgabeart[k] = type;
            m_record.m_iAusgabeBereich[k] = toMaster(rangeMaster(type), rangeOffered(type), int(number(control::kAoRange[k])));
        }
    }

private:
    uint32_t code() const { return m_record.m_ulHWCode; }

    std::vector<std::string> typeMaster() const { return LoadChoiceItems(kAoTypes); }
    std::vector<std::string> typeItems() const
    {
        // A shortened list shifts the box indices behind the removed entry, so an index into it
        // goes through toMaster before it is stored or used to pick a range list.
        const uint32_t c = code();
        const std::string all = platform::LoadResString(kAoTypes);
        if (c == 0x141024 || c == 0x1411A4 || c == 0x1412BE || c == 0x14135B)
            return ChoiceItems(DeleteItemsFromList({ 3 }, all));
        if (c == 0x141022)
            return ChoiceItems(DeleteItemsFromList({ 2 }, all));
        return ChoiceItems(all);
    }
    static std::vector<std::string> rangeMaster(int type)
    {
        // A type of -1 gives an empty list and does not index kAoRanges.
        return type >= 0 && type <= 2 ? LoadChoiceItems(kAoRanges[type]) : std::vector<std::string>();
    }
    // Takes the master type index, not the box index, and gives the ranges this module offers for
    // it. Only types 1 and 2 are shortened, and only for the codes named below.
    std::vector<std::string> rangeOffered(int type) const
    {
        if (type < 0 || type > 2)
            return {};
        const std::string all = platform::LoadResString(kAoRanges[type]);
        const uint32_t c = code();
        if (type == 1 && (c == 0x1412BE || c == 0x14135B))
            return ChoiceItems(DeleteItemsFromList({ 2, 3 }, all));
        if (type == 1 && (c == 0x141024 || c == 0x1411A4))
            return ChoiceItems(DeleteItemsFromList({ 3 }, all));
        if (type == 2 && c == 0x141022)
            return ChoiceItems(DeleteItemsFromList({ 3 }, all));
        return ChoiceItems(all);
    }
    // Master indices count from 0, box indices too (-1: none).
    int toMaster(const std::vector<std::string>& offered, int index) const
    {
        return toMaster(typeMaster(), offered, index);
    }
    // The lookup counts from 1, the boxes from 0. Box index 1 is asked as position 2, and an
    // answer of 3 becomes master index 2. Both an answer of 0 and a negative one come out as -1.
    static int toMaster(const std::vector<std::string>& master, const std::vector<std::string>& offered, int index)
    {
        const int code = PositionToCode(master, offered, index + 1);
        return code < 0 ? -1 : code - 1;
    }
    // The way back, with the same shift by one: master index 2 is asked as code 3, and position 2
    // becomes box index 1. An entry the module does not offer must be handled by the caller, as
    // layout does with max.
    static int toIndex(const std::vector<std::string>& master, const std::vector<std::string>& offered, int masterIndex)
    {
        const int position = CodeToPosition(master, offered, masterIndex + 1);
        return position < 0 ? -1 : position - 1;
    }

    void fillRanges(size_t k)
    {
        // Reads the type from its box, so the type must have been put before this is called.
        const int type = toMaster(typeItems(), int(number(control::kAoType[k])));
        mutableField(control::kAoRange[k])->items = rangeOffered(type);
    }

    void fitSubstitutes()
    {
        // A substitute value counts only for the reaction "substitute value".
        for (size_t k = 0; k < 4; ++k) {
            // Any other reaction also clears the text, so a value typed earlier does not come back
            // when the reaction is set to 1 again.
            const bool substitute = number(control::kAoReaction[k]) == 1;
            setEnabled(control::kAoSubstitute[k], substitute);
            if (!substitute)
                put(control::kAoSubstitute[k], std::string());
        }
    }

    void layout()
    {
        const std::vector<std::string> types = typeItems();
        std::vector<std::string> reactions = LoadChoiceItems(kAoReactions);
        // Only index 2 is dropped, so reaction 1 keeps the meaning fitSubstitutes relies on.
        if (code() == 0x141020 && reactions.size() > 2)
            reactions.erase(reactions.begin() + 2);
        const int count = channels();
        for (size_t k = 0; k < 8; ++k) {
            const bool shown = int(k) < count;
            setVisible(control::kAoType[k], shown);
            setVisible(control::kAoRange[k], shown);
            mutableField(control::kAoType[k])->items = types;
            // Collects the ranges of all three types, so the width does not depend on the type now
            // chosen. It is cleared first because the page may be initialised again.
            std::vector<std::string>& widest = mutableField(control::kAoRange[k])->widestOf;
            widest.clear();
            for (int type = 0; type <= 2; ++type) {
                const std::vector<std::string> ranges = rangeOffered(type);
                widest.insert(widest.end(), ranges.begin(), ranges.end());
            }
            const int type = m_record.m_iAusgabeart[k];
            // A stored type that is missing or not offered opens on the first entry, and OnLeft
            // then stores that entry's master index.
            put(control::kAoType[k], (long long)std::max(0, toIndex(typeMaster(), types, type)));
            fillRanges(k);
            // Read back from the box and not from the record, since the line above may have fallen
            // back to the first type and the range must be looked up in the list the box now has.
            const int stored = toMaster(typeItems(), int(number(control::kAoType[k])));
            const int range = toIndex(rangeMaster(stored), rangeOffered(stored), m_record.m_iAusgabeBereich[k]);
            put(control::kAoRange[k], (long long)std::max(0, range));
        }
        const bool noReaction = code() == 0x1412BE || code() == 0x14135B || code() == 0x14104F;
        for (size_t k = 0; k < 4; ++k) {
            mutableField(control::kAoReaction[k])->items = reactions;
            const bool shown = int(k) < count && !noReaction;
            setVisible(control::kAoReaction[k], shown);
            // For three codes only channels 0 and 1 have group diagnostics, though up to four
            // channels are shown.
            setVisible(control::kAoGroupDiagnostics[k], shown && !(k >= 2 && (code() == 0x141020 || code() == 0x1410EC || code() == 0x1412F1)));
            // Three codes offer a substitute value on each shown channel, two more only on
            // channels 0 and 1.
            const bool substitutes = code() == 0x141022 || code() == 0x1410ED || code() == 0x14133D
                || ((code() == 0x1410EC || code() == 0x1412F1) && k < 2);
            setVisible(control::kAoSubstitute[k], substitutes && shown);
        }
        const uint32_t c = code();
        // The column heads go with their column.
        setVisible(kAoHeadReaction, !noReaction);
        setVisible(kAoHeadGroupDiagnostics, !noReaction);
        // The head stays for the last two codes as well, because their first two channels still
        // have the box.
        setVisible(kAoHeadSubstitute, c == 0x141022 || c == 0x1410ED || c == 0x14133D || c == 0x1410EC || c == 0x1412F1);
        setVisible(control::kAoDiagnosticInterrupt, c == 0x141021 || c == 0x141022 || c == 0x1410EC || c == 0x1410ED
                || c == 0x1411A4 || c == 0x14133D || c == 0x142010);
        // Comes last because it reads the reaction boxes, whose items were set above.
        fitSubstitutes();
        refresh();
    }

    // Held by reference and read again on each call of code and channels, unlike the copied code
    // in AI1Page.
    CEinstAOAusgaenge& m_record;
};

} // namespace

// The page has a single label without load or store; the values live in m_grid.
// PropertySheetDialog recognises this class by dynamic_cast and gives it an AnalogGridWidget in
// place of a PageWidget.
AnalogGridPage::AnalogGridPage(CEinstAIEingaenge2& record, std::function<void(uint32_t)> refuse)
    : PropertyPage(page::kAIEingaenge2)
    , m_record(record)
    , m_grid(std::move(refuse))
{
    PageField grid;
    grid.control = control::kAiGrid;
    grid.kind = FieldKind::Label;
    add(std::move(grid));
}

void AnalogGridPage::OnInitDialog()
{
    // Fills the grid from the record when the page is initialised; edits stay in m_grid until
    // OnLeft stores them.
    m_grid.Open(m_record, m_record.m_ptrAIEingaenge);
}

// No other field depends on the label, so there is nothing to refit.
void AnalogGridPage::OnChanged(int)
{
}

void AnalogGridPage::OnLeft()
{
    m_grid.Store(m_record);
}

// The page classes are local to this source, so callers get them only through these functions. The
// record is passed by reference and not owned by the page.
std::unique_ptr<PropertyPage> MakeDIEingaengePage(CEinstDIEingaenge& record)
{
    return std::make_unique<DIPage>(record);
}
std::unique_ptr<PropertyPage> MakeDOAusgaengePage(CEinstDOAusgaenge& record)
{
    return std::make_unique<DOPage>(record);
}
std::unique_ptr<PropertyPage> MakeAOAusgaengePage(CEinstAOAusgaenge& record)
{
    return std::make_unique<AOPage>(record);
}
// The CPU names are taken by value and moved into the target CPU box, so later changes to the
// caller's list do not reach the page.
std::unique_ptr<PropertyPage> MakeAIEingaenge1Page(CEinstAIEingaenge1& record, std::vector<std::string> cpus)
{
    return std::make_unique<AI1Page>(record, std::move(cpus));
}
std::unique_ptr<PropertyPage> MakeUniversalEingaengePage(CEinstUniversalEingaenge& record)
{
    return std::make_unique<UniversalPage>(record);
}

} // namespace tarlon::tessik
