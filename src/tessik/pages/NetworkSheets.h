#pragma once

// The network-parameters sheet that a CPU's general page opens (project
// data and the network page with the MPI address, the highest address, the
// rate and the subnet) and the MPI sheet that the network page opens for a
// subnet (subnet data and the MPI parameters). An inner sheet writes the
// edited module's records as soon as it closes with OK. The network page
// keeps the address itself (not its list position): its list offers 2 up
// to the highest address chosen, so lowering the highest address brings
// the address down with it.

#include "tessik/model/Records.h"
#include "tessik/pages/PropertySheet.h"

namespace tarlon::tessik {

struct CHWKatalogEntry;

namespace control {
constexpr int kNetAddress = 1070;
constexpr int kNetHighest = 1071;
constexpr int kNetRate = 1072;
constexpr int kNetSubnets = 1073;
constexpr int kNetSubnetProperties = 1074;
constexpr int kMpiHighest = 1084;
constexpr int kMpiRate = 1086;
} // namespace control

// The entries of the highest-address list.
constexpr int kHighestAddresses[] = { 15, 31, 63, 126 };

std::unique_ptr<PropertyPage> MakeAllgemeinProjektPage(CEinstAllgemeinProjekt& record);
std::unique_ptr<PropertyPage> MakeAllgemeinSubNetzPage(CEinstAllgemeinSubNetz& record);

class CEinstellungNetzParam : public PropertySheet
{
public:
    CEinstellungNetzParam(std::string caption, CHWKatalogEntry& object);
    ~CEinstellungNetzParam() override;
    void CreateMainPages();
    void GetMainPropertyPages() override;
    // The tab of the network page (the CPU's general page opens on it).
    int networkPage() const { return m_networkPage; }

private:
    CHWKatalogEntry& m_object;
    CEinstAllgemeinProjekt m_einstAllgemeinProjekt;
    CEinstNetzParam m_einstNetzParam;
    int m_networkPage = 0;
};

class CEinstellungMPIParam : public PropertySheet
{
public:
    CEinstellungMPIParam(std::string caption, CHWKatalogEntry& object);
    ~CEinstellungMPIParam() override;
    void CreateMainPages();
    void GetMainPropertyPages() override;

private:
    CHWKatalogEntry& m_object;
    CEinstAllgemeinSubNetz m_einstAllgemeinSubnetz;
    CEinstMPIParam m_einstMPIParam;
};

// The project-properties sheet: the station's project data on one page,
// copied back into the record passed on OK.
class CEinstellungProjekt : public PropertySheet
{
public:
    explicit CEinstellungProjekt(std::string caption);
    ~CEinstellungProjekt() override;
    void CreateMainPages(CEinstAllgemeinProjekt* record);
    void GetMainPropertyPages() override;

private:
    CEinstAllgemeinProjekt* m_record = nullptr;
    CEinstAllgemeinProjekt m_einstAllgemeinProjekt;
};

} // namespace tarlon::tessik
