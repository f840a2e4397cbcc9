#pragma once

// The phone-book window that ShowPhonebook runs modally: four columns (name,
// company, area code, number) whose rows select together, the modem under
// "Call using", Call, Stop and Back, the status line of the dial and the
// menus of its language. It shows what PhonebookDialog says and forwards
// the person's commands; the dial runs on a thread of its own and its end
// comes back to this window's thread.

#include "pelvar/core/PhonebookDialog.h"

#include <QDialog>

#include <thread>

class QComboBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace tarlon::pelvar {

class PelvarPack;

class PhonebookWindow : public QDialog, private PhonebookUi
{
    Q_OBJECT
public:
    PhonebookWindow(PhonebookDialog& core, PelvarPack& pack, QWidget* parent = nullptr);
    ~PhonebookWindow() override;

    // Opens the window for a ShowPhonebook call and runs it; QDialog's
    // Accepted or Rejected.
    int run(int32_t port, int32_t language);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void command(int id);
    void setLanguage(char digit);
    void showTexts();
    void showRows();
    void showState();
    void selectRow(int row);
    void dial();
    void dialEnded(int32_t result);
    void end(PhonebookDialog::Ending ending);
    void help();
    // The cause, when given, below the text.
    void message(uint32_t text, uint32_t caption, bool warning, const std::string& cause = {});

    // PhonebookUi
    bool AskYesNo(uint32_t text, uint32_t caption) override;
    void ShowMessage(uint32_t text, uint32_t caption, const std::string& cause) override;
    std::optional<std::filesystem::path> ChooseFile(FileChoice choice) override;
    std::optional<PhonebookRecord> EditEntry(const PhonebookRecord& preset) override;

    PhonebookDialog& m_core;
    PelvarPack& m_pack;
    QMenuBar* m_menuBar = nullptr;
    QLabel* m_headers[4] = {};
    QListWidget* m_columns[4] = {};
    QLabel* m_callUsing = nullptr;
    QComboBox* m_modems = nullptr;
    QPushButton* m_dial = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_back = nullptr;
    QLabel* m_status = nullptr;
    std::thread m_worker;
    bool m_syncing = false;
};

} // namespace tarlon::pelvar
