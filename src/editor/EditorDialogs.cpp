// The dialogs of the statement-list editor's commands.

#include "editor/EditorDialogs.h"

#include "linegrid/LineGridWidget.h"
#include "editor/OptionDialogs.h"
#include "services/CrossReferenceOrder.h"
#include "stl/Engine.h"
#include "stl/SearchState.h"
#include "framework/CommandIds.h"
#include "framework/FindReplaceDlg.h"
#include "framework/NetworkDialog.h"
#include "framework/Texts.h"
#include "platform/Codepage.h"
#include "framework/YesNoCancelDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarlon::editor {

namespace {

using framework::dialogText;

// Builds the editor's modal dialogs and carries their results back to the caller. A typical
// question creates its dialog on the stack with the present value, runs it and writes the caller's
// variable after OK, so Cancel leaves the variable unchanged. Texts are looked up by dialog and
// control number, and many controls carry their number as object name. Two questions also work out
// where the text in question lies on the screen and pass that rectangle to their dialog.
constexpr uint32_t kAddressDialogId = 134;
constexpr uint32_t kAddressModeDialogId = 135;
constexpr uint32_t kColoursDialogId = 136;
constexpr uint32_t kCancelCaption = 21502;

constexpr uint32_t kValueLabel = 1001;
// The mode is the distance from this number: control 1012 stands for mode 2.
constexpr uint32_t kFirstMode = 1010;
// The field colours by the text views' own numbering: background,
// selection, marker, then fields 1 to 7.
constexpr uint32_t kColourNames[10] = { 10052, 10044, 10053, 10054, 10055, 10056, 10057, 10058, 10059, 10060 };

// Makes the control's number its object name, so that code holding the dialog can find the control
// by that number.
QString named(QWidget* widget, uint32_t control)
{
    const QString name = QString::number(control);
    widget->setObjectName(name);
    return name;
}

void paintButton(QPushButton* button, const QColor& colour)
{
    QPixmap swatch(32, 14);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

} // namespace

// The buttons are children of the dialog, which deletes them; the caller just adds them to its
// layout. The object names 1 and 2 are the numbers of the standard Windows OK and Cancel buttons.
QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::loadQString(kCancelCaption));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// ---- numbers and addresses ----

NumberDialog::NumberDialog(uint32_t dialogId, int value, int maximum, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("numberDialog%1").arg(dialogId));
    setWindowTitle(dialogText(dialogId, 0));
    m_edit = new QSpinBox(this);
    named(m_edit, kValueLabel);
    // The range comes before the value, as a spin box cuts a value to its present range and starts
    // with 0 to 99: 250 would become 99. A maximum of 0 or less counts as 1, so the range is never
    // empty.
    m_edit->setRange(1, std::max(1, maximum));
    m_edit->setValue(std::clamp(value, 1, std::max(1, maximum)));
    m_edit->selectAll();
    auto* form = new QFormLayout;
    form->addRow(dialogText(dialogId, kValueLabel).arg(std::max(1, maximum)), m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

int NumberDialog::value() const
{
    return m_edit->value();
}

AddressDialog::AddressDialog(const std::string& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addressDialog"));
    setWindowTitle(dialogText(kAddressDialogId, 0));
    m_edit = new QLineEdit(framework::toQString(text), this);
    named(m_edit, kValueLabel);
    m_edit->setMaxLength(12);
    // Selected last, because setMaxLength cuts a longer text to 12 characters and drops the
    // selection when it does.
    m_edit->selectAll();
    auto* form = new QFormLayout;
    form->addRow(dialogText(kAddressDialogId, kValueLabel), m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

std::string AddressDialog::text() const
{
    return framework::fromQString(m_edit->text());
}

AddressModeDialog::AddressModeDialog(int mode, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addressModeDialog"));
    setWindowTitle(dialogText(kAddressModeDialogId, 0));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < m_choices.size(); ++i) {
        // The button's place in the array is the mode that mode() returns, so the order of the
        // controls fixes the meaning and must not change.
        m_choices[i] = new QRadioButton(dialogText(kAddressModeDialogId, kFirstMode + uint32_t(i)), this);
        named(m_choices[i], kFirstMode + uint32_t(i));
        group->addButton(m_choices[i], int(i));
        layout->addWidget(m_choices[i]);
    }
    // A mode outside 1 to 4 is treated as 0.
    choice(mode >= 1 && mode <= 4 ? mode : 0)->setChecked(true);
    layout->addWidget(OkCancelButtons(this));
}

int AddressModeDialog::mode() const
{
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i]->isChecked())
            return int(i);
    }
    return 0;
}

