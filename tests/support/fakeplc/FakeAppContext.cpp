/*
 * Stands in for the application while a test runs: questions are answered from scripted queues,
 * and what the code under test shows or reports is appended to public vectors. Replies are queued
 * first, then the tested code runs, then the test counts or inspects the records. Opening and
 * closing a connection goes through the driver table held here, which a bound FakePlc fills.
 */
#include "support/fakeplc/FakeAppContext.h"

#include <algorithm>

namespace tarlon::test {

FakeAppContext::FakeAppContext(FakePlc* plc)
{
    // Without a PLC the table keeps its null entries, and the test may fill it through driver().
    if (plc)
        plc->bind(m_driver);
}

FakeAppContext::~FakeAppContext() = default;

// Calls add up: answer(5067, 2) followed by answer(5067, 7, 2) gives 2, 7, 7 to three messages of
// that id.
void FakeAppContext::answer(int32_t id, int reply, int times)
{
    for (int i = 0; i < times; ++i)
        m_answers[id].push_back(reply);
}

void FakeAppContext::answerDialog(MessageKind kind, int reply, int times)
{
    for (int i = 0; i < times; ++i)
        m_dialogAnswers[kind].push_back(reply);
}

int FakeAppContext::asked(int32_t id) const
{
    return int(std::count_if(messages.begin(), messages.end(), [&](const MessageRequest& m) { return m.id == uint32_t(id); }));
}

int FakeAppContext::reported(int32_t id) const
{
    return int(std::count_if(reports.begin(), reports.end(), [&](const Report& r) { return r.id == id; }));
}

std::optional<std::string> FakeAppContext::LoadString(uint32_t id) const
{
    auto at = strings.find(id);
    if (at != strings.end())
        return at->second;
    return AppContext::LoadString(id);
}

void FakeAppContext::ReportError(int32_t id, const ReportArg& arg)
{
    // The key is copied because the argument only points to it; hasKey tells a missing key from an
    // empty one.
    Report report { id, BlockKey {}, arg.key != nullptr, arg.number, arg.text };
    if (arg.key)
        report.key = *arg.key;
    reports.push_back(report);
}

void FakeAppContext::ReportSaveLoadError(
    const std::string& fileName, bool saving, int32_t defaultMessageId, const std::string& reason)
{
    fileErrors.push_back({ fileName, saving, defaultMessageId, reason });
}

int FakeAppContext::Message(const MessageRequest& request)
{
    // Recorded before a reply is chosen, so asked() also counts messages that had no script.
    messages.push_back(request);
    if (request.id != 0) {
        auto at = m_answers.find(request.id);
        if (at != m_answers.end() && !at->second.empty()) {
            const int reply = at->second.front();
            at->second.pop_front();
            return reply;
        }
    }
    // Reached by messages with id 0 and by ids whose queue is missing or used up.
    auto dialog = m_dialogAnswers.find(request.kind);
    if (dialog != m_dialogAnswers.end() && !dialog->second.empty()) {
        const int reply = dialog->second.front();
        dialog->second.pop_front();
        return reply;
    }
    switch (request.kind) {
    case MessageKind::QuestionDialog:
        return 7;
    case MessageKind::TransferAskDialog:
        return 15069;
    default:
        return defaultAnswer;
    }
}

void FakeAppContext::ShowProgress(int32_t stringId, int, int)
{
    // An id without a text is recorded as its number, so 5067 becomes "5067".
    progressTexts.push_back(LoadString(uint32_t(stringId)).value_or(std::to_string(stringId)));
}

void FakeAppContext::ShowProgressText(const std::string& text, int, int)
{
    progressTexts.push_back(text);
}

void FakeAppContext::SetStatusText(const std::string& text)
{
    progressTexts.push_back(text);
}

bool FakeAppContext::TakeEscapePressed()
{
    // Counting comes before the comparison: with escapeAtTest at 3 only the third call returns
    // true.
    ++escapeTests;
    return escapeAtTest != 0 && escapeTests == escapeAtTest;
}

int FakeAppContext::OpenPlcConnection(S7& record, bool)
{
    ++opens;
    if (refuseOpen || !m_driver.S5Init) {
        record.Fehler = 0x0002;
        return 0;
    }
    // FakePlc::Init refuses a record whose Code differs, so this has to precede the call.
    record.Code = kCallerCode;
    return m_driver.S5Init(&record, 0);
}

int FakeAppContext::ClosePlcConnection(S7& record)
{
    ++closes;
    // A record that was not opened counts as closed, without a driver call.
    if (!record.AGIstInitialisiert)
        return 1;
    return m_driver.S5Exit ? m_driver.S5Exit(&record, 0) : 0;
}

} // namespace tarlon::test
