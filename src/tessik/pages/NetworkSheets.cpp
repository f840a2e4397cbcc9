/*
 * Builds the property sheets for project, network, subnet and MPI data, and the pages they show.
 * In CreateMainPages a sheet copies the records it edits into its own members and binds the pages
 * to those copies; GetMainPropertyPages copies them back, so page edits reach the original records
 * through that second call. CreateMainPages therefore has to run first, or default-constructed
 * copies would overwrite the records. The network page runs the MPI sheet nested on the same
 * module and takes the resulting rate and highest address over into its own fields.
 */
#include "tessik/pages/NetworkSheets.h"

#include "tessik/model/KatalogEntry.h"
#include "tessik/model/PrintFile.h"
#include "tessik/pages/CpuParameterPages.h"

#include <algorithm>

namespace tarlon::tessik {

namespace {

constexpr uint32_t kRateTexts[] = { 6123, 6124, 6125, 6126, 6127 };

// The text of the highest-address entry a value selects (31 for any value
// not in the list).
std::string highestEntry(int value)
{
    // 31 is skipped because the fallback returns it anyway: 63 gives "63", while 31 and an
    // unlisted 40 both give "31".
    for (int entry : kHighestAddresses) {
        if (entry == value && entry != 31)
            return std::to_string(entry);
    }
    return "31";
}

// The number formed by the digits at the start of the text, or 0 when ParseInteger yields nothing.
// A text of digits alone is taken whole, since find_first_not_of then returns npos.
int leadingNumber(const std::string& text)
{
    return int(ParseInteger(text.substr(0, text.find_first_not_of("0123456789"))).value_or(0));
}

// Entry i stands for address i + 2, an offset the address field's load, store and fitAddresses
// rely on. A highest address of 15 gives 14 entries, "2" to "15"; one below 2 gives an empty list.
std::vector<std::string> addressEntries(int highest)
{
    std::vector<std::string> entries;
    for (int a = 2; a <= highest; ++a)
        entries.push_back(std::to_string(a));
    return entries;
}

// Binds the fields straight to the record passed in, which must outlive the page. Both the network
// sheet and the project sheet show it, each on its own copy.
class ProjektPage : public PropertyPage
{
public:
    explicit ProjektPage(CEinstAllgemeinProjekt& r)
        : PropertyPage(page::kAllgemeinProjekt)
    {
        text(1005, &r, &CEinstAllgemeinProjekt::m_cstrKommentar);
        text(1061, &r, &CEinstAllgemeinProjekt::m_cstrAutor);
        text(1058, &r, &CEinstAllgemeinProjekt::m_cstrName);
        text(1059, &r, &CEinstAllgemeinProjekt::m_cstrPfad);
        text(1060, &r, &CEinstAllgemeinProjekt::m_cstrSpeicherort);
        text(1062, &r, &CEinstAllgemeinProjekt::m_cstrErstelltDatum);
        text(1063, &r, &CEinstAllgemeinProjekt::m_cstrErstelltUhrzeit);
        text(1064, &r, &CEinstAllgemeinProjekt::m_cstrGeaendertDatum);
        text(1065, &r, &CEinstAllgemeinProjekt::m_cstrGeaendertUhrzeit);
    }
};

class SubNetzPage : public PropertyPage
{
public:
    explicit SubNetzPage(CEinstAllgemeinSubNetz& r)
        : PropertyPage(page::kAllgemeinSubNetz)
    {
        text(1075, &r, &CEinstAllgemeinSubNetz::m_cstrName);
        text(1078, &r, &CEinstAllgemeinSubNetz::m_cstrAutor);
        text(1079, &r, &CEinstAllgemeinSubNetz::m_cstrErstelltDatum);
        text(1080, &r, &CEinstAllgemeinSubNetz::m_cstrErstelltUhrzeit);
        text(1081, &r, &CEinstAllgemeinSubNetz::m_cstrGeaendertDatum);
        text(1082, &r, &CEinstAllgemeinSubNetz::m_cstrGeaendertUhrzeit);
        text(1083, &r, &CEinstAllgemeinSubNetz::m_cstrKommentar);
        // Both subnet id parts are limited to the unsigned 16-bit range. Control 1084 is also
        // kMpiHighest, but that field is added to the MPI page, so the two stay apart.
        integer(1084, &r, &CEinstAllgemeinSubNetz::m_iNetzId1, 0, 65535);
        integer(1085, &r, &CEinstAllgemeinSubNetz::m_iNetzId2, 0, 65535);
        text(1076, &r, &CEinstAllgemeinSubNetz::m_cstrPfad);
        text(1077, &r, &CEinstAllgemeinSubNetz::m_cstrSpeicherOrt);
    }
};

// A rate list that loads and stores the chosen text itself, not its position. The closures keep a
// reference to the member, so the record must live as long as the page.
PageField rateField(int control, std::string& member)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::ChoiceText;
    f.itemTexts.assign(std::begin(kRateTexts), std::end(kRateTexts));
    f.load = [&member] { return FieldValue(member); };
    f.store = [&member](const FieldValue& v) { member = std::get<std::string>(v); };
    return f;
}

// Supplies the list without load or store; the caller must set both, because the network page
// keeps a number and the MPI page keeps a text and a number.
PageField highestField(int control)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::ChoiceText;
    for (int entry : kHighestAddresses)
        f.items.push_back(std::to_string(entry));
    return f;
}

