#pragma once

// "pelvar.so" of the program folder bound by name as Tarlon binds it, and
// the routes a person takes through its phone-book window.

#include "common/PelvarApi.h"
#include "platform/DynamicLibrary.h"
#include "support/DialogClicker.h"
#include "support/Person.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>

#include <filesystem>

namespace tarlon::pelvar::test {

// Loaded once for the test program and kept, as Tarlon keeps it while it
// runs: the library's window classes must not leave while Qt still knows
// them.
struct PelvarModule
{
    static PelvarModule& loaded()
    {
        static PelvarModule* module = new PelvarModule;
        return *module;
    }

    PelvarModule()
    {
        library.load("Pelvar.DLL");
        showPhonebook = library.entry<ShowPhonebookFn>(kShowPhonebookEntry);
        hangup = library.entry<HangupFn>(kHangupEntry);
    }

    platform::DynamicLibrary library;
    ShowPhonebookFn showPhonebook = nullptr;
    HangupFn hangup = nullptr;
};

inline QMenuBar& menuBarOf(QWidget& window)
{
    return *window.findChild<QMenuBar*>();
}

inline QListWidget& column(QWidget& window, int id)
{
    return *window.findChild<QListWidget*>(QString::number(id));
}

// A click on a row of one of the four columns.
inline void clickRow(QWidget& window, int columnId, int row)
{
    QListWidget& list = column(window, columnId);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

inline QStringList rows(QWidget& window, int columnId)
{
    QStringList texts;
    QListWidget& list = column(window, columnId);
    for (int r = 0; r < list.count(); ++r)
        texts << list.item(r)->text();
    return texts;
}

inline bool clickId(QWidget& window, int id)
{
    return tarlon::test::clickButton(window.findChild<QAbstractButton*>(QString::number(id)));
}

// The window as a picture, kept when $TARLON_SHOTS names a folder.
inline void keepPicture(QWidget& window, const std::string& name)
{
    const char* folder = std::getenv("TARLON_SHOTS");
    if (!folder || !*folder)
        return;
    std::filesystem::create_directories(folder);
    // The layout follows a change of texts from the event loop.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    window.grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
}

} // namespace tarlon::pelvar::test
