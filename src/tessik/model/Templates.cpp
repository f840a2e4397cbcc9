/*
 * Turns a hardware code into a filled catalogue entry and finds the function that prints such an
 * entry. Each template starts from newEntry, which looks up the texts, then sets slot mask, family
 * and module type and attaches the property records that kind of module has. CPUs go through
 * makeCpu, which fills their records from one shared default parameter record, and signal modules
 * go through signalModule. A C7 unit is split into several part entries, each with a code derived
 * from the unit's code. PrintFunctionFor picks a print function by family and type, and several of
 * these use records without a null check, so they rely on the matching template having made them.
 * The language must be set before an entry is made, because the description is copied into it
 * then.
 */
#include "tessik/model/Templates.h"

#include "tessik/model/Catalogue.h"
#include "tessik/model/ConfigRecords.h"
#include "tessik/model/CpuPages.h"
#include "tessik/model/SdbImage.h"

#include <algorithm>
#include <initializer_list>

namespace tarlon::tessik {

namespace {

// Read by newEntry when it looks up the description. An entry made earlier keeps the text it was
// given, so a change of language needs the entries to be made anew.
int g_language = 0;

constexpr uint32_t TextInterfaceType = 6035;
constexpr uint32_t TextSubnet = 6078;
constexpr uint32_t TextMpiRate = 6086;
// S7-300 signal modules may start at slot 4, those of the S7-400 at slot 3. The S7-300 root
// entries in InitRootEntry use 3 to 18 instead and so do not share this constant.
constexpr uint32_t S7300SignalSlots = SlotMask(4, 18);
constexpr uint32_t S7400SignalSlots = SlotMask(3, 18);
constexpr uint32_t CpuSlot = SlotMask(2, 2);
constexpr uint32_t PowerSupplySlot = SlotMask(1, 1);

// A linear search over any container with begin and end. It serves the constexpr arrays of codes
// directly and the braced lists through the overload below.
template <typename Codes>
bool among(uint32_t code, const Codes& codes)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// A braced list cannot be deduced as a template parameter, so this overload gives it a type. The
// explicit template argument in the body is needed: a plain call would prefer this overload again
// and recurse without end.
bool among(uint32_t code, std::initializer_list<uint32_t> codes)
{
    return among<std::initializer_list<uint32_t>>(code, codes);
}

// Steps 1 and 2 of every template: the entry with its code and texts.
EntryPtr newEntry(uint32_t code, bool withOrderNumber)
{
    // The hardware code goes in first, as later steps read it back from the entry, for example
    // cpuRecords when it decides on the protection record. Without an order number m_cstrSerNum
    // stays as constructed; the root entries are made that way.
    auto e = std::make_unique<CHWKatalogEntry>();
    CZQDB& z = e->m_zqdbEntry;
    z.m_ulHardwareCode = code;
    z.m_cstrName = std::string(HWKatGetName(code));
    z.m_cstrBeschreibung = std::string(HWKatGetBeschreibung(code, g_language));
    if (withOrderNumber)
        z.m_cstrSerNum = std::string(HWKatGetSerNum(code));
    return e;
}

// A template because CEinstAllgemein and CEinstAllgemeinCPU take the same four texts. The name
// fills both the name and the first short designation, the description the second. It copies from
// the entry, so newEntry must have run before.
template <typename General>
void identity(General& g, const CZQDB& z)
{
    g.m_cstrName = z.m_cstrName;
    g.m_cstrKurzBez1 = z.m_cstrName;
    g.m_cstrKurzBez2 = z.m_cstrBeschreibung;
    g.m_cstrBestNr = z.m_cstrSerNum;
}

// Gives modules other than CPUs their general record. Several print functions dereference this
// record without a check, so a new template whose entries they print has to call this too.
void general(CHWKatalogEntry& e)
{
    e.m_Properties.m_peinstAllgemein = std::make_unique<CEinstAllgemein>();
    identity(*e.m_Properties.m_peinstAllgemein, e.m_zqdbEntry);
}

// --- CPUs -----------------------------------------------------------------

// What the CPU models differ in.
struct CpuModel
{
    // Stored as the module type of the entry. The number must also stand in the IsCPUType list of
    // its class, otherwise PrintFunctionFor finds no print function for the CPU.
    uint16_t type;
    uint16_t family;
    // Decides both whether the integrated functions record is made and whether ifmFigures is
    // copied into the entry.
    bool ifm = false;
    bool timeOfDay = true; // time-of-day interrupts
    bool cyclic = true;    // cyclic interrupts
    bool memory = false;
    bool fixedStartup = false; // the start-up flags set without reading the record
    // Used only when ifm is set. A model that sets ifm and leaves these out gets four zeros, as
    // with the C7 CPU of unit 0x141306.
    std::array<uint16_t, 4> ifmFigures{}; // inputs first, last; outputs first, last
    // Codes of this model that get a protection record; the others go without. Copying an
    // initializer_list does not copy its elements, so a model must not be kept beyond the makeCpu
    // call in which its braces are written.
    std::initializer_list<uint32_t> protectedCodes{};
    // Gives each code of the model a protection record, whatever protectedCodes holds.
    bool alwaysProtected = false;
};

// The one parameter record that all CPU templates start from, whatever the model. What differs
// between models comes from CpuModel and from the records that exist.
const TessikCPU& defaults()
{
    return sTessikCPUDefault();
}

uint8_t byteAt(size_t offset)
{
    return defaults().bytes[offset];
}

// Has to run before cpuRecords, which copies the station address, the highest address and the rate
// text on into the general, network and MPI records. Rates 1 to 4 all give the same text; with any
// other value the text stays as constructed.
void mpiData(CZQDB& z)
{
    z.m_usStartMPIAdr = byteAt(cpu::MpiStationsnummer);
    z.m_usMaxMPIAdr = byteAt(cpu::MpiHSA);
    const uint8_t rate = byteAt(cpu::MpiBaudrate);
    if (rate >= 1 && rate <= 4)
        z.m_cstrMPIGeschw = PrintText(TextMpiRate);
}

// Works in three steps whose order matters: make the records the model has, let DecodeCpuPages
// fill them from the defaults, then set the values that differ from the defaults. Setting those
// earlier would leave them open to being replaced by decoded ones.
void cpuRecords(CHWKatalogEntry& e, const CpuModel& m)
{
    CZQDB& z = e.m_zqdbEntry;
    CHWObjectProperties& p = e.m_Properties;

    // The assignment yields a reference to the owning pointer, so the local name stands for the
    // record in the entry. It also hides the function general() within this method.
    auto& general = p.m_peinstAllgemeinCPU = std::make_unique<CEinstAllgemeinCPU>();
    identity(*general, z);
    general->m_cstrSchnittstellenTyp = PrintText(TextInterfaceType);
    general->m_cstrSchnittstellenNetz = PrintText(TextSubnet);
    general->m_iSchnittstellenAdresse = z.m_usStartMPIAdr;

    p.m_peinstAnlauf = std::make_unique<CEinstAnlauf>();
    if (m.ifm)
        p.m_peinstIFM = std::make_unique<CEinstIFM>();
    p.m_peinstZyklus = std::make_unique<CEinstZyklus>();
    p.m_peinstRemanenz = std::make_unique<CEinstRemanenz>();
    p.m_peinstAlarme = std::make_unique<CEinstAlarme>();
    if (m.timeOfDay)
        p.m_peinstAlarmUhrzeit = std::make_unique<CEinstAlarmUhrzeit>();
    if (m.cyclic)
        p.m_peinstAlarmWeck = std::make_unique<CEinstAlarmWeck>();
    p.m_peinstDiagnose = std::make_unique<CEinstDiagnose>();
    p.m_peinstAllgemeinProjekt = std::make_unique<CEinstAllgemeinProjekt>();
    p.m_peinstNetzParam = std::make_unique<CEinstNetzParam>();
    p.m_peinstAllgemeinSubnetz = std::make_unique<CEinstAllgemeinSubNetz>();
    p.m_peinstMPIParam = std::make_unique<CEinstMPIParam>();
    // One match is enough: Init313 with 0x14137F gets the record through its list, Init316 gets it
    // for any code through alwaysProtected.
    if (m.alwaysProtected || among(z.m_ulHardwareCode, m.protectedCodes))
        p.m_peinstSchutz = std::make_unique<CEinstSchutz>();
    if (m.memory)
        p.m_peinstSpeicher = std::make_unique<CEinstSpeicher>();

    // The records must exist by now, since which of them are present is how the properties tell
    // the models apart.
    DecodeCpuPages(defaults(), p);

    // Only Init318DP2 asks for this. The two flags are set after decoding, so they hold whatever
    // the default record says.
    if (m.fixedStartup) {
        p.m_peinstAnlauf->m_bPAALoeschen = 1;
        p.m_peinstAnlauf->m_bWiederanlaufSperren = 1;
    }
    // A new CPU shows no operating mode chosen, and no cycle-time increase.
    if (CEinstSchutz* s = p.m_peinstSchutz.get()) {
        // The stored mode is shifted down by one to become a selection index: 0 turns into -1,
        // which stands for nothing chosen, and 1 would turn into 0.
        s->m_iProzessbetrieb = int(defaults().be16(cpu::Betrieb)) - 1;
        s->m_lZykluszeitErhoehung = 0;
    }
    p.m_peinstAllgemeinProjekt->m_cstrName = z.m_cstrName;
    CEinstNetzParam& network = *p.m_peinstNetzParam;
    network.m_iSubNetz = 0;
    // The node address is fixed at 2 here, while the highest address and the rate follow the
    // default record through mpiData. The general CPU record takes its address from
    // m_usStartMPIAdr instead.
    network.m_iAdresse = 2;
    network.m_iHoechsteAdresse = z.m_usMaxMPIAdr;
    network.m_cstrUebertragungsgeschw = z.m_cstrMPIGeschw;
    p.m_peinstMPIParam->m_cstrGeschwindigkeit = z.m_cstrMPIGeschw;
}

// Common path of all CPU templates, S7-300, S7-400 and C7 alike. mpiData comes before cpuRecords
// because the records copy what it puts into the entry; the slot mask, type and family are not
// read by cpuRecords.
EntryPtr makeCpu(uint32_t code, const CpuModel& m)
{
    EntryPtr e = newEntry(code, true);
    CZQDB& z = e->m_zqdbEntry;
    mpiData(z);
    if (m.ifm) {
        // For these models the Anz fields take the first figure and the Max fields the last:
        // Init314IFM puts 124 and 135 in for the inputs, 124 and 129 for the outputs.
        z.m_usAnzE = m.ifmFigures[0];
        z.m_usMaxE = m.ifmFigures[1];
        z.m_usAnzA = m.ifmFigures[2];
        z.m_usMaxA = m.ifmFigures[3];
    }
    z.m_ulSteckplatzMaske = CpuSlot;
    z.m_usAnzBenutzteSteckplaetze = 1;
    z.m_usBGTyp = m.type;
    z.m_usSystemFamilie = m.family;
    cpuRecords(*e, m);
    return e;
}

// Accepts the owning pointer of any record type and skips an empty one along with its line break.
// The break follows the record, so the caller passes false for the last one of a printout; if that
// last record is absent, the output ends with the break of the record before it.
void printIfPresent(PrintFile& file, const auto& record, bool lineBreak = true)
{
    if (!record)
        return;
    record->Print2File(file);
    if (lineBreak)
        file.WriteString("\n");
}

// The order of the calls is the order of the printout. Records a model lacks drop out by
// themselves, so one list serves all CPUs. The protection and subnet records are made by
// cpuRecords but are not printed here.
void printCpuRecords(PrintFile& file, const CHWKatalogEntry* entry, bool ifm)
{
    const CHWObjectProperties& p = entry->m_Properties;
    printIfPresent(file, p.m_peinstAllgemeinCPU);
    printIfPresent(file, p.m_peinstAnlauf);
    if (ifm)
        printIfPresent(file, p.m_peinstIFM);
    printIfPresent(file, p.m_peinstZyklus);
    printIfPresent(file, p.m_peinstRemanenz);
    printIfPresent(file, p.m_peinstAlarme);
    printIfPresent(file, p.m_peinstAlarmUhrzeit);
    printIfPresent(file, p.m_peinstAlarmWeck);
    printIfPresent(file, p.m_peinstDiagnose);
    printIfPresent(file, p.m_peinstSpeicher);
    printIfPresent(file, p.m_peinstAllgemeinProjekt);
    printIfPresent(file, p.m_peinstNetzParam);
    printIfPresent(file, p.m_peinstMPIParam, false);
}

// --- C7 units -------------------------------------------------------------

struct C7Unit
{
    // The unit's own code, with the top byte zero. The codes of its parts differ from it only in
    // that byte.
    uint32_t code;
    bool im;
    // Decides what SetupRackEntries puts at indexes 3 and 4: None leaves both empty, Cp fills 3,
    // and Io fills 3 with the digital and 4 with the analog part.
    enum Slot4 { None, Cp, Io } slot4;
    bool timeOfDay;
    bool protection;
    bool ifm;
    // Makes InitAIAO add the universal inputs record to the analog part, so it has an effect only
    // for units with Io.
    bool universalInputs;
};

// The rows are filled by position, so their values must keep the order of the fields above. Row
// 0x141312, for example, reads: interface part, Io parts, time-of-day interrupts, protection, no
// integrated functions, universal inputs. The rows are not sorted and the codes do not repeat.
constexpr C7Unit C7Units[] = {
    {0x1411B1, false, C7Unit::None, false, false, false, false},
    {0x141306, false, C7Unit::None, true, true, true, false},
    {0x1411B2, false, C7Unit::Cp, false, false, false, false},
    {0x141307, false, C7Unit::Cp, false, false, false, false},
    {0x14106C, true, C7Unit::Io, true, false, false, true},
    {0x141308, true, C7Unit::Io, true, false, false, true},
    {0x1412C6, true, C7Unit::Io, true, false, false, false},
    {0x141310, true, C7Unit::Io, true, false, false, false},
    {0x14138A, true, C7Unit::Io, true, false, false, true},
    {0x14106D, true, C7Unit::Io, true, false, false, true},
    {0x141309, true, C7Unit::Io, true, false, false, true},
    {0x14138B, true, C7Unit::Io, true, false, false, true},
    {0x14106E, true, C7Unit::Io, true, false, false, true},
    {0x14130A, true, C7Unit::Io, true, false, false, true},
    {0x141312, true, C7Unit::Io, true, true, false, true},
    {0x14138F, true, C7Unit::Io, true, true, false, false},
    {0x1412C7, true, C7Unit::Io, true, false, false, false},
    {0x141313, true, C7Unit::Io, true, false, false, false},
    {0x14138C, true, C7Unit::Io, true, true, false, true},
    {0x1413EF, true, C7Unit::Io, true, true, false, true},
    {0x14138D, true, C7Unit::Io, true, true, false, true},
    {0x141447, true, C7Unit::Io, true, true, false, true},
    {0x14106F, true, C7Unit::Io, true, false, false, true},
    {0x14130B, true, C7Unit::Io, true, false, false, true},
    {0x141314, true, C7Unit::Io, true, true, false, true},
    {0x14138E, true, C7Unit::Io, true, true, false, true},
    {0x1413EB, true, C7Unit::Io, true, true, false, true},
    {0x14130D, true, C7Unit::None, true, true, false, false},
    {0x141390, true, C7Unit::Io, true, true, false, true},
    {0x1413EC, true, C7Unit::Io, true, true, false, true},
    {0x14130F, true, C7Unit::None, true, true, false, false},
};

// Expects a code with a zero top byte, so callers that hold a part code mask it first. The result
// points into the constant table and is null for a code that is not listed.
const C7Unit* findC7Unit(uint32_t unitCode)
{
    for (const C7Unit& u : C7Units) {
        if (u.code == unitCode)
            return &u;
    }
    return nullptr;
}

// Replaces the top byte of the unit's code: 0x14106C with 0xF3 gives 0xF314106C. Masking with
// 0x00FFFFFF leads back to the unit, which is how InitCPU and InitAIAO find its row again.
constexpr uint32_t C7PartCode(uint32_t unitCode, uint8_t top)
{
    return (unitCode & 0x00FFFFFF) | uint32_t(top) << 24;
}

// --- signal modules -------------------------------------------------------

EntryPtr signalModule(uint32_t code, uint16_t type, uint16_t family)
{
    EntryPtr e = newEntry(code, true);
    CZQDB& z = e->m_zqdbEntry;
    // Any family other than S7-300 gets the S7-400 slots, so a caller has to pass one of the two.
    z.m_ulSteckplatzMaske = family == FamilyS7300 ? S7300SignalSlots : S7400SignalSlots;
    z.m_usAnzBenutzteSteckplaetze = 1;
    z.m_usBGTyp = type;
    z.m_usSystemFamilie = family;
    general(*e);
    // Every signal module has this record from the start; analogCodes and printGeneralAndAddresses
    // dereference it without a check.
    e->m_Properties.m_peinstAdressen = std::make_unique<CEinstAdressen>();
    return e;
}

// The inputs come first, then the outputs. A module without one direction passes zeros for it, as
// InitSM300DO does with 0, 0, 2, 4.
void figures(CZQDB& z, uint16_t anzE, uint16_t maxE, uint16_t anzA, uint16_t maxA)
{
    z.m_usAnzE = anzE;
    z.m_usMaxE = maxE;
    z.m_usAnzA = anzA;
    z.m_usMaxA = maxA;
}

// Requires both records, which signalModule always makes. The break stands between the two and
// none follows, so the caller decides what comes next.
void printGeneralAndAddresses(PrintFile& file, const CHWKatalogEntry* entry)
{
    entry->m_Properties.m_peinstAllgemein->Print2File(file);
    file.WriteString("\n");
    entry->m_Properties.m_peinstAdressen->Print2File(file);
}

// The S7-400 analog area starts at byte 512; a channel takes two bytes.
constexpr uint16_t S7400AnalogBase = 512;

// At two bytes a channel, 32 bytes are 16 channels and 16 bytes are 8. InitSM400AI tests the same
// two codes for its number of rows, so a code added here belongs there as well.
uint16_t analogBytes400(uint32_t code)
{
    return among(code, {0x1413C9, 0x14104E}) ? 32 : 16;
}

} // namespace

// Takes effect for entries made from now on. The value is passed to the description lookup as it
// is, without a range check.
void SetTemplateLanguage(int language)
{
    g_language = language;
}

int TemplateLanguage()
{
    return g_language;
}

EntryPtr CInitRootEntry::InitRootEntry(uint32_t code)
{
    // Root entries carry no order number, module type or property records, only texts, family and
    // slot mask. A code that none of the branches below names keeps the family and mask it was
    // constructed with.
    EntryPtr e = newEntry(code, false);
    CZQDB& z = e->m_zqdbEntry;
    const auto set = [&](uint16_t family, uint32_t mask) {
        z.m_usSystemFamilie = family;
        z.m_ulSteckplatzMaske = mask;
    };
    // The first matching branch wins, and the code ranges include both ends: 0x1413A0 lies between
    // 0x14139F and 0x1413A7 and so gets the S7-300 CPU slot. A mask of 0 sets the family without
    // allowing any slot.
    if (among(code, {0x141099, 0x1410F5, 0x1410A4}))
        set(FamilyS7300, 0);
    else if (code == 0x14108D)
        set(FamilyS7300, PowerSupplySlot);
    else if (code == 0x141086 || (code >= 0x14139F && code <= 0x1413A7))
        set(FamilyS7300, CpuSlot);
    else if (code == 0x1413A9 || among(code, {0x1410FB, 0x141087, 0x141088, 0x141089}))
        set(FamilyS7300, SlotMask(3, 18));
    else if (among(code, {0x14109A, 0x1410B1}))
        set(FamilyS7400, 0);
    else if (code == 0x141336)
        set(FamilyS7400, PowerSupplySlot);
    else if (code == 0x141091 || (code >= 0x1413AD && code <= 0x1413B5) || among(code, {0x1413B7, 0x1413B8}))
        set(FamilyS7400, CpuSlot);
    else if (among(code, {0x141092, 0x141094}))
        set(FamilyS7400, SlotMask(3, 18));
    return e;
}

// S7-300 CPUs.
EntryPtr CToolBoxCPU300::Init312IFM(uint32_t code)
{
    // The only S7-300 model here without time-of-day and cyclic interrupt records. Inputs and
    // outputs share the same figures, 124 to 155.
    return makeCpu(code, {.type = 3121, .family = FamilyS7300, .ifm = true, .timeOfDay = false, .cyclic = false,
                          .ifmFigures = {124, 155, 124, 155},
                          .protectedCodes = {0x141162, 0x14137E, 0x141386, 0x1413F0}});
}
EntryPtr CToolBoxCPU300::Init313(uint32_t code)
{
    return makeCpu(code, {.type = 3130, .family = FamilyS7300, .protectedCodes = {0x1412E3, 0x14137F}});
}
EntryPtr CToolBoxCPU300::Init314(uint32_t code)
{
    return makeCpu(code, {.type = 3140, .family = FamilyS7300, .protectedCodes = {0x1412E4, 0x141380, 0x141387, 0x1413F1}});
}
EntryPtr CToolBoxCPU300::Init314IFM(uint32_t code)
{
    return makeCpu(code, {.type = 3141, .family = FamilyS7300, .ifm = true, .ifmFigures = {124, 135, 124, 129},
                          .protectedCodes = {0x1412E5, 0x141381, 0x141388, 0x1413F2}});
}
EntryPtr CToolBoxCPU300::Init315(uint32_t code)
{
    return makeCpu(code, {.type = 3150, .family = FamilyS7300, .protectedCodes = {0x1412E6, 0x141382}});
}
EntryPtr CToolBoxCPU300::Init315DP2(uint32_t code)
{
    return makeCpu(code, {.type = 3152, .family = FamilyS7300, .protectedCodes = {0x1412E7, 0x141383, 0x141389, 0x1413F3}});
}
EntryPtr CToolBoxCPU300::Init316(uint32_t code)
{
    return makeCpu(code, {.type = 3160, .family = FamilyS7300, .alwaysProtected = true});
}
EntryPtr CToolBoxCPU300::Init316DP2(uint32_t code)
{
    return makeCpu(code, {.type = 3162, .family = FamilyS7300, .alwaysProtected = true});
}
EntryPtr CToolBoxCPU300::Init318DP2(uint32_t code)
{
    // Unlike the other S7-300 models it has a memory record, which printCpuRecords then prints,
    // and the fixed start-up flags.
    return makeCpu(code, {.type = 3182, .family = FamilyS7300, .memory = true, .fixedStartup = true, .alwaysProtected = true});
}
EntryPtr CToolBoxCPU300::Init614(uint32_t code)
{
    return makeCpu(code, {.type = 6140, .family = FamilyS7300, .protectedCodes = {0x1412E9, 0x141384}});
}

int CToolBoxCPU300::IsCPUType(uint16_t type)
{
    // Besides the types the templates above set, 6210 counts as a CPU too. PrintFunctionFor relies
    // on this list.
    return among(type, {3121, 3130, 3140, 3141, 3150, 3152, 3160, 3162, 3182, 6140, 6210}) ? 1 : 0;
}

void CToolBoxCPU300::PrintCPU(PrintFile& file, const CHWKatalogEntry* entry)
{
    printCpuRecords(file, entry, true);
}

// S7-400 CPUs: every model has the memory and both clock interrupt records.
#define TARLON_CPU400(name, typeNumber, ...)                                                                      \
    EntryPtr CToolBoxCPU400::name(uint32_t code)                                                                 \
    {                                                                                                            \
        return makeCpu(code, {.type = typeNumber, .family = FamilyS7400, .memory = true, __VA_ARGS__});          \
    }
// The arguments after the type become designated initialisers, which must follow the order of the
// CpuModel fields, so only fields declared after memory can be given. Commas within a braced code
// list are harmless, as the variadic part puts them back. timeOfDay and cyclic keep their default
// of true.
TARLON_CPU400(Init412, 4120, .protectedCodes = {0x1412D1, 0x1413F5})
TARLON_CPU400(Init412DP2, 4122, .alwaysProtected = true)
TARLON_CPU400(Init413, 4130, .protectedCodes = {0x1412D2})
TARLON_CPU400(Init413DP2, 4132, .protectedCodes = {0x1412D3})
TARLON_CPU400(Init414, 4140, .protectedCodes = {0x1412D4})
TARLON_CPU400(Init414DP2, 4142, .protectedCodes = {0x1412D5, 0x1412D6, 0x1413F7})
TARLON_CPU400(Init414DP3, 4143, .alwaysProtected = true)
TARLON_CPU400(Init416, 4160, .protectedCodes = {0x141301})
TARLON_CPU400(Init416DP2, 4162, .protectedCodes = {0x141302, 0x141303, 0x1413F9})
TARLON_CPU400(Init416DP3, 4163, .alwaysProtected = true)
TARLON_CPU400(Init417, 4170, .alwaysProtected = true)
#undef TARLON_CPU400

int CToolBoxCPU400::IsCPUType(uint16_t type)
{
    // Holds exactly the types the macro lines above hand to makeCpu; a new line there needs its
    // type added here.
    return among(type, {4120, 4122, 4130, 4132, 4140, 4142, 4143, 4160, 4162, 4163, 4170}) ? 1 : 0;
}

void CToolBoxCPU400::PrintCPU(PrintFile& file, const CHWKatalogEntry* entry)
{
    printCpuRecords(file, entry, false);
}

// C7 units.
EntryPtr CToolBoxC7300::InitRack(uint32_t code)
{
    EntryPtr e = newEntry(code, true);
    CZQDB& z = e->m_zqdbEntry;
    z.m_usBGTyp = BgC7Unit;
    z.m_usSystemFamilie = FamilyS7300;
    // The same number as the slots SetupRackEntries lays out for the parts.
    z.m_usAnzVorhandeneSteckplaetze = 11;
    general(*e);
    return e;
}

int CToolBoxC7300::IsCPUType(uint16_t type)
{
    // Tests for the unit as a whole, not for its CPU part, whose type is BgC7Cpu.
    return type == BgC7Unit ? 1 : 0;
}

EntryPtr CToolBoxC7300::InitCPU(uint32_t code)
{
    // The time-of-day interrupts, the protection and the integrated
    // functions only where the unit has them.
    const C7Unit* unit = findC7Unit(code & 0x00FFFFFF);
    // For a unit that is not listed the pointer is null and each condition becomes false, so its
    // CPU has neither time-of-day interrupts nor protection nor integrated functions. Cyclic
    // interrupts are not named and stay on for all units.
    return makeCpu(code, {.type = BgC7Cpu, .family = FamilyS7300, .ifm = unit && unit->ifm,
                          .timeOfDay = unit && unit->timeOfDay, .alwaysProtected = unit && unit->protection});
}

EntryPtr CToolBoxC7300::InitCP(uint32_t code)
{
    // The type matters for printing: PrintC7 has no case for BgFixedAddresses, so this part is
    // left out of the printout.
    EntryPtr e = signalModule(code, BgFixedAddresses, FamilyS7300);
    figures(e->m_zqdbEntry, 256, 16, 256, 16);
    return e;
}

EntryPtr CToolBoxC7300::InitIM(uint32_t code)
{
    EntryPtr e = newEntry(code, true);
    CZQDB& z = e->m_zqdbEntry;
    z.m_ulSteckplatzMaske = CpuSlot;
    z.m_usAnzBenutzteSteckplaetze = 1;
    z.m_usBGTyp = BgC7Interface;
    z.m_usSystemFamilie = FamilyS7300;
    z.m_usMaxE = 2000;
    general(*e);
    return e;
}

EntryPtr CToolBoxC7300::InitDIDO(uint32_t code)
{
    // The part is an ordinary S7-300 digital module with a part code. Its type BgDigitalInOut is
    // what PrintC7 uses to choose PrintDIDO.
    return CToolBoxSM300::InitSM300DIDO(code);
}

EntryPtr CToolBoxC7300::InitAIAO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgAnalogInOut, FamilyS7300);
    figures(e->m_zqdbEntry, 16, 256, 16, 256);
    CHWObjectProperties& p = e->m_Properties;
    p.m_peinstAIEingaenge = std::make_unique<CEinstAIEingaenge>();
    p.m_peinstAIEingaenge->m_ulHWCode = code;
    p.m_peinstAOAusgaenge = std::make_unique<CEinstAOAusgaenge>();
    p.m_peinstAOAusgaenge->m_ulHWCode = code;
    // The code passed in carries the part's top byte, so it is masked before the lookup. The
    // records above keep the full part code.
    const C7Unit* unit = findC7Unit(code & 0x00FFFFFF);
    if (unit && unit->universalInputs)
        p.m_peinstUniversalEingaenge = std::make_unique<CEinstUniversalEingaenge>();
    return e;
}

