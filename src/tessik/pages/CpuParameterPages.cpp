/*
 * Defines the pages for the general, CPU, address and counter-function records, each binding
 * numbered dialog controls to members of one record. The constructors register fields whose load
 * and store work directly on the record they were given, so the record must outlive its page.
 * Hooks for opening, changing, validating and leaving a page add the rules that span several
 * fields. The classes are local to this file, and the Make functions at the end hand them out as
 * plain PropertyPage objects.
 */
#include "tessik/pages/CpuParameterPages.h"

#include "tessik/model/KatalogEntry.h"
#include "tessik/model/Password.h"
#include "tessik/model/PrintFile.h"
#include "tessik/pages/NetworkSheets.h"
#include "tessik/pages/PageTexts.h"

namespace tarlon::tessik {

namespace {

// What the system data holds: 16-bit values, one byte, and the two
// start-up limits that are stored times 100 in 16 bits.
constexpr long long k16Bit = 65535;
constexpr long long kByte = 255;
// 655 times 100 is 65500 and still fits 16 bits, while 656 times 100 is 65600 and does not.
constexpr long long kTimes100 = 655;

// Binds a group of buttons to a member that holds the index of the chosen button in the list, not
// its control number. A member outside the list loads as -1, no choice: value 5 with three
// buttons, for example. With keepWithoutChoice such a value survives the store if nothing is
// chosen; without it the member becomes -1.
PageField radio(int first, std::vector<int> buttons, int& member, bool keepWithoutChoice)
{
    PageField f;
    f.control = first;
    f.kind = FieldKind::Radio;
    f.itemControls = std::move(buttons);
    // Counted from the field, because the parameter has just been moved from.
    const int count = int(f.itemControls.size());
    f.load = [&member, count] { return FieldValue((long long)(member >= 0 && member < count ? member : -1)); };
    f.store = [&member, keepWithoutChoice](const FieldValue& v) {
        const long long index = std::get<long long>(v);
        if (index >= 0 || !keepWithoutChoice)
            member = int(index);
    };
    return f;
}

class AllgemeinPage : public PropertyPage
{
public:
    explicit AllgemeinPage(CEinstAllgemein& r)
        : PropertyPage(page::kAllgemein)
    {
        text(1001, &r, &CEinstAllgemein::m_cstrKurzBez1);
        text(1002, &r, &CEinstAllgemein::m_cstrKurzBez2);
        text(1003, &r, &CEinstAllgemein::m_cstrBestNr);
        text(1004, &r, &CEinstAllgemein::m_cstrName);
        text(1005, &r, &CEinstAllgemein::m_cstrKommentar);
    }
};

class AllgemeinCPUPage : public PropertyPage
{
public:
    AllgemeinCPUPage(CEinstAllgemeinCPU& r, CHWKatalogEntry& object)
        : PropertyPage(page::kAllgemeinCPU)
        , m_record(r)
        , m_object(object)
    {
        text(1054, &r, &CEinstAllgemeinCPU::m_cstrName);
        text(1052, &r, &CEinstAllgemeinCPU::m_cstrKurzBez1);
        text(1053, &r, &CEinstAllgemeinCPU::m_cstrKurzBez2);
        text(1051, &r, &CEinstAllgemeinCPU::m_cstrBestNr);
        text(1050, &r, &CEinstAllgemeinCPU::m_cstrKommentar);
        // The interface type list shows the stored type as its only entry.
        PageField type;
        // Only a load is set, so this field has nothing that writes the type back.
        type.control = control::kCpuInterfaceType;
        type.kind = FieldKind::ChoiceText;
        type.load = [&r] { return FieldValue(r.m_cstrSchnittstellenTyp); };
        add(std::move(type));
        text(1056, &r, &CEinstAllgemeinCPU::m_cstrSchnittstellenNetz);
        integer(control::kCpuInterfaceAddress, &r, &CEinstAllgemeinCPU::m_iSchnittstellenAdresse, 0, kByte);
        PageField button;
        button.control = control::kCpuInterfaceButton;
        button.kind = FieldKind::Button;
        add(std::move(button));
    }

protected:
    void OnInitDialog() override
    {
        // The entry is the same text that load returns, so the stored type can be found in the
        // list.
        mutableField(control::kCpuInterfaceType)->items = { m_record.m_cstrSchnittstellenTyp };
        setEnabled(1056, false);
    }

