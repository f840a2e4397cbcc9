#include "framework/FileDialogs.h"

#include "framework/Texts.h"

#include <QFileDialog>

namespace tarlon::framework {

namespace {
ScopedFileDialogAnswerer::Answer g_answer;
} // namespace

std::optional<std::string> chooseFile(QWidget* parent, const FileDialogRequest& request)
{
    if (g_answer)
        return g_answer(request);
    QFileDialog dialog(parent, toQString(request.title), toQString(request.folder), toQString(request.filter));
    dialog.setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(toQString(request.defaultExtension));
    if (!request.fileName.empty())
        dialog.selectFile(toQString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fromQString(dialog.selectedFiles().constFirst());
}

ScopedFileDialogAnswerer::ScopedFileDialogAnswerer(Answer answer)
    : m_previous(std::move(g_answer))
{
    g_answer = std::move(answer);
}

ScopedFileDialogAnswerer::~ScopedFileDialogAnswerer()
{
    g_answer = std::move(m_previous);
}

} // namespace tarlon::framework
