// A rack's printout: its text, the private file it goes through, and the
// pages with their header and footer.

#include "tessik/app/RackPrint.h"

#include "tessik/model/KatalogTree.h"
#include "tessik/app/TessikDoc.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace tarlon::tessik {
namespace {

// Records the texts drawn per page; every line is 10 pixels high.
struct RecordingSurface : lists::PrintSurface
{
    int height = 0;
    std::vector<std::vector<std::string>> pages;
    int dpiX() const override { return 72; }
    int dpiY() const override { return 72; }
    int pageWidth() const override { return 500; }
    int pageHeight() const override { return height; }
    void setFont(const lists::PrintFont& f) override { m_font = f; }
    lists::PrintFont font() const override { return m_font; }
    lists::PrintFontMetrics metrics() const override { return { 10, 6, 6, true }; }
    int textWidth(std::string_view text) const override { return int(text.size()) * 6; }
    void drawText(int, int, std::string_view text) override { pages.back().emplace_back(text); }
    void drawLine(int, int, int, int, int) override { }
    bool startPage() override
    {
        pages.emplace_back();
        return true;
    }
    bool endPage() override { return true; }
    lists::PrintFont m_font;
};

// The English texts.
class RackPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pack.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
        m_scope.emplace(&m_pack);
    }
    platform::ResourcePack m_pack;
    std::optional<platform::ScopedResourcePack> m_scope;
};

CHWActRackEntry rail()
{
    static const CHWKatalog catalogue = [] {
        CHWKatalog c;
        c.BuildHWKatalog();
        return c;
    }();
    auto rack = MakeSelection(*catalogue.FindKatalogHWCode(kRailS7300));
    rack->cptrarrSlotEntries[0] = catalogue.FindKatalogHWCode(0x00141001)->Clone(); // PS 307 5A
    rack->cptrarrSlotEntries[5] = catalogue.FindKatalogHWCode(0x001410EA)->Clone(); // an analog module
    CHWActRackEntry copy;
    copy.Copy(*rack);
    return copy;
}

TEST_F(RackPrint, WritesTheRackAndEachModuleWithCrLf)
{
    const std::string text = RackPrintText(rail());
    EXPECT_EQ(text.rfind("Simatic 300 Station\r\n\r\n", 0), 0U);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "every line ends with CR LF";
    EXPECT_NE(text.find("PS 307 5A"), std::string::npos) << "the power supply's print";
    // The analog module prints its slot line and an empty line only.
    const size_t slot6 = text.find("Slot 6\r\n");
    ASSERT_NE(slot6, std::string::npos);
    EXPECT_EQ(text.substr(slot6), "Slot 6\r\n\r\n");
}

TEST_F(RackPrint, GoesThroughAPrivateFileThatGoesWithTheJob)
{
    std::filesystem::path kept;
    {
        PrivatePrintFile file;
        ASSERT_TRUE(file.write("a\r\nb\tc\r\n"));
        kept = file.path();
        struct stat info {};
        ASSERT_EQ(::stat(kept.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600U) << "readable by its owner only";
        EXPECT_EQ(file.lines(), (std::vector<std::string> { "a", "b\tc" }));
        PrivatePrintFile other;
        ASSERT_TRUE(other.write("x"));
        EXPECT_NE(other.path(), kept) << "two jobs never share a file";
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(RackPrint, PagesEndWithThePageOnWhichTheTextRanOut)
{
    // Bold and normal lines are 10 high: the body runs from 20 to below
    // (height - 20) - 10, so a page of 100 takes five lines.
    // The preview (group 2) shows pages in pairs: a last page alone gets one
    // with its header and footer only.
    struct Case
    {
        size_t lines;
        int pages;
        int group = 1;
    };
    for (const Case c : { Case { 0, 1 }, Case { 4, 1 }, Case { 5, 2 }, Case { 11, 3 }, Case { 0, 2, 2 }, Case { 5, 2, 2 },
             Case { 11, 4, 2 } }) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, group " << c.group);
        RecordingSurface surface;
        surface.height = 100;
        const std::vector<std::string> lines(c.lines, "line\twith tab");
        EXPECT_EQ(PrintRackPages(surface, lines, "ANLAGE", 0, c.group), c.pages) << c.lines;
        ASSERT_EQ(surface.pages.size(), size_t(c.pages));
        EXPECT_EQ(surface.pages.front().front(), "ANLAGE");
        EXPECT_EQ(surface.pages.back().back(), "Page " + std::to_string(c.pages)) << "the footer";
        if (c.lines) {
            EXPECT_EQ(surface.pages.front()[2], "line    with tab") << "tabs to the stops of eight columns";
        }
    }
}

} // namespace
} // namespace tarlon::tessik
