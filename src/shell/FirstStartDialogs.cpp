#include "shell/FirstStartDialogs.h"

#include "framework/Texts.h"
#include "shell/core/OwnStrings.h"
#include "shell/core/ProfileSettings.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarlon::shell {

using framework::toQString;

namespace {

QGroupBox* radioGroup(const char* title, const std::vector<const char*>& labels, int firstId, QButtonGroup* group,
    QWidget* parent)
{
    auto* box = new QGroupBox(toQString(title), parent);
    auto* layout = new QVBoxLayout(box);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(toQString(labels[i]), box);
        button->setObjectName(QString::number(firstId + int(i)));
        group->addButton(button, int(i));
        layout->addWidget(button);
    }
    return box;
}

} // namespace

CLanguageDlg::CLanguageDlg(bool inS7Mode, QWidget* parent)
    : QDialog(parent)
    , m_inS7Mode(inS7Mode)
    , m_interface(new QButtonGroup(this))
    , m_instructions(new QButtonGroup(this))
{
    // The texts of this dialog are the program's own: no language is
    // loaded when it is first shown.
    setWindowTitle(toQString("Sprache"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(toQString("Bitte w\xE4hlen Sie die gew\xFCnschte Sprache aus:"), this));
    auto* groups = new QHBoxLayout;
    groups->addWidget(radioGroup("Sprache", { "&Deutsch", "&English", "&Fran\xE7" "ais" }, kInterfaceButtons, m_interface, this));
    groups->addWidget(radioGroup("Befehlssatz", { "&Deutsch", "&English", "&Fran\xE7" "ais", "&S7" },
        kInstructionSetButtons, m_instructions, this));
    layout->addLayout(groups);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(toQString("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CLanguageDlg::DoModal()
{
    // Nothing chosen yet: the first language whose pack is there, and the
    // first instruction set whose pack is there.
    if (m_interfaceLanguage == -1) {
        for (int n = 0; n < 3 && m_interfaceLanguage == -1; ++n) {
            if (LanguageDllExists(n))
                m_interfaceLanguage = n;
        }
        for (int n = 0; n < 8 && m_instructionSet == -1; ++n) {
            if (MnemonicsDllExists(n))
                m_instructionSet = n;
        }
    }
    for (int n = 0; n < 3; ++n)
        m_interface->button(n)->setEnabled(LanguageDllExists(n));
    for (int n = 0; n < 3; ++n)
        m_instructions->button(n)->setEnabled(MnemonicsDllExists(n));
    m_instructions->button(3)->setEnabled(m_inS7Mode && MnemonicsDllExists(4));
    if (QAbstractButton* b = m_interface->button(m_interfaceLanguage))
        b->setChecked(true);
    if (QAbstractButton* b = m_instructions->button(m_instructionSet))
        b->setChecked(true);

    if (exec() != QDialog::Accepted)
        return 0;
    m_interfaceLanguage = m_interface->checkedId();
    m_instructionSet = m_instructions->checkedId();
    return 1;
}

CDefaultSettingsDlg::CDefaultSettingsDlg(ProfileSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setWindowTitle(framework::dialogText(kTemplate, 0));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(framework::dialogText(kTemplate, 65535), this));
    auto* buttons = new QHBoxLayout;
    for (const auto& [id, groups] : { std::pair { kSetA, 3 }, std::pair { kSetB, 12 } }) {
        auto* button = new QPushButton(framework::dialogText(kTemplate, uint32_t(id), QString::number(id)), this);
        button->setObjectName(QString::number(id));
        connect(button, &QPushButton::clicked, this, [this, groups] {
            m_settings.SetDefaults(groups);
            done(1);
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

int CDefaultSettingsDlg::DoModal()
{
    return exec();
}

} // namespace tarlon::shell
