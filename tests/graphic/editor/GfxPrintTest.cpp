// The block printed without a window: the networks' font as the settings
// choose it (the cell font at its printing height or the print font, times
// the print zoom), the page in print told, and a job stopped after a page.

#include "GfxEditorFixture.h"

#include "printing/RecordingSurface.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::DemoProgram;

// The recording printer; the networks drawn are counted with their font.
class RecordingDevice : public GfxPrintDevice
{
public:
    lists::PrintSurface& surface() override { return printer; }
    void drawNetwork(GfxNetwork&, int, int, const RectL&, int fontHeight) override
    {
        fontHeights.push_back(fontHeight);
    }
    int CharacterHeight(int fontHeight) const override { return fontHeight; }
    int TitleHeight() const override { return 40; }

    lists::test::RecordingSurface printer;
    std::vector<int> fontHeights;
};

TEST(GfxPrint, TheNetworksFontAndAJobStoppedAfterAPage)
{
    DemoProgram demo;
    std::unique_ptr<editor::TxtDoc> doc = demo.open(4, 2);
    test::FakeWindow window;
    GfxEditor editor(*doc, 2, GfxBoxLibrary(2), window);
    editor.OnInitialUpdate();
    struct Case
    {
        bool printerFont;
        int zoom;
        int height; // of the networks' font on the 600-dpi printer
    };
    // The cell font prints 10 screen pixels high at the printer's
    // resolution, the print font ("PRTFont") 13.
    const Case cases[] = { { false, 100, 62 }, { false, 50, 31 }, { true, 100, 81 }, { true, 50, 40 } };
    for (const Case& c : cases) {
        RecordingDevice device;
        GfxPrintJob job;
        job.printerFont = c.printerFont;
        job.zoomPercent = c.zoom;
        ASSERT_EQ(editor.PrintBlock(device, job), GfxPrintResult::Printed);
        ASSERT_FALSE(device.fontHeights.empty());
        EXPECT_EQ(device.fontHeights.front(), c.height) << c.printerFont << " " << c.zoom;
    }

    // A short page: the status window hears of each page; the user's
    // Cancel after the first ends the job there.
    RecordingDevice device;
    device.printer.height = 2400;
    GfxPrintJob job;
    std::vector<uint32_t> pages;
    job.page = [&pages](uint32_t page) { pages.push_back(page); };
    ASSERT_EQ(editor.PrintBlock(device, job), GfxPrintResult::Printed);
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(pages.front(), 1u);
    pages.clear();
    RecordingDevice stopped;
    stopped.printer.height = 2400;
    job.aborted = [] { return true; };
    EXPECT_EQ(editor.PrintBlock(stopped, job), GfxPrintResult::Aborted);
    EXPECT_EQ(pages, std::vector<uint32_t> { 1 });
    EXPECT_EQ(stopped.printer.pages.size(), 1u);
    EXPECT_EQ(editor.networkNo(), 1u) << "the editor shows its network again";
}

} // namespace
} // namespace tarlon::graphic
