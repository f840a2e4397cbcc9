#include "shell/frame/core/PlcDataDialogs.h"

namespace tarlon::shell {

namespace {

// Titles, captions and labels (strings of the language pack).
constexpr uint32_t kS5Title = 20600;
constexpr uint32_t kS7Title = 20601;
constexpr uint32_t kDiagnosticTitle = 20602;
constexpr uint32_t kBlockListLabels = 20610; // DB, SB, PB, FB, OB, FX, DX
constexpr uint32_t kHeaderLengthLabel = 20620;
constexpr uint32_t kDb0Label = 20621;
constexpr uint32_t kSecondCpuLabel = 20622;
constexpr uint32_t kSoftwareLabel = 20623;
constexpr uint32_t kCpuLabel = 20624;
constexpr uint32_t kAddressLabels = 20630; // as S5PlcInfo::addresses
constexpr uint32_t kOrderNumberLabel = 20640;
constexpr uint32_t kAreaLabels = 20641; // as S7PlcInfo::areas
constexpr uint32_t kBlockLimitLabels = 20650; // OB, DB, FC, FB, SFC, SFB
constexpr uint32_t kObCaption = 20656;
constexpr uint32_t kSystemBlocksCaption = 20657;
constexpr uint32_t kBlockListsCaption = 20658;
constexpr uint32_t kAddressesCaption = 20659;

// The controls of template 106: the block list lengths in the order of
// S5PlcInfo (DB, SB, PB, FB, OB, FX, DX), the addresses in theirs.
constexpr int kBlockListControls[7] = { 1587, 1593, 1592, 1589, 1591, 1590, 1588 };
constexpr int kAddressControls[10] = { 1595, 1730, 1741, 1737, 1738, 1834, 1869, 2435, 2437, 1739 };
// Template 30724: the areas (inputs x 8, outputs x 8, flags, timers,
// counters, local data), the block limits (OB, DB, FC, FB, SFC, SFB).
constexpr int kAreaControls[6] = { 1738, 1737, 1595, 2437, 2435, 2976 };
constexpr int kBlockLimitControls[6] = { 1591, 1587, 2974, 1589, 2975, 2977 };

} // namespace

PlcDataDialog PlcDataDialog::S5SystemData(const S5PlcInfo& info)
{
    PlcDataDialog d(plc_dialog::kS5SystemData, kS5Title);
    Group lists { kBlockListsCaption, {} };
    for (size_t i = 0; i < 7; ++i)
        lists.fields.push_back(
            { kBlockListControls[i], kBlockListLabels + uint32_t(i), std::to_string(info.blockListLengths[i]) });
    Group cpu { 0,
        { { 1125, kHeaderLengthLabel, std::to_string(info.headerLength) },
            { 1571, kDb0Label, std::to_string(info.db0Length) }, { 1019, kSecondCpuLabel, info.secondCpuId },
            { 1061, kSoftwareLabel, info.softwareVersion }, { 1446, kCpuLabel, info.cpuId } } };
    Group addresses { kAddressesCaption, {} };
    for (size_t i = 0; i < 10; ++i)
        addresses.fields.push_back({ kAddressControls[i], kAddressLabels + uint32_t(i), info.addresses[i] });
    d.m_groups = { std::move(lists), std::move(cpu), std::move(addresses) };
    return d;
}

PlcDataDialog PlcDataDialog::S7CpuData(const S7PlcInfo& info)
{
    PlcDataDialog d(plc_dialog::kS7CpuData, kS7Title);
    Group memory { 0, { { 1588, kOrderNumberLabel, info.orderNumber } } };
    for (size_t i = 0; i < 6; ++i)
        memory.fields.push_back({ kAreaControls[i], kAreaLabels + uint32_t(i), info.areas[i] });
    Group limits { 0, {} };
    const std::string* counts[6] = { &info.ob, &info.db, &info.fc, &info.fb, &info.sfc, &info.sfb };
    for (size_t i = 0; i < 6; ++i)
        limits.fields.push_back({ kBlockLimitControls[i], kBlockLimitLabels + uint32_t(i), *counts[i] });
    d.m_groups = { std::move(memory), std::move(limits) };
    d.m_lists = { { plc_dialog::kOrganisationBlocks, kObCaption, info.obList },
        { plc_dialog::kSystemBlocks, kSystemBlocksCaption, info.systemBlocks } };
    return d;
}

PlcDataDialog PlcDataDialog::DiagnosticBuffer(std::vector<std::string> lines)
{
    PlcDataDialog d(plc_dialog::kDiagnosticBuffer, kDiagnosticTitle);
    d.m_lists = { { plc_dialog::kDiagnosticLines, 0, std::move(lines) } };
    return d;
}

const PlcDataDialog::Field* PlcDataDialog::field(int control) const
{
    for (const Group& g : m_groups)
        for (const Field& f : g.fields)
            if (f.control == control)
                return &f;
    return nullptr;
}

} // namespace tarlon::shell
