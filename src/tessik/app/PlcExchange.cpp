/*
 * Carries out one exchange with an S7 CPU per call: SerializeAG lets start open the connection,
 * settle the bus address and identify the CPU, then hands over to download or upload. The driver
 * structure m_ag, the directory m_wBuch and the interface settings are shared by these steps, so
 * the directory has to be read before readSdb can find a block. goOn stands between the steps, and
 * once it has returned false the connection is already closed and the caller just returns 0.
 */
#include "tessik/app/PlcExchange.h"

#include "tessik/app/TessikIds.h"

#include "common/DriverProgress.h"
#include "tessik/model/Catalogue.h"
#include "tessik/model/SdbImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tarlon::tessik {

namespace {

constexpr int kFirstMpiAddress = 1;
constexpr int kLastMpiAddress = 126;
constexpr uint32_t kCpuIdentification = SystemStatusListRequest(0x0111, 1);
constexpr size_t kIdentificationSize = 52;
constexpr size_t kOrderNumberAt = 14;
// A selector with none of the rate bits: the driver keeps its line rate.
constexpr int32_t kKeepLineRate = 0x2000;
constexpr long kTickMilliseconds = 55;
constexpr uint16_t kListed = 0xFFFF;

// Code 0 stands for an empty slot and is ruled out before the catalogue is asked; the mask leaves
// only the kind bits of the type to compare.
bool isCpuKind(uint32_t code)
{
    return code != 0 && (HWKatGetTyp(code) & HwTypeKindMask) == HwTypeCpu;
}

// The driver's wait for the directory asks here whether to go on.
int32_t reportWait(void* context, uint16_t, int32_t)
{
    // The context must be the PlcExchangeUi pointer that GetSDBBuchhalter stores, since the cast
    // checks nothing.
    return static_cast<PlcExchangeUi*>(context)->goOn() ? 1 : 0;
}

} // namespace

// Tries the addresses by putting each into ag.PGNr and calling S5InitPGBus, where only the result
// 1 counts as an answer. A driver without that entry point gives an empty list.
std::vector<int> ScanMpiStations(const DriverApi& api, S7& ag)
{
    std::vector<int> found;
    if (!api.S5InitPGBus)
        return found;
    const uint16_t kept = ag.PGNr;
    for (int address = kFirstMpiAddress; address <= kLastMpiAddress; ++address) {
        ag.PGNr = uint16_t(address);
        if (api.S5InitPGBus(&ag) == 1)
            found.push_back(address);
    }
    ag.PGNr = kept;
    return found;
}

std::string MpiAddressText(int address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", address);
    return text;
}

uint32_t CpuCodeOfIdentification(std::span<const uint8_t> extract)
{
    // An extract that ends at or before the order number has no text to look up. The 52 bytes that
    // start asks for leave at most 38 characters, and a text without a zero byte ends with the
    // extract.
    if (extract.size() <= kOrderNumberAt)
        return 0;
    const auto text = extract.subspan(kOrderNumberAt);
    const auto end = std::find(text.begin(), text.end(), uint8_t(0));
    const std::string_view order(reinterpret_cast<const char*>(text.data()), size_t(end - text.begin()));
    return order.empty() ? 0 : HWKatGetHWCode(order);
}

TessikPlc::TessikPlc(const DriverApi& api, InterfaceSettings& settings, PlcExchangeUi& ui)
    : m_api(api)
    , m_settings(settings)
    , m_ui(ui)
{
}

// Copies the settings into m_ag and the driver on each opening, so an address changed in
// m_settings takes effect with the next OpenAG.
int TessikPlc::OpenAG()
{
    m_ui.status(text::kStatusOpening);
    m_ag.Com = m_settings.m_wAGCOM;
    m_ag.PGNr = uint16_t(m_settings.m_nSlaveNr);
    m_ag.Code = kCallerCode;
    m_api.S5SetBaudrate(&m_ag, kKeepLineRate);
    // The driver gets whole ticks, rounded down: 4000 ms / 55 gives 72, and less than 55 ms gives
    // 0.
    m_api.S5SetTimeOut(int32_t(m_settings.m_Timeout / kTickMilliseconds));
    m_api.S5SetBlockPause(int32_t(m_settings.m_Blockpause));
    m_api.S5SetRepeat(m_settings.m_Repeat);
    m_api.S5SetFlags(m_settings.m_wS5Flags);
    if (m_api.S5Init(&m_ag, 0) == 0) {
        m_ui.message(text::kConnectRefused);
        return 0;
    }
    return 1;
}