C7Slots CToolBoxC7300::SetupRackEntries(uint32_t unitCode)
{
    // Starts with eleven empty slots, and the CPU is made before the lookup, so an unlisted unit
    // still gets one at index 1. Unit 0x14106C gets 0xF014106C at 1, 0xF214106C at 2, 0xF314106C
    // at 3 and 0xF414106C at 4; unit 0x1411B2 gets only its CPU and 0xF11411B2 at 3.
    C7Slots slots(11);
    slots[1] = InitCPU(C7PartCode(unitCode, 0xF0));
    const C7Unit* unit = findC7Unit(unitCode);
    if (!unit)
        return slots;
    if (unit->slot4 == C7Unit::Cp)
        slots[3] = InitCP(C7PartCode(unitCode, 0xF1));
    if (unit->im)
        slots[2] = InitIM(C7PartCode(unitCode, 0xF2));
    if (unit->slot4 == C7Unit::Io) {
        slots[3] = InitDIDO(C7PartCode(unitCode, 0xF3));
        slots[4] = InitAIAO(C7PartCode(unitCode, 0xF4));
    }
    return slots;
}

void CToolBoxC7300::PrintCPU(PrintFile& file, const CHWKatalogEntry* entry)
{
    // The integrated functions record is asked for on every unit, but only CPUs whose unit has it
    // own one, and the others skip it.
    printCpuRecords(file, entry, true);
}

