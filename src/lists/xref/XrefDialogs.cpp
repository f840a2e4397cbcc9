/*
 * Builds the dialogs for the list's options, the choice of list file and the order, and answers
 * the core's questions with them or with the application object. The options and order dialogs
 * edit the object they are given: a click goes to that object, and the widgets are then set again
 * from it, so the rules between controls live there and not in the widgets. Cancelling does not
 * take such clicks back, so the caller must heed the dialog's result. Check boxes carry their
 * numeric control id both as object name and as key in m_boxes. WindowShowHost also works without
 * an application object, with fixed answers for that case.
 */
#include "lists/xref/XrefDialogs.h"

#include "program/ProgramDoc.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "framework/Workspace.h"
#include "services/AppCore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarlon::lists {

namespace {

QString idName(int id) { return QString::number(id); }

// The signals are tied to the virtual accept and reject, so OK runs the accept of the dialog at
// hand, which stores what its widgets still hold. The dialog owns the returned box.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// ---- options ----

CListOptionsDlg::CListOptionsDlg(XrefOptions& options, QWidget* parent)
    : QDialog(parent)
    , m_options(options)
{
    setWindowTitle(framework::dialogText(kTemplate, 0, QStringLiteral("Cross-reference list")));
    auto* layout = new QVBoxLayout(this);
    // Makes one check box and its click path. Qt has already switched the box when clicked
    // arrives, so take() stores the new state and the typed text before onClicked works on them;
    // without it refresh(true) would put the old text back. The signal is clicked and not toggled
    // because setChecked in refresh emits toggled as well and would start the handler again.
    auto box = [this](int id, QWidget* owner) {
        auto* check = new QCheckBox(framework::dialogText(kTemplate, uint32_t(id), idName(id)), owner);
        check->setObjectName(idName(id));
        m_boxes[id] = check;
        connect(check, &QCheckBox::clicked, this, [this, id] {
            take();
            m_options.onClicked(id);
            refresh(true);
        });
        return check;
    };
    layout->addWidget(box(option::kOperandAreas, this));
    auto* areas = new QGroupBox(framework::dialogText(kTemplate, 10, QStringLiteral("Areas")), this);
    auto* areaGrid = new QGridLayout(areas);
    // Inputs, outputs, flags, S flags, data, timers, counters, periphery,
    // blocks.
    static constexpr int kAreaOrder[] = { 7, 6, 5, 8, 4, 3, 2, 1, 9 };
    int n = 0;
    // Nine boxes fill rows of three in the order shown. Area 4 is at n = 4 and so lands in row 1,
    // column 1. Rows 0 to 2 are then full, which is why the buttons go into row 3 across the three
    // columns.
    for (int area : kAreaOrder) {
        areaGrid->addWidget(box(option::kArea[size_t(area)], areas), n / 3, n % 3);
        ++n;
    }
    auto* areaButtons = new QHBoxLayout;
    // These buttons hold no state of their own, so they are not entered in m_boxes; they take the
    // same path as a box click.
    for (int id : { option::kAllAreasOn, option::kAllAreasOff, option::kInvertAreas }) {
        auto* button = new QPushButton(framework::dialogText(kTemplate, uint32_t(id), idName(id)), areas);
        button->setObjectName(idName(id));
        connect(button, &QPushButton::clicked, this, [this, id] {
            take();
            m_options.onClicked(id);
            refresh(true);
        });
        areaButtons->addWidget(button);
    }
    areaGrid->addLayout(areaButtons, 3, 0, 1, 3);
    layout->addWidget(areas);
    auto* widths = new QGroupBox(framework::dialogText(kTemplate, 11, QStringLiteral("Widths")), this);
    auto* widthRow = new QHBoxLayout(widths);
    for (int id : { option::kWidthBits, option::kWidthW3, option::kWidthW2, option::kWidthW1 })
        widthRow->addWidget(box(id, widths));
    layout->addWidget(widths);
    layout->addWidget(box(option::kSearch, this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(idName(option::kSearchText));
    m_search->setMaxLength(int(option::kSearchTextLength));
    layout->addWidget(m_search);
    auto* blocks = new QHBoxLayout;
    blocks->addWidget(box(option::kScanMarked, this));
    blocks->addWidget(box(option::kScanAll, this));
    layout->addLayout(blocks);
    layout->addWidget(okCancel(this));
    // Has to follow the building of the controls, since refresh uses m_search and reaches only
    // boxes already in m_boxes.
    refresh(true);
}

// Copies the state of all boxes, disabled ones included, and the search text into the options.
void CListOptionsDlg::take()
{
    for (auto& [id, check] : m_boxes)
        m_options.setValue(id, check->isChecked());
    m_options.setSearchText(framework::fromQString(m_search->text()));
}

// With values false only the enabling and the visibility follow the options, and ticks and typed
// text stay as they are on screen.
void CListOptionsDlg::refresh(bool values)
{
    for (auto& [id, check] : m_boxes) {
        if (values)
            check->setChecked(m_options.isOn(id));
        check->setEnabled(m_options.isControlEnabled(id));
    }
    if (values)
        m_search->setText(framework::toQString(m_options.searchText));
    m_search->setEnabled(m_options.searchTextVisible());
    m_search->setVisible(m_options.searchTextVisible());
}

void CListOptionsDlg::accept()
{
    // Text typed since the last click is so far only in the line edit and would be lost without
    // this.
    take();
    QDialog::accept();
}

// ---- file choice ----

CShowFileDlg::CShowFileDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(framework::dialogText(kTemplate, 0, QStringLiteral("Cross-reference list")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(framework::dialogText(kTemplate, 10, QStringLiteral("The list file exists.")), this));
    auto* row = new QHBoxLayout;
    // Each button ends the dialog with its own id as the result of exec(), so the button for a new
    // list returns 25.
    auto button = [this, row](int code) {
        auto* b = new QPushButton(framework::dialogText(kTemplate, uint32_t(code), idName(code)), this);
        b->setObjectName(idName(code));
        connect(b, &QPushButton::clicked, this, [this, code] { done(code); });
        row->addWidget(b);
        return b;
    };
    // Enter picks this button, which loads the existing file.
    button(1)->setDefault(true);
    button(kBuildAnew);
    button(2);
    layout->addLayout(row);
}

// ---- order ----

CXrefFilterDlg::CXrefFilterDlg(XrefOrder& order, QWidget* parent)
    : QDialog(parent)
    , m_order(order)
{
    setWindowTitle(framework::dialogText(kTemplate, 0, QStringLiteral("Order of the list")));
    auto* layout = new QHBoxLayout(this);
    // Builds one square of check boxes. Grid row 0 and column 0 hold the headings, so the box for
    // place (r, c) sits at (r + 1, c + 1). The column texts have consecutive ids from
    // firstColumnText on: the third column of the block types uses 31 + 2 = 33.
    auto matrix = [this](OrderMatrix& m, uint32_t titleId, uint32_t firstColumnText) {
        auto* group = new QGroupBox(framework::dialogText(kTemplate, titleId), this);
        auto* grid = new QGridLayout(group);
        grid->setSpacing(2);
        for (int c = 0; c < m.size(); ++c) {
            auto* label = new QLabel(framework::dialogText(kTemplate, firstColumnText + uint32_t(c)), group);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            grid->addWidget(label, 0, c + 1);
        }
        for (int r = 0; r < m.size(); ++r) {
            grid->addWidget(new QLabel(QString::number(r + 1), group), r + 1, 0);
            for (int c = 0; c < m.size(); ++c) {
                const int id = m.controlId(r, c);
                auto* check = new QCheckBox(group);
                check->setObjectName(idName(id));
                m_boxes[id] = check;
                // The order decides what the click means, and showTicks then sets all boxes from
                // it. That also corrects the box just clicked if the order did not accept its new
                // state.
                connect(check, &QCheckBox::clicked, this, [this, id] {
                    m_order.click(id);
                    showTicks();
                });
                grid->addWidget(check, r + 1, c + 1, Qt::AlignHCenter);
            }
        }
        return group;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(matrix(m_order.areas, 1, 11));
    left->addStretch(1);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(matrix(m_order.blockTypes, 2, 31));
    right->addWidget(matrix(m_order.widths, 3, 41));
    // Both groups share the captions 50 to 52. The button id is the stored value itself, so accept
    // can read the choice straight from checkedId().
    auto radios = [this, right](int id, int value) {
        auto* group = new QGroupBox(framework::dialogText(kTemplate, uint32_t(id)), this);
        auto* column = new QVBoxLayout(group);
        auto* buttons = new QButtonGroup(group);
        for (int i = 0; i < 3; ++i) {
            auto* radio = new QRadioButton(framework::dialogText(kTemplate, uint32_t(50 + i)), group);
            radio->setObjectName(idName(id) + QLatin1Char('_') + QString::number(i));
            buttons->addButton(radio, i);
            column->addWidget(radio);
            // A stored value above 2 is shown as the third choice: 5 ticks button 2, and OK then
            // stores 2.
            radio->setChecked(value == i || (i == 2 && value > 2));
        }
        right->addWidget(group);
        return buttons;
    };
    m_operand = radios(XrefOrder::kOperandRadio, m_order.operandOrder);
    m_bit = radios(XrefOrder::kBitRadio, m_order.bitOrder);
    right->addWidget(okCancel(this));
    layout->addLayout(right);
    showTicks();
}

// Asks only for ids the constructor entered in m_boxes; an id missing there would yield a null
// pointer. setChecked emits no clicked signal, so this does not call itself through the click
// handler.
void CXrefFilterDlg::showTicks()
{
    for (OrderMatrix* m : { &m_order.areas, &m_order.blockTypes, &m_order.widths })
        for (int r = 0; r < m->size(); ++r)
            for (int c = 0; c < m->size(); ++c)
                m_boxes[m->controlId(r, c)]->setChecked(m->ticked(r, c));
}

void CXrefFilterDlg::accept()
{
    // Ticks reached m_order with each click, but the radio buttons have no handler and are read
    // only here. After Cancel both radio values are therefore unchanged.
    m_order.operandOrder = m_operand->checkedId();
    m_order.bitOrder = m_bit->checkedId();
    QDialog::accept();
}

// ---- the window's host ----

WindowShowHost::WindowShowHost(QWidget* parent, framework::Workspace* workspace)
    : m_parent(parent)
    , m_workspace(workspace)
{
}

int WindowShowHost::askFileChoice()
{
    CShowFileDlg dialog(m_parent);
    const int answer = dialog.exec();
    // Anything but loading or building anew means closing the window. Escape, for example, ends
    // the dialog with 0, which becomes 2.
    return answer == 1 || answer == CShowFileDlg::kBuildAnew ? answer : 2;
}

bool WindowShowHost::askOptions(XrefOptions& options)
{
    CListOptionsDlg dialog(options, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

// A result of 0 from the application counts as entered. Without an application there is nobody to
// compete with, so the answer is true and leaveBusy later does nothing.
bool WindowShowHost::tryEnterBusy()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    return !app || app->TryEnterBusy() == 0;
}

void WindowShowHost::leaveBusy()
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->LeaveBusy();
}

// The pointer is only compared and never followed, so it may belong to a program that is already
// gone. Without a workspace to search, any pointer that is not null counts as open.
bool WindowShowHost::programStillOpen(const CS5Doc* program)
{
    if (!m_workspace)
        return program != nullptr;
    for (framework::Document* document : m_workspace->documents())
        if (auto* open = dynamic_cast<directory::ProgramDoc*>(document); open && &open->program() == program)
            return true;
    return false;
}

void WindowShowHost::showProgressText(const std::string& text)
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->ShowProgressText(text, 100, 0);
}

void WindowShowHost::endProgress()
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->EndProgress();
}

void WindowShowHost::updateClock()
{
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->UpdateClock();
}

// PumpMessages comes before the question so that a key press still waiting can count. Without an
// application the answer stays false and nothing is broken off.
bool WindowShowHost::escapePressed()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app)
        return false;
    app->PumpMessages();
    return app->TakeEscapePressed();
}

void WindowShowHost::message(uint32_t id, const std::string& argument)
{
    framework::ShowMessageIdStr(id, argument);
}

} // namespace tarlon::lists
