#pragma once

// Qt's file dialog answered as a person does: it waits until the folder is
// listed, checks that the file is among the names shown, picks it in the
// list (or types its name into the name box) and presses Open or Save;
// a dialog that does not list the file is cancelled.

#include "support/DialogClicker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>

namespace tarlon::test {

// What a file dialog showed as it was answered.
struct FileDialogSeen
{
    QString title;
    QStringList types; // the type box's entries
    QString type; // the one chosen
    QStringList listed; // the names the list shows
    bool accepted = false; // Open or Save was pressed
};

// The view of the file dialog that shows the folder (its list or its
// details), or null.
inline QAbstractItemView* fileView(QFileDialog& dialog)
{
    for (const char* name : { "listView", "treeView" })
        if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)); view && view->isVisible())
            return view;
    return nullptr;
}

// The names the file dialog's list shows, once it has listed its folder (or
// after the wait).
inline QStringList listedFiles(QFileDialog& dialog)
{
    QAbstractItemView* list = fileView(dialog);
    if (!list || !list->model())
        return {};
    auto names = [list] {
        QStringList shown;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            shown << list->model()->index(row, 0, root).data().toString();
        return shown;
    };
    // The folder is read on a thread of its own: the list fills a moment
    // after the dialog came.
    (void)QTest::qWaitFor([&] { return !names().isEmpty(); }, 2000);
    return names();
}

enum class FileDialogWay { PickInList, TypeName };

// An answer for a DialogClicker: the file (a name in the dialog's folder,
// or a path) chosen the given way. A file picked in the list of another
// folder is found as a person finds it: the folder's path typed into the
// name box and Return. Seen, when given, tells what the dialog showed.
inline DialogClicker::Answer answerFileDialog(const std::filesystem::path& file,
    FileDialogWay way = FileDialogWay::PickInList, FileDialogSeen* seen = nullptr)
{
    return [file, way, seen](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (!dialog)
            return false;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A key goes where the keyboard is: to the list of completions while
        // it is open (Return there closes it), else to the name box. Sent to
        // the name box past the open list, Return left the list open after
        // the dialog had closed, and the program's window never became the
        // active one again.
        auto key = [edit]() -> QWidget* {
            QWidget* popup = QApplication::activePopupWidget();
            return popup ? popup : edit;
        };
        auto type = [edit, key](const QString& text) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(key(), Qt::Key_Delete);
            for (const QChar c : text)
                QTest::keyClicks(key(), QString(c));
        };
        if (edit && way == FileDialogWay::PickInList && file.has_parent_path()) {
            type(QString::fromStdString(file.parent_path().string()));
            QTest::keyClick(key(), Qt::Key_Return);
        }
        FileDialogSeen shown;
        shown.title = dialog->windowTitle();
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i)
                shown.types << types->itemText(i);
            shown.type = types->currentText();
        }
        shown.listed = listedFiles(*dialog);
        QAbstractItemView* list = fileView(*dialog);
        bool ready = false;
        if (way == FileDialogWay::PickInList && list && edit) {
            const QString name = QString::fromStdString(file.filename().string());
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row) {
                const QModelIndex at = list->model()->index(row, 0, root);
                if (at.data().toString() != name)
                    continue;
                list->scrollTo(at);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
                ready = edit->text() == name;
            }
        } else if (way == FileDialogWay::TypeName && edit) {
            type(QString::fromStdString(file.string()));
            ready = true;
        }
        // Open or Save by its role: their texts follow Qt's own language.
        QAbstractButton* accept = nullptr;
        if (auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    accept = button;
        // A list of completions still open after the typing is closed (Esc)
        // before the button is clicked.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->window() != dialog)
            QTest::keyClick(popup, Qt::Key_Escape);
        shown.accepted = ready && clickButton(accept);
        // A file not there is not chosen: the dialog is cancelled, and the
        // test reads what it showed.
        if (!shown.accepted && dialog->isVisible())
            dialog->reject();
        if (seen)
            *seen = std::move(shown);
        return true;
    };
}

} // namespace tarlon::test
