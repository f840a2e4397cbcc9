/*
 * Builds one Qt widget per page field and keeps the two in step. The constructor lays the widgets
 * out as labelled columns or, when the page has column heads, as a grid of rows, then registers
 * refresh() with the page and runs it once. A person's change goes from the widget's signal
 * through setValue() into the page, and a button's click through click(); what the page changes
 * comes back through refresh(), which calls show() per field. During that, m_filling and signal
 * blockers keep shown values from being taken for a person's input.
 */
#include "tessik/pages/PageWidget.h"

#include "tessik/pages/ChoiceList.h"
#include "tessik/pages/PageTexts.h"

#include "framework/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarlon::tessik {

namespace {

constexpr int kRowsPerColumn = 12;

// A date or time shown as the pack writes it in a printout (its strftime
// form turned into Qt's), with no month name of the desktop's language.
QString packDateTimeFormat(uint32_t text)
{
    // Case tells the codes apart on both sides: %m is the month and becomes MM, %M the minutes and
    // becomes mm. A text of "%d.%m.%Y" comes out as "dd.MM.yyyy"; other characters stay as they
    // are.
    QString format = framework::loadQString(text);
    for (const auto& [from, to] : { std::pair { "%d", "dd" }, { "%m", "MM" }, { "%Y", "yyyy" }, { "%H", "HH" },
             { "%M", "mm" }, { "%S", "ss" } })
        format.replace(QLatin1String(from), QLatin1String(to));
    return format;
}

QString name(int control)
{
    return QString::number(control);
}

// The first source that has entries wins and the rest are not looked at: the field's own items,
// then its text ids, then the pack's list. A field with none of them gives an empty list.
QStringList choiceItems(const PageField& field)
{
    QStringList out;
    if (!field.items.empty()) {
        for (const std::string& item : field.items)
            out << framework::toQString(item);
    } else if (!field.itemTexts.empty()) {
        for (uint32_t id : field.itemTexts)
            out << framework::loadQString(id);
    } else if (field.itemList) {
        for (const std::string& item : LoadChoiceItems(field.itemList))
            out << framework::toQString(item);
    }
    return out;
}

QDateTime toLocal(long long seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

} // namespace

// The page must have its fields and column heads before this runs, as the widgets are made once,
// here. Page and runner are kept by reference and must outlive the widget, whose destructor still
// uses the page.
PageWidget::PageWidget(PropertyPage& page, SheetRunner& runner, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_runner(runner)
{
    setObjectName(QStringLiteral("Page%1").arg(page.dialogTemplate()));
    if (!page.columnHeads().empty()) {
        layOutRows();
    } else {
        layOutForms();
    }
    page.setRefresh([this] { refresh(); });
    refresh();
}

// Labelled rows in at most three columns: a long page gets longer columns.
void PageWidget::layOutForms()
{
    PropertyPage& page = m_page;
    auto* columns = new QHBoxLayout(this);
    QFormLayout* form = nullptr;
    int rows = 0;
    // A third of the fields, rounded up, but at least 12: 40 fields give (40 + 2) / 3 = 14 rows,
    // 20 fields give 7 and so 12. Fields shown beside another count here although they take no
    // row.
    const int perColumn = std::max(kRowsPerColumn, int(page.fields().size() + 2) / 3);
    for (const PageField& field : page.fields()) {
        if (field.beside)
            continue; // shown in the row of its control
        QWidget* widget = makeField(field);
        if (!widget)
            continue;
        // A unit beside its field: both in one row.
        for (const PageField& other : page.fields()) {
            if (other.beside != field.control)
                continue;
            auto* pair = new QWidget(this);
            auto* line = new QHBoxLayout(pair);
            line->setContentsMargins(0, 0, 0, 0);
            widget->setParent(pair);
            line->addWidget(widget, 1);
            line->addWidget(makeField(other));
            widget = pair;
        }
        // A table or radio group gets a column of its own with twice the stretch; form is dropped
        // after it, so the next field opens a fresh column.
        const bool wide = field.kind == FieldKind::Table || field.kind == FieldKind::Radio;
        if (!form || rows >= perColumn || wide) {
            form = new QFormLayout;
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            columns->addLayout(form, wide ? 2 : 1);
            rows = 0;
        }
        if (labelled(field)) {
            auto* label = new QLabel(framework::dialogText(page.dialogTemplate(), uint32_t(field.control)), this);
            label->setBuddy(widget);
            m_labels[field.control] = label;
            form->addRow(label, widget);
        } else {
            form->addRow(widget);
        }
        ++rows;
        if (wide)
            form = nullptr;
    }
}

// A row per channel under the column heads; the first field of a row
// carries the row's label. The page's other fields follow as labelled rows.
void PageWidget::layOutRows()
{
    PropertyPage& page = m_page;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto* rest = new QFormLayout;
    layout->addLayout(rest);
    layout->addStretch(1);
    for (size_t c = 0; c < page.columnHeads().size(); ++c) {
        const int id = page.columnHeads()[c];
        if (id == 0)
            continue; // a column under the head before it (a unit)
        auto* head = new QLabel(framework::dialogText(page.dialogTemplate(), uint32_t(id)), this);
        head->setObjectName(QStringLiteral("head%1").arg(id));
        m_heads[id] = head;
        // Row 0 holds the heads and column 0 the row labels, so head c goes to column c + 1 and a
        // field of row r to grid row r + 1.
        grid->addWidget(head, 0, int(c) + 1);
    }
    std::map<int, int> used;
    for (const PageField& field : page.fields()) {
        QWidget* widget = makeField(field);
        if (!widget)
            continue;
        if (field.row < 0) {
            if (labelled(field)) {
                auto* label = new QLabel(framework::dialogText(page.dialogTemplate(), uint32_t(field.control)), this);
                m_labels[field.control] = label;
                rest->addRow(label, widget);
            } else {
                rest->addRow(widget);
            }
            continue;
        }
        // A labelled first field puts its label in column 0 and itself in column 1, so the next
        // goes to column 2. A first field of kind Label takes column 0 itself and the next goes to
        // 1. A first check box leaves column 0 empty and starts at 1, under the first head.
        int& column = used[field.row];
        if (column == 0 && labelled(field)) {
            auto* label = new QLabel(framework::dialogText(page.dialogTemplate(), uint32_t(field.control)), this);
            m_labels[field.control] = label;
            grid->addWidget(label, field.row + 1, 0);
            column = 1;
        } else if (column == 0) {
            column = field.kind == FieldKind::Label ? 0 : 1;
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            box->setText(QString()); // its column head says it
        grid->addWidget(widget, field.row + 1, column++);
    }
}

bool PageWidget::labelled(const PageField& field)
{
    return field.kind != FieldKind::Check && field.kind != FieldKind::Button && field.kind != FieldKind::Radio
        && field.kind != FieldKind::Table && field.kind != FieldKind::Label;
}

PageWidget::~PageWidget()
{
    // The hook holds this widget's address, so the page must forget it before the widget is gone.
    m_page.setRefresh({});
    // Masked texts leave the widgets with the page.
    for (auto& [control, widget] : m_widgets) {
        // clear() is no edit by a person and sends no textEdited, so the page keeps its own value.
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->echoMode() == QLineEdit::Password)
            edit->clear();
    }
}

// Makes the widget for the field's kind, ties its signal to the page and enters it in m_widgets;
// filling in the value is left to show(). Control ids must be unique on a page: a second field
// with the same id would take over the entry, and refresh() would no longer reach the first
// widget.
QWidget* PageWidget::makeField(const PageField& field)
{
    PropertyPage& page = m_page;
    const int control = field.control;
    QWidget* widget = nullptr;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Password:
    case FieldKind::Integer: {
        auto* edit = new QLineEdit(this);
        if (field.kind == FieldKind::Password)
            edit->setEchoMode(QLineEdit::Password);
        if (field.maxLength)
            edit->setMaxLength(int(field.maxLength));
        if (field.numeric) {
            // Characters that cannot make a number are dropped as typed.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?([0-9]+([.][0-9]*)?)?")), edit));
        }
        // Room for a number as typed ("-1234.567"), or for a line of text.
        const int digits = field.kind == FieldKind::Integer ? 7 : field.numeric ? 10 : 14;
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))));
        // textEdited comes only from a person's typing, not from setText(), so this handler needs
        // no look at m_filling.
        connect(edit, &QLineEdit::textEdited, this,
            [&page, control](const QString& text) { page.setValue(control, framework::fromQString(text)); });
        widget = edit;
        break;
    }
    case FieldKind::Check: {
        auto* box = new QCheckBox(framework::dialogText(page.dialogTemplate(), uint32_t(control)), this);
        connect(box, &QCheckBox::toggled, this, [this, &page, control](bool on) {
            if (!m_filling)
                page.setValue(control, (long long)(on ? 1 : 0));
        });
        widget = box;
        break;
    }
    case FieldKind::Radio: {
        auto* group = new QGroupBox(this);
        auto* layout = new QVBoxLayout(group);
        for (size_t i = 0; i < field.itemControls.size(); ++i) {
            const int button = field.itemControls[i];
            auto* radio = new QRadioButton(framework::dialogText(page.dialogTemplate(), uint32_t(button)), group);
            radio->setObjectName(name(button));
            // Qt does not let the checked button of an auto-exclusive group be unchecked, but
            // show() must be able to clear every button when the page's index is -1.
            radio->setAutoExclusive(false);
            layout->addWidget(radio);
            connect(radio, &QRadioButton::clicked, this, [this, &page, control, i] {
                if (!m_filling)
                    page.setValue(control, (long long)i);
            });
        }
        widget = group;
        break;
    }
    case FieldKind::Choice:
    case FieldKind::ChoiceText: {
        auto* combo = new QComboBox(this);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const bool byText = field.kind == FieldKind::ChoiceText;
        connect(combo, &QComboBox::activated, this, [this, &page, control, combo, byText](int index) {
            if (m_filling)
                return;
            if (byText)
                page.setValue(control, framework::fromQString(combo->itemText(index)));
            else
                page.setValue(control, (long long)index);
        });
        widget = combo;
        break;
    }
    case FieldKind::Date:
    case FieldKind::Time: {
        QDateTimeEdit* edit = field.kind == FieldKind::Date ? static_cast<QDateTimeEdit*>(new QDateEdit(this))
                                                             : static_cast<QDateTimeEdit*>(new QTimeEdit(this));
        edit->setDisplayFormat(
            packDateTimeFormat(field.kind == FieldKind::Date ? pagetext::kDateFormat : pagetext::kTimeFormat));
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, &page, control](const QDateTime& moment) {
            if (!m_filling)
                page.setValue(control, (long long)moment.toSecsSinceEpoch());
        });
        widget = edit;
        break;
    }
    case FieldKind::Table: {
        // The number of head texts sets the number of columns; columnKinds must be as long, since
        // it is indexed by column below and in show().
        auto* table = new QTableWidget(field.rows, int(field.itemTexts.size()), this);
        QStringList heads;
        for (uint32_t id : field.itemTexts)
            heads << framework::loadQString(id);
        table->setHorizontalHeaderLabels(heads);
        QStringList rows;
        for (int r = 0; r < field.rows; ++r)
            rows << QString::number(r);
        table->setVerticalHeaderLabels(rows);
        const std::vector<FieldKind> kinds = field.columnKinds;
        // The page keeps a table as one value, so a change of one cell sends them all, row by row
        // and hidden columns included. A cell with no item counts as "0" or as empty text. show()
        // reads the same order.
        connect(table, &QTableWidget::itemChanged, this, [this, &page, control, table, kinds](QTableWidgetItem*) {
            if (m_filling)
                return;
            std::vector<std::string> cells;
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    QTableWidgetItem* item = table->item(r, c);
                    if (kinds[size_t(c)] == FieldKind::Check)
                        cells.push_back(item && item->checkState() == Qt::Checked ? "1" : "0");
                    else
                        cells.push_back(item ? framework::fromQString(item->text()) : std::string());
                }
            }
            page.setValue(control, std::move(cells));
        });
        table->setMinimumHeight(220);
        widget = table;
        break;
    }
    case FieldKind::Button: {
        auto* button = new QPushButton(framework::dialogText(page.dialogTemplate(), uint32_t(control)), this);
        // Otherwise Enter in a dialog could press this button while a person is typing in a field.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, &page, control] { page.click(control, m_runner); });
        widget = button;
        break;
    }
    case FieldKind::Label: {
        auto* label = new QLabel(this);
        if (!field.widest.empty())
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(framework::toQString(field.widest)));
        widget = label;
        break;
    }
    }
    widget->setObjectName(name(control));
    m_widgets[control] = widget;
    return widget;
}

