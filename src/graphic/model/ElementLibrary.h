#pragma once

// What the network asks of the box library of its editor mode: whether it
// is the ladder or the function block one, and the box template of an
// element code. The box library implements it; tests give their own.

namespace tarlon::graphic {

struct BoxTemplate;
class BoxLibrary;

class ElementLibrary
{
public:
    virtual ~ElementLibrary() = default;
    virtual bool IsKop() const = 0;
    virtual bool IsFbd() const = 0;
    // The template of an element code; null when the library has none.
    virtual const BoxTemplate* GetTemplate(int elementCode) const = 0;
    // The template cells without one fall back to (the AND box).
    virtual const BoxTemplate* DefaultTemplate() const = 0;
    // The library's statement patterns for the box recognition; null for a
    // library without them.
    virtual const BoxLibrary* Boxes() const { return nullptr; }
};

} // namespace tarlon::graphic
