#pragma once

// An application context for tests: it installs itself for its lifetime,
// answers the message boxes from a script, records every message, error,
// progress text and file error, and opens and closes the connection through
// the driver table of a FakePlc (or a table the test fills itself).
//
//   tarlon::test::FakePlc plc;
//   tarlon::test::FakeAppContext app(&plc);
//   app.answer(5067, 2);               // OK to the next "no room" question
//   program.DownloadAll();
//   EXPECT_TRUE(app.asked(5067));

#include "blocks/AppContext.h"
#include "support/fakeplc/FakePlc.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tarlon::test {

class FakeAppContext : public AppContext
{
public:
    explicit FakeAppContext(FakePlc* plc = nullptr);
    ~FakeAppContext() override;

    bool s7Mode = false;
    BlockStoreSettings settings;
    // Texts by id in place of the language pack; ids not here come from the
    // current pack.
    std::map<uint32_t, std::string> strings;

    // Answers by message id, in order; then the default answer of the kind:
    // 2 for the boxes, 7 for the library question, 15069 (yes) for the
    // transfer question.
    void answer(int32_t id, int reply, int times = 1);
    void answerDialog(MessageKind kind, int reply, int times = 1);
    int defaultAnswer = 2;

    struct Report
    {
        int32_t id;
        BlockKey key; // the key given with id 0
        bool hasKey;
        std::optional<int32_t> number;
        std::optional<std::string> text;
    };
    struct FileError
    {
        std::string fileName;
        bool saving;
        int32_t messageId;
        std::string reason;
    };
    std::vector<MessageRequest> messages;
    std::vector<Report> reports;
    std::vector<FileError> fileErrors;
    std::vector<std::string> progressTexts;
    int progressEnds = 0;
    int opens = 0;
    int closes = 0;

    // Messages and reports of an id.
    int asked(int32_t id) const;
    int reported(int32_t id) const;

    // Esc is seen at the n-th test (counting from 1); 0: never.
    int escapeAtTest = 0;
    int escapeTests = 0;
    // The record's connection fails to open.
    bool refuseOpen = false;

    DriverApi& driver() { return m_driver; }

    bool IsS7Mode() const override { return s7Mode; }
    BlockStoreSettings Settings() const override { return settings; }
    std::optional<std::string> LoadString(uint32_t id) const override;
    void ReportError(int32_t id, const ReportArg& arg) override;
    void ReportSaveLoadError(
        const std::string& fileName, bool saving, int32_t defaultMessageId, const std::string& reason) override;
    int Message(const MessageRequest& request) override;
    void ShowProgress(int32_t stringId, int maximum, int position) override;
    void ShowProgressText(const std::string& text, int maximum, int position) override;
    void SetStatusText(const std::string& text) override;
    void EndProgress() override { ++progressEnds; }
    bool TakeEscapePressed() override;
    void Pause(int) override { }
    const DriverApi& Driver() override { return m_driver; }
    int OpenPlcConnection(S7& record, bool retry) override;
    int ClosePlcConnection(S7& record) override;

private:
    DriverApi m_driver {};
    std::map<int32_t, std::deque<int>> m_answers;
    std::map<MessageKind, std::deque<int>> m_dialogAnswers;
    ScopedAppContext m_scope { this };
};

} // namespace tarlon::test
