// The block stack dialog (112, command 15007): the levels of the connected
// PLC's block stack, one line each, read when it opens.

#include "shell/TarlonApp.h"

#include "framework/Texts.h"
#include "shell/MainFrame.h"
#include "services/BlockStack.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {
constexpr uint32_t kBlockStackDialog = 112;
constexpr const char* kListBox = "1135";
} // namespace

void CTarlonApp::OnPlcStatus()
{
    // All the work is done before the dialog shows; when the read ends it,
    // nothing shows (its messages have been).
    std::vector<std::string> lines;
    if (!ReadBlockStack(*this, lines))
        return;
    QDialog dialog(m_mainFrame);
    dialog.setObjectName(QString::number(kBlockStackDialog));
    dialog.setWindowTitle(framework::dialogText(kBlockStackDialog, 0));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::fromLatin1(kListBox));
    for (const std::string& line : lines)
        list->addItem(framework::toQString(line));
    list->setMinimumWidth(480);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace tarlon::shell
