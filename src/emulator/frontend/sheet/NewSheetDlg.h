#pragma once

// Dialog 106, the new status sheet: a box for each area the sheet may hold
// (inputs, outputs, flags, timers, counters), all unticked at first; OK
// makes the sheet of the ticked areas, Cancel none. Controls carry their
// ids as object names.

#include "emulator/frontend/core/NewSheetChoice.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;

namespace tarlon::quorl {

class CNewSheetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewSheetDlg(QWidget* parent = nullptr);

    NewSheetChoice choice() const;
    QCheckBox* box(NewSheetChoice::Box box) const { return m_boxes[size_t(box)]; }

    // Shows the dialog; the choice, or nullopt when it was cancelled.
    static std::optional<NewSheetChoice> ask(QWidget* parent);

private:
    std::array<QCheckBox*, NewSheetChoice::BoxCount> m_boxes {};
};

} // namespace tarlon::quorl