    // The interface's properties: the network sheet on its network page;
    // its OK writes the module's network records and shows the new address.
    void OnButton(int control, SheetRunner& runner) override
    {
        if (control != control::kCpuInterfaceButton)
            return;
        // Works on the module itself and not on the outer sheet's working records, so a confirmed
        // network change does not wait for the outer sheet's OK.
        CEinstellungNetzParam sheet(PrintText(6084) + " - " + m_object.m_zqdbEntry.m_cstrName, m_object);
        sheet.CreateMainPages();
        // Leaving here on cancel skips the write-back, and the address shown stays as it was.
        if (!runner.runSheet(sheet, sheet.networkPage()))
            return;
        sheet.GetMainPropertyPages();
        // Looked up only after the write-back, so that it yields the new address; a module without
        // this record keeps the old one.
        if (const CEinstNetzParam* net = m_object.m_Properties.m_peinstNetzParam.get()) {
            // Record and control are both updated. With the record alone, a later store of the
            // field would bring the old address back.
            m_record.m_iSchnittstellenAdresse = net->m_iAdresse;
            put(control::kCpuInterfaceAddress, std::to_string(net->m_iAdresse));
        }
        refresh();
    }

private:
    CEinstAllgemeinCPU& m_record;
    CHWKatalogEntry& m_object;
};

// The start-up kind is stored as the index in the button list, which is not in control order: 1004
// is 0, 1005 is 1 and 1003 is 2. A stored value outside 0 to 2 selects no button and is kept until
// the user chooses one.
class AnlaufPage : public PropertyPage
{
public:
    explicit AnlaufPage(CEinstAnlauf& r)
        : PropertyPage(page::kAnlauf)
    {
        // Warm restart, cold restart, hot restart.
        add(radio(1004, { 1004, 1005, 1003 }, r.m_iAnlaufNachNetzEin, true));
        checkRef(1001, r.m_bPAALoeschen);
        checkRef(1000, r.m_bSollUngleichIst);
        checkRef(1002, r.m_bWiederanlaufSperren);
        integerRef(1006, r.m_iFertigMeldung, 0, kTimes100);
        integerRef(1007, r.m_iUebertragungParameter, 0, k16Bit);
        integerRef(1008, r.m_iWiederanlauf, 0, kTimes100);
    }
};

class ZyklusPage : public PropertyPage
{
public:
    explicit ZyklusPage(CEinstZyklus& r)
        : PropertyPage(page::kZyklus)
    {
        checkRef(1000, r.m_bZyklischAktualisieren);
        integerRef(1007, r.m_iUeberwachungszeit, 0, k16Bit);
        integerRef(1008, r.m_iMindestZyklusZeit, 0, k16Bit);
        integerRef(1009, r.m_iZyklusBelastung, 0, kByte);
        // The full int range means that this page sets no narrower limit of its own.
        integerRef(1010, r.m_iProzessabbild, INT32_MIN, INT32_MAX);
        checkRef(control::kClockMemory, r.m_bTaktmerker);
        integerRef(control::kClockMemoryByte, r.m_iMerkerByte, 0, k16Bit);
    }

protected:
    // The byte field follows the check box once it has been clicked.
    void OnChanged(int control) override
    {
        if (control == control::kClockMemory) {
            // The number of a check box is taken as on for anything but 0.
            setEnabled(control::kClockMemoryByte, number(control::kClockMemory) != 0);
            refresh();
        }
    }
};

class SchutzPage : public PropertyPage
{
public:
    explicit SchutzPage(CEinstSchutz& r)
        : PropertyPage(page::kSchutz)
    {
        // One field object serves both password controls. The first add takes a copy, then
        // control, load and store are replaced for the repetition, while kind and maximum length
        // carry over.
        PageField password;
        password.kind = FieldKind::Password;
        password.maxLength = PasswordLength;
        password.control = control::kPassword;
        password.load = [&r] { return FieldValue(r.m_cstrKennwort); };
        password.store = [&r](const FieldValue& v) { r.m_cstrKennwort = std::get<std::string>(v); };
        add(password);
        password.control = control::kPasswordRepeat;
        password.load = [&r] { return FieldValue(r.m_cstrKennwortBestaetigung); };
        password.store = [&r](const FieldValue& v) { r.m_cstrKennwortBestaetigung = std::get<std::string>(v); };
        add(std::move(password));
        checkRef(control::kPasswordLiftable, r.m_bKennwortAufhebbar);
        PageField increase;
        increase.control = 1088;
        increase.kind = FieldKind::Integer;
        increase.ranged = true;
        increase.min = 0;
        increase.max = k16Bit;
        increase.load = [&r] { return FieldValue(std::to_string(r.m_lZykluszeitErhoehung)); };
        increase.store = [&r](const FieldValue& v) {
            // Text that does not parse as a number is stored as 0.
            r.m_lZykluszeitErhoehung = long(ParseInteger(std::get<std::string>(v)).value_or(0));
        };
        add(std::move(increase));
        // Neither button group here keeps an unmatched value: storing without a choice writes -1.
        add(radio(1029, { 1029, 1030, 1031 }, r.m_iSchluesselschalterstellung, false));
        add(radio(1087, { 1087, 1089 }, r.m_iProzessbetrieb, false));
        m_record = &r;
    }

