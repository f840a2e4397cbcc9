/*
 * Builds four dialogs of the graphic editor in code: the colours, the operands of a box, a block
 * call and the choice of a block. The box and call dialogs work on a form object: the widgets are
 * read into it before it acts, and its texts are shown again afterwards, an order that keeps typed
 * text from being overwritten. The colours dialog instead passes each change on at once. Fields
 * are named after their numeric control ids, and the one to take the focus is found through that
 * name.
 */
#include "graphic/window/GfxBoxDialogs.h"

#include "settings/widgets/OverwriteEdit.h"

#include "framework/Texts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tarlon::graphic {

namespace {

constexpr uint32_t kCancelCaption = 21502;
// The column heads of the operand rows, and the captions of the groups.
constexpr uint32_t kHeadOperand = 1;
constexpr uint32_t kHeadSymbol = 2;
constexpr uint32_t kHeadComment = 3;
constexpr uint32_t kChoiceCaption = 4;
constexpr uint32_t kTypeCaption = 5;
constexpr uint32_t kInputsCaption = 6;
constexpr uint32_t kOutputsCaption = 7;
constexpr uint32_t kBlockCaption = 8;
constexpr uint32_t kNameCaption = 9;

// An id such as 1552 becomes the object name "1552". showEvent looks a field up through the same
// conversion, so a field named otherwise would not get the focus.
QString name(uint16_t id)
{
    return QString::number(id);
}

// The dialogs' edit field of the program (insert or overwrite mode as the
// settings hold it).
QLineEdit* lineEdit(QWidget* parent, uint16_t id, int limit)
{
    auto* edit = new shell::COverwriteEdit(parent);
    edit->setObjectName(name(id));
    // The limit also cuts text set by the program, not only what is typed.
    edit->setMaxLength(limit);
    return edit;
}

} // namespace

// The dialog owns the buttons as its child. accept is virtual, so OK reaches the override of a
// dialog that has one, which reads the fields before closing.
QDialogButtonBox* GfxOkCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // Only Cancel takes its caption from the program's texts; OK keeps the one Qt gives it.
    buttons->button(QDialogButtonBox::Cancel)->setText(framework::loadQString(kCancelCaption));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// ---- the colours ----

namespace {

constexpr uint32_t kColoursDialog = kGfxDialogTexts + 117;
constexpr uint32_t kColourList = 1574;
constexpr uint32_t kChangeColour = 15043;
constexpr uint32_t kDefaultColours = 40022;

QColor qColourOf(Rgb colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

} // namespace

// Changes go into m_colours and out through m_changed while the dialog is open, so OK and Cancel
// both just close it; Cancel does not bring the earlier colours back.
GfxColoursDialog::GfxColoursDialog(GfxColourEditor& colours, std::function<void()> changed, QWidget* parent)
    : QDialog(parent)
    , m_colours(colours)
    , m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("gfxColoursDialog"));
    setWindowTitle(framework::dialogText(kColoursDialog, 0));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(framework::dialogText(kColoursDialog, kColourList), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kColourList));
    label->setBuddy(m_list);
    // A row number of the list is used as the row number of the colour editor, so the list must
    // not be sorted or filtered.
    for (int row = 0; row < m_colours.RowCount(); ++row)
        m_list->addItem(framework::loadQString(m_colours.RowText(row)));
    // The swatches come before the width is measured, as sizeHintForColumn counts the icons too.
    showSwatches();
    // Adds both frame edges and the scroll bar to the widest row, so that a row is not cut off
    // when the bar appears.
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth()
        + m_list->verticalScrollBar()->sizeHint().width());
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { changeRow(); });
    auto* change = new QPushButton(framework::dialogText(kColoursDialog, kChangeColour), this);
    change->setObjectName(QString::number(kChangeColour));
    connect(change, &QPushButton::clicked, this, [this] { changeRow(); });
    auto* defaults = new QPushButton(framework::dialogText(kColoursDialog, kDefaultColours), this);
    defaults->setObjectName(QString::number(kDefaultColours));
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_colours.RestoreDefaults();
        showSwatches();
        m_changed();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(change);
    row->addWidget(defaults);
    row->addStretch();
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(row);
    layout->addWidget(GfxOkCancelButtons(*this));
}

