#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"
#include "graphic/model/StatusState.h"

#include "GraphicTestSupport.h"
#include "RecordingPainter.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarlon::graphic {
namespace {

using test::RecordingPainter;

// A network drawn with the box definitions the English pack ships.
class PackBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pack.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded) << m_pack.error();
        m_scope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
    }

    void load(int editorMode)
    {
        ASSERT_EQ(m_library.Load(editorMode, editorMode == 2 ? "KDEF.TXT" : "FDEF.TXT"), 0);
        network.SetBoxLibrary(&m_library);
        network.SetLayout(&layout);
    }

    NetCell* element(int row, int column, int code, uint16_t flags, const char* operand)
    {
        NetCell* cell = network.GetOrCreateCell(row, column);
        cell->kind = CellBox;
        cell->flags = flags;
        cell->elementCode = code;
        cell->boxTemplate = network.GetTemplate(code);
        if (operand) {
            cell->flags |= FlagMainSlot;
            cell->main.Parse(nullptr, operand);
        }
        return cell;
    }

    // Whether a call of the kind ("line", "ellipse") lies within the area.
    static bool drewInside(const RecordingPainter& painter, const std::string& kind, const PixelRect& area)
    {
        return std::any_of(painter.calls.begin(), painter.calls.end(), [&](const std::string& call) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            return call.rfind(kind + " ", 0) == 0
                && std::sscanf(call.c_str() + kind.size(), " %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 && x1 >= area.left
                && x2 <= area.right && y1 >= area.top && y2 <= area.bottom;
        });
    }

    test::GraphicEnvironment environment;
    GfxLayout layout;
    GfxNetwork network;

private:
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_scope;
    BoxLibrary m_library;
};

TEST_F(PackBoxes, ALadderRungOfContactsAndACoil)
{
    load(2);
    constexpr uint16_t kOneRow = FlagBoxHead | FlagBoxFoot;
    element(0, 0, 1, kOneRow, "I 1.0");
    element(0, 1, 3, kOneRow, "I 1.1");
    element(0, 2, 10, kOneRow, "Q 2.0");
    network.SetUsedSize(1, 3);
    network.SetCursor(5, 5);

    RecordingPainter painter(false, 160, 60);
    network.Draw(painter);
    // -| |- -|/|- -( )-, as engineers read them: each contact's bars (and
    // the negated one's slash) and the coil's brackets are lines of the
    // template, scaled into the cell, in black; no frame around them (a
    // contact was two ticks in a button-like bevelled frame), so nothing is
    // drawn along a cell's top edge.
    EXPECT_TRUE(drewInside(painter, "line", { 0, 0, 40, 30 }));
    EXPECT_TRUE(drewInside(painter, "line", { 40, 0, 80, 30 }));
    EXPECT_TRUE(drewInside(painter, "line", { 80, 0, 120, 30 }));
    EXPECT_FALSE(drewInside(painter, "ellipse", { 0, 0, 160, 60 }));
    for (const std::string& call : painter.calls) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // (The lines of the elements lie on an underlay of the background
        // for their online status.)
        if (std::sscanf(call.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 && x1 < 120
            && call.find(" FFFFFF ") == std::string::npos) {
            EXPECT_FALSE(y1 == y2 && y1 <= 1) << call;
            EXPECT_NE(call.find(" 000000 "), std::string::npos) << call;
        }
    }
    // The operands stand above their elements.
    EXPECT_TRUE(std::find_if(painter.calls.begin(), painter.calls.end(), [](const std::string& call) {
        return call.find("'I 1.1'") != std::string::npos;
    }) != painter.calls.end());
    if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
        EXPECT_TRUE(painter.writePpm(std::string(folder) + "/ladder-rung.ppm"));
    }
}

TEST_F(PackBoxes, FunctionBlockOutputsAreBoxesWithTheirCaptions)
{
    // Assignment, set, reset and the midline output: boxes with their
    // caption, no ladder brackets; the midline's body below its operand.
    struct Case {
        int code;
        const char* caption;
    };
    layout.drawOptions.pictures.fill(false); // the captions, as the packs carry no pictures
    for (const Case c : { Case { 10, "=" }, Case { 11, "S" }, Case { 12, "R" }, Case { 77, "#" } }) {
        SCOPED_TRACE(c.caption);
        load(1);
        network.ClearGrid();
        element(0, 0, c.code, FlagBoxHead | FlagBoxFoot, c.code == 77 ? "M 2.0" : nullptr);
        network.SetUsedSize(1, 1);
        network.SetCursor(5, 5);
        RecordingPainter painter(false, 120, 60);
        network.Draw(painter);
        EXPECT_FALSE(drewInside(painter, "ellipse", { 0, 0, 120, 60 }));
        int captionY = -1;
        int operandBottom = 0;
        for (const std::string& call : painter.calls) {
            int x = 0, y = 0;
            if (std::sscanf(call.c_str(), "text %d,%d", &x, &y) != 2)
                continue;
            if (call.find(std::string("'") + c.caption + "'") != std::string::npos)
                captionY = y;
            if (call.find("'M 2.0'") != std::string::npos)
                operandBottom = y + painter.TextHeight();
        }
        EXPECT_GE(captionY, operandBottom);
    }
}