void TessikPlc::CloseAG()
{
    m_ui.status(text::kStatusClosing);
    if (m_api.S5Exit(&m_ag, 0) == 0)
        m_ui.message(text::kCloseRefused);
}

int TessikPlc::GetSDBBuchhalter(std::vector<uint16_t>& table)
{
    m_ui.status(text::kStatusDirectory);
    // One entry per possible block number, so readSdb can use the number itself as the index.
    table.assign(kDirectorySize, 0);
    DriverProgressWindow window;
    window.report = reportWait;
    window.context = &m_ui;
    if (m_api.S5RdDir(&m_ag, int32_t(kSdbTypeIndex), table.data(), &window) != 1) {
        // A part of a list read before the failure is no directory.
        table.assign(kDirectorySize, 0);
        m_ui.message(text::kDirectoryFailed);
    }
    return 1;
}

bool TessikPlc::goOn()
{
    if (m_ui.goOn())
        return true;
    // Closing comes before the message, so the connection is not held while the message waits for
    // its OK.
    CloseAG();
    m_ui.message(text::kExchangeCancelled);
    return false;
}

int TessikPlc::stop()
{
    CloseAG();
    return 0;
}

bool TessikPlc::start(uint32_t& plcCpu)
{
    if (OpenAG() != 1)
        return false;
    if (!goOn())
        return false;
    // A result of 0 means that the configured address does not answer; the bus is then scanned and
    // the user picks a station.
    if (m_api.S5InitPGBus(&m_ag) == 0) {
        const std::optional<int> chosen = m_ui.chooseCpu(ScanMpiStations(m_api, m_ag));
        if (!chosen) {
            CloseAG();
            return false;
        }
        // OpenAG takes the partner address from the settings, so the choice must be stored there
        // before the connection is reopened.
        m_settings.m_nSlaveNr = *chosen;
        m_ag.PGNr = uint16_t(*chosen);
        CloseAG();
        OpenAG();
        if (!goOn())
            return false;
    }
    m_ui.status(text::kStatusIdentification);
    std::vector<uint8_t> identification(kIdentificationSize, 0);
    // A failed or unknown identification does not end the exchange: plcCpu stays 0, which download
    // and upload treat as not known.
    plcCpu = 0;
    if (m_api.S7GetCPUName(&m_ag, kCpuIdentification, identification.data(), int32_t(identification.size())) == 1)
        plcCpu = CpuCodeOfIdentification(identification);
    return goOn();
}

int TessikPlc::SerializeAG(CToolBoxReadAndSave& records, int direction)
{
    uint32_t plcCpu = 0;
    if (!start(plcCpu))
        return 0;
    return direction == 1 ? download(records, plcCpu) : upload(records, plcCpu);
}

std::vector<uint8_t> TessikPlc::readSdb(int number, uint32_t infoText, uint32_t readText, uint32_t infoFailed,
    uint32_t readFailed)
{
    // A block that is not listed is no error: the result is empty and nothing is said. The size
    // test also covers a table that has not been read yet.
    if (m_wBuch.size() <= size_t(number) || m_wBuch[size_t(number)] != kListed)
        return {};
    m_ui.status(infoText);
    S7BST transfer {};
    uint16_t word = 0;
    if (m_api.S5BstInfo(&m_ag, &transfer, int32_t(kSdbTypeIndex), number, &word) != 1) {
        m_ui.message(infoFailed);
        return {};
    }
    // The driver writes as much as the PLC sends, up to its own buffer's
    // size, whatever the information said: the buffer has that size, and
    // the image is what the read's header says, within it.
    std::vector<uint8_t> image(kTransferBufferSize, 0);
    transfer.Buffer = image.data();
    m_ui.status(readText);
    if (m_api.S5RdBst(&m_ag, &transfer, int32_t(kSdbTypeIndex), number, 1) != 1) {
        m_ui.message(readFailed);
        return {};
    }
    // Cuts the buffer to the length in the header: 200 gives an image of 200 bytes, and 0 gives an
    // empty one, which the callers treat like a block that was not read.
    image.resize(std::min<size_t>(transfer.LaengeMitKopf, image.size()));
    return image;
}