// ---- mnemonic conversion ----

namespace {
constexpr uint32_t kMnemonicDialogId = 137;
constexpr uint32_t kToSecond = 1010;
constexpr uint32_t kToFirst = 1011;
} // namespace

MnemonicDirectionDialog::MnemonicDirectionDialog(bool toSecond, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mnemonicDirectionDialog"));
    setWindowTitle(dialogText(kMnemonicDialogId, 0));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    // The order matters: toSecond() reads entry 0, so kToSecond has to stay first.
    const uint32_t controls[] = { kToSecond, kToFirst };
    for (size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = new QRadioButton(dialogText(kMnemonicDialogId, controls[i]), this);
        named(m_choices[i], controls[i]);
        group->addButton(m_choices[i], int(i));
        layout->addWidget(m_choices[i]);
    }
    choice(toSecond)->setChecked(true);
    layout->addWidget(OkCancelButtons(this));
}

bool MnemonicDirectionDialog::toSecond() const
{
    return m_choices[0]->isChecked();
}

// ---- colours ----

TextColoursDialog::TextColoursDialog(const std::array<QColor, 10>& colours, QWidget* parent)
    : QDialog(parent)
    , m_colours(colours)
{
    setObjectName(QStringLiteral("textColoursDialog"));
    setWindowTitle(dialogText(kColoursDialogId, 0));
    auto* grid = new QGridLayout;
    // Five rows and two pairs of columns: index 7 goes to row 2, with the label in column 2 and
    // the button in column 3. The object names count from 1, so that button is colour8.
    for (size_t i = 0; i < m_colours.size(); ++i) {
        auto* label = new QLabel(framework::loadQString(kColourNames[i]), this);
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setObjectName(QStringLiteral("colour%1").arg(i + 1));
        paintButton(m_buttons[i], m_colours[i]);
        label->setBuddy(m_buttons[i]);
        // The index is captured by value, since a click comes after the loop has ended. The
        // chooser starts from the present colour, and a cancelled choice changes nothing.
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            QColorDialog chooser(m_colours[i], this);
            chooser.setOption(QColorDialog::DontUseNativeDialog);
            if (chooser.exec() == QDialog::Accepted)
                setColour(int(i), chooser.selectedColor());
        });
        grid->addWidget(label, int(i % 5), int(i / 5) * 2);
        grid->addWidget(m_buttons[i], int(i % 5), int(i / 5) * 2 + 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
}

// Ignores an index outside 0 to 9 and an invalid colour. Colour and swatch are changed together,
// so that the button shows what m_colours holds.
void TextColoursDialog::setColour(int index, const QColor& colour)
{
    if (index < 0 || index >= int(m_colours.size()) || !colour.isValid())
        return;
    m_colours[size_t(index)] = colour;
    paintButton(m_buttons[size_t(index)], colour);
}

// ---- the dialogs over the window ----

namespace {

// Copies the state into the dialog and back again after OK, which DoModal reports as 1. The
// options go by position, so both copies must use the same order.
bool askFindReplace(QWidget* parent, stl::SearchState& state, int replaceMode)
{
    framework::CFindReplaceDlg dialog(parent, replaceMode);
    dialog.m_searchText = state.searchText;
    dialog.m_replaceText = state.replaceText;
    dialog.m_options = { state.option1, state.option2, state.option3, state.option4, state.option5 };
    dialog.m_direction = state.startMode;
    if (dialog.DoModal() != 1)
        return false;
    state.searchText = dialog.m_searchText;
    state.replaceText = dialog.m_replaceText;
    state.option1 = dialog.m_options[0];
    state.option2 = dialog.m_options[1];
    state.option3 = dialog.m_options[2];
    state.option4 = dialog.m_options[3];
    state.option5 = dialog.m_options[4];
    // A negative direction is not taken over; the former start mode stays.
    if (dialog.m_direction >= 0)
        state.startMode = dialog.m_direction;
    return true;
}

} // namespace

