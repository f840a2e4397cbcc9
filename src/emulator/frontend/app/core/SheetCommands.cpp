/*
 * Connects the file commands to the one document and keeps the recent-file list in step with what
 * happened to it. Each handler first lets the document do its own step and touches title, path or
 * list only once that step has succeeded. Menu choice, file dialog and recent entry all end in
 * OpenSheet. setDocument() has to come first, since without a document the commands do nothing.
 */
#include "emulator/frontend/app/core/SheetCommands.h"

#include "emulator/frontend/app/core/QuorlAppCore.h"
#include "emulator/frontend/app/core/QuorlCommands.h"

#include "framework/CommandIds.h"
#include "framework/Document.h"

#include <filesystem>
#include <system_error>

namespace tarlon::quorl {

SheetCommands::SheetCommands(QuorlAppCore& app, framework::DocKind& kind)
    : m_app(app)
    , m_kind(kind)
{
    const auto hasDocument = [this] { return m_document != nullptr; };
    m_commands.add(framework::command::kFileNew, [this] { OnFileNew(); }, hasDocument);
    m_commands.add(framework::command::kFileOpen, [this] { OnFileOpen(); }, hasDocument);
    m_commands.add(framework::command::kFileSave, [this] { OnFileSave(); }, hasDocument);
    m_commands.add(framework::command::kFileSaveAs, [this] { OnFileSaveAs(); }, hasDocument);
    // The command id carries the entry: the id kFileMruFirst + 3 reaches OnRecentFile as index 3.
    m_commands.addRange(
        command::kFileMruFirst, command::kFileMruFirst + QuorlAppCore::kRecentFileCount - 1,
        [this](int id) { OnRecentFile(id - command::kFileMruFirst); },
        [this] { return m_document && !m_app.recentFiles().empty(); });
}

bool SheetCommands::OnFileNew()
{
    if (!m_document || !m_document->SaveModified())
        return false;
    // Dialog 106; cancelled, the sheet stays as it was.
    if (!m_document->OnNewDocument())
        return false;
    m_document->SetTitle(m_kind.nextUntitledTitle());
    return true;
}

bool SheetCommands::OpenSheet(const std::string& path)
{
    if (!m_document || !m_document->SaveModified())
        return false;
    // A file that cannot be read is told by the document, which keeps its
    // sheet; the recent list forgets a file that is gone.
    if (!m_document->OnOpenDocument(path)) {
        // The error_code form of exists() reports trouble without throwing. A file that is there
        // but cannot be read keeps its place in the list.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            m_app.removeRecentFile(path);
        return false;
    }
    m_document->SetPathName(path);
    m_app.addRecentFile(path);
    return true;
}

void SheetCommands::OnFileOpen()
{
    if (!m_chooseOpen)
        return;
    if (const std::optional<std::string> path = m_chooseOpen())
        OpenSheet(*path);
}

void SheetCommands::OnFileSave()
{
    if (m_document && m_document->DoFileSave() == framework::SaveResult::Saved)
        saved();
}

void SheetCommands::OnFileSaveAs()
{
    if (m_document && m_document->DoSaveAs() == framework::SaveResult::Saved)
        saved();
}

void SheetCommands::OnRecentFile(int index)
{
    // A copy of the path is passed because OpenSheet changes the recent list while it still uses
    // its argument.
    if (index >= 0 && size_t(index) < m_app.recentFiles().size())
        OpenSheet(std::string(m_app.recentFiles()[size_t(index)]));
}

void SheetCommands::saved()
{
    // Read after the save, so that "save as" lists the new path.
    m_app.addRecentFile(m_document->GetPathName());
}

std::vector<std::string> SheetCommands::recentTexts() const
{
    std::vector<std::string> texts;
    for (size_t n = 0; n < m_app.recentFiles().size(); ++n)
        texts.push_back("&" + std::to_string(n + 1) + " " + m_app.recentFiles()[n]);
    return texts;
}

} // namespace tarlon::quorl
