/*
 * One table drives the sheet in both directions, so the tabs shown and the records written back
 * follow the same rule. The constructor makes a working record of each kind the table names,
 * CreateMainPages fills those the module has and binds a page to each, and GetMainPropertyPages
 * copies them back to the module. Both walks ask the module itself which records exist, so its set
 * of records should stay the same between them. A record added in between would be overwritten
 * with a working record that was never filled.
 */
#include "tessik/pages/CEinstellungen.h"

#include "tessik/pages/CpuParameterPages.h"
#include "tessik/pages/SignalPages.h"

namespace tarlon::tessik {

namespace {

// One row per tab, in tab order: the record pointer of a module and the
// page that shows the sheet's member of that kind.
struct TabRow
{
    // Also the key of the switch in CreateMainPages and the number that tabOf looks up.
    uint32_t dialogTemplate;
    // Must hold before copyBack runs, since that dereferences the module's pointer.
    bool (*present)(const CHWObjectProperties&);
    void (*copyIn)(CHWObjectProperties& members, const CHWObjectProperties& object);
    void (*copyBack)(CHWObjectProperties& object, const CHWObjectProperties& members);
};

// The lambdas capture nothing, so they convert to the plain function pointers of TabRow. Pasting
// the member name gives each row a Copy call on its own record type, without a common base class.
#define TAB(Template, Pointer)                                                                                    \
    TabRow                                                                                                        \
    {                                                                                                             \
        Template, [](const CHWObjectProperties& p) { return bool(p.Pointer); },                                  \
            [](CHWObjectProperties& m, const CHWObjectProperties& o) { m.Pointer->Copy(o.Pointer.get()); },      \
            [](CHWObjectProperties& o, const CHWObjectProperties& m) { o.Pointer->Copy(m.Pointer.get()); }       \
    }

// A new row also needs a record made in the constructor, because copyIn dereferences it, and a
// case in CreateMainPages. Without the case its template would be listed with no page behind it,
// and the numbers from tabOf would no longer match the tabs after it.
const TabRow kTabs[] = {
    TAB(page::kAllgemein, m_peinstAllgemein),
    TAB(page::kAllgemeinCPU, m_peinstAllgemeinCPU),
    TAB(page::kAnlauf, m_peinstAnlauf),
    TAB(page::kIFM, m_peinstIFM),
    TAB(page::kZyklus, m_peinstZyklus),
    TAB(page::kRemanenz, m_peinstRemanenz),
    TAB(page::kSpeicher, m_peinstSpeicher),
    TAB(page::kAlarme, m_peinstAlarme),
    TAB(page::kAlarmUhrzeit, m_peinstAlarmUhrzeit),
    TAB(page::kAlarmWeck, m_peinstAlarmWeck),
    TAB(page::kDiagnose, m_peinstDiagnose),
    TAB(page::kSchutz, m_peinstSchutz),
    TAB(page::kAdressen, m_peinstAdressen),
    TAB(page::kDIEingaenge, m_peinstDIEingaenge),
    TAB(page::kDOAusgaenge, m_peinstDOAusgaenge),
    TAB(page::kAIEingaenge, m_peinstAIEingaenge),
    TAB(page::kAIEingaenge1, m_peinstAIEingaenge1),
    TAB(page::kAIEingaenge2, m_peinstAIEingaenge2),
    TAB(page::kUniversalEingaenge, m_peinstUniversalEingaenge),
    TAB(page::kAOAusgaenge, m_peinstAOAusgaenge),
};

#undef TAB

} // namespace

// The module is held by reference and must outlive the sheet.
CEinstellungen::CEinstellungen(std::string caption, CHWKatalogEntry& object, std::function<void(uint32_t)> refuse)
    : PropertySheet(std::move(caption))
    , m_object(object)
    , m_refuse(std::move(refuse))
{
    // Records are made even for kinds the module lacks: the analog grid links to the input record
    // in any case, and the destructor uses the protection record without a null check.
    CHWObjectProperties& m = m_members;
    m.m_peinstAdressen = std::make_unique<CEinstAdressen>();
    m.m_peinstAlarme = std::make_unique<CEinstAlarme>();
    m.m_peinstAlarmUhrzeit = std::make_unique<CEinstAlarmUhrzeit>();
    m.m_peinstAlarmWeck = std::make_unique<CEinstAlarmWeck>();
    m.m_peinstAllgemein = std::make_unique<CEinstAllgemein>();
    m.m_peinstAllgemeinCPU = std::make_unique<CEinstAllgemeinCPU>();
    m.m_peinstAnlauf = std::make_unique<CEinstAnlauf>();
    m.m_peinstDiagnose = std::make_unique<CEinstDiagnose>();
    m.m_peinstRemanenz = std::make_unique<CEinstRemanenz>();
    m.m_peinstSchutz = std::make_unique<CEinstSchutz>();
    m.m_peinstSpeicher = std::make_unique<CEinstSpeicher>();
    m.m_peinstZyklus = std::make_unique<CEinstZyklus>();
    m.m_peinstAIEingaenge = std::make_unique<CEinstAIEingaenge>();
    m.m_peinstUniversalEingaenge = std::make_unique<CEinstUniversalEingaenge>();
    m.m_peinstAIEingaenge1 = std::make_unique<CEinstAIEingaenge1>();
    m.m_peinstAIEingaenge2 = std::make_unique<CEinstAIEingaenge2>();
    m.m_peinstDIEingaenge = std::make_unique<CEinstDIEingaenge>();
    m.m_peinstAOAusgaenge = std::make_unique<CEinstAOAusgaenge>();
    m.m_peinstDOAusgaenge = std::make_unique<CEinstDOAusgaenge>();
    m.m_peinstIFM = std::make_unique<CEinstIFM>();
}

// The members hold a password in the clear only while the sheet exists.
CEinstellungen::~CEinstellungen()
{
    m_members.m_peinstSchutz->ClearPasswords();
}

// Static, so that the text can be built before the sheet exists and handed to the constructor.
// Name "A" and description "B" give "A - B"; the separator stays when the description is empty.
std::string CEinstellungen::CaptionFor(const CHWKatalogEntry& object)
{
    return object.m_zqdbEntry.m_cstrName + " - " + object.m_zqdbEntry.m_cstrBeschreibung;
}

// Meant to run once for a sheet, as a second call would append the same templates and pages again.
void CEinstellungen::CreateMainPages()
{
    const CHWObjectProperties& o = m_object.m_Properties;
    CHWObjectProperties& m = m_members;
    for (const TabRow& row : kTabs) {
        if (!row.present(o))
            continue;
        // Has to come before the page is made: pages bind to the working record, and the address
        // page already reads the hardware code in its constructor.
        row.copyIn(m, o);
        // Pushed in step with AddPage, so that an index into m_templates is also the number of the
        // tab.
        m_templates.push_back(row.dialogTemplate);
        switch (row.dialogTemplate) {
        case page::kAllgemein: AddPage(MakeAllgemeinPage(*m.m_peinstAllgemein)); break;
        case page::kAllgemeinCPU: AddPage(MakeAllgemeinCPUPage(*m.m_peinstAllgemeinCPU, m_object)); break;
        case page::kAnlauf: AddPage(MakeAnlaufPage(*m.m_peinstAnlauf)); break;
        case page::kIFM: AddPage(MakeIFMPage(*m.m_peinstIFM)); break;
        case page::kZyklus: AddPage(MakeZyklusPage(*m.m_peinstZyklus)); break;
        case page::kRemanenz: AddPage(MakeRemanenzPage(*m.m_peinstRemanenz)); break;
        case page::kSpeicher: AddPage(MakeSpeicherPage(*m.m_peinstSpeicher)); break;
        case page::kAlarme: AddPage(MakeAlarmePage(*m.m_peinstAlarme)); break;
        case page::kAlarmUhrzeit: AddPage(MakeAlarmUhrzeitPage(*m.m_peinstAlarmUhrzeit)); break;
        case page::kAlarmWeck: AddPage(MakeAlarmWeckPage(*m.m_peinstAlarmWeck)); break;
        case page::kDiagnose: AddPage(MakeDiagnosePage(*m.m_peinstDiagnose)); break;
        case page::kSchutz: AddPage(MakeSchutzPage(*m.m_peinstSchutz)); break;
        case page::kAdressen: AddPage(MakeAdressenPage(*m.m_peinstAdressen)); break;
        case page::kDIEingaenge: AddPage(MakeDIEingaengePage(*m.m_peinstDIEingaenge)); break;
        case page::kDOAusgaenge: AddPage(MakeDOAusgaengePage(*m.m_peinstDOAusgaenge)); break;
        case page::kAIEingaenge: AddPage(MakeAIEingaengePage(*m.m_peinstAIEingaenge)); break;
        case page::kAIEingaenge1: AddPage(MakeAIEingaenge1Page(*m.m_peinstAIEingaenge1, m_stationCpus)); break;
        case page::kAIEingaenge2:
            // The grid reads the types of the sheet's own analog input
            // member, which holds a new record's defaults when the module
            // has none.
            m.m_peinstAIEingaenge2->m_ptrAIEingaenge = m.m_peinstAIEingaenge.get();
            // The callback may be empty, as the constructor's default argument allows.
            AddPage(std::make_unique<AnalogGridPage>(*m.m_peinstAIEingaenge2, m_refuse));
            break;
        case page::kUniversalEingaenge: AddPage(MakeUniversalEingaengePage(*m.m_peinstUniversalEingaenge)); break;
        case page::kAOAusgaenge: AddPage(MakeAOAusgaengePage(*m.m_peinstAOAusgaenge)); break;
        default: break;
        }
    }
}

// Takes the working records as they stand and collects nothing from the pages itself. The link is
// set again at the end so that the module's grid record cannot point into the sheet, whose records
// die with it; it becomes null when the module has no analog input record.
void CEinstellungen::GetMainPropertyPages()
{
    CHWObjectProperties& o = m_object.m_Properties;
    for (const TabRow& row : kTabs) {
        if (row.present(o))
            row.copyBack(o, m_members);
    }
    // The module's own grid record links to the module's own inputs.
    if (o.m_peinstAIEingaenge2)
        o.m_peinstAIEingaenge2->m_ptrAIEingaenge = o.m_peinstAIEingaenge.get();
}

std::vector<uint32_t> CEinstellungen::tabTemplates() const
{
    return m_templates;
}

// Counts only the tabs that were made. For a module with just the general, address and digital
// input records, page::kAdressen gives 1, although its row in kTabs has index 12. Before
// CreateMainPages the result is -1 for every template.
int CEinstellungen::tabOf(uint32_t dialogTemplate) const
{
    for (size_t i = 0; i < m_templates.size(); ++i) {
        if (m_templates[i] == dialogTemplate)
            return int(i);
    }
    return -1;
}

} // namespace tarlon::tessik
