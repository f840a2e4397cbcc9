#include "ShellTestApp.h"
#include "services/ErrorDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::shell;
using Form = ErrorMessage::Form;

namespace {

S7 record(uint16_t status, uint16_t detail = 0)
{
    S7 r {};
    r.Fehler = status;
    r.FehlerZeichen = detail;
    return r;
}

ErrorMessage message(Form form, uint32_t id, int64_t number = 0, std::string text = {}, int64_t number2 = 0)
{
    ErrorMessage m;
    m.form = form;
    m.id = id;
    m.number = number;
    m.number2 = number2;
    m.text = std::move(text);
    return m;
}

BlockKey shownKey(uint8_t type, uint16_t number, const char* name)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    std::strncpy(k.name, name, sizeof k.name - 1);
    return k;
}

struct S7CodeCase
{
    uint16_t code;
    int32_t id;
    ErrorMessage shown;
    bool forgetPassword;
};

} // namespace

// A refused S7 job: the error code decides whatever the report's id, the
// detail is cleared afterwards, and the codes of a wrong or missing password
// make the program forget the stored one.
TEST(ReportError, S7ErrorCodes)
{
    const S7CodeCase cases[] = {
        { 0x0210, 0, message(Form::Id, 5710), true },
        { 0x8104, 0, message(Form::Id, 5711), true },
        { 0xD081, 0, message(Form::Id, 5582), false },
        { 0xD0A1, 5582, message(Form::Id, 5708), true },
        { 0xD0A1, 0, message(Form::Id, 5709), true },
        { 0xD0A1, 5648, message(Form::Id, 5709), true },
        { 0xD20F, 3, message(Form::Id, 5713), false },
        { 0xD241, 0, message(Form::Id, 5707), true },
        { 0xD401, 0, message(Form::Id, 5705), false },
        { 0xD602, 1, message(Form::Id, 5706), true },
        { 0xFFFF, 0, ErrorMessage {}, false },
        { 0x1234, 0, message(Form::Text, 0, 0, "unbekannter Kommunikationsfehler Code 1234h"), false },
    };
    for (const S7CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        const ErrorReport r = DecideReportError(c.id, {}, record(0x4000, c.code), true);
        EXPECT_EQ(r.message, c.shown);
        EXPECT_EQ(r.forgetPassword, c.forgetPassword);
        EXPECT_TRUE(r.clearErrorDetail);
    }
    // Without an error code, and in S5 mode, the status word decides.
    EXPECT_EQ(DecideReportError(0, {}, record(0x4000, 0), true).message, message(Form::Id, 5637));
    EXPECT_FALSE(DecideReportError(0, {}, record(0x4000, 0), true).clearErrorDetail);
    EXPECT_EQ(DecideReportError(0, {}, record(0x4000, 0xD0A1), false).message, message(Form::Id, 5637));
}

struct StatusCase
{
    uint16_t status;
    uint16_t detail;
    bool s7;
    ErrorMessage shown;
};

// The connection's last error (report 0) by its status word.
TEST(ReportError, ConnectionStatusWords)
{
    const StatusCase cases[] = {
        { 0x0000, 0, false, message(Form::IdNumber, 5557, 0) },
        { 0x0000, 0, true, message(Form::IdNumber, 5648, 0) },
        { 0x0001, 0, false, message(Form::IdNumber, 5523, 1) },
        { 0x8003, 0, false, message(Form::IdNumber, 5764, 0x8003) }, // the line does not open
        { 0x8004, 0, false, message(Form::IdNumber, 5764, 0x8004) },
        { 0x8005, 0, false, message(Form::IdNumber, 5523, 0x8005) },
        { 0x0002, 0x41, false, message(Form::IdTwoNumbers, 5721, 2, {}, 0x41) },
        { 0x0065, 7, true, message(Form::IdTwoNumbers, 5652, 0x65, {}, 7) },
        { 0x0004, 9, false, message(Form::IdNumber, 5720, 9) },
        { 0x2009, 1, false, message(Form::IdNumber, 5720, 1) },
        { 0x0020, 0, false, message(Form::Id, 5580) },
        { 0x0023, 0, false, message(Form::Id, 5580) },
        { 0x0200, 0, false, message(Form::Id, 5559) },
        { 0x021A, 0, false, message(Form::Id, 5559) },
        { 0x0809, 0, false, message(Form::IdNumber, 5701, 0x0809) },
        { 0x4005, 0, false, message(Form::Id, 5637) },
        { 0x9000, 0, false, ErrorMessage {} },
        { 0x9002, 0, false, ErrorMessage {} },
        { 0x9003, 0, false, message(Form::Id, 5715) },
        { 0x9006, 0, false, message(Form::Id, 5718) },
        { 0x9007, 0, false, ErrorMessage {} },
        { 0x9008, 0, false, message(Form::Id, 5719) },
        { 0x0028, 0, false, ErrorMessage {} }, // no block given
        { 0x3000, 0, false, message(Form::IdNumber, 5557, 0x3000) },
        { 0x021B, 0, true, message(Form::IdNumber, 5648, 0x021B) },
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(DecideReportError(0, {}, record(c.status, c.detail), c.s7).message, c.shown);
    }
}

