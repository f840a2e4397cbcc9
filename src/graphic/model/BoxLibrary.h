#pragma once

// The box library: the templates of every element that the graphic editors
// show (contacts and coils, logic boxes, flip-flops, timers, counters,
// compares, block calls, arithmetic, shift, conversion and word boxes), read
// from the text resource "FDEF.TXT" (function block diagram) or "KDEF.TXT"
// (ladder diagram) of the instruction-set pack of the current mode. A
// template says how its element is drawn in its cell, where its pins lie
// and which statement patterns make up its statement-list form; the element
// codes (1 to 156) by which cells, tools and dialogs name elements map to
// templates here.
//
// Format of the definition text (8-bit; a line ends after its line feed or
// after 255 characters, bytes after the last line feed are not read; line
// ends are removed, everything from a ';' is a comment, empty lines are
// skipped):
//
//   header     lines up to one beginning with '-'; a line of up to four hex
//              digits is the library's flags (bit 0: function block diagram)
//   #name      starts a template (at most 31 characters, blanks kept)
//   elements   one per line up to a '-' line (at most 70):
//                C|F|L|R x1,y1,x2,y2,colour,pen    ellipse, body, line, fill
//                I x1,y1,w,h,align "text"           the element picture
//                Tnn x1,y1,x2,y2,colour,align "text" a text of role nn
//                K|k<3 connector characters>          a pin (k: position only)
//                P<c> x1,y1,x2,y2                      carried
//              coordinates in 1/256 of the cell; numbers are decimal, align
//              hex; a missing number is 0; texts are cut to 79 characters
//   pins       lines of letters (A B D E F I K L M R T W Y Z) and a number,
//              up to a '-' line (at most 64)
//   patterns   the first 20 characters of each line up to a '-' line (at
//              most 64): parameter number (2 digits, 0 to 63), two group
//              digits, the accumulator letter, the statement text
//   values     "flags(hex) value2 value3(hex)" up to a '-' line, which ends
//              the template
//
// A template joins the library only when it is complete (its closing line,
// or the end of the text); a template that a load stops in is dropped, the
// ones before it stay.

#include "graphic/model/Classify.h"
#include "graphic/model/ElementLibrary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::graphic {

struct TemplateElement
{
    char kind = 0; // 'C', 'F', 'I', 'K', 'k', 'L', 'P', 'R' or 'T'
    uint8_t x1 = 0;
    uint8_t y1 = 0;
    uint8_t x2 = 0;
    uint8_t y2 = 0;
    uint16_t colour = 0; // texts: low byte the text colour, high byte the background (0: 23)
    uint8_t pen = 0; // low four bits the width, high four the status selector; 'T': the role
    char text[80] = {}; // 'I' and 'T', NUL-terminated
    char connector[3] = {}; // 'K', 'k' ('P': the third only)
    uint16_t align = 0;

    std::string_view textView() const;
};

struct TemplatePin
{
    uint16_t pinFlags = 0;
    int16_t pinNumber = 0;
};

// Pin letters and their bits.
enum PinFlag : uint16_t {
    PinI = 0x0001,
    PinY = 0x0002,
    PinW = 0x0004,
    PinF = 0x0008,
    PinM = 0x0010,
    PinE = 0x0020,
    PinA = 0x0040,
    PinD = 0x0100,
    PinR = 0x0200,
    PinL = 0x0400,
    PinT = 0x1000,
    PinZ = 0x2000,
    PinK = 0x4000,
    PinB = 0x8000,
};

// One statement of a box's statement-list form: 20 characters, not
// terminated when all 20 are used.
struct StatementPattern
{
    char text[20] = {};

    int parameter() const { return DecodeTemplateDigit(text, 2); }
    int firstGroup() const { return DecodeTemplateDigit(text + 2, 1); }
    int secondGroup() const { return DecodeTemplateDigit(text + 3, 1); }
    char accumulatorLetter() const { return text[4]; }
    bool hasGroup() const { return text[2] != '0' || text[3] != '0'; }
    // The statement text (from the sixth character), GetParamNameLength long.
    std::string_view statement() const;
    bool isLogicBlock() const { return statement() == "XBLOCK"; }
};

enum TemplateFlag : uint16_t {
    TemplateFixedInset = 0x0020,
    TemplateBlockCall = 0x8000,
};

constexpr int kMaxTemplateElements = 70;
constexpr int kMaxTemplatePins = 64;
constexpr int kMaxTemplatePatterns = 64;
constexpr int kMaxTemplateName = 31;
// Recorded operands of a box match are kept per parameter number.
constexpr int kMaxPatternParameter = 63;

struct BoxTemplate
{
    std::string name;
    uint16_t templateFlags = 0;
    uint16_t value2 = 0;
    uint16_t value3 = 0;
    std::vector<TemplateElement> elements;
    std::vector<TemplatePin> pins;
    std::vector<StatementPattern> patterns;

    int elementCount() const { return int(elements.size()); }
    int pinCount() const { return int(pins.size()); }
    int patternCount() const { return int(patterns.size()); }
    bool isBlockCall() const { return templateFlags & TemplateBlockCall; }

