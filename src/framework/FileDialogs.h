#pragma once

// The file dialogs of the program: a file to open (it must exist) or a name
// to save under (its folder must exist, an existing file is confirmed),
// starting in a folder, with a filter as the packs write it: "S5-Programme
// (*.s5d)", or pairs of text and patterns ("Symbolikdateien (*.seq)|*.seq|
// Alle Dateien (*.*)|*.*||"). A pattern matches a name in any case.
// Tests answer them in place of a person.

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
