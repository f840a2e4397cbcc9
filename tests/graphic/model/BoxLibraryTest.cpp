// The box definition reader: the sections of the format, its limits and
// errors, and the lookups from element codes to templates and back.

#include "graphic/model/BoxLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace tarlon::graphic {
namespace {

// A template of the given name with one element, one pin and one pattern.
std::string tmpl(const std::string& name, const std::string& body = "L 0,128,255,128,2,1\n-\nE 1\n-\n0100 U    @\n-\n0 0 0\n-\n")
{
    // The body holds four sections, each closed by a line with a dash: elements, pins, patterns
    // and a line of three numbers. The default body fills each of the first three with one entry.
    return "#" + name + "\n" + body;
}

// The dash line closes the header and is written even when the header is empty; the templates
// start after it.
std::string library(const std::string& templates, const std::string& header = "1\n")
{
    return header + "-\n" + templates;
}

TEST(BoxLibrary, ReadsEveryKindOfElementLine)
{
    BoxLibrary lib;
    const std::string text = library("#UND+\n"
                                     "C 128,120,40,60,3,18\n"
                                     "F 32,0,224,255,2,1\n"
                                     "I 64,40,128,96,1F \"picture, with comma\"\n"
                                     "T07 40,8,0,0,2,3 \"S\n" // a text without its closing quote
                                     "T9 1,2,3,4,5,0 \"one digit\"\n"
                                     "KEL1\n"
                                     "kAR2\n"
                                     "PX 1,2,3,4\n"
                                     "L 1,,2\n" // a run of separators is one; missing numbers are 0
                                     "-\nEI 1\nAWK\t7 rest\n-\n0211AL    @\n-\n8020 12 ff\n-\n");
    ASSERT_EQ(lib.LoadText(1, text), BoxLoadDone);
    ASSERT_EQ(lib.templates().size(), 1u);
    const BoxTemplate& t = *lib.templates()[0];
    ASSERT_EQ(t.elementCount(), 9);
    EXPECT_EQ(t.elements[0].kind, 'C');
    // The pen is read as a decimal number, 18 staying 18, while the align field checked next is
    // hexadecimal, 1F.
    EXPECT_EQ(t.elements[0].pen, 18);
    EXPECT_EQ(t.elements[2].align, 0x1F);
    EXPECT_EQ(t.elements[2].textView(), "picture, with comma");
    EXPECT_EQ(t.elements[3].pen, 7) << "role from the two digits after the letter";
    EXPECT_EQ(t.elements[3].textView(), "S");
    EXPECT_EQ(t.elements[4].pen, 0) << "one digit and a blank: role 0";
    // Compared by an explicit length of three, so the test does not depend on a terminator after
    // the connector's characters.
    EXPECT_EQ(std::string(t.elements[5].connector, 3), "EL1");
    // A P line keeps its letter in the third connector character and its four numbers in the
    // coordinates.
    EXPECT_EQ(t.elements[7].connector[2], 'X');
    EXPECT_EQ(t.elements[7].y2, 4);
    // For "L 1,,2" the two commas count as one separator, so 2 is the second number and lands in
    // y1; x2 and the pen get nothing and stay 0.
    EXPECT_EQ(t.elements[8].y1, 2);
    EXPECT_EQ(t.elements[8].x2, 0);
    EXPECT_EQ(t.elements[8].pen, 0);
    ASSERT_EQ(t.pinCount(), 2);
    // Each letter before the tab sets its own flag, in whatever order they are written. The number
    // follows the tab, and the text after it is ignored.
    EXPECT_EQ(t.pins[1].pinFlags, PinA | PinW | PinK);
    EXPECT_EQ(t.pins[1].pinNumber, 7);
    ASSERT_EQ(t.patternCount(), 1);
    // The pattern "0211AL    @" is read by position: 02 is the parameter, the digits 11 give the
    // first group 1, A is the accumulator letter, and the statement runs from L up to the @ with
    // its blanks kept.
    EXPECT_EQ(t.patterns[0].parameter(), 2);
    EXPECT_EQ(t.patterns[0].firstGroup(), 1);
    EXPECT_EQ(t.patterns[0].accumulatorLetter(), 'A');
    EXPECT_EQ(t.patterns[0].statement(), "L    ");
    // In the line "8020 12 ff" the first and third numbers are hexadecimal and the middle one is
    // decimal.
    EXPECT_EQ(t.templateFlags, 0x8020);
    EXPECT_EQ(t.value2, 12);
    EXPECT_EQ(t.value3, 0xFF);
    // The connector is found by the digit that ends its name, here the 2 of "kAR2" at index 6, and
    // the answer is an index into the elements, not a connector number.
    EXPECT_EQ(t.FindConnector(2), 6);
    EXPECT_EQ(t.FindConnector(5), 5) << "no fifth connector: the first";
}

TEST(BoxLibrary, HeaderFlagsDecideLadderOrFunctionBlockDiagram)
{
    struct Case
    {
        const char* header;
        bool fbd;
    };
    // 1 and 3 select FBD, and a later number replaces an earlier one, so 1 followed by 0002 ends
    // as LAD. Lines starting with # or ; are skipped in the header, and a header without a number
    // means LAD.
    for (const Case& c : { Case { "", false }, Case { "1\n", true }, Case { "#note\n3\n", true },
             Case { "1\n0002\n", false }, Case { "; comment\n", false } }) {
        BoxLibrary lib;
        // The first argument is 1 for the LAD cases too: the header in the text decides the kind,
        // not the mode passed in.
        ASSERT_EQ(lib.LoadText(1, library(tmpl("UND+"), c.header)), BoxLoadDone);
        EXPECT_EQ(lib.IsFbd(), c.fbd) << c.header;
        EXPECT_EQ(lib.IsKop(), !c.fbd);
    }
}

TEST(BoxLibrary, RefusesLinesBeyondTheFormat)
{
    struct Case
    {
        const char* what;
        std::string text;
        int result;
        uint32_t message;
    };
    std::string manyElements;
    for (int i = 0; i < 71; ++i)
        manyElements += "L 0,0,1,1,2,1\n";
    std::string manyPins;
    for (int i = 0; i < 65; ++i)
        manyPins += "E 1\n";
    std::string manyPatterns;
    for (int i = 0; i < 65; ++i)
        manyPatterns += "0100 U    @\n";
    // Each text breaks off in the section it tests. One dash line skips the elements to reach the
    // pins, two skip the pins as well to reach the patterns.
    const Case cases[] = {
        { "name of 32 characters", "#" + std::string(32, 'N') + "\n", BoxLoadNameTooLong, MsgBoxNameTooLong },
        { "unknown element letter", "#UND+\nQ 1,2\n", BoxLoadBadElement, MsgBoxBadElement },
        { "a line of only its line end", "#UND+\n\n", BoxLoadBadElement, MsgBoxBadElement },
        { "71 elements", "#UND+\n" + manyElements, BoxLoadTooManyElements, MsgBoxTooManyElements },
        { "pin letter not in the list", "#UND+\n-\nEQ 1\n", BoxLoadBadPin, MsgBoxBadPin },
        { "65 pins", "#UND+\n-\n" + manyPins, BoxLoadTooManyPins, MsgBoxTooManyPins },
        { "65 patterns", "#UND+\n-\n-\n" + manyPatterns, BoxLoadTooManyPatterns, MsgBoxTooManyPatterns },
        // Recorded operands of a box match are kept for parameters 0 to 63:
        // a larger number (two digits allow 99), or a blank, would index past them.
        { "parameter 64", "#UND+\n-\n-\n6400 U    @\n", BoxLoadBadParameter, MsgBoxBadParameter },
        { "blank parameter", "#UND+\n-\n-\n 100 U    @\n", BoxLoadBadParameter, MsgBoxBadParameter },
    };
    for (const Case& c : cases) {
        BoxLibrary lib;
        // A complete template is put in front of each faulty one, so that the checks below can
        // tell dropping the faulty template from dropping the whole library.
        EXPECT_EQ(lib.LoadText(2, library(tmpl("ODER+") + c.text, "")), c.result) << c.what;
        // Exactly one message, because the load stops at the first error it meets.
        ASSERT_EQ(lib.messages().size(), 1u) << c.what;
        EXPECT_EQ(lib.messages()[0], c.message) << c.what;
        // The template read before stays; the one the load stopped in is gone.
        ASSERT_EQ(lib.templates().size(), 1u) << c.what;
        EXPECT_EQ(lib.templates()[0]->name, "ODER+") << c.what;
    }
    // The counterpart just inside the limits: a name of 31 characters and parameter 63 still load,
    // with empty element and pin sections.
    BoxLibrary fits;
    EXPECT_EQ(fits.LoadText(2, library("#" + std::string(31, 'N') + "\n-\n-\n6300 U    @\n-\n-\n", "")), BoxLoadDone);
}

TEST(BoxLibrary, TemplateCutOffByTheEndOfTheTextIsComplete)
{
    // A truncated resource used to leave a template listed whose arrays were
    // never made: the template now joins only as far as it was read.
    struct Case
    {
        const char* what;
        std::string tail;
        int elements;
        int pins;
        int patterns;
    };
    // The counts show how far the reader came. Cut inside its pins, the template has its one
    // element and both pins but no pattern; a last line without a line end still counts as an
    // element.
    const Case cases[] = {
        { "without its closing line", "L 1,1,1,1,1,1\n-\nE 1\n-\n0100 U    @\n-\n0 0 0\n", 1, 1, 1 },
        { "inside its pins", "L 1,1,1,1,1,1\n-\nE 1\nE 2\n", 1, 2, 0 },
        { "last line without line end", "L 1,1,1,1,1,1\nL 2,2,2,2", 1, 0, 0 },
    };
    for (const Case& c : cases) {
        BoxLibrary lib;
        ASSERT_EQ(lib.LoadText(1, library(tmpl("UND+") + "#ODER+\n" + c.tail)), BoxLoadDone) << c.what;
        ASSERT_EQ(lib.templates().size(), 2u) << c.what;
        const BoxTemplate& t = *lib.templates()[1];
        EXPECT_EQ(t.elementCount(), c.elements) << c.what;
        EXPECT_EQ(t.pinCount(), c.pins) << c.what;
        EXPECT_EQ(t.patternCount(), c.patterns) << c.what;
        // Code 2 must find the cut-off template itself. Had it not been entered for lookup, the
        // call would have fallen back to UND+.
        EXPECT_EQ(lib.TemplateOf(2), &t) << c.what;
    }
}

TEST(BoxLibrary, CutsLongTextsToTheirField)
{
    BoxLibrary lib;
    const std::string longText(120, 'x');
    // The text is longer than its field, yet the load succeeds: the first 79 characters are kept
    // and the rest is dropped without an error.
    ASSERT_EQ(lib.LoadText(1, library("#UND+\nT99 1,1,1,1,1,0 \"" + longText + "\"\n-\n-\n-\n-\n")), BoxLoadDone);
    EXPECT_EQ(lib.templates()[0]->elements[0].textView(), std::string(79, 'x'));
}

TEST(BoxLibrary, ElementCodesOfTemplatesAndBack)
{
    // The order must match that of the cases below, which are compared by index. A hex escape
    // takes in every hex digit that follows it, so \xe4 ends properly here only because h or r
    // comes next.
    const std::string names[] = { "UND+", "UNDNICHT", "SETZ", "SET", "SETXYZ", "SETSET", "SIT", "VSIT",
        "Z\xe4hler Vorw\xe4rts", "VZ\xe4hler Vorw\xe4rts", "S/R", "ZWISCHENMERKER", "ZWISCHENMERKER2",
        "FAbfrage Z1 >= Z2", "SPA FB ", "ASX", "ESET", "xF", "Unbekannt" };
    std::string text;
    for (const std::string& n : names)
        text += tmpl(n);
    struct Case
    {
        const char* name;
        int lad;
        int fbd;
    };
    // SETXYZ gets the code of SET by its beginning, but SETZ and SETSET have codes of their own
    // that win over it. ZWISCHENMERKER must match whole, so with a 2 added it has code 0. UNDNICHT
    // is the one name whose code differs between LAD and FBD.
    const Case cases[] = {
        { "UND+", 1, 1 }, { "UNDNICHT", 1, 3 }, { "SETZ", 11, 11 }, { "SET", 21, 21 }, { "SETXYZ", 21, 21 },
        { "SETSET", 144, 144 }, { "SIT", 20, 20 }, { "VSIT", 150, 150 }, { "Z\xe4hler Vorw\xe4rts", 36, 36 },
        { "VZ\xe4hler Vorw\xe4rts", 156, 156 }, { "S/R", 58, 58 }, { "ZWISCHENMERKER", 77, 77 },
        { "ZWISCHENMERKER2", 0, 0 }, { "FAbfrage Z1 >= Z2", 43, 43 }, { "SPA FB ", 60, 60 }, { "ASX", 100, 100 },
        { "ESET", 25, 25 }, { "xF", 133, 133 }, { "Unbekannt", 0, 0 },
    };
    BoxLibrary lad;
    BoxLibrary fbd;
    ASSERT_EQ(lad.LoadText(2, library(text, "0\n")), BoxLoadDone);
    ASSERT_EQ(fbd.LoadText(1, library(text, "1\n")), BoxLoadDone);
    // Stops the test before the loop, which would otherwise index past the templates if one had
    // not been read.
    ASSERT_EQ(lad.templates().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lad.ElementCodeOf(lad.templates()[i].get()), cases[i].lad) << cases[i].name;
        EXPECT_EQ(fbd.ElementCodeOf(fbd.templates()[i].get()), cases[i].fbd) << cases[i].name;
    }
    EXPECT_EQ(lad.ElementCodeOf(nullptr), 0);

