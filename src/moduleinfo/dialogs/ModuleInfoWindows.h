#pragma once

// The module information dialogs: one window class shows any ModuleDialog
// (its check boxes a column per word, bit 15 at the top; its texts with
// their labels), and the host that the command 15016 shows them through.

#include "moduleinfo/ModuleInfoReader.h"

#include <QDialog>

namespace tarlon::moduleinfo {

class ModuleInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModuleInfoDialog(const ModuleDialog& dialog, QWidget* parent = nullptr);
};

class WindowModuleInfoHost : public ModuleInfoHost {
public:
    explicit WindowModuleInfoHost(QWidget* parent)
        : m_parent(parent)
    {
    }
    bool ShowModuleDialog(const ModuleDialog& dialog) override;

private:
    QWidget* m_parent;
};

// The label of a text field and of a check box where the pack has none:
// the bit with its name where every CPU of the family names it alike, else
// the bit as one whose meaning depends on the CPU; the heading of a word's
// column names what its bits stand for.
QString FieldLabel(const TextField& field);
QString CheckLabel(const CheckField& check);
QString WordHeading(const CheckField& check);

} // namespace tarlon::moduleinfo