void PageWidget::refresh()
{
    // Handlers that test m_filling stay quiet until the end of this, so that showing a value does
    // not come back as setValue() and start the page's OnChanged().
    m_filling = true;
    for (const PageField& field : m_page.fields()) {
        const auto it = m_widgets.find(field.control);
        if (it == m_widgets.end())
            continue;
        show(field, it->second);
        it->second->setEnabled(m_page.enabled(field.control));
        it->second->setVisible(m_page.visible(field.control));
        // A label follows its control's visibility but not its enabled state. A unit beside the
        // control has an id and state of its own, so a page that hides the one must hide the other
        // too.
        if (const auto label = m_labels.find(field.control); label != m_labels.end())
            label->second->setVisible(m_page.visible(field.control));
    }
    for (auto& [id, head] : m_heads)
        head->setVisible(m_page.visible(id));
    m_filling = false;
}

void PageWidget::show(const PageField& field, QWidget* widget)
{
    const QSignalBlocker blocker(widget);
    const int control = field.control;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Password:
    case FieldKind::Integer: {
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString text = framework::toQString(m_page.text(control));
        // setText() moves the caret to the end and drops the selection, so it is left out when
        // nothing changed; a refresh in the middle of typing would otherwise disturb the person.
        if (edit->text() != text) {
            edit->setText(text);
            // A text wider than its field shows its start (a designation of
            // a project comes at its field's full width, blanks behind).
            if (!edit->hasFocus())
                edit->setCursorPosition(0);
        }
        break;
    }
    case FieldKind::Check:
        static_cast<QCheckBox*>(widget)->setChecked(m_page.number(control) == 1);
        break;
    case FieldKind::Radio: {
        const long long chosen = m_page.number(control);
        for (size_t i = 0; i < field.itemControls.size(); ++i) {
            auto* radio = widget->findChild<QRadioButton*>(name(field.itemControls[i]));
            // The blocker on the group box does not cover its children, so each button needs its
            // own.
            const QSignalBlocker radioBlocker(radio);
            radio->setChecked(chosen == (long long)i);
        }
        break;
    }
    case FieldKind::Choice:
    case FieldKind::ChoiceText: {
        auto* combo = static_cast<QComboBox*>(widget);
        QStringList items = choiceItems(field);
        int index = -1;
        if (field.kind == FieldKind::ChoiceText) {
            const QString text = framework::toQString(m_page.text(control));
            const std::vector<std::string> plain = [&] {
                std::vector<std::string> v;
                for (const QString& s : items)
                    v.push_back(framework::fromQString(s));
                return v;
            }();
            // A result of 1 selects index 0, and 0 becomes -1, taken as not listed. A text that is
            // not listed is added at the end and selected, so with 5 entries it gets index 5; an
            // empty one leaves the box without a choice.
            index = FindChoice(plain, m_page.text(control)) - 1;
            if (index < 0 && !text.isEmpty()) {
                items << text;
                index = int(items.size()) - 1;
            }
        } else {
            index = int(m_page.number(control));
        }
        // Measured once: a minimum width of 0 means it has not been done. The box is filled with
        // the entries of widestOf, asked for its size and emptied again for the real list below.
        if (!field.widestOf.empty() && combo->minimumWidth() == 0) {
            combo->clear();
            for (const std::string& item : field.widestOf)
                combo->addItem(framework::toQString(item));
            combo->setMinimumWidth(combo->sizeHint().width());
            combo->clear();
        }
        QStringList current;
        for (int i = 0; i < combo->count(); ++i)
            current << combo->itemText(i);
        if (current != items) {
            combo->clear();
            combo->addItems(items);
        }
        // An index outside the list shows no choice; the page's value stays as it is.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
    }
    case FieldKind::Date:
    case FieldKind::Time:
        static_cast<QDateTimeEdit*>(widget)->setDateTime(toLocal(m_page.number(control)));
        break;
    case FieldKind::Table: {
        auto* table = static_cast<QTableWidget*>(widget);
        const FieldValue& value = m_page.value(control);
        // A page that has set no cells yet gives an empty text here, on which std::get for a
        // vector would throw.
        if (!std::holds_alternative<std::vector<std::string>>(value))
            break;
        const auto& cells = std::get<std::vector<std::string>>(value);
        const int columns = table->columnCount();
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < columns; ++c) {
                // Cells lie row by row: with 3 columns, row 2 and column 1 is cell 2 * 3 + 1 = 7.
                // If the page gives fewer cells than the table has, the remaining ones are left as
                // they are.
                const size_t i = size_t(r * columns + c);
                if (i >= cells.size())
                    continue;
                QTableWidgetItem* item = table->item(r, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    table->setItem(r, c, item);
                }
                if (field.columnKinds[size_t(c)] == FieldKind::Check) {
                    // Without the editable flag the cell can be ticked but not typed into.
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                    item->setCheckState(cells[i] == "1" ? Qt::Checked : Qt::Unchecked);
                } else {
                    item->setText(framework::toQString(cells[i]));
                }
            }
        }
        for (int c = 0; c < table->columnCount(); ++c) {
            // Hidden columns keep their place in the cells, so the indexing above and in the
            // handler does not shift.
            const bool hidden = std::find(field.hiddenColumns.begin(), field.hiddenColumns.end(), c)
                != field.hiddenColumns.end();
            table->setColumnHidden(c, hidden);
        }
        table->resizeColumnsToContents();
        // Every column in sight: the table is as wide as its columns, no wider.
        int width = table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth()
            + table->verticalScrollBar()->sizeHint().width();
        // With a header of 20, a frame of 1, a scroll bar of 16 and shown columns of 60 and 80,
        // the width is 20 + 2 + 16 + 60 + 80 = 178.
        for (int c = 0; c < table->columnCount(); ++c) {
            if (!table->isColumnHidden(c))
                width += table->columnWidth(c);
        }
        table->setMinimumWidth(width);
        table->setMaximumWidth(width);
        break;
    }
    case FieldKind::Label:
        static_cast<QLabel*>(widget)->setText(framework::toQString(m_page.text(control)));
        break;
    case FieldKind::Button:
        break;
    }
}

} // namespace tarlon::tessik