void CToolBoxC7300::PrintIM(PrintFile& file, const CHWKatalogEntry* entry)
{
    printIfPresent(file, entry->m_Properties.m_peinstAllgemein, false);
}

void CToolBoxC7300::PrintDIDO(PrintFile& file, const CHWKatalogEntry* entry)
{
    printIfPresent(file, entry->m_Properties.m_peinstAllgemein);
    printIfPresent(file, entry->m_Properties.m_peinstAdressen, false);
}

void CToolBoxC7300::PrintAIAO(PrintFile& file, const CHWKatalogEntry* entry)
{
    // A unit without universal inputs has no last record, so its printout ends with the break
    // after the analog outputs.
    const CHWObjectProperties& p = entry->m_Properties;
    printIfPresent(file, p.m_peinstAllgemein);
    printIfPresent(file, p.m_peinstAdressen);
    printIfPresent(file, p.m_peinstAIEingaenge);
    printIfPresent(file, p.m_peinstAOAusgaenge);
    printIfPresent(file, p.m_peinstUniversalEingaenge, false);
}

void CToolBoxC7300::PrintC7(PrintFile& file, const C7Slots& parts)
{
    // Each part prints through its own function.
    for (const EntryPtr& part : parts) {
        // Most units leave slots empty, and index 0 is never filled by SetupRackEntries.
        if (!part)
            continue;
        switch (part->m_zqdbEntry.m_usBGTyp) {
        case BgC7Cpu:
            PrintCPU(file, part.get());
            break;
        case BgC7Interface:
            PrintIM(file, part.get());
            break;
        case BgDigitalInOut:
            PrintDIDO(file, part.get());
            break;
        case BgAnalogInOut:
            PrintAIAO(file, part.get());
            break;
        default:
            break;
        }
    }
}