void GfxColoursDialog::changeRow()
{
    // Without a selection the row is -1. When RowColour has no colour for the row, no chooser
    // opens and m_changed is not called.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.front());
    const std::optional<Rgb> colour = m_colours.RowColour(row);
    if (!colour)
        return;
    QColorDialog chooser(qColourOf(*colour), this);
    chooser.setObjectName(QStringLiteral("colourChooser"));
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling leaves the colour as it was; selectedColor is meaningful only after the chooser
    // was accepted.
    if (chooser.exec() != QDialog::Accepted || !chooser.selectedColor().isValid())
        return;
    const QColor chosen = chooser.selectedColor();
    // Only red, green and blue are carried over, no alpha value.
    m_colours.ChangeRow(row, MakeRgb(chosen.red(), chosen.green(), chosen.blue()));
    showSwatches();
    m_changed();
}

// Redraws all rows, since restoring the defaults can change more than the selected one. A row
// without a colour gets the swatch of the value 0.
void GfxColoursDialog::showSwatches()
{
    for (int row = 0; row < m_list->count(); ++row) {
        QPixmap swatch(24, 12);
        swatch.fill(qColourOf(m_colours.RowColour(row).value_or(0)));
        m_list->item(row)->setIcon(QIcon(swatch));
    }
}

// ---- the box dialogs ----