bool WindowEditorDialogs::askFind(stl::SearchState& state)
{
    return askFindReplace(m_parent, state, 0);
}

bool WindowEditorDialogs::askReplace(stl::SearchState& state)
{
    return askFindReplace(m_parent, state, 1);
}

ReplaceAnswer WindowEditorDialogs::askReplaceHere(const std::string& question, int line, int column, int length)
{
    framework::CYesNoCancelDlg dialog(m_parent);
    dialog.m_text = question;
    if (m_grid) {
        // The found text's cells on the screen.
        const LineGrid& grid = m_grid->grid();
        // If the view starts at column 10 with cells 8 pixels wide, a text of 5 characters at
        // column 14 begins 32 pixels from the left edge and is 40 wide. An empty text still gets
        // one cell. The rectangle is kept in the shared search state as well as given to the
        // dialog; without a grid neither is set.
        const QPoint topLeft = m_grid->viewport()->mapToGlobal(QPoint(
            (column - grid.leftColumn()) * m_grid->cellWidth(), (line - grid.topLine()) * m_grid->lineHeight()));
        stl::searchState().placeRect = RectL { topLeft.x(), topLeft.y(),
            topLeft.x() + std::max(1, length) * m_grid->cellWidth(), topLeft.y() + m_grid->lineHeight() };
        dialog.SetPlaceRect(stl::searchState().placeRect);
    }
    switch (dialog.DoModal()) {
    case framework::answer::kYes: return ReplaceAnswer::Yes;
    case framework::answer::kNo: return ReplaceAnswer::No;
    // Whatever is neither yes nor no counts as Cancel, including a result not foreseen here.
    default: return ReplaceAnswer::Cancel;
    }
}

bool WindowEditorDialogs::askLine(int& line, int lineCount)
{
    NumberDialog dialog(132, line, lineCount, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    line = dialog.value();
    return true;
}

bool WindowEditorDialogs::askNetwork(int& network, const std::vector<std::string>& networks)
{
    framework::NetworkDialog dialog(network, networks, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    network = dialog.value();
    return true;
}

bool WindowEditorDialogs::askAddress(std::string& text)
{
    AddressDialog dialog(text, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.text();
    return true;
}

bool WindowEditorDialogs::askAddressMode(int& mode)
{
    AddressModeDialog dialog(mode, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    mode = dialog.mode();
    return true;
}

// Returns 1 after OK, with the new values in fields, kDeleteResult when the dialog ended with that
// result, and 0 otherwise. In the last two cases nothing is copied back, so the caller must go by
// the number.
int WindowEditorDialogs::askSymbolEntry(SymbolEntryFields& fields, int line)
{
    TxtOptionDlg2 dialog(fields, m_parent);
    if (m_grid) {
        const LineGrid& grid = m_grid->grid();
        const QPoint topLeft = m_grid->viewport()->mapToGlobal(QPoint(0, (line - grid.topLine()) * m_grid->lineHeight()));
        dialog.setLineRect(
            RectL { topLeft.x(), topLeft.y(), topLeft.x() + m_grid->viewport()->width(), topLeft.y() + m_grid->lineHeight() });
    }
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        fields = dialog.fields();
        return 1;
    }
    return result == SymbolEntryFields::kDeleteResult ? result : 0;
}

bool WindowEditorDialogs::askMnemonicDirection(bool& toSecond)
{
    MnemonicDirectionDialog dialog(toSecond, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    toSecond = dialog.toSecond();
    return true;
}

bool WindowEditorDialogs::askSortOrder()
{
    return shell::AskCrossReferenceOrder();
}

// Nothing is copied back here, so a changed choice can come from TxtOptionDlg1 alone. The S7 mode
// is read from the engine settings at the time of the call.
bool WindowEditorDialogs::askFbParameters(FbParamChoice& choice)
{
    TxtOptionDlg1 dialog(choice, stl::engine().settings.s7Mode, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarlon::editor