    // The typed texts do not outlive the page.
    ~SchutzPage() override { wipe(); }

protected:
    // A password that can lift the protection must be typed twice alike:
    // otherwise the system data would silently keep the old one.
    std::optional<Refusal> Validate() override
    {
        // Compares the record and not the controls, so it judges the values last stored. Differing
        // texts are accepted while the check box is off.
        if (m_record->m_bKennwortAufhebbar == 1 && m_record->m_cstrKennwort != m_record->m_cstrKennwortBestaetigung)
            return Refusal { pagetext::kPasswordsDiffer, control::kPasswordRepeat, {} };
        return std::nullopt;
    }
    void OnLeft() override { wipe(); }

private:
    // Runs when the page is left and again from the destructor, where the base class and its
    // fields still exist. The second run simply meets texts that are already empty.
    void wipe()
    {
        for (int c : { control::kPassword, control::kPasswordRepeat }) {
            std::string s = text(c);
            // Overwrites the local copy too, which would otherwise leave the password in released
            // memory.
            ClearPlainText(s);
            put(c, std::string());
        }
    }

    CEinstSchutz* m_record = nullptr;
};

class SpeicherPage : public PropertyPage
{
public:
    explicit SpeicherPage(CEinstSpeicher& r)
        : PropertyPage(page::kSpeicher)
    {
        // Controls run upwards from 1009, one per entry. The array can have at most 29 entries
        // before its controls run into 1038.
        for (size_t k = 0; k < r.m_uiLokaldaten.size(); ++k)
            add(unsignedField(int(1009 + k), r.m_uiLokaldaten[k]));
        add(unsignedField(1038, r.m_uiMaxBytes));
        add(unsignedField(1039, r.m_uiMaxKommAuftraege));
        add(unsignedField(1040, r.m_uiUsedBytes));
        // The used bytes are for display, so the control is disabled once its field has been
        // added.
        setEnabled(1040, false);
    }

private:
    static PageField unsignedField(int control, unsigned& member)
    {
        PageField f;
        f.control = control;
        f.kind = FieldKind::Integer;
        f.ranged = true;
        f.min = 0;
        f.max = k16Bit;
        f.load = [&member] { return FieldValue(std::to_string(member)); };
        // The lower limit of 0 keeps negative numbers away from the cast to unsigned, where -1
        // would turn into a huge value.
        f.store = [&member](const FieldValue& v) { member = unsigned(ParseInteger(std::get<std::string>(v)).value_or(0)); };
        return f;
    }
};

class RemanenzPage : public PropertyPage
{
public:
    explicit RemanenzPage(CEinstRemanenz& r)
        : PropertyPage(page::kRemanenz)
    {
        integerRef(1008, r.m_iMerkerBytes, 0, k16Bit);
        integerRef(1009, r.m_iS7Timer, 0, k16Bit);
        integerRef(1010, r.m_iS7Zaehler, 0, k16Bit);
        // Each row takes three consecutive controls: row 1 has 1011 to 1013, right after the
        // single fields, and row 8 has 1032 to 1034. Rows count from 1 and the arrays from 0,
        // hence k - 1.
        for (int k = 1; k <= 8; ++k) {
            integerRef(1008 + 3 * k, r.m_iDBNr[size_t(k - 1)], 0, k16Bit);
            integerRef(1009 + 3 * k, r.m_iByteAdr[size_t(k - 1)], 0, k16Bit);
            integerRef(1010 + 3 * k, r.m_iAnzBytes[size_t(k - 1)], 0, k16Bit);
        }
    }
};

class DiagnosePage : public PropertyPage
{
public:
    explicit DiagnosePage(CEinstDiagnose& r)
        : PropertyPage(page::kDiagnose)
    {
        checkRef(1000, r.m_bStopursacheMelden);
        checkRef(1001, r.m_bErweiterterUmfang);
        text(1024, &r, &CEinstDiagnose::m_iAnzahlMeldungenImPuffer);
        integerRef(1023, r.m_iKorrekturFaktor, INT32_MIN, INT32_MAX);
        for (size_t k = 0; k < 3; ++k) {
            // The system data holds a synchronisation type in two bits.
            PageField type;
            type.control = kSyncType[k];
            type.kind = FieldKind::Choice;
            type.itemTexts = { 6108, 6109, 6110, 6111 };
            // The lambdas capture the array element that t refers to, not the loop's local name,
            // so they stay valid after the iteration ends.
            int& t = r.m_iSyncArt[k];
            type.load = [&t] { return FieldValue((long long)t); };
            type.store = [&t](const FieldValue& v) { t = int(std::get<long long>(v)); };
            add(std::move(type));
            PageField interval;
            // The interval control follows its type control directly, giving 1018, 1020 and 1022.
            // fitIntervals relies on the same step of one.
            interval.control = kSyncType[k] + 1;
            interval.kind = FieldKind::Choice;
            interval.itemTexts = { 6082, 6083, 6106, 6107 };
            int& i = r.m_iIntervall[k];
            interval.load = [&i] { return FieldValue((long long)i); };
            interval.store = [&i](const FieldValue& v) { i = int(std::get<long long>(v)); };
            add(std::move(interval));
        }
    }

protected:
    // Needed at opening as well as after changes, so that the interval fields match the loaded
    // types before the first click.
    void OnInitDialog() override { fitIntervals(); }
    void OnChanged(int) override { fitIntervals(); }

private:
    static constexpr int kSyncType[3] = { 1017, 1019, 1021 };
    // An interval counts only for a synchronisation that takes place.
    void fitIntervals()
    {
        // A type of 0, or no choice at all, disables the interval; types 1 to 3 enable it.
        for (int c : kSyncType)
            setEnabled(c + 1, number(c) > 0);
        refresh();
    }
};

// Each array fills a block of consecutive controls. The next block's start limits its size: 9
// entries from 1010, 8 from 1019 and 4 from 1027. A larger array would give two fields the same
// control.
class AlarmePage : public PropertyPage
{
public:
    explicit AlarmePage(CEinstAlarme& r)
        : PropertyPage(page::kAlarme)
    {
        for (size_t k = 0; k < r.m_iAsyncFehlerAlarm.size(); ++k)
            integerRef(int(1010 + k), r.m_iAsyncFehlerAlarm[k], 0, k16Bit);
        for (size_t k = 0; k < r.m_iProzessAlarm.size(); ++k)
            integerRef(int(1019 + k), r.m_iProzessAlarm[k], 0, k16Bit);
        for (size_t k = 0; k < r.m_iVerzoegerungsAlarm.size(); ++k)
            integerRef(int(1027 + k), r.m_iVerzoegerungsAlarm[k], 0, k16Bit);
        for (size_t k = 0; k < r.m_iKommunikationsAlarm.size(); ++k)
            integerRef(int(1031 + k), r.m_iKommunikationsAlarm[k], 0, k16Bit);
    }
};

class AlarmUhrzeitPage : public PropertyPage
{
public:
    explicit AlarmUhrzeitPage(CEinstAlarmUhrzeit& r)
        : PropertyPage(page::kAlarmUhrzeit)
    {
        // The control numbers follow no regular step, so they are listed. The same index in all
        // four tables belongs to one alarm: index 0 uses 1000, 1015, 1011, 1012 and 1062, and
        // index 7 uses 1007, 1042, 1039, 1025 and 1041.
        static constexpr int kExecution[8] = { 1015, 1018, 1022, 1026, 1030, 1034, 1038, 1042 };
        static constexpr int kPriority[8] = { 1011, 1014, 1019, 1023, 1027, 1031, 1035, 1039 };
        static constexpr int kDate[8] = { 1012, 1013, 1016, 1017, 1020, 1021, 1024, 1025 };
        static constexpr int kTime[8] = { 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1041 };
        for (size_t k = 0; k < 8; ++k) {
            checkRef(int(1000 + k), r.m_bAktiv[k]);
            choiceRef(kExecution[k], r.m_iAusfuehrung[k], kExecutionList);
            integerRef(kPriority[k], r.m_iPrioritaet[k], 0, kByte);
            add(moment(kDate[k], FieldKind::Date, r.m_dateStartdatum[k]));
            add(moment(kTime[k], FieldKind::Time, r.m_timeStartUhrzeit[k]));
        }
    }