GfxBoxDialog::GfxBoxDialog(BoxDialogForm& form, QWidget* parent)
    : QDialog(parent)
    , m_form(form)
{
    const BoxDialogShape& shape = form.shape();
    const uint32_t id = kGfxDialogTexts + uint32_t(shape.templateId);
    setObjectName(QStringLiteral("boxDialog%1").arg(shape.templateId));
    setWindowTitle(framework::dialogText(id, 0));
    // Open comes before symbolsShown, negationShown and the texts are read from the form.
    form.Open();
    const bool symbols = form.symbolsShown();
    auto* layout = new QVBoxLayout(this);

    // A box without operand rows gets no grid, and the loops over rowCount in showForm and
    // readFields then do nothing.
    if (shape.rowCount > 0) {
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(framework::dialogText(id, kHeadOperand), this), 0, 1);
        if (symbols) {
            grid->addWidget(new QLabel(framework::dialogText(id, kHeadSymbol), this), 0, 2);
            grid->addWidget(new QLabel(framework::dialogText(id, kHeadComment), this), 0, 3);
        }
        for (int r = 0; r < shape.rowCount; ++r) {
            const RowControls& ids = shape.rows[size_t(r)];
            auto* label = new QLabel(framework::dialogText(id, ids.operand), this);
            QLineEdit* operand = lineEdit(this, ids.operand, kOperandFieldLimit);
            // Symbol and comment fields are created even when symbols are off and they stay
            // hidden, because showForm and readFields reach for all three fields of a row.
            QLineEdit* symbol = lineEdit(this, ids.symbol, kSymbolFieldLimit);
            QLineEdit* comment = lineEdit(this, ids.comment, kCommentFieldLimit);
            label->setBuddy(operand);
            operand->setMinimumWidth(operand->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 10);
            symbol->setMinimumWidth(symbol->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
            comment->setMinimumWidth(comment->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
            // The order has to match the values of RowField, since field() uses them as the index.
            m_fields[size_t(r)] = { operand, symbol, comment };
            grid->addWidget(label, r + 1, 0);
            grid->addWidget(operand, r + 1, 1);
            grid->addWidget(symbol, r + 1, 2);
            grid->addWidget(comment, r + 1, 3);
            // With the symbolic display off, symbols are neither shown nor
            // offered.
            symbol->setVisible(symbols);
            symbol->setEnabled(symbols);
            comment->setVisible(symbols);
            comment->setEnabled(symbols);
            // editingFinished comes on Enter and when the focus leaves the field. All fields are
            // read first, so that LeaveOperand works on the current texts and showForm does not
            // put old ones over input in other fields. Only then does the form's answer appear.
            connect(operand, &QLineEdit::editingFinished, this, [this, r] {
                readFields();
                m_form.LeaveOperand(r);
                showForm();
            });
            connect(symbol, &QLineEdit::editingFinished, this, [this, r] {
                readFields();
                m_form.LeaveSymbol(r);
                showForm();
            });
        }
        layout->addLayout(grid);
    }

    // The choice groups side by side (the compare dialog has two).
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    // A group without choices gets no frame and no buttons, so its checkedId stays -1.
    auto addGroup = [&](QButtonGroup& group, const ChoiceGroup& choices, uint32_t caption) {
        if (choices.count == 0)
            return;
        auto* box = new QGroupBox(framework::dialogText(id, caption), this);
        auto* buttons = new QGridLayout(box);
        // More than six choices are split over two columns, each filled from the top: eight give
        // four per column, so index 5 lands in row 1 of column 1; seven give four and three.
        const int columns = choices.count > 6 ? 2 : 1;
        const int perColumn = (choices.count + columns - 1) / columns;
        for (int i = 0; i < choices.count; ++i) {
            auto* button = new QRadioButton(framework::dialogText(id, choices.ids[size_t(i)]), box);
            button->setObjectName(name(choices.ids[size_t(i)]));
            // The button's id is its index in the group, the same number that the form holds as
            // choice or type.
            group.addButton(button, i);
            buttons->addWidget(button, i % perColumn, i / perColumn);
        }
        groups->addWidget(box);
    };
    addGroup(m_choices, shape.choices, kChoiceCaption);
    addGroup(m_types, shape.types, kTypeCaption);
    // idClicked comes from clicks and not from setChecked, so showForm does not call back into
    // this handler. The type group has no handler; its state is taken over by the next readFields.
    connect(&m_choices, &QButtonGroup::idClicked, this, [this](int index) {
        readFields();
        m_form.ClickChoice(index);
        showForm();
    });
    // A negation id of 0 means that this kind of box has no such check box; showForm and
    // readFields test m_negation for that.
    if (shape.negation != 0) {
        m_negation = new QCheckBox(framework::dialogText(id, shape.negation), this);
        m_negation->setObjectName(name(shape.negation));
        m_negation->setVisible(form.negationShown);
        m_negation->setEnabled(form.negationShown);
        layout->addWidget(m_negation);
    }
    layout->addWidget(GfxOkCancelButtons(*this));
    showForm();
}

// row must be below rowCount, as the constructor fills only those rows.
QLineEdit* GfxBoxDialog::field(int row, RowField which) const
{
    return m_fields[size_t(row)][size_t(which)];
}

void GfxBoxDialog::showForm()
{
    for (int r = 0; r < m_form.shape().rowCount; ++r)
        for (RowField which : { RowField::Operand, RowField::Symbol, RowField::Comment }) {
            // setText moves the cursor and drops the selection and the undo history, so a field
            // whose text is unchanged is left alone.
            const QString text = framework::toQString(m_form.text(r, which));
            if (field(r, which)->text() != text)
                field(r, which)->setText(text);
        }
    for (auto [group, index] : { std::pair { &m_choices, m_form.choice }, std::pair { &m_types, m_form.type } }) {
        if (QAbstractButton* button = group->button(index)) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group does not let its checked button be cleared, so exclusivity is
            // lifted for this step. It is needed when the form's index fits no button, such as -1
            // for no choice.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    }
    if (m_negation)
        m_negation->setChecked(m_form.negation != 0);
}

// Reads hidden fields as well as visible ones, and leaves the form's negation untouched when the
// dialog has no check box for it.
void GfxBoxDialog::readFields()
{
    for (int r = 0; r < m_form.shape().rowCount; ++r)
        for (RowField which : { RowField::Operand, RowField::Symbol, RowField::Comment })
            m_form.SetText(r, which, framework::fromQString(field(r, which)->text()));
    // checkedId is -1 when no button is checked; showForm turns that back into a group with
    // nothing checked.
    m_form.choice = m_choices.checkedId();
    m_form.type = m_types.checkedId();
    if (m_negation)
        m_form.negation = m_negation->isChecked() ? 1 : 0;
}

// The 0 ms timer fires on the next pass of the event loop, after the show event has been handled.
// With edit as its context it does not fire once the field is gone. A control of 0 leaves the
// focus where Qt puts it.
void GfxBoxDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The field the click chose takes the focus once the dialog is up.
    if (const uint16_t focus = m_form.FocusControl())
        if (auto* edit = findChild<QLineEdit*>(name(focus)))
            QTimer::singleShot(0, edit, [edit] {
                edit->setFocus();
                edit->selectAll();
            });
}

void GfxBoxDialog::accept()
{
    // Comments, type and negation have no handler of their own, so input made last may reach the
    // form only here. It has to be stored before the dialog closes and the caller goes on with the
    // form.
    readFields();
    QDialog::accept();
}

// ---- the block call dialog ----

GfxBlockCallDialog::GfxBlockCallDialog(BlockCallForm& form, QWidget* parent)
    : QDialog(parent)
    , m_form(form)
{
    const uint32_t id = kGfxDialogTexts + kBlockCallDialog;
    setObjectName(QStringLiteral("blockCallDialog"));
    setWindowTitle(framework::dialogText(id, 0));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    auto* block = lineEdit(this, kCallBlockField, 32);
    auto* blockName = lineEdit(this, kCallNameField, 8);
    block->setText(framework::toQString(form.blockText()));
    blockName->setText(framework::toQString(form.blockName()));
    // The called block is not changed here.
    block->setReadOnly(true);
    blockName->setReadOnly(true);
    // The captions' mnemonics lead to their fields (without a buddy a
    // label shows its '&').
    auto caption = [this](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        return label;
    };
    head->addWidget(caption(framework::dialogText(id, kBlockCaption), block), 0, 0);
    head->addWidget(block, 0, 1);
    head->addWidget(caption(framework::dialogText(id, kNameCaption), blockName), 0, 2);
    head->addWidget(blockName, 0, 3);
    layout->addLayout(head);

    auto* rows = new QGridLayout;
    // Each heading spans the label and the field column of its side.
    rows->addWidget(new QLabel(framework::dialogText(id, kInputsCaption), this), 0, 0, 1, 2);
    rows->addWidget(new QLabel(framework::dialogText(id, kOutputsCaption), this), 0, 2, 1, 2);
    // The page has a fixed number of rows, created once; scrolling refills them from the form
    // instead of creating widgets.
    for (int r = 0; r < kCallPageRows; ++r) {
        const CallRowControls ids = CallRowIds(r);
        m_inputLabels[size_t(r)] = new QLabel(this);
        m_inputLabels[size_t(r)]->setObjectName(name(ids.inputLabel));
        m_inputs[size_t(r)] = lineEdit(this, ids.inputField, 32);
        m_outputLabels[size_t(r)] = new QLabel(this);
        m_outputLabels[size_t(r)]->setObjectName(name(ids.outputLabel));
        m_outputs[size_t(r)] = lineEdit(this, ids.outputField, 32);
        for (QLineEdit* edit : { m_inputs[size_t(r)], m_outputs[size_t(r)] })
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 10);
        rows->addWidget(m_inputLabels[size_t(r)], r + 1, 0);
        rows->addWidget(m_inputs[size_t(r)], r + 1, 1);
        rows->addWidget(m_outputLabels[size_t(r)], r + 1, 2);
        rows->addWidget(m_outputs[size_t(r)], r + 1, 3);
    }
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(name(kCallScrollBar));
    // The bar counts in the form's scroll positions; with a maximum of 0 it cannot move and the
    // first page is the only one.
    m_scroll->setRange(0, form.scrollMaximum());
    m_scroll->setPageStep(1);
    rows->addWidget(m_scroll, 1, 4, kCallPageRows, 1);
    layout->addLayout(rows);
    // The bar has already moved at this point, but the form still stands at the old position. The
    // fields are stored first for that reason: after ScrollTo the same texts would go to the rows
    // of the new position.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int position) {
        readPage();
        m_form.ScrollTo(position);
        showPage();
    });
    layout->addWidget(GfxOkCancelButtons(*this));
    showPage();
}