class NetzParamPage : public PropertyPage
{
public:
    NetzParamPage(CEinstNetzParam& r, CHWKatalogEntry& object)
        : PropertyPage(page::kNetzParam)
        , m_object(object)
    {
        PageField subnets;
        subnets.control = control::kNetSubnets;
        subnets.kind = FieldKind::Choice;
        subnets.itemTexts = { 6078, 6035 };
        subnets.load = [&r] { return FieldValue((long long)r.m_iSubNetz); };
        subnets.store = [&r](const FieldValue& v) { r.m_iSubNetz = int(std::get<long long>(v)); };
        add(std::move(subnets));

        PageField highest = highestField(control::kNetHighest);
        highest.load = [&r] { return FieldValue(highestEntry(r.m_iHoechsteAdresse)); };
        highest.store = [&r](const FieldValue& v) { r.m_iHoechsteAdresse = leadingNumber(std::get<std::string>(v)); };
        add(std::move(highest));

        // The address list's entries follow the highest address; the
        // control holds the entry's index.
        PageField address;
        address.control = control::kNetAddress;
        address.kind = FieldKind::Choice;
        // Address 2 is index 0, so address 5 loads as index 3 and is stored as 3 + 2. The items
        // stay empty here until fitAddresses fills them.
        address.load = [&r] { return FieldValue((long long)(r.m_iAdresse - 2)); };
        address.store = [&r](const FieldValue& v) {
            const long long index = std::get<long long>(v);
            // A negative index means no entry is selected; the record then keeps its previous
            // address.
            if (index >= 0)
                r.m_iAdresse = int(index) + 2;
        };
        add(std::move(address));
        add(rateField(control::kNetRate, r.m_cstrUebertragungsgeschw));

        PageField button;
        button.control = control::kNetSubnetProperties;
        button.kind = FieldKind::Button;
        add(std::move(button));
    }

    // The address list as offered now.
    const std::vector<std::string>& addresses() const { return field(control::kNetAddress)->items; }

protected:
    // Fills the address list from the loaded highest address and sets the button's initial state.
    void OnInitDialog() override { fitAddresses(); }

    void OnChanged(int control) override
    {
        if (control == control::kNetHighest)
            fitAddresses();
        if (control == control::kNetSubnets)
            setEnabled(control::kNetSubnetProperties, number(control::kNetSubnets) > 0);
    }