// The answers of an S5 PLC that refused a job (status 0x0008 and
// 0x0018-0x001E).
TEST(ReportError, S5RefusalAnswers)
{
    const std::pair<uint16_t, ErrorMessage> cases[] = {
        { 1, message(Form::Id, 5244) },
        { 3, message(Form::Id, 5245) },
        { 4, message(Form::Id, 5067) },
        { 5, message(Form::Id, 5067) },
        { 7, message(Form::Id, 5558) },
        { 10, message(Form::Id, 5247) },
        { 38, message(Form::Id, 5247) },
        { 13, message(Form::Id, 5249) },
        { 24, message(Form::Id, 5254) },
        { 29, message(Form::Id, 5259) },
        { 34, message(Form::Id, 5264) },
        { 36, message(Form::Id, 5265) },
        { 41, message(Form::Id, 5267) },
        { 46, message(Form::Id, 5270) },
        { 52, message(Form::Id, 5276) },
        { 53, ErrorMessage {} },
        { 35, message(Form::IdNumber, 5720, 35) },
        { 0, message(Form::IdNumber, 5720, 0) },
    };
    for (const auto& [answer, shown] : cases) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(DecideReportError(0, {}, record(0x0008, answer), false).message, shown);
        EXPECT_EQ(DecideReportError(0, {}, record(0x001E, answer), false).message, shown);
    }
    // "Block exists" names the block given, or nothing without one.
    const BlockKey fb = shownKey(8, 12, "FB   012");
    EXPECT_EQ(DecideReportError(0, ReportArg::forKey(&fb), record(0x0018, 6), false).message,
        message(Form::IdText, 5068, 0, "FB   012"));
    EXPECT_EQ(DecideReportError(0, {}, record(0x0018, 6), false).message, message(Form::IdText, 5068, 0, ""));
}

// The block messages name the block; a block whose key carries no name is
// named by its type.
TEST(ReportError, BlockMessagesNameTheBlock)
{
    test::ShellTestApp app; // the German pack names the types
    const BlockKey named = shownKey(8, 12, "FB   012");
    const BlockKey unnamed = shownKey(8, 12, "");
    EXPECT_EQ(DecideReportError(0, ReportArg::forKey(&named), record(0x0071), false).message,
        message(Form::IdText, 5654, 0, "FB   012"));
    EXPECT_EQ(DecideReportError(0, ReportArg::forKey(&unnamed), record(0x0001), false).message,
        message(Form::IdText, 5654, 0, "Buchhalter FB"));
    // Status 0x0028 reports only a block without a name.
    EXPECT_EQ(DecideReportError(0, ReportArg::forKey(&unnamed), record(0x0028), false).message,
        message(Form::IdText, 5658, 0, ""));
    EXPECT_EQ(DecideReportError(0, ReportArg::forKey(&named), record(0x0028), false).message, ErrorMessage {});
}

// Jobs of a status/force table (1) and of a data-logger table (2).
TEST(ReportError, StatusTableJobs)
{
    struct Case
    {
        int32_t id;
        uint16_t status;
        uint16_t detail;
        ErrorMessage shown;
    };
    const Case cases[] = {
        { 1, 0x0000, 0, ErrorMessage {} },
        { 2, 0x0001, 0, message(Form::Id, 5581) },
        { 1, 0x001B, 0, message(Form::Id, 5581) },
        { 1, 0x2007, 0, message(Form::Id, 5581) },
        { 1, 0x2001, 0, message(Form::IdNumber, 5557, 0x2001) },
        { 2, 0x0002, 3, message(Form::Id, 5642) },
        { 1, 0x0002, 3, message(Form::Id, 5634) },
        { 1, 0x0064, 13, message(Form::Id, 5620) },
        { 1, 0x0064, 14, message(Form::Id, 5620) },
        { 1, 0x0002, 5, message(Form::IdNumber, 5525, 17) },
        { 1, 0x0021, 0, message(Form::Id, 5580) },
        { 2, 0x0040, 0, message(Form::Id, 5642) },
        { 1, 0x0081, 0, message(Form::Id, 5634) },
        { 2, 0x0401, 0, message(Form::IdNumber, 5525, 17) },
        { 2, 0x4003, 0, message(Form::Id, 5637) },
        { 1, 0x4003, 0, message(Form::Id, 5620) },
        { 1, 0x9000, 0, message(Form::Id, 5714) },
        { 2, 0x9001, 0, ErrorMessage {} },
        { 2, 0x9004, 0, message(Form::Id, 5716) },
        { 1, 0x9008, 0, message(Form::Id, 5719) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.status);
        EXPECT_EQ(DecideReportError(c.id, ReportArg::forNumber(17), record(c.status, c.detail), false).message,
            c.shown);
    }
}

