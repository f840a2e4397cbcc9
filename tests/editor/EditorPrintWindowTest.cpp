// The STL editor's print command in the program: OB 1 opened through the
// block directory and printed into a PDF file with its page header, its
// statements and the project's footer; the text read back with pdftotext,
// one page rendered with pdftoppm for a look.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "editor/StlEditorView.h"
#include "framework/CommandIds.h"
#include "framework/Commands.h"
#include "framework/MessageBoxes.h"
#include "printing/PrintFooter.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "shell/TarlonApp.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsHost.h"
#include "support/TestEnvironment.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;
using tarlon::test::pdfLayoutText;

namespace {

// Prints by way of the view's own PrintTo into a PDF, so no real printer is needed. The page range
// goes on unchanged; the defaults 1 to 65535 stand for the whole block. The result is PrintTo's.
bool printInto(StlEditorView& view, const std::filesystem::path& pdf, uint32_t from = 1, uint32_t to = 65535)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return view.PrintTo(printer, false, from, to);
}

} // namespace

TEST(EditorPrintWindow, TheOpenBlockPrintsWithItsHeaderAndTheProjectsFooter)
{
    // Has to run before the application object exists: it rewrites the settings files and resets
    // the global settings that the start works with.
    preparedStart();
    framework::ScopedMessageBoxAnswerer boxes([](const framework::MessageBoxRequest&) { return framework::answer::kOk; });
    tarlon::test::TempDir dir;
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    writeProgram(path, ob1Code());
    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    StlEditorView* view = openOb1(app, path);
    ASSERT_NE(view, nullptr);
    framework::CommandState state;
    ASSERT_TRUE(view->onUpdateCommand(framework::command::kFilePrint, state));
    EXPECT_TRUE(state.enabled);

    // The project's footer: the 80-column form with the company filled in.
    lists::CPrintFooter footer;
    // The form is one flat array of 80-character rows without line ends, so row r, column c lies
    // at r * 80 + c.
    lists::CPrintFooter::LoadTemplate(footer.text.data(), 80);
    const std::string company = "Kieswerk Nord";
    // 80 + 10 is the second row, column 10. The 13 characters overwrite offsets 90 to 102 in
    // place, so the rows behind them do not shift.
    std::copy(company.begin(), company.end(), footer.text.begin() + 80 + 10);
    const std::filesystem::path footerFile = dir / "ANLAGEF1.INI";
    // The print call is never handed the footer object. It reaches the printout through the file
    // entered in the settings, so saving and entering it must come before printing.
    ASSERT_EQ(lists::CPrintFooter::Save(footerFile.string(), footer.text.data(), 80, false, false), 1);
    shell::settingsHost()->recentFiles()->footers[0] = footerFile.string();
    shell::theSettings.printFooter = 1;

    const std::filesystem::path pdf = dir / "ob1.pdf";
    ASSERT_TRUE(printInto(*view, pdf));
    // The temporary folder goes away with the test, so a copy is kept for viewing. Without
    // overwrite_existing a second run would throw on the old copy.
    std::filesystem::copy_file(pdf, TARLON_EDITOR_SHOTS "/editor-print.pdf",
        std::filesystem::copy_options::overwrite_existing);
    const std::string text = pdfLayoutText(pdf);
    if (text.empty()) {
        // GTEST_SKIP returns from the test at once, so the application has to be shut down first.
        app.ExitInstance();
        GTEST_SKIP() << "pdftotext is not available";
    }
    EXPECT_NE(text.find("OB"), std::string::npos);
    EXPECT_NE(text.find("ANLAGE.S5D"), std::string::npos) << text;
    std::string squeezed = text;
    // The layout text pads columns with blanks; without them a statement such as ":U    E 1.0"
    // reads ":UE1.0" whatever the column widths.
    std::erase(squeezed, ' ');
    EXPECT_NE(squeezed.find(":UE1.0"), std::string::npos) << text;
    EXPECT_NE(text.find("Kieswerk Nord"), std::string::npos) << text;
    EXPECT_NE(text.find("0001"), std::string::npos) << "the page number in the footer";
    EXPECT_NE(text.find("Seite 1"), std::string::npos) << "the page number in the header";

    // Pages outside the chosen range are not printed.
    const std::filesystem::path none = dir / "none.pdf";
    // PrintTo must report success even though the range 2 to 3 leaves out page 1, where the
    // statement stands.
    ASSERT_TRUE(printInto(*view, none, 2, 3));
    std::string nothing = pdfLayoutText(none);
    std::erase(nothing, ' ');
    EXPECT_EQ(nothing.find(":UE1.0"), std::string::npos);
    // The settings are global and outlive this application object, so the footer is switched off
    // again.
    shell::theSettings.printFooter = 0;
    app.ExitInstance();
}
