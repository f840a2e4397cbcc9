/*
 * Runs three modal dialogs on the caller's thread and hands each result back through a reference
 * parameter. Each dialog lives on the stack and owns its widgets, so the result is read before the
 * function returns and the children go with it. Two shared helpers build the button row and the
 * list; the checks and the address search are left to the connection functions. The caller should
 * use the output only when the return value reports acceptance.
 */
#include "shell/ConnectionDialogs.h"

#include "connection/ConnectionHost.h"
#include "connection/LanSearch.h"
#include "connection/StationScan.h"
#include "framework/Texts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {

constexpr uint32_t kStationDialog = 190;
constexpr uint32_t kStationList = 2604;
constexpr uint32_t kHexDialog = 103;
constexpr uint32_t kHexEdit = 1060;
constexpr uint32_t kLanDialog = 228;
constexpr uint32_t kLanList = 3046;

// Only Cancel is connected here. Each caller connects OK itself, because the hexadecimal dialog
// must check its text before it closes. The captions come from the station dialog's texts
// whichever dialog is passed in.
QDialogButtonBox* okCancel(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(framework::dialogText(kStationDialog, 1, QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::dialogText(kStationDialog, 2, QStringLiteral("Cancel")));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// Items are added in the order of the lines and not sorted, so a row number is also an index into
// the caller's vector.
QListWidget* listOf(QDialog& dialog, uint32_t control, const std::vector<std::string>& lines)
{
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::number(control));
    for (const std::string& line : lines)
        list->addItem(framework::toQString(line));
    // A double click accepts the dialog directly, without passing through the OK button.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    return list;
}

} // namespace

int32_t runStationChoice(QWidget* parent, const std::vector<std::string>& lines, int& selected)
{
    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kStationDialog));
    dialog.setWindowTitle(framework::dialogText(kStationDialog, 0, QStringLiteral("Stations")));
    auto* layout = new QVBoxLayout(&dialog);
    QListWidget* list = listOf(dialog, kStationList, lines);
    layout->addWidget(list);
    QDialogButtonBox* buttons = okCancel(dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return connection::kScanCancelled;
    // With three lines and the second one picked, this gives 1; an empty list gives -1.
    selected = list->currentRow();
    return connection::kScanStationChosen;
}

bool runHexValueDialog(QWidget* parent, std::string& text)
{
    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kHexDialog));
    dialog.setWindowTitle(framework::dialogText(kHexDialog, 0, QStringLiteral("Value")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(framework::toQString(text), &dialog);
    edit->setObjectName(QString::number(kHexEdit));
    edit->setMaxLength(10);
    layout->addWidget(edit);
    QDialogButtonBox* buttons = okCancel(dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // The check works on a local copy, so a refused or cancelled entry leaves the caller's
        // text as it was.
        std::string value = framework::fromQString(edit->text());
        // Zero means the value passed; anything else is the id of the message to show, and the
        // dialog stays open for another try.
        if (const int32_t message = connection::checkHexValue(value)) {
            QMessageBox::warning(&dialog, dialog.windowTitle(), framework::loadQString(uint32_t(message)));
            edit->setFocus();
            return;
        }
        text = value;
        dialog.accept();
    });
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

bool runLanSearchDialog(QWidget* parent, bool s7Mode, uint32_t& address)
{
    std::vector<uint32_t> local;
    for (const connection::NetworkAdapter& a : connection::networkAdapters())
        local.push_back(a.address);
    // The search runs before the dialog is built, blocking the caller. Override cursors stack, so
    // each set needs its matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const connection::LanSearchResult found = connection::searchLanAdapters(local, s7Mode, address);
    QApplication::restoreOverrideCursor();

    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kLanDialog));
    dialog.setWindowTitle(framework::dialogText(kLanDialog, 0, QStringLiteral("LAN adapters")));
    auto* layout = new QVBoxLayout(&dialog);
    QListWidget* list = listOf(dialog, kLanList, found.lines);
    if (found.selected >= 0)
        list->setCurrentRow(found.selected);
    layout->addWidget(list);
    QDialogButtonBox* buttons = okCancel(dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // OK can be pressed with no current row; testing for -1 here keeps it from becoming a huge
    // index in the cast below.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return false;
    const uint32_t chosen = connection::lanLineAddress(found.lines[size_t(list->currentRow())]);
    // Zero counts as no address, so the caller's value is not overwritten even though OK was
    // pressed.
    if (chosen == 0)
        return false;
    address = chosen;
    return true;
}

} // namespace tarlon::shell