// Message ids: the argument is a number for the ids that show one (the
// 16-bit ones masked), a text otherwise; code 3 shows the text itself.
TEST(ReportError, MessageIdsWithTheirArgument)
{
    const S7 r = record(0);
    EXPECT_EQ(DecideReportError(5648, ReportArg::forNumber(0x8001), r, true).message,
        message(Form::IdNumber, 5648, 0x8001));
    EXPECT_EQ(DecideReportError(5512, ReportArg::forNumber(0x12345), r, false).message,
        message(Form::IdNumber, 5512, 0x2345));
    EXPECT_EQ(DecideReportError(5646, ReportArg::forNumber(-7), r, false).message, message(Form::IdNumber, 5646, -7));
    EXPECT_EQ(DecideReportError(5162, ReportArg::forText("Dornak.DLL"), r, false).message,
        message(Form::IdText, 5162, 0, "Dornak.DLL"));
    EXPECT_EQ(DecideReportError(5510, {}, r, false).message, message(Form::Id, 5510));
    EXPECT_EQ(DecideReportError(3, ReportArg::forText("frei"), r, false).message, message(Form::Text, 0, 0, "frei"));
}

// The application shows the decision and applies its side effects.
TEST(ReportError, ApplicationShowsAndForgets)
{
    test::ShellTestApp app;
    app.setModeWord(4);
    app.m_plcPassword = EncodePlcPassword("geheim");
    app.AG.Fehler = 0x4000;
    app.AG.FehlerZeichen = 0xD0A1;
    app.ReportError(5582);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].id, 5708u);
    EXPECT_EQ(app.AG.FehlerZeichen, 0);
    EXPECT_EQ(app.m_plcPassword, (std::array<uint8_t, 8> {}));

    // A line error is its format filled with status word and detail.
    app.setModeWord(0);
    app.AG.Fehler = 0x0002;
    app.AG.FehlerZeichen = 0x15;
    app.ReportError(0);
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[1].kind, BoxRequest::Kind::ShowMessageText);
    EXPECT_EQ(app.boxes[1].text, "Fehler bei der \xDC" "bertragung zum AG: Status 0002h, Antwort 15h.");

    // Silent codes show nothing; an empty text is no box either.
    app.AG.Fehler = 0x9001;
    app.ReportError(0);
    app.ReportError(3, ReportArg::forText(""));
    EXPECT_EQ(app.boxes.size(), 2u);
}

// A failed command of the PLC menu said "Das AG konnte nicht gestoppt
// werden (Status 8006h)" for the diagnostic buffer of the emulated PLC in S7
// mode, or a block message for a start: the reason names what went wrong
// and the advice what to do; the status word is never the whole message.
TEST(CommandFailure, ReasonAndAdvice)
{
    struct Case
    {
        uint16_t status;
        uint16_t detail;
        bool s7;
        bool emulator;
        uint32_t refused;
        ErrorMessage reason;
        uint32_t advice;
    } cases[] = {
        // The driver of the interface lacks the job: in S7 mode on the
        // emulated PLC, that PLC is an S5 PLC.
        { 0x8006, 0, true, true, 0, message(Form::IdNumber, 5888, 0x8006), 5891 },
        { 0x8006, 0, true, false, 0, message(Form::IdNumber, 5888, 0x8006), 5892 },
        { 0x8006, 0, false, true, 5641, message(Form::IdNumber, 5888, 0x8006), 5892 },
        // No answer, no line: check the PLC and the interface.
        { 0x0001, 0, true, false, 0, message(Form::IdNumber, 5887, 0x0001), 5890 },
        { 0x0001, 0, false, false, 0, message(Form::IdNumber, 5887, 0x0001), 5890 },
        { 0x8003, 0, false, false, 0, message(Form::IdNumber, 5887, 0x8003), 5890 },
        { 0x2000, 0, true, false, 0, message(Form::IdNumber, 5887, 0x2000), 5890 },
        { 0x0008, 0, true, false, 0, message(Form::IdNumber, 5887, 0x0008), 5890 },
        // A refusal the command has its own message for.
        { 0x4001, 0, false, false, 5641, message(Form::Id, 5641), 0 },
        // The CPU's error code and the S5 PLC's answer are reasons of their own.
        { 0x4000, 0xD401, true, false, 0, message(Form::Id, 5705), 0 },
        { 0x0008, 8, false, false, 0, message(Form::Id, 5246), 0 },
        // A status that would have read as a block or transfer message.
        { 0x0071, 0, false, false, 0, message(Form::IdNumber, 5889, 0x0071), 5890 },
        { 0x7777, 0, true, false, 0, message(Form::IdNumber, 5889, 0x7777), 5890 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.status << " " << c.detail << " s7 " << c.s7);
        const CommandFailure f = DecideCommandFailure(record(c.status, c.detail), c.s7, c.emulator, c.refused);
        EXPECT_EQ(f.reason, c.reason);
        EXPECT_EQ(f.advice, c.advice);
    }
}