void TessikPlc::takeSlotCodes(CToolBoxReadAndSave& records, std::span<const uint8_t> image, uint32_t plcCpu) const
{
    for (size_t i = 0; i < StationSlots; ++i) {
        uint32_t code = HWSDBGetRackHWCode(image, uint8_t(i + 1), 0, SdbForm::Plc);
        // A slot without a code keeps what the records hold, so in upload SDB 0 overrides the
        // result of SDB 1 only where it names a module.
        if (code == 0)
            continue;
        // The CPU that the PLC itself reported takes precedence over the CPU code in the image.
        if (isCpuKind(code) && plcCpu != 0)
            code = plcCpu;
        records.m_ulHWCode[i] = code;
        records.m_sTessikBez[i] = std::string(DefaultDesignation(code));
        records.m_sTessikKom[i].clear();
    }
}

int TessikPlc::download(CToolBoxReadAndSave& records, uint32_t plcCpu)
{
    // With No the CPU is left as it is and the download goes on; only a refused stop ends it.
    if (m_ui.askYesNo(text::kAskStop)) {
        m_ui.status(text::kStatusStopping);
        if (m_api.S5AGStop(&m_ag) == 0) {
            m_ui.message(text::kStopRefused);
            return stop();
        }
    }
    if (!goOn())
        return 0;
    std::array<uint32_t, StationSlots> plcCodes {};
    GetSDBBuchhalter(m_wBuch);
    if (!goOn())
        return 0;
    const std::vector<uint8_t> sdb1
        = readSdb(1, text::kStatusInfoSdb1, text::kStatusReadSdb1, text::kInfoSdb1Failed, text::kReadSdb1Failed);
    // Without SDB 1 the codes stay 0, and the comparison below rests on the identification alone.
    for (size_t i = 0; i < StationSlots && !sdb1.empty(); ++i)
        plcCodes[i] = HWSDBGetRackHWCode(sdb1, uint8_t(i + 1), 0, SdbForm::Plc);
    if (!goOn())
        return 0;

    uint32_t stationCpu = 0;
    // If several slots hold a CPU code, the last one counts, here and in the loop over plcCodes.
    for (uint32_t code : records.m_ulHWCode) {
        if (isCpuKind(code))
            stationCpu = code;
    }
    if (plcCpu == 0) {
        for (uint32_t code : plcCodes) {
            if (isCpuKind(code))
                plcCpu = code;
        }
    }
    // A PLC whose CPU is still unknown (0) also differs from a station that has one, so the
    // question comes then too. It is the last condition and is put only when the others hold.
    if (stationCpu != plcCpu && HWKatGetCPU(records.m_ulHWCode, HwTypeCpu) && !m_ui.askYesNo(text::kOtherCpu))
        return stop();

    std::vector<uint8_t> image = HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::Plc);
    // The length field of the transfer has 16 bits: an image of 65536 bytes would be announced as
    // 0.
    if (image.empty() || image.size() > 0xFFFF) {
        m_ui.message(text::kNoSdb0);
        return stop();
    }
    if (!goOn())
        return 0;
    S7BST transfer {};
    transfer.SynchronMuster[0] = 0x70;
    transfer.SynchronMuster[1] = 0x70;
    transfer.Kennung = kSdbKennung;
    transfer.Nummer = 0;
    transfer.PGKennung = 0x84;
    transfer.LaengeMitKopf = uint16_t(image.size());
    // The transfer only points to the image, which must therefore live until S5CreateBst has
    // returned.
    transfer.Buffer = image.data();
    m_ui.status(text::kStatusWriteSdb0);
    if (m_api.S5CreateBst(&m_ag, &transfer, 1) == 0) {
        m_ui.message(text::kSdb0Refused);
        return stop();
    }

    // The CPU answers at the address it was given from now on.
    CloseAG();
    const int address = records.m_sTessikCPU.bytes[cpu::MpiStationsnummer];
    // An address outside 1 to 126 in the records changes nothing, and the connection is reopened
    // at the old one.
    if (address >= kFirstMpiAddress && address <= kLastMpiAddress) {
        m_settings.m_nSlaveNr = address;
        m_ag.PGNr = uint16_t(address);
    }
    OpenAG();
    if (!goOn())
        return 0;
    if (m_ui.askYesNo(text::kAskStart)) {
        m_ui.status(text::kStatusStarting);
        // A refused start does not undo the transfer: SDB 0 is written, and the download still
        // returns 1.
        if (m_api.S5AGStart(&m_ag) == 0)
            m_ui.message(text::kStopRefused);
    }
    CloseAG();
    return 1;
}