// The & and = boxes of a function block diagram read black on white, on
// the screen and on paper (black text on solid dark green on the screen,
// dark grey boxes in a black-and-white printout).
TEST_F(PackBoxes, AndAndAssignmentBoxesReadBlackOnWhiteOnScreenAndPaper)
{
    load(1);
    layout.drawOptions.pictures.fill(false);
    element(0, 0, 1, FlagBoxHead | FlagBoxFoot, nullptr)->outputMark = kOutputMark;
    element(0, 1, 10, FlagBoxHead | FlagBoxFoot, nullptr);
    network.SetUsedSize(1, 2);
    network.SetCursor(5, 5);
    for (const bool printer : { false, true }) {
        SCOPED_TRACE(printer ? "printer" : "screen");
        RecordingPainter painter(printer, 120, 60);
        network.Draw(painter);
        int captions = 0;
        for (const std::string& call : painter.calls) {
            // (The cursor stands away, right of the boxes.)
            int x = 0, y = 0;
            if (std::sscanf(call.c_str(), "fill %d,%d", &x, &y) == 2 && x < 2 * layout.cellWidth) {
                EXPECT_NE(call.find(" FFFFFF"), std::string::npos) << call;
            }
            if (call.find("'&'") != std::string::npos || call.find("'='") != std::string::npos) {
                EXPECT_NE(call.find(" 000000"), std::string::npos) << call;
                ++captions;
            }
        }
        EXPECT_EQ(captions, 2);
    }
}

TEST_F(PackBoxes, AFunctionBlockAndOfOneInputLeavesRoomForItsCaption)
{
    load(1);
    layout.drawOptions.pictures.fill(false);
    NetCell* input = network.GetOrCreateCell(0, 0);
    input->kind = CellOperand;
    input->flags = FlagMainSlot;
    input->main.Parse(nullptr, "I 1.0");
    element(0, 1, 1, FlagBoxHead | FlagBoxFoot, nullptr)->outputMark = kOutputMark;
    network.SetUsedSize(1, 2);
    network.SetCursor(5, 5);
    RecordingPainter painter(false, 120, 60);
    network.Draw(painter);
    // The caption stands inside the cell, above the wire.
    bool shown = false;
    for (const std::string& call : painter.calls) {
        int x = 0, y = 0;
        if (std::sscanf(call.c_str(), "text %d,%d", &x, &y) == 2 && call.find("'&'") != std::string::npos)
            shown = y >= 0 && y + painter.TextHeight() <= network.WireLevel(0);
    }
    EXPECT_TRUE(shown);
}

// Under status a coil's own label takes the colour of its operand's
// signal: the dotted wire's for 0, the thick wire's for 1.
TEST_F(PackBoxes, ACoilsLabelUnderStatusShowsItsOperandsSignal)
{
    load(2);
    NetCell* coil = element(0, 0, 10, FlagBoxHead | FlagBoxFoot | FlagStatusShown, "Q 2.0");
    BoxTemplate labelled = *coil->boxTemplate;
    TemplateElement label;
    label.kind = 'T';
    label.x1 = 128;
    label.y1 = 128;
    label.colour = 0x1014;
    std::snprintf(label.text, sizeof label.text, "=");
    labelled.elements.push_back(label);
    coil->boxTemplate = &labelled;
    coil->statusIndices = 0;
    network.SetUsedSize(1, 1);
    GfxStatusResults results;
    results.invalid = false;
    results.entries.resize(1);
    auto labelColour = [&] {
        RecordingPainter painter(false, 60, 60);
        network.DrawCell(painter, 0, 0, *coil);
        for (const std::string& call : painter.calls)
            if (call.rfind("text ", 0) == 0 && call.find("'='") != std::string::npos)
                return call.substr(call.find("'=' ") + 4, 6);
        return std::string("none");
    };
    const std::string plain = labelColour();
    EXPECT_EQ(plain, test::rgbText(layout.colour(20)));
    network.SetStatusResults(&results);
    struct Case
    {
        uint16_t value;
        int colour;
    };
    for (const Case c : { Case { 0, ColourDottedWire }, Case { 1, ColourThickWire } }) {
        results.entries[0].value = c.value;
        EXPECT_EQ(labelColour(), test::rgbText(layout.colour(c.colour))) << c.value;
    }
    results.invalid = true;
    EXPECT_EQ(labelColour(), plain);
    network.SetStatusResults(nullptr);
}

