#pragma once

// The graphic editor's core tests: the demo program compiled in S5 mode
// with the German pack, a block of it in a document, and a window of our
// own for the editor (fonts measured as their height, a client area of a
// given size, what the editor asked of it counted).

#include "graphic/editor/GfxDefinitions.h"
#include "graphic/editor/GfxEditor.h"

#include "editor/EditorFixture.h"

#include "demo/DemoCompiler.h"

#include <gtest/gtest.h>

#include "symbols/SymbolEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::graphic::test {

class FakeWindow : public GfxEditorHost, public FontMeasure
{
public:
    const FontMeasure& fontMeasure() const override { return *this; }
    void clientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    void refreshView(bool toTop) override
    {
        ++refreshes;
        scrolledToTop = scrolledToTop || toTop;
    }
    RectL windowRect() const override { return place; }
    void placeWindow(const RectL& rect) override { place = rect; }
    void closeWindow() override { ++closes; }
    bool askZoomPercent(double& percent) override
    {
        if (!zoomAnswer)
            return false;
        percent = *zoomAnswer;
        return true;
    }
    void postCommand(int id) override { posted.push_back(id); }
    // The answers of the operand dialogs in turn (Cancel when none is
    // left): the first row's operand and the choice, or what a test's own
    // answer does with the form.
    bool askBox(BoxDialogForm& form) override
    {
        dialogs.push_back(form.shape().templateId);
        form.Open();
        if (boxAnswers.empty() && elementAnswers.empty())
            return false;
        if (!boxAnswers.empty()) {
            const bool ok = boxAnswers.front()(form);
            boxAnswers.erase(boxAnswers.begin());
            return ok;
        }
        form.SetText(0, RowField::Operand, elementAnswers.front().first);
        form.choice = elementAnswers.front().second;
        elementAnswers.erase(elementAnswers.begin());
        return true;
    }
    bool askBlockCall(BlockCallForm& form) override
    {
        dialogs.push_back(kBlockCallDialog);
        if (callAnswers.empty())
            return false;
        const bool ok = callAnswers.front()(form);
        callAnswers.erase(callAnswers.begin());
        return ok;
    }
    bool askYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return yes;
    }
    void symbolStored(CS5Doc&, const symbols::SymbolEntry& entry, bool added) override
    {
        stored.push_back(std::string(symbols::SymbolOf(entry)) + (added ? " added" : " renamed"));
    }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string clipboardText() const override { return clipboard; }
    bool hasScrollBar(bool vertical) const override { return vertical ? verticalBar : horizontalBar; }
    void scroll(GfxScroll step) override { scrolls.push_back(step); }
    bool pointerPosition(int& x, int& y) const override
    {
        if (!pointer)
            return false;
        x = pointer->first;
        y = pointer->second;
        return true;
    }
    void movePointer(int x, int y) override { pointer = { x, y }; }
    void showStatusText(const std::string& text) override { statusTexts.push_back(text); }
    // The title dialog: the title shown kept, the answer typed, the number
    // check box ticked when the answer has a number.
    bool askNetworkTitle(std::string& title, int32_t& number, stl::TextLine& line) override
    {
        titlesShown.push_back(title);
        if (!titleAnswer)
            return false;
        title = *titleAnswer;
        if (numberAnswer) {
            line.libFlags |= 0x02;
            number = *numberAnswer;
        }
        return true;
    }
    // The font dialog: the height shown kept, the answer's height taken.
    bool askFont(shell::LogFont& font) override
    {
        fontsShown.push_back(font.height);
        if (!fontAnswer)
            return false;
        font.height = *fontAnswer;
        return true;
    }
    void fontsChanged() override { ++fontChanges; }
    int CharacterHeight(int fontHeight) const override { return fontHeight; }
    int TitleHeight() const override { return 13; }

    int width = 800;
    int height = 600;
    int refreshes = 0;
    bool scrolledToTop = false;
    int closes = 0;
    RectL place { 0, 0, 400, 300 };
    std::optional<double> zoomAnswer;
    std::vector<int> posted;
    std::vector<std::pair<std::string, int>> elementAnswers;
    std::vector<std::function<bool(BoxDialogForm&)>> boxAnswers;
    std::vector<std::function<bool(BlockCallForm&)>> callAnswers;
    std::vector<std::string> questions;
    bool yes = true;
    std::vector<std::string> stored;
    std::vector<int> dialogs;
    std::string clipboard;
    bool verticalBar = true;
    bool horizontalBar = true;
    std::vector<GfxScroll> scrolls;
    std::optional<std::pair<int, int>> pointer;
    std::vector<std::string> statusTexts;
    std::vector<int32_t> fontsShown;
    std::optional<int32_t> fontAnswer;
    int fontChanges = 0;
    std::vector<std::string> titlesShown;
    std::optional<std::string> titleAnswer;
    std::optional<int32_t> numberAnswer;
};

// Answers the questions with one reply and keeps the messages.
class RecordingUi : public stl::EngineUi
{
public:
    void reportError(uint32_t id, const std::string&) override { messages.push_back(id); }
    int message(const MessageRequest& request) override
    {
        messages.push_back(request.id);
        return reply;
    }
    std::vector<uint32_t> messages;
    int reply = 2;
};

// The demo compiled into the program of an S5 engine with the German
// pack; the questions answered by a recording interface.
class DemoProgram : public editor::test::S5Program
{
public:
    DemoProgram()
    {
        stl::engine().setUi(&ui);
        ForgetGfxDefinitions();
        program.SetPathName("DEMOST.S5D");
        std::vector<demo::SourceBlock> blocks;
        std::string why;
        EXPECT_TRUE(demo::ReadSourceFolder(TARLON_DEMO_SOURCE, blocks, why)) << why;
        demo::SortForCompiling(blocks);
        std::vector<demo::SourceError> errors;
        for (const demo::SourceBlock& block : blocks)
            EXPECT_TRUE(demo::CompileBlock(block, program, errors));
    }
    ~DemoProgram() { ForgetGfxDefinitions(); }

    std::unique_ptr<editor::TxtDoc> open(uint8_t type, uint16_t number)
    {
        BlockKey block {};
        block.type = type;
        block.number = number;
        return S5Program::open(block);
    }

    RecordingUi ui;
};

} // namespace tarlon::graphic::test
