/*
 * Prints the property pages of modules, projects and subnets as text and turns stored choice
 * numbers into texts of the language pack. Each Print2File appends its lines to the PrintFile it
 * is given and leaves the page unchanged, so the order of the calls is the order on paper. The
 * arguments of a format are matched by position, so their order here and the placeholders in the
 * pack have to change together. The page with the passwords also clears their plain text here.
 */
#include "tessik/model/Records.h"

#include "tessik/model/Password.h"

namespace tarlon::tessik {

namespace {

std::string num(long long value)
{
    return std::to_string(value);
}

// Unlike PrintLine this adds no leading TAB, so headings stand out at the start of the line.
void heading(PrintFile& file, uint32_t id)
{
    file.WriteString(PrintText(id));
    file.WriteString("\n");
}

// The block that the general pages of CPUs and of other modules have in common; each caller adds
// its own ending.
void identity(PrintFile& file, const std::string& name, const std::string& line1, const std::string& line2,
              const std::string& order)
{
    heading(file, 6047);
    PrintLabelled(file, 6007, 1, name);
    PrintLabelled(file, 6008, 1, line1);
    // The second line has no label of its own; TABs alone place it.
    file.WriteString("\t\t\t" + line2 + "\n");
    PrintLabelled(file, 6036, 1, order);
}

} // namespace

void CEinstAllgemein::Print2File(PrintFile& file) const
{
    identity(file, m_cstrName, m_cstrKurzBez1, m_cstrKurzBez2, m_cstrBestNr);
    file.WriteString("\n");
}

void CEinstAllgemeinCPU::Print2File(PrintFile& file) const
{
    identity(file, m_cstrName, m_cstrKurzBez1, m_cstrKurzBez2, m_cstrBestNr);
    PrintLabelled(file, 6040, 1, m_cstrSchnittstellenTyp);
    PrintLabelled(file, 6041, 3, m_cstrSchnittstellenNetz);
    PrintLine(file, PrintFormat(6042, {num(m_iSchnittstellenAdresse)}));
}

void CEinstAnlauf::Print2File(PrintFile& file) const
{
    heading(file, 6048);
    PrintLine(file, PrintFormat(6045, {PrintYesNo(m_bPAALoeschen)}));
    PrintLine(file, PrintFormat(6046, {PrintYesNo(m_bSollUngleichIst)}));
    PrintLine(file, PrintFormat(6049, {PrintYesNo(m_bWiederanlaufSperren)}));
    // Printed in the unit of the page; copyCpu multiplies the same value by 100 for the record.
    PrintLine(file, PrintFormat(6050, {num(m_iFertigMeldung)}));
    PrintLine(file, PrintFormat(6051, {num(m_iUebertragungParameter)}));
    PrintLine(file, PrintFormat(6052, {num(m_iWiederanlauf)}));
    PrintLine(file, PrintFormat(6053, {num(m_iAnlaufNachNetzEin)}));
}

void CEinstZyklus::Print2File(PrintFile& file) const
{
    heading(file, 6054);
    PrintLine(file, PrintFormat(6055, {PrintYesNo(m_bZyklischAktualisieren)}));
    PrintLine(file, PrintFormat(6056, {num(m_iUeberwachungszeit)}));
    PrintLine(file, PrintFormat(6057, {num(m_iZyklusBelastung)}));
    PrintLine(file, PrintFormat(6058, {num(m_iProzessabbild)}));
    PrintLine(file, PrintFormat(6059, {num(m_iMindestZyklusZeit)}));
    PrintLine(file, PrintFormat(6060, {PrintYesNo(m_bTaktmerker)}));
    PrintLine(file, PrintFormat(6061, {num(m_iMerkerByte)}));
}

// A std::string releases its memory without overwriting it, so the passwords are cleared before
// the members are destroyed.
CEinstSchutz::~CEinstSchutz()
{
    ClearPasswords();
}

// The confirmation is a second copy of the password and has to go as well. Call this only after
// copyCpu has run, since it takes the password from these two fields.
void CEinstSchutz::ClearPasswords()
{
    ClearPlainText(m_cstrKennwort);
    ClearPlainText(m_cstrKennwortBestaetigung);
}

void CEinstSpeicher::Print2File(PrintFile& file) const
{
    PrintLine(file, PrintText(6137));
    // The printed numbers count from 1, so entry 0 appears as 1.
    for (size_t k = 0; k < m_uiLokaldaten.size(); ++k)
        PrintLine(file, PrintFormat(6138, {num(static_cast<long long>(k + 1)), num(m_uiLokaldaten[k])}));
    PrintLine(file, PrintFormat(6139, {num(m_uiMaxBytes)}));
    PrintLine(file, PrintFormat(6140, {num(m_uiMaxKommAuftraege)}));
}

void CEinstRemanenz::Print2File(PrintFile& file) const
{
    heading(file, 6062);
    // Text 6061 also serves the cycle page, so a change to it shows in both printouts.
    PrintLine(file, PrintFormat(6061, {num(m_iMerkerBytes)}));
    PrintLine(file, PrintFormat(6063, {num(m_iS7Timer)}));
    PrintLine(file, PrintFormat(6064, {num(m_iS7Zaehler)}));
    heading(file, 6135);
    // The length of the first array drives the loop, so the other two must be at least as long.
    for (size_t k = 0; k < m_iDBNr.size(); ++k)
        PrintLine(file, PrintFormat(6136, {num(static_cast<long long>(k + 1)), num(m_iDBNr[k]), num(m_iByteAdr[k]), num(m_iAnzBytes[k])}));
}

std::string CEinstDiagnose::GetSyncArtText(int index)
{
    // The indexes 0 to 6 stand for the texts 6108 to 6114. The upper limit matters, because 6115
    // is already the heading of this page.
    return index >= 0 && index <= 6 ? PrintText(uint32_t(6108 + index)) : std::string();
}

std::string CEinstDiagnose::GetIntervallText(int index)
{
    // These numbers do not follow one another, so they need a table: index 2 is text 6106.
    static constexpr uint32_t Texts[] = {6082, 6083, 6106, 6107};
    return index >= 0 && index < 4 ? PrintText(Texts[index]) : std::string();
}

void CEinstDiagnose::Print2File(PrintFile& file) const
{
    heading(file, 6115);
    // The three lines use the texts 6116 to 6118. An index out of range only empties its
    // placeholder; the line is still printed.
    for (size_t k = 0; k < 3; ++k)
        PrintLine(file, PrintFormat(uint32_t(6116 + k), {GetSyncArtText(m_iSyncArt[k]), GetIntervallText(m_iIntervall[k])}));
    PrintLine(file, PrintFormat(6119, {num(m_iKorrekturFaktor)}));
    PrintLine(file, PrintFormat(6120, {PrintYesNo(m_bStopursacheMelden)}));
    PrintLine(file, PrintFormat(6121, {m_iAnzahlMeldungenImPuffer}));
    PrintLine(file, PrintFormat(6122, {PrintYesNo(m_bErweiterterUmfang)}));
}

void CEinstAlarme::Print2File(PrintFile& file) const
{
    heading(file, 6088);
    // The first argument of each line is the position in its array, counted from 1, and not the
    // number of an OB.
    for (size_t k = 0; k < m_iAsyncFehlerAlarm.size(); ++k)
        PrintLine(file, PrintFormat(6089, {num(static_cast<long long>(k + 1)), num(m_iAsyncFehlerAlarm[k])}));
    for (size_t k = 0; k < m_iKommunikationsAlarm.size(); ++k)
        PrintLine(file, PrintFormat(6090, {num(static_cast<long long>(k + 1)), num(m_iKommunikationsAlarm[k])}));
    for (size_t k = 0; k < m_iProzessAlarm.size(); ++k)
        PrintLine(file, PrintFormat(6091, {num(static_cast<long long>(k + 1)), num(m_iProzessAlarm[k])}));
    for (size_t k = 0; k < m_iVerzoegerungsAlarm.size(); ++k)
        PrintLine(file, PrintFormat(6092, {num(static_cast<long long>(k + 1)), num(m_iVerzoegerungsAlarm[k])}));
}

void CEinstAlarmUhrzeit::Print2File(PrintFile& file) const
{
    heading(file, 6093);
    // The texts 6094 and 6095 are strftime formats. Their results become the fifth and sixth
    // argument of 6096, so they hold date codes and no placeholders.
    for (size_t k = 0; k < m_bAktiv.size(); ++k)
        PrintLine(file, PrintFormat(6096, {num(static_cast<long long>(k + 1)), PrintYesNo(m_bAktiv[k]), num(m_iAusfuehrung[k]),
                                      num(m_iPrioritaet[k]), PrintTime(6094, m_dateStartdatum[k]),
                                      PrintTime(6095, m_timeStartUhrzeit[k])}));
}

void CEinstAlarmWeck::Print2File(PrintFile& file) const
{
    heading(file, 6097);
    // Here the index is not raised by 1, because it is the last digit of the name: k = 0 gives
    // OB30 and k = 8 gives OB38.
    for (size_t k = 0; k < m_iAusfuehrung.size(); ++k)
        PrintLine(file, PrintFormat(6098, {"OB3" + num(static_cast<long long>(k)), num(m_iAusfuehrung[k]), num(m_iPhasenVerschiebung[k]),
                                      num(m_iPrioritaet[k])}));
}

// Decided by the hardware code alone, so a further module with these fields has to be added here.
bool CEinstAdressen::HasInterruptObFields(uint32_t code)
{
    return code == 0x14104E || code == 0x141160 || code == 0x141161;
}

void CEinstAdressen::Print2File(PrintFile& file) const
{
    heading(file, 6072);
    // Inputs and outputs share this layout, so a line added here appears under both subheadings.
    const auto range = [&](uint32_t subheading, const std::string& ob, int first, int last, int partition, int number) {
        heading(file, subheading);
        PrintLabelled(file, 6073, 2, ob);
        PrintLine(file, PrintFormat(6074, {num(first)}));
        PrintLine(file, PrintFormat(6075, {num(last)}));
        PrintLine(file, PrintFormat(6076, {PrintYesNo(partition)}));
        PrintLine(file, PrintFormat(6077, {num(number)}));
    };
    range(6151, m_cstrEingAlarmOB, m_iEingAnfang, m_iEingEnde, m_bEingTeilProzessAbbild, m_iEingTeilProzessNummer);
    range(6152, m_cstrAusgAlarmOB, m_iAusgAnfang, m_iAusgEnde, m_bAusgTeilProzessAbbild, m_iAusgTeilProzessNummer);
}

// The choices 0 to 5 stand for the texts 6141 to 6146. Choice 0 has a text too, although copyIfm
// sets no flag for it.
std::string CEinstIFM::GetFunktionsText(int function)
{
    return function >= 0 && function <= 5 ? PrintText(uint32_t(6141 + function)) : std::string();
}

void CEinstIFM::Print2File(PrintFile& file) const
{
    heading(file, 6147);
    PrintLine(file, PrintFormat(6148, {GetFunktionsText(m_iFunktion)}));
    // The two counter flags matter only for function 3, just as in copyIfm, and are left out
    // otherwise.
    if (m_iFunktion == 3) {
        PrintLine(file, PrintFormat(6149, {PrintYesNo(m_bParallelZaehlerA)}));
        PrintLine(file, PrintFormat(6150, {PrintYesNo(m_bParallelZaehlerB)}));
    }
}

void CEinstAllgemeinProjekt::Print2File(PrintFile& file) const
{
    heading(file, 6047);
    PrintLine(file, PrintFormat(6099, {m_cstrAutor}));
    PrintLine(file, PrintFormat(6100, {m_cstrName}));
    PrintLine(file, PrintFormat(6101, {m_cstrPfad}));
    PrintLine(file, PrintFormat(6102, {m_cstrSpeicherort}));
    PrintLine(file, PrintFormat(6103, {m_cstrErstelltDatum, m_cstrErstelltUhrzeit}));
    PrintLine(file, PrintFormat(6104, {m_cstrGeaendertDatum, m_cstrGeaendertUhrzeit}));
}

void CEinstAllgemeinSubNetz::Print2File(PrintFile& file) const
{
    heading(file, 6047);
    PrintLine(file, PrintFormat(6099, {m_cstrAutor}));
    PrintLine(file, PrintFormat(6100, {m_cstrName}));
    PrintLine(file, PrintFormat(6101, {m_cstrPfad}));
    PrintLine(file, PrintFormat(6102, {m_cstrSpeicherOrt}));
    PrintLine(file, PrintFormat(6103, {m_cstrErstelltDatum, m_cstrErstelltUhrzeit}));
    PrintLine(file, PrintFormat(6104, {m_cstrGeaendertDatum, m_cstrGeaendertUhrzeit}));
    // The lines above use the same text numbers as the project page; only this one, with both
    // parts of the net number, is added.
    PrintLine(file, PrintFormat(6105, {num(m_iNetzId1), num(m_iNetzId2)}));
}

// initCpu sets index 0, which gives text 6078, the one it also puts on the CPU's general page as
// the network. Other indexes than 0 and 1 give an empty text.
std::string CEinstNetzParam::GetSubnetzText(int index)
{
    return index == 0 ? PrintText(6078) : index == 1 ? PrintText(6035) : std::string();
}

void CEinstNetzParam::Print2File(PrintFile& file) const
{
    heading(file, 6131);
    PrintLine(file, PrintFormat(6132, {num(m_iAdresse)}));
    PrintLine(file, PrintFormat(6133, {num(m_iHoechsteAdresse)}));
    PrintLine(file, PrintFormat(6129, {m_cstrUebertragungsgeschw}));
    PrintLine(file, PrintFormat(6134, {GetSubnetzText(m_iSubNetz)}));
}

void CEinstMPIParam::Print2File(PrintFile& file) const
{
    heading(file, 6128);
    PrintLine(file, PrintFormat(6129, {m_cstrGeschwindigkeit}));
    // On this page the highest address is already a text, so it goes in without num.
    PrintLine(file, PrintFormat(6130, {m_cstrHoechsteAdresse}));
}

} // namespace tarlon::tessik
