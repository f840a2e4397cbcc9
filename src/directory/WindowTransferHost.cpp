// The transfers' questions answered by the windows.

#include "directory/WindowTransferHost.h"

#include "blocks/ProgramFile.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "document/CS5Doc.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace tarlon::directory {

namespace {

constexpr uint32_t kTargetDialog = 105;
constexpr uint32_t kS5Filter = 10096;
constexpr uint32_t kS7Filter = 10099;
constexpr int kCancel = 2;

} // namespace

// Runs a modal dialog and returns the id of the button pressed. Cancel, Escape and closing the
// window leave the starting value kCancel in place.
int WindowTransferHost::chooseTarget()
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(framework::dialogText(kTargetDialog, 0));
    auto* layout = new QVBoxLayout(&dialog);
    int chosen = kCancel;
    // The target ids must stay consecutive from kFile to kProject: each one is also the index of
    // its button's text in the dialog resource and the button's object name.
    for (int id = target::kFile; id <= target::kProject; ++id) {
        auto* button = new QPushButton(framework::dialogText(kTargetDialog, uint32_t(id)), &dialog);
        button->setObjectName(QString::number(id));
        // The id is captured by value because it changes with each pass. The dialog and the result
        // can be captured by reference, as both outlive exec().
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &chosen, id] {
            chosen = id;
            dialog.accept();
        });
        layout->addWidget(button);
    }
    auto* cancel = new QPushButton(framework::loadQString(21502), &dialog);
    cancel->setObjectName(QString::number(kCancel));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(cancel);
    dialog.exec();
    return chosen;
}

std::optional<std::string> WindowTransferHost::chooseProgram(bool s7, bool saving, const std::string& preset)
{
    framework::FileDialogRequest request;
    request.saving = saving;
    request.filter = framework::loadString(s7 ? kS7Filter : kS5Filter);
    request.defaultExtension = s7 ? "S7D" : "S5D";
    const std::filesystem::path path(preset);
    // Just the folder of the preset is used: "work/plant.s5d" opens the dialog in "work", while a
    // bare "plant.s5d" leaves the folder unset.
    if (path.has_parent_path())
        request.folder = path.parent_path().string();
    return framework::chooseFile(m_parent, request);
}

ProgramDoc* WindowTransferHost::openProgram(const std::string& path)
{
    // Looks only among the documents already open and loads nothing; null means that the path is
    // not open. Paths are compared in the S5 or S7 mode of the open program.
    for (ProgramDoc* open : ProgramDoc::openDocuments())
        if (IsSameFilePath(open->GetPathName(), path, open->program().s7Mode))
            return open;
    return nullptr;
}

bool WindowTransferHost::loadEmulatorDriver()
{
    const DirectoryEnvironment& environment = directoryEnvironment();
    // Without a binding the answer is false, and any result other than 1 counts as a failure.
    return environment.loadEmulatorDriver && environment.loadEmulatorDriver() == 1;
}

bool WindowTransferHost::loadDefaultDriver()
{
    const DirectoryEnvironment& environment = directoryEnvironment();
    // The opposite default to the emulator's: without a binding the driver counts as loaded.
    return !environment.loadDefaultDriver || environment.loadDefaultDriver();
}

} // namespace tarlon::directory