// Power supplies and racks.
EntryPtr CToolBoxPS300::InitPS(uint32_t code)
{
    EntryPtr e = newEntry(code, true);
    CZQDB& z = e->m_zqdbEntry;
    z.m_ulSteckplatzMaske = PowerSupplySlot;
    z.m_usAnzBenutzteSteckplaetze = 1;
    z.m_usBGTyp = BgPowerSupply;
    z.m_usSystemFamilie = FamilyS7300;
    general(*e);
    return e;
}

void CToolBoxPS300::PrintPS(PrintFile& file, const CHWKatalogEntry* entry)
{
    entry->m_Properties.m_peinstAllgemein->Print2File(file);
}

constexpr uint32_t Ps407WithAddress = 0x1412DA;

EntryPtr CToolBoxPS400::InitPS(uint32_t code)
{
    // Takes over everything from the S7-300 supply and changes only the family, so an edit to that
    // template reaches this one too.
    EntryPtr e = CToolBoxPS300::InitPS(code);
    e->m_zqdbEntry.m_usSystemFamilie = FamilyS7400;
    if (code == Ps407WithAddress) {
        auto& a = e->m_Properties.m_peinstAdressen = std::make_unique<CEinstAdressen>();
        // Start and end are equal, so the input range is the single address 16383.
        a->m_iEingAnfang = 16383;
        a->m_iEingEnde = 16383;
    }
    return e;
}