// Fills the records in place from SDB 1, 2 and 0, the later block overriding the earlier. A
// missing block is skipped and the result is still 1, while an Esc leaves the records with what
// was taken up to then.
int TessikPlc::upload(CToolBoxReadAndSave& records, uint32_t plcCpu)
{
    GetSDBBuchhalter(m_wBuch);
    if (!goOn())
        return 0;
    const std::vector<uint8_t> sdb1
        = readSdb(1, text::kStatusInfoSdb1, text::kStatusReadSdb1, text::kInfoSdb1Failed, text::kReadSdb1Failed);
    if (!sdb1.empty()) {
        takeSlotCodes(records, sdb1, plcCpu);
        HWSDBGetEAInfo(sdb1, records.m_sHWEADef, SdbForm::Plc);
    }
    if (!goOn())
        return 0;
    // The defaults come first, so that no CPU parameter of the former station remains when SDB 2
    // is missing.
    records.m_sTessikCPU = sTessikCPUDefault();
    const std::vector<uint8_t> sdb2
        = readSdb(2, text::kStatusInfoSdb2, text::kStatusReadSdb2, text::kInfoSdb2Failed, text::kReadSdb2Failed);
    if (!sdb2.empty())
        HWSDBGetCPUInfo(sdb2, records.m_sTessikCPU, SdbForm::Plc);
    if (!goOn())
        return 0;
    const std::vector<uint8_t> sdb0
        = readSdb(0, text::kStatusInfoSdb0, text::kStatusReadSdb0, text::kInfoSdb0Failed, text::kReadSdb0Failed);
    if (!sdb0.empty()) {
        takeSlotCodes(records, sdb0, plcCpu);
        // The CPU parameters in SDB 0 are used only if a slot holds a CPU after its codes have
        // been taken.
        if (std::any_of(records.m_ulHWCode.begin(), records.m_ulHWCode.end(), isCpuKind))
            HWSDBGetCPUInfo(sdb0, records.m_sTessikCPU, SdbForm::Plc);
    }
    CloseAG();
    m_ui.message(text::kUploadDone);
    return 1;
}

int TessikPlc::OnZielsystemUrloeschen()
{
    if (!m_ui.askYesNo(text::kAskMemoryReset))
        return 0;
    int done = 0;
    if (OpenAG() != 1) {
        CloseAG();
    } else if (m_api.S5AGStop(&m_ag) == 0) {
        m_ui.message(text::kStopRefused);
    } else if (m_api.S5ClearAll(&m_ag) == 0) {
        m_ui.message(text::kResetRefused);
    } else {
        CloseAG();
        m_ui.message(text::kMemoryResetDone);
        done = 1;
    }
    // A refused stop or reset arrives here without having closed, while the other two branches
    // have called CloseAG; the flag in m_ag decides.
    if (m_ag.AGIstInitialisiert)
        CloseAG();
    return done;
}

} // namespace tarlon::tessik
