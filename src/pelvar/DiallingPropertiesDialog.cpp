/*
 * Lets the user edit a DiallingLocation taken from the PhonebookDialog. The constructor fills the
 * widgets from a copy of the location, and store() builds a new one from them and offers it to the
 * core, which accepts or refuses it. Cancel therefore leaves the stored location as it was.
 */
#include "pelvar/DiallingPropertiesDialog.h"

#include "pelvar/DialogButtons.h"
#include "pelvar/PelvarPack.h"
#include "pelvar/core/PhonebookDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tarlon::pelvar {

namespace {

// The fields of a location, with their labels and object names.
struct LocationField
{
    std::string DiallingLocation::*member;
    uint32_t label;
    const char* name;
};

// One table drives both directions: m_fields[i] is filled from kFields[i].member and read back
// into the same member. A further field needs a row here and a larger count in the array, both
// loops and the header.
constexpr LocationField kFields[6] = {
    { &DiallingLocation::countryCode, added::kCountryCode, "country" },
    { &DiallingLocation::areaCode, added::kAreaCode, "area" },
    { &DiallingLocation::outsideLine, added::kOutsideLine, "outside" },
    { &DiallingLocation::trunkPrefix, added::kTrunkPrefix, "trunk" },
    { &DiallingLocation::internationalPrefix, added::kInternationalPrefix, "international" },
    { &DiallingLocation::cancelCallWaiting, added::kCancelCallWaiting, "callwaiting" },
};

} // namespace

DiallingPropertiesDialog::DiallingPropertiesDialog(PhonebookDialog& core, PelvarPack& pack, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_pack(pack)
{
    setObjectName(QStringLiteral("dialling-properties"));
    const LanguageTexts& texts = core.texts();
    setWindowTitle(pack.text(addedText(texts, added::kLocationTitle)));
    auto* form = new QFormLayout(this);
    const DiallingLocation location = core.location();
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = new QLineEdit(QString::fromStdString(location.*kFields[i].member), this);
        m_fields[i]->setObjectName(QLatin1String(kFields[i].name));
        // QLineEdit also cuts a stored value longer than 16 characters to this length.
        m_fields[i]->setMaxLength(16);
        form->addRow(pack.text(addedText(texts, kFields[i].label)), m_fields[i]);
    }
    m_pulse = new QCheckBox(pack.text(addedText(texts, added::kPulse)), this);
    m_pulse->setObjectName(QStringLiteral("pulse"));
    m_pulse->setChecked(location.pulse);
    form->addRow(m_pulse);
    const OkCancel buttons = makeOkCancel(*this, pack, texts, addedText(texts, added::kCancel));
    form->addRow(buttons.ok, buttons.cancel);
    connect(buttons.ok, &QPushButton::clicked, this, &DiallingPropertiesDialog::store);
}

// Starts from a fresh location, not the stored one, so each member that should survive must be set
// here. Blanks around the typed text are dropped before the core sees it. When SetLocation returns
// false, the message appears and the typed values stay for correction.
void DiallingPropertiesDialog::store()
{
    DiallingLocation location;
    for (int i = 0; i < 6; ++i)
        location.*kFields[i].member = m_fields[i]->text().trimmed().toStdString();
    location.pulse = m_pulse->isChecked();
    if (m_core.SetLocation(location)) {
        accept();
        return;
    }
    const LanguageTexts& texts = m_core.texts();
    showMessage(this, QMessageBox::Warning, m_pack.text(addedText(texts, added::kErrorCaption)),
        m_pack.text(addedText(texts, added::kBadLocation)));
}

} // namespace tarlon::pelvar
