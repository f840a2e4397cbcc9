#pragma once

// The modem settings of the modem chosen under "Call using": the guard
// time of silence the escape "+++" keeps before and after (the modem's
// register S12). Each modem keeps its own.

#include <QDialog>

class QSpinBox;

namespace tarlon::pelvar {

class PelvarPack;
class PhonebookDialog;

class LineConfigurationDialog : public QDialog
{
    Q_OBJECT
public:
    LineConfigurationDialog(PhonebookDialog& core, PelvarPack& pack, QWidget* parent);

private:
    PhonebookDialog& m_core;
    QSpinBox* m_guard = nullptr;
};

} // namespace tarlon::pelvar