    // The result is used without a null check. That holds while UND+ is loaded, since codes
    // without a template fall back to it.
    auto nameOf = [&](int code) { return lad.TemplateOf(code)->name; };
    EXPECT_EQ(nameOf(20), "SIT");
    // Two templates count as pulse timers: code 20 takes the first in the text and code 150 the
    // last. Codes 21 and 151 do the same for the on-delay timers, 36 and 156 for the counters.
    EXPECT_EQ(nameOf(150), "VSIT") << "the last of the pulse timers";
    EXPECT_EQ(nameOf(21), "SET") << "SETZ and SETSET are no on-delay timers";
    EXPECT_EQ(nameOf(151), "SETXYZ");
    EXPECT_EQ(nameOf(36), "Z\xe4hler Vorw\xe4rts");
    EXPECT_EQ(nameOf(156), "VZ\xe4hler Vorw\xe4rts");
    EXPECT_EQ(nameOf(11), "SETZ");
    EXPECT_EQ(nameOf(144), "SETSET");
    EXPECT_EQ(nameOf(100), "ASX");
    EXPECT_EQ(nameOf(43), "FAbfrage Z1 >= Z2");
    // Codes without a template of their own, and unknown ones, draw as AND.
    for (int code : { 0, 13, 25, 30, 37, 38, 71, 72, 140, 143, 157, 999, -5 })
        EXPECT_EQ(nameOf(code), "UND+") << code;
    EXPECT_EQ(nameOf(22), "UND+") << "no off-delay timer in the text";
}