void CToolBoxPS400::PrintPS(PrintFile& file, const CHWKatalogEntry* entry)
{
    entry->m_Properties.m_peinstAllgemein->Print2File(file);
    // Tests the code as well as the record, so an address record on any other supply would not be
    // printed.
    if (entry->m_zqdbEntry.m_ulHardwareCode == Ps407WithAddress && entry->m_Properties.m_peinstAdressen) {
        file.WriteString("\n");
        entry->m_Properties.m_peinstAdressen->Print2File(file);
    }
}

EntryPtr CToolBoxRack300::InitRack(uint32_t code)
{
    EntryPtr e = newEntry(code, true);
    CZQDB& z = e->m_zqdbEntry;
    z.m_usBGTyp = BgRack;
    z.m_usSystemFamilie = FamilyS7300;
    z.m_usAnzVorhandeneSteckplaetze = 11;
    general(*e);
    return e;
}

void CToolBoxRack300::PrintRack(PrintFile& file, const CHWKatalogEntry* entry)
{
    entry->m_Properties.m_peinstAllgemein->Print2File(file);
}

EntryPtr CToolBoxRack400::InitRack(uint32_t code)
{
    EntryPtr e = CToolBoxRack300::InitRack(code);
    CZQDB& z = e->m_zqdbEntry;
    z.m_usSystemFamilie = FamilyS7400;
    // Replaces the 11 slots taken over from the S7-300 rack: 18 or 9 for the listed codes, and 0,
    // not 11, for any other.
    z.m_usAnzVorhandeneSteckplaetze = among(code, {0x141032, 0x1412DC}) ? 18 : among(code, {0x141031, 0x1412DB}) ? 9 : 0;
    return e;
}

