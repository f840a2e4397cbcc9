/*
 * Edits the guard time of the selected modem and writes it to the core on OK. A modem must be
 * selected before the dialog is made, since the title indexes the modem list with selectedModem();
 * PhonebookWindow::command() checks for this.
 */
#include "pelvar/LineConfigurationDialog.h"

#include "pelvar/DialogButtons.h"
#include "pelvar/PelvarPack.h"
#include "pelvar/core/PhonebookDialog.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace tarlon::pelvar {

LineConfigurationDialog::LineConfigurationDialog(PhonebookDialog& core, PelvarPack& pack, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("line-configuration"));
    const LanguageTexts& texts = core.texts();
    const int modem = core.selectedModem();
    setWindowTitle(pack.text(addedText(texts, added::kLineTitle)) + QStringLiteral(" - ")
        + QString::fromStdString(core.modems()[size_t(modem)].name()));
    auto* form = new QFormLayout(this);
    m_guard = new QSpinBox(this);
    m_guard->setObjectName(QStringLiteral("guard"));
    // The range must be set before the value: a new spin box allows 0 to 99 and would cut a larger
    // guard time to 99.
    m_guard->setRange(kMinGuardMs, kMaxGuardMs);
    m_guard->setSingleStep(100);
    m_guard->setValue(core.lineConfiguration().guardMs);
    form->addRow(pack.text(addedText(texts, added::kGuardTime)), m_guard);
    const OkCancel buttons = makeOkCancel(*this, pack, texts, addedText(texts, added::kCancel));
    form->addRow(buttons.ok, buttons.cancel);
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        m_core.SetLineConfiguration({ m_guard->value() });
        accept();
    });
}

} // namespace tarlon::pelvar
