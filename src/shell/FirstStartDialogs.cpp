/*
 * Asks for languages and for default options in two modal dialogs. In the language dialog, DoModal
 * picks starting values, enables the choices whose packs exist and checks the buttons; the toggle
 * signal then rewrites the texts and can carry the instruction set along. A button's group id is
 * the language number passed to showTexts and returned in the public members, so the order of the
 * labels matters. The settings dialog applies the chosen set in the click handler, before it
 * closes.
 */
#include "shell/FirstStartDialogs.h"

#include "framework/Texts.h"
#include "settings/OwnStrings.h"
#include "shell/core/StartUp.h"
#include "settings/ProfileSettings.h"
#include "platform/ResourcePack.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace tarlon::shell {

using framework::toQString;

namespace {

// Two numbers are given to each button: its position in labels as the id in the group, and firstId
// plus that position as the object name. With firstId 1838 the third label gets id 2 and the name
// "1840".
QGroupBox* radioGroup(const std::vector<const char*>& labels, int boxId, int firstId, QButtonGroup* group,
    QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::number(boxId));
    auto* layout = new QVBoxLayout(box);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(toQString(labels[i]), box);
        button->setObjectName(QString::number(firstId + int(i)));
        group->addButton(button, int(i));
        layout->addWidget(button);
    }
    return box;
}

// The dialog's texts by control (0 the caption, 65535 the prompt); the
// program's own German ones stand where no pack of the language is there.
struct LanguageText
{
    int control;
    const char* german;
};
// Controls 1 and 2 are the push buttons, named so in the constructor. The radio buttons have no
// entry here, so their captions stay the same whichever language is checked.
constexpr LanguageText kLanguageTexts[] = {
    { 0, "Sprache" },
    { 65535, "Bitte w\xE4hlen Sie die gew\xFCnschte Sprache aus:" },
    { CLanguageDlg::kInterfaceBox, "Sprache" },
    { CLanguageDlg::kInstructionSetBox, "Befehlssatz" },
    { 1, "OK" },
    { 2, "Abbrechen" },
};

} // namespace

CLanguageDlg::CLanguageDlg(bool inS7Mode, QWidget* parent)
    : QDialog(parent)
    , m_inS7Mode(inS7Mode)
    , m_interface(new QButtonGroup(this))
    , m_instructions(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    layout->addWidget(m_prompt);
    auto* groups = new QHBoxLayout;
    // The literal is split after \xE7 because a hex escape takes in as many hex digits as follow,
    // and the "a" of "ais" would become part of it.
    groups->addWidget(radioGroup({ "&Deutsch", "&English", "&Fran\xE7" "ais" }, kInterfaceBox, kInterfaceButtons,
        m_interface, this));
    groups->addWidget(radioGroup({ "&Deutsch", "&English", "&Fran\xE7" "ais", "&S7" }, kInstructionSetBox,
        kInstructionSetButtons, m_instructions, this));
    layout->addLayout(groups);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog speaks the language checked in it, and the instruction
    // set of that language is checked with it.
    connect(m_interface, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of language toggles two buttons, the old one off and the new one on; just the
        // second concerns the texts.
        if (!checked)
            return;
        showTexts(id);
        // The enabled test keeps a set without a pack from being checked; the earlier choice then
        // stays. setChecked does not emit idClicked, so this step does not end the following.
        if (QAbstractButton* same = m_instructions->button(id); m_instructionsFollow && same && same->isEnabled())
            same->setChecked(true);
    });
    // idClicked comes from the person's click and not from setChecked, which is why it can tell an
    // own choice from one that followed the language.
    connect(m_instructions, &QButtonGroup::idClicked, this, [this] { m_instructionsFollow = false; });
    // This has to come last, since showTexts finds the boxes and buttons by object name among the
    // children made above.
    showTexts(0);
}

// Defined here because the header only declares ResourcePack, and destroying the unique_ptr
// members needs the complete type.
CLanguageDlg::~CLanguageDlg() = default;