TEST(BoxLibrary, OnlyTheFirstOfTwoTimersWithoutSecondForm)
{
    BoxLibrary lib;
    ASSERT_EQ(lib.LoadText(2, library(tmpl("UND+") + tmpl("SIT"), "0\n")), BoxLoadDone);
    // With a single pulse timer the first and the last are the same template, so both codes lead
    // to it.
    EXPECT_EQ(lib.TemplateOf(20), lib.TemplateOf(150));
    EXPECT_EQ(lib.TemplateOf(20)->name, "SIT");
}

TEST(BoxLibrary, PinNumbersWrapIntoTheTemplate)
{
    BoxLibrary lib;
    ASSERT_EQ(lib.LoadText(1,
                  library(tmpl("UND+") + "#SIT\n-\nE 1\nE 2\nA 3\n-\n0211 XBLOCK\n0300 SI   T @\n-\n-\n" + "#TAK\n-\n-\n0000 TAK\n-\n-\n")),
        BoxLoadDone);
    const BoxTemplate* timer = lib.TemplateOf(20);
    const BoxTemplate* noPins = lib.TemplateOf(104);
    // Guards the pin checks below: had code 104 fallen back to UND+, the template would have one
    // pin and the case without pins would go untested.
    ASSERT_EQ(noPins->name, "TAK");
    struct Case
    {
        int pin;
        int wrapped;
    };
    // The timer has three pins, and numbers beyond them start again at 1: pin 8 gives (8 - 1) % 3
    // + 1 = 2, and pin 3 stays 3. The values 0, -1 and 255 are kept out of this count and give 0;
    // wrapped like the others, 255 would give 3.
    for (const Case& c : { Case { 0, 0 }, Case { -1, 0 }, Case { 255, 0 }, Case { 1, 1 }, Case { 3, 3 }, Case { 4, 1 },
             Case { 8, 2 } })
        EXPECT_EQ(lib.WrapPinNumber(timer, c.pin), c.wrapped) << c.pin;
    // A template without pins used to divide by its pin count.
    EXPECT_EQ(lib.WrapPinNumber(noPins, 5), 0);
    EXPECT_EQ(lib.WrapPinNumber(nullptr, 3), 1) << "the AND template has one pin";
    EXPECT_FALSE(lib.PinHasNoGroup(20, timer, 1)) << "pin 1 is the group of the first pattern";
    // The pin is wrapped before the lookup: 4 becomes 1, which has a group.
    EXPECT_FALSE(lib.PinHasNoGroup(20, timer, 4));
    EXPECT_TRUE(lib.PinHasNoGroup(20, timer, 3));
    // The same template and pin as above, yet another answer: the element code is considered as
    // well as the template.
    EXPECT_TRUE(lib.PinHasNoGroup(1, timer, 1)) << "contacts have no groups";
}

