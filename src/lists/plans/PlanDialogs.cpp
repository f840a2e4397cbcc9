/*
 * Puts the questions a list window has to ask before it can show its lines, and links it to the
 * application's busy state, progress display and messages. WindowListHost runs a modal dialog for
 * each question and turns its result into a choice code or a yes or no. The start block dialog
 * works on the caller's options and changes them only on OK. Without an application object the
 * busy and progress calls do nothing, and entering the busy state counts as successful.
 */
#include "lists/plans/PlanDialogs.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "services/AppCore.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace tarlon::lists {

namespace {
QString idName(int id) { return QString::number(id); }
} // namespace

// Each button ends the dialog with its own code, which exec() then returns; load is the default
// button and so answers the Enter key.
CListFileDlg::CListFileDlg(uint32_t dialogTemplate, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(framework::dialogText(dialogTemplate, 0));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(framework::dialogText(dialogTemplate, 10), this));
    auto* row = new QHBoxLayout;
    for (const int code : { kChoiceLoad, kChoiceBuild, kChoiceCancel }) {
        auto* b = new QPushButton(framework::dialogText(dialogTemplate, uint32_t(code), idName(code)), this);
        b->setObjectName(idName(code));
        b->setDefault(code == kChoiceLoad);
        connect(b, &QPushButton::clicked, this, [this, code] { done(code); });
        row->addWidget(b);
    }
    layout->addLayout(row);
}

CPapOptionsDlg::CPapOptionsDlg(StructureOptions& options, QWidget* parent)
    : QDialog(parent)
    , m_options(options)
{
    setWindowTitle(framework::dialogText(kTemplate, 0));
    auto* layout = new QVBoxLayout(this);
    auto* obs = new QGroupBox(framework::dialogText(kTemplate, 10), this);
    auto* grid = new QGridLayout(obs);
    // Enters each check box in m_boxes under its control id. take() and showNameField() look the
    // boxes up there without a null test, so every id they use must be created here.
    auto box = [this](int id, QWidget* owner) {
        auto* check = new QCheckBox(framework::dialogText(kTemplate, uint32_t(id), idName(id)), owner);
        check->setObjectName(idName(id));
        m_boxes[id] = check;
        return check;
    };
    // In the order of the blocks' numbers (their control ids run OB 1, OB
    // 10 .. OB 19, OB 2, ..., as text sorts them), column by column.
    std::vector<size_t> order(options.ob.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const std::array<uint16_t, 35>& numbers = StructureOptions::obNumbers();
    // Sorts indices, not the options themselves: i remains the index into options.ob and the
    // offset of the control id, and only the place on screen changes. With the ids in text order,
    // index 1 is OB 10 and moves behind the blocks with one digit.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
    for (size_t place = 0; place < order.size(); ++place) {
        const size_t i = order[place];
        QCheckBox* check = box(kFirstOb + int(i), obs);
        check->setChecked(options.ob[i]);
        // Twelve boxes to a column: place 14 goes to row 2 of column 1.
        grid->addWidget(check, int(place % 12), int(place / 12));
    }
    layout->addWidget(obs);
    box(kPb1, this)->setChecked(options.pb1);
    layout->addWidget(m_boxes[kPb1]);
    auto* namedRow = new QHBoxLayout;
    QCheckBox* named = box(kNamed, this);
    named->setChecked(options.named);
    namedRow->addWidget(named);
    m_name = new QLineEdit(QString::fromStdString(options.name), this);
    m_name->setObjectName(idName(kName));
    m_name->setMaxLength(24);
    namedRow->addWidget(m_name);
    layout->addLayout(namedRow);
    connect(named, &QCheckBox::clicked, this, [this] { showNameField(); });
    // clicked comes only from the user and not from setChecked(), so the first state of the name
    // field has to be set by hand.
    showNameField();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(framework::dialogText(kTemplate, 1, QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::dialogText(kTemplate, 2, QStringLiteral("Cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPapOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only hides and disables the field; its text is kept and returns when the box is checked again.
void CPapOptionsDlg::showNameField()
{
    const bool on = m_boxes[kNamed]->isChecked();
    m_name->setEnabled(on);
    m_name->setVisible(on);
}

// Reads the boxes by the same ids the constructor gave them. The name is copied even while its box
// is off, so options.name means something only together with options.named.
void CPapOptionsDlg::take()
{
    for (size_t i = 0; i < m_options.ob.size(); ++i)
        m_options.ob[i] = m_boxes[kFirstOb + int(i)]->isChecked();
    m_options.pb1 = m_boxes[kPb1]->isChecked();
    m_options.named = m_boxes[kNamed]->isChecked();
    m_options.name = framework::fromQString(m_name->text().left(24));
}

// The options must be written before the base class ends exec(), since the caller reads them right
// after it. Cancel goes straight to reject() and leaves them untouched.
void CPapOptionsDlg::accept()
{
    take();
    QDialog::accept();
}

WindowListHost::WindowListHost(QWidget* parent, uint32_t choiceTemplate)
    : m_parent(parent)
    , m_choiceTemplate(choiceTemplate)
{
}

int WindowListHost::askFileChoice()
{
    CListFileDlg dialog(m_choiceTemplate, m_parent);
    const int answer = dialog.exec();
    // Escape or the window's close button ends the dialog without any button's code, so every
    // answer other than load and build counts as cancel.
    return answer == kChoiceLoad || answer == kChoiceBuild ? answer : kChoiceCancel;
}

bool WindowListHost::askStructureOptions(StructureOptions& options)
{
    CPapOptionsDlg dialog(options, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool WindowListHost::tryEnterBusy()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    // TryEnterBusy() reports success with 0. Each successful call needs its leaveBusy().
    return !app || app->TryEnterBusy() == 0;
}

void WindowListHost::leaveBusy()
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->LeaveBusy();
}

void WindowListHost::showProgressText(const std::string& text)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->ShowProgressText(text, 100, 0);
}

void WindowListHost::endProgress()
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->EndProgress();
}

void WindowListHost::message(uint32_t id, const std::string& argument)
{
    framework::ShowMessageIdStr(id, argument);
}

} // namespace tarlon::lists
