#pragma once

// The entry dialog of the phone book, to add and to change an entry: name,
// company, area code with country code, number, each at most 50
// characters. OK keeps the dialog open with a message while checkEntry
// finds a problem.

#include "pelvar/core/PhonebookFile.h"

#include <QDialog>

class QLineEdit;

namespace tarlon::pelvar {

struct LanguageTexts;
class PelvarPack;

class EntryDialog : public QDialog
{
    Q_OBJECT
public:
    EntryDialog(PelvarPack& pack, const LanguageTexts& texts, const PhonebookRecord& preset, QWidget* parent);

    const PhonebookRecord& entry() const { return m_entry; }

private:
    void takeFields();

    PelvarPack& m_pack;
    const LanguageTexts& m_texts;
    QLineEdit* m_fields[4] = {};
    PhonebookRecord m_entry;
};

} // namespace tarlon::pelvar