TEST(BoxLibrary, FreeEmptiesAndKeepsTheFlags)
{
    BoxLibrary lib;
    ASSERT_EQ(lib.LoadText(1, library(tmpl("UND+") + tmpl("SIT"))), BoxLoadDone);
    // The shared pointer keeps the template alive by itself; a plain pointer from TemplateOf would
    // dangle after Free.
    std::shared_ptr<const BoxTemplate> kept = lib.SharedTemplateOf(20);
    lib.Free();
    EXPECT_TRUE(lib.templates().empty());
    // Even the fallback to UND+ is gone after Free, so a lookup in an empty library gives null.
    EXPECT_EQ(lib.TemplateOf(1), nullptr);
    EXPECT_TRUE(lib.variants(VariantList::PulseTimer).empty());
    EXPECT_TRUE(lib.IsFbd());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name, "SIT") << "a template handed out outlives the library's reload";
    EXPECT_EQ(lib.LoadText(1, library(tmpl("UND+"))), BoxLoadDone);
    // The reload brings no pulse timer, so code 20 falls back to UND+. A SIT here would mean that
    // a list still held the old template.
    EXPECT_EQ(lib.TemplateOf(20)->name, "UND+");
}

TEST(BoxLibrary, MissingResourceIsNoLibrary)
{
    BoxLibrary lib;
    EXPECT_EQ(lib.Load(1, "FDEF.TXT"), BoxLoadNoResource) << "no resource pack is current";
    EXPECT_TRUE(lib.templates().empty());
}