void CToolBoxRack400::PrintRack(PrintFile& file, const CHWKatalogEntry* entry)
{
    entry->m_Properties.m_peinstAllgemein->Print2File(file);
}

// Signal modules.
namespace {
// These four lists name the digital modules that get a parameter record of their own.
// PrintSignalModule prints such a record wherever it exists, so adding a code here also lengthens
// that module's printout.
constexpr std::array<uint32_t, 2> Di300WithRecord = {0x14100D, 0x141358};
constexpr std::array<uint32_t, 3> Do300WithRecord = {0x141017, 0x141018, 0x141019};
constexpr std::array<uint32_t, 2> Di400WithRecord = {0x141044, 0x1412E0};
constexpr std::array<uint32_t, 3> Do400WithRecord = {0x141116, 0x14115F, 0x1412E2};

// Puts the hardware code into the address record, which the digital templates leave out. It needs
// the record signalModule makes and so comes after it.
void analogCodes(CHWKatalogEntry& e, uint32_t code)
{
    e.m_Properties.m_peinstAdressen->m_ulHWCode = code;
}

} // namespace

EntryPtr CToolBoxSM300::InitSM300DI(uint32_t code)
{
    EntryPtr e = signalModule(code, BgDigitalInput, FamilyS7300);
    figures(e->m_zqdbEntry, code == 0x14100A ? 4 : 2, 4, 0, 0);
    if (among(code, Di300WithRecord))
        e->m_Properties.m_peinstDIEingaenge = std::make_unique<CEinstDIEingaenge>();
    return e;
}