    void OnButton(int control, SheetRunner& runner) override
    {
        if (control != control::kNetSubnetProperties)
            return;
        CEinstellungMPIParam sheet(PrintText(6085) + " - " + m_object.m_zqdbEntry.m_cstrName, m_object);
        // The name goes into the module's record before CreateMainPages, which copies that record
        // for the subnet page; set later, it would not show there.
        if (CEinstAllgemeinSubNetz* subnet = m_object.m_Properties.m_peinstAllgemeinSubnetz.get())
            subnet->m_cstrName = CEinstNetzParam::GetSubnetzText(int(number(control::kNetSubnets)));
        sheet.CreateMainPages();
        if (!runner.runSheet(sheet, 0))
            return;
        // Brings the nested sheet's copies into the module's records, which the lines below read.
        sheet.GetMainPropertyPages();
        if (const CEinstMPIParam* mpi = m_object.m_Properties.m_peinstMPIParam.get()) {
            // The values go into this page's fields rather than its record, which receives them
            // when the fields are stored. The address list is then refitted to the new highest
            // address.
            put(control::kNetRate, mpi->m_cstrGeschwindigkeit);
            put(control::kNetHighest, highestEntry(mpi->m_usMaxMPIAdr));
            fitAddresses();
        }
        refresh();
    }

private:
    // The address list offers 2 up to the highest address; an address above
    // it comes down to the highest.
    void fitAddresses()
    {
        const int highest = leadingNumber(text(control::kNetHighest));
        auto& items = mutableField(control::kNetAddress)->items;
        items = addressEntries(highest);
        const long long index = number(control::kNetAddress);
        // Lowering the highest address from 31 to 15 leaves 14 entries, so address 20 (index 18)
        // moves to index 13, which is address 15. With an empty list the index becomes -1, which
        // store ignores.
        if (index >= static_cast<long long>(items.size()))
            put(control::kNetAddress, static_cast<long long>(items.size()) - 1);
        setEnabled(control::kNetSubnetProperties, number(control::kNetSubnets) > 0);
        refresh();
    }

    CHWKatalogEntry& m_object;
};

class MPIParamPage : public PropertyPage
{
public:
    MPIParamPage(CEinstMPIParam& r, const CHWKatalogEntry& object)
        : PropertyPage(page::kMPIParam)
        , m_record(r)
        , m_object(object)
    {
        PageField highest = highestField(control::kMpiHighest);
        highest.load = [&r] { return FieldValue(r.m_cstrHoechsteAdresse); };
        // Text and number are written together so that they agree: "63" also sets m_usMaxMPIAdr to
        // 63.
        highest.store = [&r](const FieldValue& v) {
            r.m_cstrHoechsteAdresse = std::get<std::string>(v);
            r.m_usMaxMPIAdr = uint16_t(leadingNumber(r.m_cstrHoechsteAdresse));
        };
        add(std::move(highest));
        add(rateField(control::kMpiRate, r.m_cstrGeschwindigkeit));
    }

protected:
    // The page opens on the module's highest MPI address.
    void OnInitDialog() override
    {
        const std::string wanted = std::to_string(m_object.m_zqdbEntry.m_usMaxMPIAdr);
        for (const std::string& entry : field(control::kMpiHighest)->items) {
            // Matches entries that begin with the wanted digits, and the first match wins: 126
            // selects "126". For 40 nothing matches and the field keeps its loaded text.
            if (entry.rfind(wanted, 0) == 0) {
                put(control::kMpiHighest, entry);
                break;
            }
        }
        // Runs whether or not an entry matched; a later store replaces this number with that of
        // the field's text.
        m_record.m_usMaxMPIAdr = m_object.m_zqdbEntry.m_usMaxMPIAdr;
    }

private:
    CEinstMPIParam& m_record;
    const CHWKatalogEntry& m_object;
};

} // namespace

std::unique_ptr<PropertyPage> MakeAllgemeinProjektPage(CEinstAllgemeinProjekt& record)
{
    return std::make_unique<ProjektPage>(record);
}

