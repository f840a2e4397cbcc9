#pragma once

// The two questions of a first start: the language of the user interface
// and of the instruction set (asked before any language pack is loaded: it
// speaks the language checked in it, from that language's pack, and the
// program's own German where there is none), and the default set of the
// general and print options.

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QLabel;

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::shell {

class ProfileSettings;

class CLanguageDlg : public QDialog
{
    Q_OBJECT
public:
    // Control ids of the radio buttons: interface 1835-1837, instruction
    // set 1838-1841 ("S7").
    static constexpr int kInterfaceButtons = 1835;
    static constexpr int kInstructionSetButtons = 1838;
    // The template of its texts in the packs, and its two group boxes.
    static constexpr uint32_t kTemplate = 162;
    static constexpr int kInterfaceBox = 1853;
    static constexpr int kInstructionSetBox = 1854;

    // inS7Mode: the "S7" choice is open only then.
    explicit CLanguageDlg(bool inS7Mode, QWidget* parent = nullptr);
    ~CLanguageDlg() override;

    // Set by the caller (or left at -1) before DoModal, read after OK.
    int m_interfaceLanguage = -1;
    int m_instructionSet = -1;

    // 1 on OK, 0 otherwise.
    int DoModal();

private:
    void showTexts(int language);

    bool m_inS7Mode;
    QButtonGroup* m_interface;
    QButtonGroup* m_instructions;
    QLabel* m_prompt = nullptr;
    std::array<std::unique_ptr<platform::ResourcePack>, 3> m_packs;
    // The instruction set follows the language checked until the person
    // checks one of its own.
    bool m_instructionsFollow = false;
};

class CDefaultSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 150;
    static constexpr int kSetA = 15078;
    static constexpr int kSetB = 15087;

    CDefaultSettingsDlg(ProfileSettings& settings, QWidget* parent = nullptr);

    int DoModal();

private:
    ProfileSettings& m_settings;
};

} // namespace tarlon::shell
