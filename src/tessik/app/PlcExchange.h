#pragma once

// The station's exchange with the connected S7 CPU through the S7 driver:
// the connection opened and closed around every exchange with the
// interface settings, the directory of system data blocks, the download
// of system data block 0 built from the records (with the questions before
// stopping and after it, and when the PLC holds another CPU), the upload
// that rebuilds the records from SDB 1, 2 and 0, the choice of the CPU on
// the bus when the configured address does not answer, and the memory
// reset.
//
// It runs on the user-interface thread as a long job: before each driver
// call the windows take their events, and an Esc pressed meanwhile ends the
// exchange (connection closed, said once).

#include "tessik/app/TessikAppCore.h"

#include "common/DriverApi.h"
#include "common/SharedTypes.h"
#include "tessik/model/ConfigRecords.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarlon::tessik {

// What the exchange needs of the windows. Texts are ids of the language
// pack.
class PlcExchangeUi
{
public:
    virtual ~PlcExchangeUi() = default;
    // A text of the status line.
    virtual void status(uint32_t id) = 0;
    // A message with OK.
    virtual void message(uint32_t id) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(uint32_t id) = 0;
    // The CPU selection: the MPI addresses at which a station answers; the
    // address chosen (-1 for none), or nothing when the dialog was left
    // without OK.
    virtual std::optional<int> chooseCpu(const std::vector<int>& addresses) = 0;
    // Takes the pending events; false when Esc was pressed since the last
    // call.
    virtual bool goOn() = 0;
};

// The MPI addresses 1 to 126 at which the driver has seen an active
// station (its partner address restored afterwards).
std::vector<int> ScanMpiStations(const DriverApi& api, S7& ag);

// An address as the CPU selection lists it: three digits ("002").
std::string MpiAddressText(int address);

// The PLC's CPU code from its module identification: the code of the order
// number at byte 14 of the list extract; 0 when none.
uint32_t CpuCodeOfIdentification(std::span<const uint8_t> extract);

class TessikPlc
{
public:
    static constexpr uint32_t kSdbTypeIndex = 1;
    static constexpr uint8_t kSdbKennung = 0xF7;
    static constexpr size_t kDirectorySize = 65536;
    // The most the driver writes into a transfer buffer.
    static constexpr size_t kTransferBufferSize = 65536;

    TessikPlc(const DriverApi& api, InterfaceSettings& settings, PlcExchangeUi& ui);

    // 1 when the driver accepted the connection; else 0 (5006 said).
    int OpenAG();
    void CloseAG();
    // The SDB directory: 0xFFFF for every SDB the PLC holds; a failed read
    // is said (5009) and leaves the directory empty. Always 1.
    int GetSDBBuchhalter(std::vector<uint16_t>& table);
    // Direction 1 downloads SDB 0 of the records, any other value uploads
    // into them. 1 when the sequence ran through, 0 when it stopped early.
    int SerializeAG(CToolBoxReadAndSave& records, int direction);
    // The memory reset of the PLC after the question; 1 when done.
    int OnZielsystemUrloeschen();

    S7& AG() { return m_ag; }

private:
    bool start(uint32_t& plcCpu);
    int download(CToolBoxReadAndSave& records, uint32_t plcCpu);
    int upload(CToolBoxReadAndSave& records, uint32_t plcCpu);
    // Reads an SDB the directory lists; empty when it is not there or the
    // read failed (said with the two messages).
    std::vector<uint8_t> readSdb(int number, uint32_t infoText, uint32_t readText, uint32_t infoFailed,
        uint32_t readFailed);
    // Slot codes of an SDB 0 or SDB 1 image into the records.
    void takeSlotCodes(CToolBoxReadAndSave& records, std::span<const uint8_t> image, uint32_t plcCpu) const;
    // false after an Esc: the connection is closed and the end said.
    bool goOn();
    int stop();

    const DriverApi& m_api;
    InterfaceSettings& m_settings;
    PlcExchangeUi& m_ui;
    S7 m_ag {};
    std::vector<uint16_t> m_wBuch;
};

} // namespace tarlon::tessik
