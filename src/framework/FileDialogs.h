#pragma once

// The file dialogs of the program: a file to open (it must exist) or a name
// to save under (its folder must exist, an existing file is confirmed),
// starting in a folder, with a filter as the packs write it: "S5-Programme
// (*.s5d)", or pairs of text and patterns ("Symbolikdateien (*.seq)|*.seq|
// Alle Dateien (*.*)|*.*||"). A pattern matches a name in any case.
// Tests answer them in place of a person.

#include <QAbstractNativeEventFilter>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tarlon::framework {

struct FileDialogRequest
{
    bool saving = false;
    std::string filter; // Windows-1252
    std::string defaultExtension; // without the dot
    std::string folder;
    std::string title; // empty: the platform's
    std::string fileName; // the name box's first text
};

// A filter in Qt's form, one entry per type: the text as the packs write
// it, its patterns in the parentheses at its end ("*.*" stands for every
// name, as it does in the packs).
QStringList qtNameFilters(const std::string& filter);

// The chosen path in Windows-1252; nullopt when cancelled.
std::optional<std::string> chooseFile(QWidget* parent, const FileDialogRequest& request);

// Keys typed while a dialog comes up go into it. The X server sends a key
// to the window that had the focus when it was typed; until the window
// manager has given it to the new dialog, that is the window the dialog
// blocks, and the keys were lost (the first letters of a name typed at
// once: "NEU1.S5D" saved as "U1..."). While it is installed, a key event
// of the X server (xcb) for a window of the program that is not the
// dialog's, nor one the dialog opened, is delivered to the dialog, whose
// focus takes it. Other platforms and events pass unchanged.
class KeysIntoDialog : public QAbstractNativeEventFilter
{
public:
    explicit KeysIntoDialog(QWidget& dialog);
    ~KeysIntoDialog() override;
    KeysIntoDialog(const KeysIntoDialog&) = delete;
    KeysIntoDialog& operator=(const KeysIntoDialog&) = delete;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& m_dialog;
};

class ScopedFileDialogAnswerer
{
public:
    using Answer = std::function<std::optional<std::string>(const FileDialogRequest&)>;
    explicit ScopedFileDialogAnswerer(Answer answer);
    ~ScopedFileDialogAnswerer();
    ScopedFileDialogAnswerer(const ScopedFileDialogAnswerer&) = delete;
    ScopedFileDialogAnswerer& operator=(const ScopedFileDialogAnswerer&) = delete;

private:
    Answer m_previous;
};

} // namespace tarlon::framework
