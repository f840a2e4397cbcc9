#pragma once

// The dialogs of starting work: the start dialog (178) with its three ways,
// the program-files dialog (179: program, reference, symbol and footer file
// with their choices) and the symbol-table dialog (180). Their rules are in
// shell/frame/core/StartWork.h; these windows show them and forward the
// keys. Buttons and fields are named by their control ids.

#include "shell/frame/core/StartWork.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tarlon::shell {

class COverwriteEdit;
class TarlonAppCore;

class CStartDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 178;
    static constexpr int kList = 2387;
    explicit CStartDlg(QWidget* parent = nullptr);

    int m_selection = -1; // the chosen line after the dialog
    // 1 OK, 2 Cancel (or F8), 15104 (exit), 15154 (hide the bar).
    int DoModal();

    QListWidget* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
};

class CProjectFilesDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 179;
    // Control ids of the fields, choices and buttons.
    static constexpr int kProgram = 2389, kReference = 2390, kSymbols = 2400, kFooter = 2392;
    static constexpr int kPresentation = 2388, kSymbolChoice = 2399, kFooterChoice = 2391;
    static constexpr int kChooseProgram = 1735, kChooseReference = 1788, kChooseSymbols = 1859, kChooseFooter = 1820;
    // mask: the groups hidden (1: the presentation choice).
    CProjectFilesDlg(QWidget* parent, uint16_t mask, TarlonAppCore* app);

    ProjectFiles m_files;
    // 1 on OK, 2 otherwise.
    int DoModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateReferenceFields();
    void chooseProgram();
    void chooseProgramFile(COverwriteEdit* into);
    void takeFields();
    void showFields();

    TarlonAppCore* m_app;
    COverwriteEdit* m_program;
    COverwriteEdit* m_reference;
    COverwriteEdit* m_symbols;
    COverwriteEdit* m_footer;
    QComboBox* m_presentation;
    QComboBox* m_symbolChoice;
    QComboBox* m_footerChoice;
    QLabel* m_referenceLabel;
    QPushButton* m_referenceButton;
};

class CSymbolFooterDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 180;
    explicit CSymbolFooterDlg(QWidget* parent = nullptr);

    SymbolFooterFiles m_files;
    int DoModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    COverwriteEdit* m_symbols;
    COverwriteEdit* m_footer;
    QComboBox* m_footerChoice;
};

} // namespace tarlon::shell
