#pragma once

// What the status sheet document asks of the windows: dialog 106 for a new
// sheet and the message boxes of its cell edits.

#include "emulator/frontend/core/Quorl32Doc.h"

class QWidget;

namespace tarlon::quorl {

class SheetWindowsHost : public Quorl32DocHost
{
public:
    // Dialogs open over this window (none: over the active window).
    explicit SheetWindowsHost(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget* parent) { m_parent = parent; }

    std::optional<NewSheetChoice> askNewSheet() override;
    void showMessage(uint32_t textId) override;

private:
    QWidget* m_parent;
};

} // namespace tarlon::quorl
