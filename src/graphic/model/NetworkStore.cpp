// Loading a network of the block into the grid and storing a changed grid
// back as the network's statement lines.
//
// A store writes the new lines first and only then takes the old ones out:
// a grid that cannot be written as statements leaves the block as it was.

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/Networks.h"

namespace tarlon::graphic {

bool GfxSkipDisplayCheck = false;

void GfxNetwork::LoadNetwork(unsigned n)
{
    m_networkNo = n;
    m_errorCursor = false;
    auto report = [this] {
        if (!GfxQuietLoad && m_poster)
            m_poster(kCmdShowStatementList);
    };
    // An S5 function block opens with its parameter declarations, which no
    // graphic shows.
    if (!stl::engine().settings.s7Mode && n == 1 && (m_block.type == 5 || m_block.type == 8)) {
        m_stateFlags = StateNotDisplayable;
        report();
        return;
    }
    ClearGrid();
    SetUsedSize(0, 0);
    if (!m_lines)
        return;
    // The marks follow the diagram the network is drawn in (branches and
    // boxes are marked otherwise for LAD than for FBD), not the mode byte
    // of the engine, which says what the next editor opens and is passed to
    // the engine only when the program or project starts.
    stl::PrepareNetworkForGraphic(*m_lines, IsKop());
    const std::optional<stl::LinePos> start = FindNetworkStart(n);
    if (!start)
        return;
    m_stateFlags = 0;
    const std::optional<stl::LinePos> next = FindNetworkStart(n + 1);
    const int taken = BuildLayers(*start, next ? *next : m_lines->end());
    if (m_stateFlags == 0) {
        if (IsKop())
            ConvertLadLayers();
        else if (IsFbd())
            ConvertFbdLayers();
        FreeLayers();
        int rows = 0;
        int columns = 0;
        GetUsedSize(rows, columns);
        SetUsedSize(rows, columns);
        TidyGrid();
        GetUsedSize(rows, columns);
        SetUsedSize(rows, columns);
        if ((rows == 0 || columns == 0) && (GfxQuietLoad || taken > 2))
            m_stateFlags |= StateNotDisplayable;
        if (!CheckDisplayable() && !GfxSkipDisplayCheck)
            m_stateFlags |= StateNotDisplayable;
    }
    FreeLayers();
    if (m_stateFlags & (StateUnknownStatement | StateNotDisplayable | StateClamped))
        report();
}

void GfxNetwork::GotoNetwork(unsigned n)
{
    if (n == 0 || n > GetNetworkCount())
        return;
    if (m_statusActive) {
        m_networkNo = n;
        return;
    }
    LoadNetwork(n);
}

std::optional<stl::LineList> GfxNetwork::GenerateLines() const
{
    if (IsKop())
        return GenerateKopLines();
    if (IsFbd())
        return GenerateFupLines();
    return std::nullopt;
}

bool GfxNetwork::StoreNetwork()
{
    if (!(m_modifiedFlags & ModifiedStructure)) {
        m_modifiedFlags = 0;
        return true;
    }
    if (!m_lines)
        return false;
    std::optional<stl::LineList> lines = GenerateLines();
    if (!lines)
        return false;
    const int network = int(m_networkNo);
    RemoveNetworkLines(*m_lines, network);
    const stl::LinePos last = NetworkLastLine(*m_lines, network);
    for (stl::TextLine& line : *lines) {
        line.network = uint16_t(network);
        ClassifyStatementLine(line);
    }
    m_lines->splice(last, *lines);
    m_modifiedFlags = 0;
    return true;
}

unsigned GfxNetwork::FindUndisplayableNetwork()
{
    const unsigned shown = m_networkNo;
    const bool quiet = GfxQuietLoad;
    GfxQuietLoad = true;
    unsigned failing = 0;
    const unsigned count = GetNetworkCount();
    for (unsigned n = 1; n <= count && failing == 0; ++n) {
        LoadNetwork(n);
        if (m_stateFlags & (StateUnknownStatement | StateNotDisplayable | StateClamped))
            failing = n;
    }
    GfxQuietLoad = quiet;
    if (failing == 0 && shown >= 1 && shown <= count)
        LoadNetwork(shown);
    return failing;
}

} // namespace tarlon::graphic