EntryPtr CToolBoxSM300::InitSM300DO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgDigitalOutput, FamilyS7300);
    figures(e->m_zqdbEntry, 0, 0, 2, 4);
    if (among(code, Do300WithRecord))
        e->m_Properties.m_peinstDOAusgaenge = std::make_unique<CEinstDOAusgaenge>();
    return e;
}

EntryPtr CToolBoxSM300::InitSM300DIDO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgDigitalInOut, FamilyS7300);
    figures(e->m_zqdbEntry, 2, 4, 2, 4);
    return e;
}

EntryPtr CToolBoxSM300::InitSM300AI(uint32_t code)
{
    EntryPtr e = signalModule(code, BgAnalogInput, FamilyS7300);
    if (among(code, {0x111113, 0x111114, 0x111115, 0x111116, 0x111117, 0x14101D, 0x14101F, 0x1410EB, 0x14133E}))
        figures(e->m_zqdbEntry, 16, 256, 0, 0);
    else
        figures(e->m_zqdbEntry, 2, 4, 2, 4);
    analogCodes(*e, code);
    struct Row { std::initializer_list<uint32_t> codes; int ai; int ai2; };
    // The figures are the display values for the first and second input record, and 0 means that
    // record is not made. 0x14133E gets both, with 2 and 3; 0x111114 gets only the second, with 1.
    // No code stands in two rows, so at most one row applies.
    const Row rows[] = {
        {{0x1412F0, 0x1410EA, 0x14101C, 0x111111, 0x111112}, 1, 0},
        {{0x14101E}, 3, 0},
        {{0x1410EB, 0x14101D, 0x111113}, 2, 0},
        {{0x111114}, 0, 1},
        {{0x14133E, 0x111116, 0x111117}, 2, 3},
        {{0x111115, 0x14101F}, 2, 0},
    };
    CHWObjectProperties& p = e->m_Properties;
    for (const Row& r : rows) {
        if (!among(code, r.codes))
            continue;
        if (r.ai) {
            p.m_peinstAIEingaenge = std::make_unique<CEinstAIEingaenge>();
            p.m_peinstAIEingaenge->m_ulHWCode = code;
            p.m_peinstAIEingaenge->m_iDisplayEingaenge = r.ai;
        }
        if (r.ai2) {
            p.m_peinstAIEingaenge2 = std::make_unique<CEinstAIEingaenge2>();
            p.m_peinstAIEingaenge2->m_ulHWCode = code;
            p.m_peinstAIEingaenge2->m_iDisplayEingaenge = r.ai2;
            // A plain pointer to the sibling record, which the properties own, so the first record
            // has to be made before and must not be replaced later. It is null where the row has
            // no first record, as for 0x111114.
            p.m_peinstAIEingaenge2->m_ptrAIEingaenge = p.m_peinstAIEingaenge.get();
        }
    }
    return e;
}

EntryPtr CToolBoxSM300::InitSM300AIAO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgAnalogInOut, FamilyS7300);
    figures(e->m_zqdbEntry, 2, 4, 2, 4);
    analogCodes(*e, code);
    struct Row { std::initializer_list<uint32_t> codes; int ai; int ao; };
    // The pair gives the display values for inputs and outputs: 0x14135B gets 3 and 1, 0x141024
    // gets 3 and 2. A code in neither row keeps only its general and address records.
    const Row rows[] = {{{0x1412BE, 0x14135B}, 3, 1}, {{0x141024, 0x1411A4}, 3, 2}};
    CHWObjectProperties& p = e->m_Properties;
    for (const Row& r : rows) {
        if (!among(code, r.codes))
            continue;
        p.m_peinstAIEingaenge = std::make_unique<CEinstAIEingaenge>();
        p.m_peinstAIEingaenge->m_ulHWCode = code;
        p.m_peinstAIEingaenge->m_iDisplayEingaenge = r.ai;
        p.m_peinstAOAusgaenge = std::make_unique<CEinstAOAusgaenge>();
        p.m_peinstAOAusgaenge->m_ulHWCode = code;
        p.m_peinstAOAusgaenge->m_iDisplayAusgaenge = r.ao;
    }
    return e;
}