TEST_F(PackBoxes, AFunctionBlockTimerWithItsOperands)
{
    load(1);
    layout.cellWidth = 60;
    layout.cellHeight = 40;
    NetCell* start = network.GetOrCreateCell(0, 0);
    start->kind = CellOperand;
    start->flags = FlagBoxHead | FlagMainSlot;
    start->main.Parse(nullptr, "I 1.0");
    element(0, 1, 21, FlagBoxHead, "T 5");
    element(1, 1, 21, 0, nullptr);
    element(2, 1, 21, FlagBoxFoot, nullptr)->outputMark = kOutputMark;
    network.SetUsedSize(3, 3);
    network.SetCursor(5, 5);

    RecordingPainter painter(false, 200, 130);
    network.Draw(painter);
    EXPECT_TRUE(std::find_if(painter.calls.begin(), painter.calls.end(), [](const std::string& call) {
        return call.find("'T 5'") != std::string::npos;
    }) != painter.calls.end());
    if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
        EXPECT_TRUE(painter.writePpm(std::string(folder) + "/fbd-timer.ppm"));
    }
}

// An input's pin label starts inside the box's body: centred on its place
// the timer's "TW" reached out over the body's left edge, where its pin
// covered the T; the label of the input a wire leads to (S) was not drawn.
TEST_F(PackBoxes, ATimersInputLabelsStartInsideItsBody)
{
    for (int mode : { 1, 2 }) {
        load(mode);
        layout.cellWidth = 60;
        layout.cellHeight = 40;
        element(0, 1, 21, FlagBoxHead, "T 5")->inputNumber = 1;
        NetCell* middle = element(1, 1, 21, 0, nullptr);
        middle->flags |= FlagSlot1;
        middle->params[0].Parse(nullptr, "KT 050.1");
        middle->params[0].pin = 2;
        element(2, 1, 21, FlagBoxFoot, nullptr)->outputMark = kOutputMark;
        network.SetUsedSize(3, 3);
        RecordingPainter painter(false, 200, 130);
        network.Draw(painter);
        const auto label = std::find_if(painter.calls.begin(), painter.calls.end(),
            [](const std::string& call) { return call.rfind("text ", 0) == 0 && call.find("'TW'") != std::string::npos; });
        ASSERT_NE(label, painter.calls.end()) << mode;
        int x = 0;
        ASSERT_EQ(std::sscanf(label->c_str(), "text %d", &x), 1);
        // The body is filled from 32/256 of the box's width on.
        const int boxLeft = network.ColumnToX(1);
        EXPECT_GE(x, boxLeft + layout.cellWidth * 32 / 256) << mode << " " << *label;
        const auto start = std::find_if(painter.calls.begin(), painter.calls.end(),
            [](const std::string& call) { return call.rfind("text ", 0) == 0 && call.find("'S'") != std::string::npos; });
        ASSERT_NE(start, painter.calls.end()) << mode;
        int y = 0;
        ASSERT_EQ(std::sscanf(start->c_str(), "text %d,%d", &x, &y), 2);
        // Inside the body, below the timer's operand above it.
        EXPECT_GE(x, boxLeft + layout.cellWidth * 32 / 256) << mode << " " << *start;
        EXPECT_GT(y, network.RowToY(0) + painter.TextHeight()) << mode << " " << *start;
        network.ClearGrid();
    }
}

TEST_F(PackBoxes, EveryInputOfAFunctionBlockAndBoxHasItsWire)
{
    // I 1.0 AND NOT I 1.1: the box covers both rows, the second input is
    // wired with the negation circle at the box.
    load(1);
    layout.cellWidth = 60;
    layout.cellHeight = 40;
    for (int row = 0; row < 2; ++row) {
        NetCell* input = network.GetOrCreateCell(row, 0);
        input->kind = CellOperand;
        input->flags = uint16_t(FlagBoxHead | FlagMainSlot | (row == 1 ? FlagNegated : 0));
        input->main.Parse(nullptr, row == 0 ? "I 1.0" : "I 1.1");
    }
    element(0, 1, 1, FlagBoxHead, nullptr);
    element(1, 1, 1, FlagBoxFoot, nullptr)->outputMark = kOutputMark;
    // A box right below it, its head without the head flag (as a layout
    // leaves the head of a box that feeds another).
    element(2, 1, 1, 0, nullptr);
    element(3, 1, 1, FlagBoxFoot, nullptr)->outputMark = kOutputMark;
    network.SetUsedSize(4, 2);
    network.SetCursor(5, 5);

    RecordingPainter painter(false, 200, 170);
    network.Draw(painter);
    EXPECT_TRUE(drewInside(painter, "fill", { 60, 80, 120, 160 }));
    EXPECT_TRUE(drewInside(painter, "line", { 60, 0, 90, 40 }));
    EXPECT_TRUE(drewInside(painter, "line", { 60, 40, 90, 80 }));
    EXPECT_TRUE(drewInside(painter, "ellipse", { 50, 40, 90, 80 }));
    EXPECT_FALSE(drewInside(painter, "ellipse", { 50, 0, 90, 40 }));
    if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
        EXPECT_TRUE(painter.writePpm(std::string(folder) + "/fbd-and.ppm"));
    }
}

