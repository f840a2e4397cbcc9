#pragma once

// The dialling properties: where the user dials from (own country and area
// code, outside line, trunk and international prefix, the code that
// cancels call waiting, pulse dialling). OK stores them when they are
// valid, else it says what they may hold and stays open.

#include "pelvar/core/NumberTranslation.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tarlon::pelvar {

struct LanguageTexts;
class PelvarPack;
class PhonebookDialog;

class DiallingPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    DiallingPropertiesDialog(PhonebookDialog& core, PelvarPack& pack, QWidget* parent);

private:
    void store();

    PhonebookDialog& m_core;
    PelvarPack& m_pack;
    QLineEdit* m_fields[6] = {};
    QCheckBox* m_pulse = nullptr;
};

} // namespace tarlon::pelvar
