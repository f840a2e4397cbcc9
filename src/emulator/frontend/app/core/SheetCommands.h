#pragma once

// The file commands of Quorl32's one document, without windows: a new
// sheet or a file takes the place of the sheet in the same document (once a
// changed sheet was saved or given up), saving and "save as", and the ten
// recent files of the File menu. The document's own steps (dialog 106, the
// ".sim" file) are its own; the file dialog comes from the windows.

#include "framework/CommandTable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::framework {
class DocKind;
class Document;
}

namespace tarlon::quorl {

class QuorlAppCore;

class SheetCommands
{
public:
    // The file to open, chosen by the user; nullopt when cancelled.
    using ChooseFile = std::function<std::optional<std::string>()>;

    SheetCommands(QuorlAppCore& app, framework::DocKind& kind);

    void setDocument(framework::Document* document) { m_document = document; }
    void setOpenChooser(ChooseFile choose) { m_chooseOpen = std::move(choose); }

    // True when the document changed.
    bool OnFileNew();
    bool OpenSheet(const std::string& path);
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnRecentFile(int index);

    // The entries of the recent-file run ("&1 path").
    std::vector<std::string> recentTexts() const;

    framework::CommandTable& commands() { return m_commands; }

private:
    void saved();

    QuorlAppCore& m_app;
    framework::DocKind& m_kind;
    framework::Document* m_document = nullptr;
    ChooseFile m_chooseOpen;
    framework::CommandTable m_commands;
};

} // namespace tarlon::quorl