    static constexpr uint32_t kExecutionList = 7010;

private:
    // Passes the stored 64-bit value through unchanged; the kind alone tells the field whether to
    // treat it as a date or a time.
    static PageField moment(int control, FieldKind kind, int64_t& member)
    {
        PageField f;
        f.control = control;
        f.kind = kind;
        f.load = [&member] { return FieldValue((long long)member); };
        f.store = [&member](const FieldValue& v) { member = std::get<long long>(v); };
        return f;
    }
};

class AlarmWeckPage : public PropertyPage
{
public:
    explicit AlarmWeckPage(CEinstAlarmWeck& r)
        : PropertyPage(page::kAlarmWeck)
    {
        // Three consecutive controls per alarm, in the order priority, phase shift, execution: k =
        // 1 gives 1016 to 1018 and k = 9 gives 1040 to 1042.
        for (int k = 1; k <= 9; ++k) {
            integerRef(1013 + 3 * k, r.m_iPrioritaet[size_t(k - 1)], 0, kByte);
            integerRef(1014 + 3 * k, r.m_iPhasenVerschiebung[size_t(k - 1)], 0, k16Bit);
            integerRef(1015 + 3 * k, r.m_iAusfuehrung[size_t(k - 1)], 0, k16Bit);
        }
    }
};

class AdressenPage : public PropertyPage
{
public:
    explicit AdressenPage(CEinstAdressen& r)
        : PropertyPage(page::kAdressen)
        , m_code(r.m_ulHWCode)
    {
        // A partition number lives in four bits of the system data.
        integerRef(1033, r.m_iEingAnfang, 0, k16Bit);
        integerRef(1034, r.m_iEingEnde, 0, k16Bit);
        checkRef(1000, r.m_bEingTeilProzessAbbild);
        integerRef(1035, r.m_iEingTeilProzessNummer, 0, 15);
        text(1036, &r, &CEinstAdressen::m_cstrEingAlarmOB);
        integerRef(1037, r.m_iAusgAnfang, 0, k16Bit);
        integerRef(1038, r.m_iAusgEnde, 0, k16Bit);
        checkRef(1001, r.m_bAusgTeilProzessAbbild);
        integerRef(1039, r.m_iAusgTeilProzessNummer, 0, 15);
        text(1040, &r, &CEinstAdressen::m_cstrAusgAlarmOB);
    }

protected:
    // Whether the interrupt OB fields can be edited depends on the hardware code alone, so
    // deciding it once at opening is enough.
    void OnInitDialog() override
    {
        const bool interrupts = CEinstAdressen::HasInterruptObFields(m_code);
        setEnabled(1036, interrupts);
        setEnabled(1040, interrupts);
    }

private:
    // A copy taken in the constructor; a later change of the record's code does not reach the
    // page.
    uint32_t m_code;
};

class IFMPage : public PropertyPage
{
public:
    explicit IFMPage(CEinstIFM& r)
        : PropertyPage(page::kIFM)
    {
        // The check boxes 1094 and 1095 lie between the buttons, so the list skips them. The
        // indexes run from 0 to 5, with 1096 as 4 and 1097 as 5.
        add(radio(1090, { 1090, 1091, 1092, 1093, 1096, 1097 }, r.m_iFunktion, false));
        checkRef(1094, r.m_bParallelZaehlerA);
        checkRef(1095, r.m_bParallelZaehlerB);
    }

protected:
    void OnInitDialog() override { fitCounters(); }
    void OnChanged(int) override { fitCounters(); }
    // The system data hold the parallel counters by the counters taking
    // part: without one the function would come back as none.
    std::optional<Refusal> Validate() override
    {
        // number(1090) is the index of the chosen button, so 3 means control 1093. With that
        // chosen and both boxes off, the page is refused and the message points to 1094; one
        // counter is enough to pass.
        if (number(1090) == 3 && number(1094) != 1 && number(1095) != 1)
            return Refusal { pagetext::kChooseCounter, 1094, {} };
        return std::nullopt;
    }

private:
    // The counters take part only in the parallel-counter function.
    void fitCounters()
    {
        // Must test the same index as Validate, or the page could demand a counter whose box is
        // disabled.
        const bool parallel = number(1090) == 3;
        setEnabled(1094, parallel);
        setEnabled(1095, parallel);
        refresh();
    }
};

} // namespace

std::unique_ptr<PropertyPage> MakeAllgemeinPage(CEinstAllgemein& record)
{
    return std::make_unique<AllgemeinPage>(record);
}
// Besides its working record this page needs the module itself, for the network sheet behind its
// button; both must outlive the page.
std::unique_ptr<PropertyPage> MakeAllgemeinCPUPage(CEinstAllgemeinCPU& record, CHWKatalogEntry& object)
{
    return std::make_unique<AllgemeinCPUPage>(record, object);
}
std::unique_ptr<PropertyPage> MakeAnlaufPage(CEinstAnlauf& record)
{
    return std::make_unique<AnlaufPage>(record);
}
std::unique_ptr<PropertyPage> MakeZyklusPage(CEinstZyklus& record)
{
    return std::make_unique<ZyklusPage>(record);
}
std::unique_ptr<PropertyPage> MakeSchutzPage(CEinstSchutz& record)
{
    return std::make_unique<SchutzPage>(record);
}
std::unique_ptr<PropertyPage> MakeSpeicherPage(CEinstSpeicher& record)
{
    return std::make_unique<SpeicherPage>(record);
}
std::unique_ptr<PropertyPage> MakeRemanenzPage(CEinstRemanenz& record)
{
    return std::make_unique<RemanenzPage>(record);
}
std::unique_ptr<PropertyPage> MakeDiagnosePage(CEinstDiagnose& record)
{
    return std::make_unique<DiagnosePage>(record);
}
std::unique_ptr<PropertyPage> MakeAlarmePage(CEinstAlarme& record)
{
    return std::make_unique<AlarmePage>(record);
}
std::unique_ptr<PropertyPage> MakeAlarmUhrzeitPage(CEinstAlarmUhrzeit& record)
{
    return std::make_unique<AlarmUhrzeitPage>(record);
}
std::unique_ptr<PropertyPage> MakeAlarmWeckPage(CEinstAlarmWeck& record)
{
    return std::make_unique<AlarmWeckPage>(record);
}
// The record must already hold the module's values, because the page copies the hardware code
// while it is being constructed.
std::unique_ptr<PropertyPage> MakeAdressenPage(CEinstAdressen& record)
{
    return std::make_unique<AdressenPage>(record);
}
std::unique_ptr<PropertyPage> MakeIFMPage(CEinstIFM& record)
{
    return std::make_unique<IFMPage>(record);
}

} // namespace tarlon::tessik