    // The index of the n-th (from 1) 'K' or 'k' element; the first such when
    // there is no n-th; 0 when there is none.
    int FindConnector(int n) const;
    // The letter of pin n: where its operand stands ('O' the box's own
    // operand, 'L', 'R', 'U', 'M' value parameters); 0 for none.
    char PinLetter(int n) const;
};

// The families of boxes that have variants, in this order.
enum class VariantList {
    PulseTimer,
    OffDelayTimer,
    OnDelayTimer,
    ExtendedPulseTimer,
    RetentiveTimer,
    UpCounter,
    DownCounter,
    SetReset,
    ResetSet,
};
constexpr int kVariantListCount = 9;
constexpr int kNamedSlotCount = 98;

// Results of a load.
enum BoxLoadResult : int16_t {
    BoxLoadDone = 0,
    BoxLoadNoResource = -1,
    BoxLoadNameTooLong = -2,
    BoxLoadBadElement = -3,
    BoxLoadTooManyElements = -4,
    BoxLoadTooManyPins = -5,
    BoxLoadBadPin = -6,
    BoxLoadTooManyPatterns = -7,
    BoxLoadBadParameter = -8,
};

// Messages of the loader (texts of the language pack).
enum BoxLoadMessage : uint32_t {
    MsgBoxNoTemplate = 5501,
    MsgBoxNoMemory = 5510,
    MsgBoxBadParameter = 5511,
    MsgFbdDefinitions = 5513,
    MsgLadDefinitions = 5514,
    MsgBoxNameTooLong = 5517,
    MsgBoxBadElement = 5518,
    MsgBoxTooManyElements = 5519,
    MsgBoxBadPin = 5520,
    MsgBoxTooManyPins = 5521,
    MsgBoxTooManyPatterns = 5522,
};

class BoxLibrary : public ElementLibrary
{
public:
    // Editor mode 1 function block diagram, 2 ladder diagram.
    // Reads the named text resource of the current resource pack.
    int Load(int editorMode, std::string_view resourceName);
    // Reads a definition text as the resource holds it.
    int LoadText(int editorMode, std::string_view text);
    // Empties the library; the flags stay.
    void Free();

    bool IsFbd() const override { return m_flags & 1; }
    bool IsKop() const override { return !IsFbd(); }
    uint32_t flags() const { return m_flags; }
    int editorMode() const { return m_editorMode; }

    // The messages the last load asked to show, in order; the caller adds
    // its own (5513 or 5514) when the load failed.
    const std::vector<uint32_t>& messages() const { return m_messages; }
    // Where the last load stopped: the line (from 1) of its text.
    int errorLine() const { return m_errorLine; }

    const std::vector<std::shared_ptr<const BoxTemplate>>& templates() const { return m_templates; }
    const std::vector<const BoxTemplate*>& variants(VariantList list) const { return m_variants[size_t(list)]; }

    // The template of an element code; the "UND+" template for codes without
    // one of their own. Null only while no "UND+" was read.
    const BoxTemplate* TemplateOf(int code) const;
    std::shared_ptr<const BoxTemplate> SharedTemplateOf(int code) const;
    const BoxTemplate* GetTemplate(int elementCode) const override { return TemplateOf(elementCode); }
    const BoxTemplate* DefaultTemplate() const override;
    const BoxLibrary* Boxes() const override { return this; }
    // The element code of a template by its name; 0 for none or null.
    int ElementCodeOf(const BoxTemplate* tmpl) const;
    static int ElementCodeOfName(std::string_view name, bool fbd);

    // Pin n of a template wrapped into its pin range: -1 and 255 count as
    // 0, 0 stays 0, n + 1 becomes 1; 0 without a template or without pins
    // (the library's AND template stands for a missing one).
    int WrapPinNumber(const BoxTemplate* tmpl, int pin) const;
    // True for contacts, and for a pin that no pattern of the template names
    // in its group digits.
    bool PinHasNoGroup(int code, const BoxTemplate* tmpl, int pin) const;

private:
    const BoxTemplate* slot(int index) const;
    const BoxTemplate* firstOf(VariantList list) const;
    const BoxTemplate* lastOf(VariantList list) const;
    void publish(std::shared_ptr<BoxTemplate> tmpl);

    uint32_t m_flags = 0;
    int m_editorMode = 0;
    int m_errorLine = 0;
    std::vector<uint32_t> m_messages;
    std::vector<std::shared_ptr<const BoxTemplate>> m_templates;
    std::array<std::vector<const BoxTemplate*>, kVariantListCount> m_variants {};
    std::array<std::shared_ptr<const BoxTemplate>, kNamedSlotCount> m_slots {};
};

// The picture of an element code: the pair of picture strips (coloured and
// plain) and the picture's place in them; strip 0 when the code has none.
struct ElementPicture
{
    uint16_t colouredStrip = 0;
    uint16_t plainStrip = 0;
    int index = -1;
};
ElementPicture PictureOfCode(int code, bool fbd);

} // namespace tarlon::graphic