// In LAD the wire from a timer's reset contact ended at the contact's cell:
// only the start row was wired into the box.
TEST_F(PackBoxes, ALadderTimersStartAndResetContactsAreWiredIntoTheBox)
{
    load(2);
    layout.cellWidth = 60;
    layout.cellHeight = 40;
    constexpr uint16_t kOneRow = FlagBoxHead | FlagBoxFoot;
    element(0, 0, 1, kOneRow, "I 1.0");
    element(2, 0, 1, kOneRow, "I 1.1");
    element(0, 1, 21, FlagBoxHead, "T 5")->inputNumber = 1;
    element(1, 1, 21, 0, nullptr);
    NetCell* reset = element(2, 1, 21, FlagBoxFoot, nullptr);
    reset->inputNumber = 3;
    reset->outputMark = kOutputMark;
    network.SetUsedSize(3, 3);
    network.SetCursor(5, 5);
    layout.drawOptions.wires3d.fill(false); // one line per wire

    RecordingPainter painter(false, 200, 130);
    network.Draw(painter);
    // To the body, which begins at 32/256 of the box's width.
    const int innerLeft = 60 + layout.cellWidth * 32 / 256 + 1;
    for (int row : { 0, 2 }) {
        const int wire = network.RowToY(row) + layout.cellHeight / 2;
        EXPECT_TRUE(drewInside(painter, "line", { 60, wire, innerLeft, wire })) << row;
    }
    // No wire into the row of the time value, which no contact feeds.
    EXPECT_FALSE(drewInside(painter, "line", { 60, 60, innerLeft, 60 }));
    if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
        EXPECT_TRUE(painter.writePpm(std::string(folder) + "/ladder-timer.ppm"));
    }
}

// The output labels were not drawn: a timer's Q never, and DU and DE, on
// one row, at one place, so that only DE showed.
TEST_F(PackBoxes, ATimersOutputLabelsStandInsideItsBodyAtTheRightEdgeApart)
{
    for (int mode : { 1, 2 }) {
        load(mode);
        layout.cellWidth = 60;
        layout.cellHeight = 40;
        element(0, 1, 21, FlagBoxHead, "T 5")->inputNumber = 1;
        element(1, 1, 21, 0, nullptr);
        // DU and DE each in a row of their own, as the box is laid out.
        NetCell* du = element(2, 1, 21, 0, nullptr);
        du->flags |= FlagSlot1;
        du->params[0].Parse(nullptr, "MW 10");
        du->params[0].pin = 4;
        NetCell* foot = element(3, 1, 21, FlagBoxFoot, nullptr);
        foot->outputMark = kOutputMark;
        foot->flags |= FlagSlot1;
        foot->params[0].Parse(nullptr, "MW 12");
        foot->params[0].pin = 5;
        network.SetUsedSize(4, 3);
        network.SetCursor(5, 5);
        RecordingPainter painter(false, 200, 170);
        network.Draw(painter);
        std::vector<PixelRect> labels;
        for (const char* name : { "'DU'", "'DE'", "'Q'" }) {
            const auto label = std::find_if(painter.calls.begin(), painter.calls.end(), [&](const std::string& call) {
                return call.rfind("text ", 0) == 0 && call.find(name) != std::string::npos;
            });
            ASSERT_NE(label, painter.calls.end()) << mode << " " << name;
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(label->c_str(), "text %d,%d", &x, &y), 2);
            const int width = painter.TextWidth(std::string_view(name + 1, std::strlen(name) - 2));
            // Inside the body, which ends at 224/256 of the box's width.
            EXPECT_GT(x, 60 + layout.cellWidth / 2) << mode << " " << *label;
            EXPECT_LE(x + width, 60 + layout.cellWidth * 224 / 256) << mode << " " << *label;
            labels.push_back({ x, y, x + width, y + painter.TextHeight() });
        }
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_TRUE(labels[i].bottom <= labels[j].top || labels[j].bottom <= labels[i].top)
                    << mode << " labels " << i << " and " << j << " overlap";
        if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
            EXPECT_TRUE(painter.writePpm(std::string(folder) + "/timer-outputs-" + std::to_string(mode) + ".ppm"));
        }
        network.ClearGrid();
    }
}

} // namespace
} // namespace tarlon::graphic
