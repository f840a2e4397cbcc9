// The selected blocks and the block list printed into a PDF file through
// the printer job of the windows; the text read back with pdftotext.

#include "directory/PrinterJob.h"

#include "blocks/BlockNames.h"
#include "directory/core/DirectoryRows.h"
#include "program/ProgramDoc.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "stl/StlTestSupport.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include "core/ProgramFixture.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Runs pdftotext on the PDF and reads back the file it writes beside it, named after the PDF with
// ".txt" added. A failed run gives an empty string, so the caller can tell a missing tool from a
// wrong printout.
std::string pdfText(const std::filesystem::path& pdf)
{
    const std::filesystem::path text = pdf.string() + ".txt";
    if (platform::runProgram("pdftotext", { "-layout", pdf.string(), text.string() }) != 0)
        return {};
    std::string out;
    platform::readWholeFile(text, out);
    // The columns' blanks as pdftotext sets them vary; the text stays.
    std::erase(out, ' ');
    return out;
}

} // namespace

TEST(DirectoryPrinting, BlocksAndTheBlockListIntoAPdfFile)
{
    // QPrinter needs a Qt application object, so this comes before any printing.
    qtApp();
    stl::test::S5Engine engine;
    FakeAppContext app;
    TempDir dir;
    ProgramDoc doc;
    doc.SetPathName((dir / "ANLAGEST.S5D").string());
    ProgramFile& program = doc.program().GetProgramFile();
    std::vector<uint8_t> ob(10, 0);
    // Ten header bytes, 80 statements of two bytes and the two-byte block end make 172 bytes. The
    // operand runs from 0 to 79, so the last statement is recognisable in the printed text.
    for (int i = 0; i < 80; ++i)
        ob.insert(ob.end(), { 0x28, uint8_t(i) });
    ob.insert(ob.end(), { 0x65, 0x00 });
    putImage(program, keyOf(16, 1), ob);
    putImage(program, keyOf(4, 7), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x65, 0x00 });
    // The images went straight into the program file; the key list has to catch up before the loop
    // can select from it.
    doc.program().RebuildKeyLists();
    for (BlockKey& key : doc.program().GetKeyList())
        key.selected = 1;

    const std::filesystem::path pdf = dir / "bausteine.pdf";
    {
        // The inner scope destroys the job, then the printer, so the PDF is finished before it is
        // read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        PrinterJob job(printer);
        ASSERT_TRUE(PrintSelectedBlocks(doc, job));
        EXPECT_GE(job.pagesPrinted(), 3); // 80 statements do not fit one page
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Copied before the text check, so the PDF is kept even when the test is skipped; overwriting
    // lets a repeated run succeed.
    std::filesystem::copy_file(pdf, TARLON_DIRECTORY_SHOTS "/directory-print.pdf",
        std::filesystem::copy_options::overwrite_existing);
    const std::string text = pdfText(pdf);
    // The skip leaves the test here, so the block list below is not printed either.
    if (text.empty())
        GTEST_SKIP() << "pdftotext is not available";
    // Searched without blanks, as pdfText strips them; operand 79 shows that the printout reached
    // the last statement.
    EXPECT_NE(text.find(":LKB79"), std::string::npos);
    EXPECT_NE(text.find("PB007"), std::string::npos);

    const std::filesystem::path list = dir / "liste.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(list.string()));
        PrinterJob job(printer);
        DirectoryRows rows(doc.program(), kDefaultFilter);
        rows.RebuildRowList();
        ASSERT_TRUE(PrintBlockList(doc, rows, {}, job));
    }
    const std::string listText = pdfText(list);
    EXPECT_NE(listText.find("OB001"), std::string::npos);
    EXPECT_NE(listText.find("PB007"), std::string::npos);
}