TEST(BoxLibrary, PicturesOfElementCodes)
{
    struct Case
    {
        int code;
        bool fbd;
        uint16_t strip;
        int index;
    };
    // A strip of 0 with index -1 means that the code has no picture, as for 5 and 72. Code 2
    // stands here twice because its strip depends on the diagram kind.
    const Case cases[] = {
        { 1, true, 501, 0 }, { 2, true, 501, 1 }, { 2, false, 531, 0 }, { 3, false, 531, 1 }, { 77, true, 527, 3 },
        { 21, true, 518, 0 }, { 152, true, 518, 1 }, { 155, true, 524, 1 }, { 42, true, 521, 4 }, { 51, true, 521, 3 },
        { 61, true, 506, 2 }, { 93, true, 506, 9 }, { 94, true, 515, 7 }, { 128, true, 503, 8 }, { 14, true, 509, 19 },
        { 117, true, 509, 14 }, { 5, true, 0, -1 }, { 72, true, 0, -1 },
    };
    for (const Case& c : cases) {
        const ElementPicture p = PictureOfCode(c.code, c.fbd);
        EXPECT_EQ(p.colouredStrip, c.strip) << c.code;
        EXPECT_EQ(p.index, c.index) << c.code;
    }
}

} // namespace
} // namespace tarlon::graphic