EntryPtr CToolBoxSM300::InitSM300AO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgAnalogOutput, FamilyS7300);
    figures(e->m_zqdbEntry, 0, 0, 2, 4);
    analogCodes(*e, code);
    auto& ao = e->m_Properties.m_peinstAOAusgaenge = std::make_unique<CEinstAOAusgaenge>();
    ao->m_ulHWCode = code;
    // Unlike the input templates, this one makes its record for every code; the list only chooses
    // between the two display values.
    ao->m_iDisplayAusgaenge = among(code, {0x141020, 0x1412F1, 0x1410EC}) ? 1 : 2;
    return e;
}

EntryPtr CToolBoxSM400::InitSM400DI(uint32_t code)
{
    EntryPtr e = signalModule(code, BgDigitalInput, FamilyS7400);
    figures(e->m_zqdbEntry, among(code, {0x141041, 0x141042}) ? 4 : 2, 4, 0, 0);
    if (among(code, Di400WithRecord))
        e->m_Properties.m_peinstDIEingaenge = std::make_unique<CEinstDIEingaenge>();
    return e;
}

EntryPtr CToolBoxSM400::InitSM400DO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgDigitalOutput, FamilyS7400);
    // 0x1412E2 takes 4 bytes and, being in Do400WithRecord, also gets the output record.
    const uint16_t bytes = code == 0x141047 ? 1 : among(code, {0x141046, 0x1412E2}) ? 4 : 2;
    figures(e->m_zqdbEntry, 0, 0, bytes, 4);
    if (among(code, Do400WithRecord))
        e->m_Properties.m_peinstDOAusgaenge = std::make_unique<CEinstDOAusgaenge>();
    return e;
}

EntryPtr CToolBoxSM400::InitSM400AI(uint32_t code)
{
    EntryPtr e = signalModule(code, BgAnalogInput, FamilyS7400);
    figures(e->m_zqdbEntry, analogBytes400(code), S7400AnalogBase, 0, 0);
    analogCodes(*e, code);
    CHWObjectProperties& p = e->m_Properties;
    // The value goes into both input records. 0x14104E gets both with 2, 0x1413C9 only the second
    // with 2, 0x141161 both with 1, and a code named in neither list only the second with 1.
    const int rows = among(code, {0x1413C9, 0x14104E}) ? 2 : 1;
    if (among(code, {0x14104E, 0x141161, 0x141160})) {
        p.m_peinstAIEingaenge1 = std::make_unique<CEinstAIEingaenge1>();
        p.m_peinstAIEingaenge1->m_ulHWCode = code;
        p.m_peinstAIEingaenge1->m_iDisplayEingaenge = rows;
    }
    p.m_peinstAIEingaenge2 = std::make_unique<CEinstAIEingaenge2>();
    p.m_peinstAIEingaenge2->m_ulHWCode = code;
    p.m_peinstAIEingaenge2->m_iDisplayEingaenge = rows;
    return e;
}

EntryPtr CToolBoxSM400::InitSM400AO(uint32_t code)
{
    EntryPtr e = signalModule(code, BgAnalogOutput, FamilyS7400);
    // All S7-400 analog output modules get the same 16 bytes, which is eight channels, whatever
    // the code.
    figures(e->m_zqdbEntry, 0, 0, 16, S7400AnalogBase);
    analogCodes(*e, code);
    auto& ao = e->m_Properties.m_peinstAOAusgaenge = std::make_unique<CEinstAOAusgaenge>();
    ao->m_ulHWCode = code;
    ao->m_iDisplayAusgaenge = 0;
    return e;
}


void PrintSignalModule(PrintFile& file, const CHWKatalogEntry* entry)
{
    // Both records are dereferenced there, so only entries made through signalModule may be
    // passed.
    printGeneralAndAddresses(file, entry);
    // The digital records exist for the modules whose templates made them;
    // the analog records have no place in the printout.
    const auto afterBreak = [&file](const auto& record) {
        // The break goes before the record here, the reverse of printIfPresent, so a module
        // without a digital record ends right after its addresses.
        if (!record)
            return;
        file.WriteString("\n");
        record->Print2File(file);
    };
    afterBreak(entry->m_Properties.m_peinstDIEingaenge);
    afterBreak(entry->m_Properties.m_peinstDOAusgaenge);
}

// Gives null where nothing can be printed for the entry, so callers must test the result before
// calling it. Analog modules fall under this, as do families other than the two.
PrintFunction PrintFunctionFor(const CHWKatalogEntry& entry, bool isRack)
{
    const uint16_t family = entry.m_zqdbEntry.m_usSystemFamilie;
    const uint16_t type = entry.m_zqdbEntry.m_usBGTyp;
    // For racks only the family counts, and the module type is not looked at.
    if (isRack)
        return family == FamilyS7300 ? &CToolBoxRack300::PrintRack
             : family == FamilyS7400 ? &CToolBoxRack400::PrintRack
                                     : nullptr;
    if (family == FamilyS7300) {
        // Keeps the CPU part of a C7 unit away from the S7-300 CPU printout; PrintC7 handles it
        // together with the unit's other parts.
        if (type != BgC7Cpu && CToolBoxCPU300::IsCPUType(type))
            return &CToolBoxCPU300::PrintCPU;
        switch (type) {
        case BgPowerSupply:
            return &CToolBoxPS300::PrintPS;
        case BgDigitalInput:
        case BgDigitalOutput:
        case BgDigitalInOut:
            return &PrintSignalModule;
        default:
            return nullptr;
        }
    }
    if (family == FamilyS7400) {
        // CPU types are tested before the switch because each model has its own number, while the
        // other modules share one type per kind.
        if (CToolBoxCPU400::IsCPUType(type))
            return &CToolBoxCPU400::PrintCPU;
        switch (type) {
        case BgPowerSupply:
            return &CToolBoxPS400::PrintPS;
        case BgDigitalInput:
        case BgDigitalOutput:
            return &PrintSignalModule;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace tarlon::tessik
