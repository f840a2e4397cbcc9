/*
 * Shows controller data in modal dialogs built from a PlcDataDialog, a description holding a
 * title, groups of fields and lists of lines. The showS5Info, showS7Info and showDiagnosticBuffer
 * calls each make such a description and hand it to show, which builds the widgets, runs the
 * dialog and returns when it is closed. askRestartKind stands apart and only puts a question.
 */
#include "shell/frame/PlcWindows.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "moduleinfo/dialogs/MarkListBox.h"
#include "shell/frame/ListBoxPrint.h"
#include "shell/frame/core/PlcDataDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {

constexpr uint32_t kRestartQuestion = 5123;
constexpr uint32_t kWarmCaption = 21504;
constexpr uint32_t kColdCaption = 21503;
constexpr uint32_t kPrintCaption = 20603;

// The control id in decimal digits serves as the object name, so a widget can be found by its id.
QString controlName(int control)
{
    return QString::number(control);
}

// A group of the template: its fields, each a read-only field named by its
// control id beside its label.
QWidget* groupWidget(const PlcDataDialog::Group& group, QWidget* parent)
{
    QWidget* box = group.caption ? new QGroupBox(framework::loadQString(group.caption), parent) : new QWidget(parent);
    auto* form = new QFormLayout(box);
    // Without a frame around it, the group would otherwise be indented by the layout's default
    // margins.
    if (!group.caption)
        form->setContentsMargins(0, 0, 0, 0);
    for (const PlcDataDialog::Field& f : group.fields) {
        auto* field = new QLineEdit(framework::toQString(f.text), box);
        field->setObjectName(controlName(f.control));
        field->setReadOnly(true);
        // Wide enough for the sample text in the field's own font, so values of that length show
        // without scrolling.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000000 (0000000)")));
        form->addRow(framework::loadQString(f.label), field);
    }
    return box;
}

// A list of the template: its lines in a marking list box named by its
// control id, under its caption when it has one.
moduleinfo::MarkListBox* listWidget(const PlcDataDialog::List& list, QWidget* parent, QLayout& into)
{
    QWidget* holder = parent;
    if (list.caption) {
        auto* group = new QGroupBox(framework::loadQString(list.caption), parent);
        // A layout made with a widget as its parent installs itself there; holder->layout() below
        // relies on it.
        new QVBoxLayout(group);
        into.addWidget(group);
        holder = group;
    }
    auto* box = new moduleinfo::MarkListBox(holder);
    box->setObjectName(controlName(list.control));
    QFont fixed = box->font();
    fixed.setFamily(QStringLiteral("Monospace"));
    // The hint makes Qt look for a fixed-width font where the named family is missing, which keeps
    // columns in the lines aligned.
    fixed.setStyleHint(QFont::TypeWriter);
    box->setFont(fixed);
    for (const std::string& line : list.lines)
        box->addItem(framework::toQString(line));
    (list.caption ? holder->layout() : &into)->addWidget(box);
    return box;
}

} // namespace

void PlcWindows::show(const PlcDataDialog& d)
{
    // The dialog lives on the stack and owns its widgets. exec() blocks until it is closed, so
    // they all go when this method returns.
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("PlcData%1").arg(d.templateId()));
    dialog.setWindowTitle(framework::loadQString(d.title()));
    auto* layout = new QVBoxLayout(&dialog);
    if (!d.groups().empty()) {
        auto* fields = new QHBoxLayout;
        for (const PlcDataDialog::Group& group : d.groups())
            fields->addWidget(groupWidget(group, &dialog), 0, Qt::AlignTop);
        layout->addLayout(fields);
    }
    // Remembers the first list, the one that is printed; further lists are shown but not printed.
    moduleinfo::MarkListBox* first = nullptr;
    if (!d.lists().empty()) {
        auto* lists = new QHBoxLayout;
        for (const PlcDataDialog::List& list : d.lists()) {
            moduleinfo::MarkListBox* box = listWidget(list, &dialog, *lists);
            if (!first)
                first = box;
        }
        // The stretch of 1 gives the lists the spare height when the dialog grows.
        layout->addLayout(lists, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // A description marked printable but without a list gets no print button. The action role
    // keeps the dialog open after a click, as it does not emit accepted.
    if (d.printable() && first) {
        // The lines as they stand, the marked ones with their star.
        QPushButton* print = buttons->addButton(framework::loadQString(kPrintCaption), QDialogButtonBox::ActionRole);
        print->setObjectName(controlName(plc_dialog::kPrint));
        QObject::connect(print, &QPushButton::clicked, &dialog, [&dialog, first] {
            ListBoxPrintOptions options;
            options.lineWidth = plc_dialog::kPrintWidth;
            PrintListBox(first, &dialog, options);
        });
    }
    layout->addWidget(buttons);
    // Lists alone open at 520 x 420, lists with groups at 640 x 560; a dialog without lists keeps
    // the size its layout asks for.
    if (!d.lists().empty())
        dialog.resize(d.groups().empty() ? 520 : 640, d.groups().empty() ? 420 : 560);
    dialog.exec();
}

void PlcWindows::showS5Info(const S5PlcInfo& info)
{
    show(PlcDataDialog::S5SystemData(info));
}

void PlcWindows::showS7Info(const S7PlcInfo& info)
{
    show(PlcDataDialog::S7CpuData(info));
}

void PlcWindows::showDiagnosticBuffer(const std::vector<std::string>& lines)
{
    show(PlcDataDialog::DiagnosticBuffer(lines));
}

// Answers other than 1 and 2, such as a cancelled question, come back as 0, so callers have one
// value for no choice.
int PlcWindows::askRestartKind()
{
    switch (framework::AskYesNoCancel3Id(kRestartQuestion, kWarmCaption, kColdCaption)) {
    case 2:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}

} // namespace tarlon::shell