void CLanguageDlg::showTexts(int language)
{
    const platform::ResourcePack* pack = nullptr;
    // The range is tested before m_packs is indexed. A pack is loaded when its language is first
    // shown and kept for later toggles; after a failed load the slot stays empty, so the German
    // texts appear and the next call tries again.
    if (language >= 0 && language < int(m_packs.size()) && LanguageDllExists(language)) {
        if (!m_packs[size_t(language)]) {
            auto loaded = std::make_unique<platform::ResourcePack>();
            if (loaded->load(languageLibraryName(language)) == platform::ResourcePack::Status::Loaded)
                m_packs[size_t(language)] = std::move(loaded);
        }
        pack = m_packs[size_t(language)].get();
    }
    for (const LanguageText& t : kLanguageTexts) {
        // The fallback works text by text: a pack that lacks one control still supplies the
        // others, and German fills the gap.
        const std::optional<std::string> text = pack ? pack->dialogText(kTemplate, uint32_t(t.control)) : std::nullopt;
        const QString shown = toQString(text ? *text : std::string(t.german));
        if (t.control == 0)
            setWindowTitle(shown);
        else if (t.control == 65535)
            m_prompt->setText(shown);
        else if (auto* box = findChild<QGroupBox*>(QString::number(t.control)))
            box->setTitle(shown);
        else if (auto* button = findChild<QPushButton*>(QString::number(t.control)))
            button->setText(shown);
    }
}

int CLanguageDlg::DoModal()
{
    // Nothing chosen yet: the desktop's language, or the first language
    // whose pack is there; the instruction set of that language, or the
    // first one whose pack is there.
    if (m_interfaceLanguage == -1) {
        // Example: the desktop gives 1 and that language pack exists, so the interface becomes 1.
        // If there is no instruction set 1 but there is a set 0, the loop below settles on 0.
        if (const int desktop = desktopLanguage(); desktop >= 0 && LanguageDllExists(desktop))
            m_interfaceLanguage = desktop;
        for (int n = 0; n < 3 && m_interfaceLanguage == -1; ++n) {
            if (LanguageDllExists(n))
                m_interfaceLanguage = n;
        }
        if (m_interfaceLanguage >= 0 && MnemonicsDllExists(m_interfaceLanguage))
            m_instructionSet = m_interfaceLanguage;
        for (int n = 0; n < 8 && m_instructionSet == -1; ++n) {
            if (MnemonicsDllExists(n))
                m_instructionSet = n;
        }
    }
    // Equal values mean that a later change of language takes the instruction set with it.
    // Different ones, such as interface 1 with set 0, leave the set alone from the start.
    m_instructionsFollow = m_instructionSet == m_interfaceLanguage;
    for (int n = 0; n < 3; ++n)
        m_interface->button(n)->setEnabled(LanguageDllExists(n));
    for (int n = 0; n < 3; ++n)
        m_instructions->button(n)->setEnabled(MnemonicsDllExists(n));
    // This button has id 3 but depends on pack 4, so it cannot join the loop above, and it needs
    // S7 mode as well.
    m_instructions->button(3)->setEnabled(m_inS7Mode && MnemonicsDllExists(4));
    // Checking the button emits idToggled, which writes the texts in that language without a
    // direct call. For an id without a button, such as -1, button returns null and nothing is
    // checked.
    if (QAbstractButton* b = m_interface->button(m_interfaceLanguage))
        b->setChecked(true);
    if (QAbstractButton* b = m_instructions->button(m_instructionSet))
        b->setChecked(true);

    if (exec() != QDialog::Accepted)
        return 0;
    // checkedId gives -1 when no button of the group is checked. After Cancel these lines are
    // skipped, but starting values chosen above remain in the members.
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
    // What the sets set, in a few lines.
    auto* prompt = new QLabel(framework::dialogText(kTemplate, 65535), this);
    // A wrapping label can be laid out very narrow and tall, so the width is held to at least
    // about 60 average characters of its font.
    prompt->setWordWrap(true);
    prompt->setMinimumWidth(prompt->fontMetrics().averageCharWidth() * 60);
    layout->addWidget(prompt);
    auto* buttons = new QHBoxLayout;
    for (const auto& [id, groups] : { std::pair { kSetA, 3 }, std::pair { kSetB, 12 } }) {
        auto* button = new QPushButton(framework::dialogText(kTemplate, uint32_t(id), QString::number(id)), this);
        button->setObjectName(QString::number(id));
        // groups is captured by value because the click comes long after the loop and its
        // temporary list are gone.
        connect(button, &QPushButton::clicked, this, [this, groups] {
            // The defaults are set before done ends exec, so the caller finds them in place when
            // DoModal returns 1. Closing the window without a choice returns 0 and sets nothing.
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