// Each side asks for its own rows, so an input can be shown beside a hidden output and the other
// way round.
void GfxBlockCallDialog::showPage()
{
    for (bool output : { false, true })
        for (int r = 0; r < kCallPageRows; ++r) {
            QLabel* label = (output ? m_outputLabels : m_inputLabels)[size_t(r)];
            QLineEdit* edit = (output ? m_outputs : m_inputs)[size_t(r)];
            const bool shown = m_form.rowShown(output, r);
            label->setText(framework::toQString(m_form.rowLabel(output, r)));
            // Replaces whatever the field holds, so typed text survives only if readPage ran
            // before.
            edit->setText(framework::toQString(m_form.rowText(output, r)));
            // Hidden rows keep their place, so that the columns stay put.
            QSizePolicy policy = edit->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            edit->setSizePolicy(policy);
            edit->setVisible(shown);
            edit->setEnabled(shown);
            label->setVisible(shown);
        }
}

// A field hidden at the present position is skipped, so that its content is not written into the
// form as a parameter's text.
void GfxBlockCallDialog::readPage()
{
    for (bool output : { false, true })
        for (int r = 0; r < kCallPageRows; ++r)
            if (m_form.rowShown(output, r))
                m_form.SetRowText(output, r, framework::fromQString((output ? m_outputs : m_inputs)[size_t(r)]->text()));
}

void GfxBlockCallDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A disabled field, that is a row hidden on the present page, does not take the focus.
    if (auto* edit = findChild<QLineEdit*>(name(m_form.FocusControl())); edit && edit->isEnabled())
        QTimer::singleShot(0, edit, [edit] {
            edit->setFocus();
            edit->selectAll();
        });
}

void GfxBlockCallDialog::accept()
{
    // Stores only the page in view; the texts of pages scrolled away were stored when the bar
    // moved.
    readPage();
    QDialog::accept();
}

// ---- the block selection ----

GfxSelectBlockDialog::GfxSelectBlockDialog(const std::vector<std::string>& rows, QWidget* parent)
    : QDialog(parent)
{
    constexpr uint32_t kSelectBlockDialog = 109;
    constexpr uint16_t kBlockList = 1552;
    const uint32_t id = kGfxDialogTexts + kSelectBlockDialog;
    setObjectName(QStringLiteral("selectBlockDialog"));
    setWindowTitle(framework::dialogText(id, 0));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(framework::dialogText(id, kBlockList), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(name(kBlockList));
    label->setBuddy(m_list);
    for (const std::string& row : rows)
        m_list->addItem(framework::toQString(row));
    m_list->setMinimumWidth(m_list->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    // With a row preselected, OK gives a result without a click. An empty list has no current
    // item, and accept then leaves m_text empty.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Goes through the dialog's own accept, so a double click stores the text just as OK does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(GfxOkCancelButtons(*this));
}

// The result is the text of the row and not its number, so equal rows cannot be told apart. Cancel
// does not come through here and leaves m_text as it was.
void GfxSelectBlockDialog::accept()
{
    const QListWidgetItem* item = m_list->currentItem();
    m_text = item ? framework::fromQString(item->text()) : std::string();
    QDialog::accept();
}

} // namespace tarlon::graphic
