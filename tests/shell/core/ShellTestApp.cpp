/*
 * Stands in for the application and its PLC connection, so that service code runs without windows
 * or hardware. The application object makes its own language pack and settings file current while
 * it lives, stores each box request and replays scripted answers; textOf later rebuilds from a
 * stored request what the user would have read. The PLC fake keeps only a bound flag, counters and
 * results set by the test.
 */
#include "ShellTestApp.h"

#include "SettingsTestHost.h"
#include "blocks/TextFormat.h"
#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"

namespace tarlon::test {

using shell::BoxRequest;

ShellTestApp::ShellTestApp()
    : m_previousPack(platform::currentResourcePack())
{
    setSettingsFile(m_dir / "Tarlon.ini");
    resetSettings();
    EXPECT_EQ(m_pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded) << m_pack.error();
    platform::setCurrentResourcePack(&m_pack);
}

// The services go first, while the pack is still current. The old pack is put back before m_pack,
// a member, is destroyed, so the global pointer does not dangle.
ShellTestApp::~ShellTestApp()
{
    RemoveServices();
    platform::setCurrentResourcePack(m_previousPack);
    resetSettings();
}

std::vector<uint32_t> ShellTestApp::shownIds() const
{
    std::vector<uint32_t> ids;
    for (const BoxRequest& box : boxes)
        ids.push_back(box.id);
    return ids;
}

std::string ShellTestApp::textOf(const BoxRequest& box) const
{
    // The kind decides which field fills the resource string: text for the IdStr kinds, number for
    // the IdNum kinds. A plain text bypasses the pack, and the remaining kinds show their string
    // unfilled.
    switch (box.kind) {
    case BoxRequest::Kind::ShowMessageText:
        return box.text;
    case BoxRequest::Kind::ShowMessageIdStr:
    case BoxRequest::Kind::AskYesNoIdStr:
    case BoxRequest::Kind::AskOkCancelIdStr:
    case BoxRequest::Kind::AskYesNoCancelIdStr:
        return platform::FormatString1(platform::LoadResString(box.id), box.text);
    case BoxRequest::Kind::ShowMessageIdNum:
    case BoxRequest::Kind::AskOkCancelIdNum:
        return platform::formatWithInt(platform::LoadResString(box.id), box.number);
    default:
        return platform::LoadResString(box.id);
    }
}

int ShellTestApp::ShowBox(const BoxRequest& request)
{
    boxes.push_back(request);
    // With answers holding only 1, the first box returns 1 and the second defaultAnswer.
    if (answers.empty())
        return defaultAnswer;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool ShellTestApp::AskPlcPassword(std::string& password)
{
    ++passwordQuestions;
    if (!passwordAnswer)
        return false;
    password = *passwordAnswer;
    return true;
}

void ShellTestApp::OpenHelpFile(const std::filesystem::path& file, uint32_t)
{
    helpFiles.push_back(file);
}

int FakePlcAccess::UnloadDriver()
{
    ++unloads;
    // The result tells whether a driver was bound, so a second unload in a row returns 0 yet still
    // counts.
    const bool was = bound;
    bound = false;
    return was ? 1 : 0;
}

int FakePlcAccess::OpenPlcConnection(S7& record, bool)
{
    ++opens;
    // The record gets the same value as the caller, so an openResult of 0 leaves it marked as not
    // open.
    record.AGIstInitialisiert = openResult;
    return openResult;
}

int FakePlcAccess::ClosePlcConnection(S7& record)
{
    ++closes;
    record.AGIstInitialisiert = 0;
    return 1;
}

bool FakePlcAccess::AdapterAddress(std::string_view name, uint32_t& address, uint32_t& mask) const
{
    const auto it = adapters.find(std::string(name));
    // An unknown name clears both outputs, so values from an earlier lookup cannot remain.
    address = it == adapters.end() ? 0 : it->second.first;
    mask = it == adapters.end() ? 0 : it->second.second;
    return it != adapters.end();
}

} // namespace tarlon::test