std::unique_ptr<PropertyPage> MakeAllgemeinSubNetzPage(CEinstAllgemeinSubNetz& record)
{
    return std::make_unique<SubNetzPage>(record);
}

CEinstellungNetzParam::CEinstellungNetzParam(std::string caption, CHWKatalogEntry& object)
    : PropertySheet(std::move(caption))
    , m_object(object)
{
}

CEinstellungNetzParam::~CEinstellungNetzParam() = default;

void CEinstellungNetzParam::CreateMainPages()
{
    CHWObjectProperties& p = m_object.m_Properties;
    if (p.m_peinstAllgemeinProjekt) {
        m_einstAllgemeinProjekt.Copy(p.m_peinstAllgemeinProjekt.get());
        AddPage(std::make_unique<ProjektPage>(m_einstAllgemeinProjekt));
    }
    if (p.m_peinstNetzParam) {
        m_einstNetzParam.Copy(p.m_peinstNetzParam.get());
        // Taken before AddPage, the page count is the index the network page is about to get: one
        // higher when the project page precedes it.
        m_networkPage = pageCount();
        AddPage(std::make_unique<NetzParamPage>(m_einstNetzParam, m_object));
    }
}

// Tests the same pointers as CreateMainPages, so a record that is absent and had no page is
// skipped.
void CEinstellungNetzParam::GetMainPropertyPages()
{
    CHWObjectProperties& p = m_object.m_Properties;
    if (p.m_peinstAllgemeinProjekt)
        p.m_peinstAllgemeinProjekt->Copy(&m_einstAllgemeinProjekt);
    if (p.m_peinstNetzParam)
        p.m_peinstNetzParam->Copy(&m_einstNetzParam);
}

CEinstellungMPIParam::CEinstellungMPIParam(std::string caption, CHWKatalogEntry& object)
    : PropertySheet(std::move(caption))
    , m_object(object)
{
}

CEinstellungMPIParam::~CEinstellungMPIParam() = default;

void CEinstellungMPIParam::CreateMainPages()
{
    CHWObjectProperties& p = m_object.m_Properties;
    if (p.m_peinstAllgemeinSubnetz) {
        m_einstAllgemeinSubnetz.Copy(p.m_peinstAllgemeinSubnetz.get());
        AddPage(std::make_unique<SubNetzPage>(m_einstAllgemeinSubnetz));
    }
    // The page edits the copy but reads its opening highest address from the module's catalogue
    // entry, hence both arguments.
    if (p.m_peinstMPIParam) {
        m_einstMPIParam.Copy(p.m_peinstMPIParam.get());
        AddPage(std::make_unique<MPIParamPage>(m_einstMPIParam, m_object));
    }
}

void CEinstellungMPIParam::GetMainPropertyPages()
{
    CHWObjectProperties& p = m_object.m_Properties;
    if (p.m_peinstAllgemeinSubnetz)
        p.m_peinstAllgemeinSubnetz->Copy(&m_einstAllgemeinSubnetz);
    if (p.m_peinstMPIParam)
        p.m_peinstMPIParam->Copy(&m_einstMPIParam);
}

CEinstellungProjekt::CEinstellungProjekt(std::string caption)
    : PropertySheet(std::move(caption))
{
}

CEinstellungProjekt::~CEinstellungProjekt() = default;

void CEinstellungProjekt::CreateMainPages(CEinstAllgemeinProjekt* record)
{
    // The pointer is kept for the copy back, so the record must outlive the sheet's use. With null
    // the sheet gets no page and GetMainPropertyPages does nothing.
    m_record = record;
    if (!record)
        return;
    m_einstAllgemeinProjekt.Copy(record);
    AddPage(std::make_unique<ProjektPage>(m_einstAllgemeinProjekt));
}

void CEinstellungProjekt::GetMainPropertyPages()
{
    if (m_record)
        m_record->Copy(&m_einstAllgemeinProjekt);
}

} // namespace tarlon::tessik