TEST(CommandFailure, TheApplicationShowsTheCommandTheReasonAndTheAdvice)
{
    test::ShellTestApp app;
    app.setModeWord(4);
    app.AG.Fehler = 0x0001;
    app.ReportCommandFailure(5886);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text,
        "Der Diagnosepuffer der CPU konnte nicht gelesen werden.\nDas AG antwortet nicht, oder die Leitung zu ihm "
        "ist gest\xF6rt (Status 0001h). Bitte pr\xFC" "fen, ob das AG angeschlossen und eingeschaltet ist, und die "
        "Schnittstelle w\xE4hlen, an der es h\xE4ngt (Extras, Schnittstelle).");
    // A wrong password: the stored one is forgotten, as by every report.
    app.m_plcPassword = EncodePlcPassword("geheim");
    app.AG.Fehler = 0x4000;
    app.AG.FehlerZeichen = 0xD602;
    app.ReportCommandFailure(5882);
    ASSERT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(app.boxes[1].text, "Das AG konnte nicht gestartet werden.\nDieser Dienst ist im Betriebszustand RUN nicht m\xF6glich.");
    EXPECT_EQ(app.m_plcPassword, (std::array<uint8_t, 8> {}));
    EXPECT_EQ(app.AG.FehlerZeichen, 0);
}

TEST(WndProcException, Decisions)
{
    using Box = ExceptionDecision::Box;
    struct Case
    {
        ExceptionKind kind;
        int cause;
        HandledEvent event;
        bool fromMenu;
        Box box;
        uint32_t id;
        int result;
    };
    const Case cases[] = {
        { ExceptionKind::Memory, 0, HandledEvent::Create, false, Box::None, 0, -1 },
        { ExceptionKind::Other, 0, HandledEvent::Paint, false, Box::None, 0, 0 },
        { ExceptionKind::Memory, 0, HandledEvent::Command, true, Box::SystemModalExclamation, 61706, 1 },
        { ExceptionKind::User, 0, HandledEvent::Command, false, Box::None, 0, 1 },
        { ExceptionKind::Other, 0, HandledEvent::Other, false, Box::StopRetryCancel, 61704, 0 },
        { ExceptionKind::Other, 0, HandledEvent::Command, true, Box::StopRetryCancel, 61705, 1 },
        { ExceptionKind::Other, 0, HandledEvent::Command, false, Box::StopRetryCancel, 61704, 1 },
        { ExceptionKind::NotSupported, 0, HandledEvent::Other, false, Box::StopRetryCancel, 5660, 0 },
        { ExceptionKind::Resource, 0, HandledEvent::Other, false, Box::StopRetryCancel, 5661, 0 },
        { ExceptionKind::Archive, 7, HandledEvent::Other, false, Box::StopRetryCancel, 5669, 0 },
        { ExceptionKind::Archive, 8, HandledEvent::Other, false, Box::StopRetryCancel, 5670, 0 },
        { ExceptionKind::File, 0, HandledEvent::Other, false, Box::StopRetryCancel, 5671, 0 },
        { ExceptionKind::File, 14, HandledEvent::Other, false, Box::StopRetryCancel, 5685, 0 },
        { ExceptionKind::File, 15, HandledEvent::Other, false, Box::StopRetryCancel, 5686, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.cause << " " << int(c.event));
        const ExceptionDecision d = DecideWndProcException(c.kind, c.cause, c.event, c.fromMenu);
        EXPECT_EQ(d.box, c.box);
        EXPECT_EQ(d.messageId, c.id);
        EXPECT_EQ(d.result, c.result);
    }
    EXPECT_TRUE(DecideWndProcException(ExceptionKind::Other, 0, HandledEvent::Paint, false).validateWindow);
}
