/*
 * Edits one PhonebookRecord in four line fields. The preset is converted from code page 1252 for
 * display, and takeFields() converts the input back and checks it before it replaces m_entry.
 * Until OK succeeds, entry() still returns the preset. The texts are held by reference and must
 * outlive the dialog.
 */
#include "pelvar/EntryDialog.h"

#include "pelvar/DialogButtons.h"
#include "pelvar/PelvarPack.h"
#include "pelvar/core/PhonebookDialog.h"
#include "platform/Codepage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarlon::pelvar {

namespace {

// Control ids of the labels and fields, in the order of the fields.
constexpr int kLabelIds[4] = { 1027, 1028, 1029, 1030 };
constexpr int kFieldIds[4] = { 1015, 1016, 1017, 1018 };

QString fieldText(const std::string& cp1252)
{
    return QString::fromStdString(platform::cp1252ToUtf8(cp1252));
}

} // namespace

EntryDialog::EntryDialog(PelvarPack& pack, const LanguageTexts& texts, const PhonebookRecord& preset, QWidget* parent)
    : QDialog(parent)
    , m_pack(pack)
    , m_texts(texts)
    , m_entry(preset)
{
    setObjectName(QStringLiteral("1006"));
    setWindowTitle(pack.text(texts.entryTitle));
    auto* grid = new QGridLayout(this);
    // The order name, company, area code, number must match texts.headers, the control ids and the
    // targets in takeFields().
    const std::string* values[4] = { &preset.name, &preset.company, &preset.areaCode, &preset.number };
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(pack.text(texts.headers[i]), this);
        label->setObjectName(QString::number(kLabelIds[i]));
        m_fields[i] = new QLineEdit(fieldText(*values[i]), this);
        m_fields[i]->setObjectName(QString::number(kFieldIds[i]));
        m_fields[i]->setMaxLength(int(kFieldSize));
        m_fields[i]->setMinimumWidth(260);
        label->setBuddy(m_fields[i]);
        // Each field takes two rows, label above input: field 0 uses rows 0 and 1, field 3 rows 6
        // and 7. The buttons follow in row 8, one in each of the two columns that the fields span.
        grid->addWidget(label, 2 * i, 0, 1, 2);
        grid->addWidget(m_fields[i], 2 * i + 1, 0, 1, 2);
    }
    const OkCancel buttons = makeOkCancel(*this, pack, texts, texts.cancel);
    grid->addWidget(buttons.ok, 8, 0);
    grid->addWidget(buttons.cancel, 8, 1);
    connect(buttons.ok, &QPushButton::clicked, this, &EntryDialog::takeFields);
}

void EntryDialog::takeFields()
{
    PhonebookRecord typed;
    std::string* targets[4] = { &typed.name, &typed.company, &typed.areaCode, &typed.number };
    EntryProblem problem = EntryProblem::None;
    for (int i = 0; i < 4; ++i) {
        // An empty result means the text could not be taken over and counts as too long. The loop
        // goes on, but a later good field does not reset the problem.
        const auto text = toFieldText(m_fields[i]->text().toStdString());
        if (!text)
            problem = EntryProblem::TooLong;
        else
            *targets[i] = *text;
    }
    // checkEntry runs only on a complete record, as a field that failed above was left empty in
    // typed.
    if (problem == EntryProblem::None)
        problem = checkEntry(typed);
    uint32_t message = 0;
    switch (problem) {
    case EntryProblem::None:
        // The record is taken over before accept(), so the caller finds the new values once exec()
        // returns.
        m_entry = typed;
        accept();
        return;
    case EntryProblem::EmptyName:
        message = addedText(m_texts, added::kEmptyName);
        break;
    case EntryProblem::TooLong:
        message = addedText(m_texts, added::kFieldTooLong);
        break;
    case EntryProblem::AreaFormat:
        message = m_texts.wrongFormat;
        break;
    }
    showMessage(this, QMessageBox::Warning, m_pack.text(addedText(m_texts, added::kErrorCaption)), m_pack.text(message));
}

} // namespace tarlon::pelvar
