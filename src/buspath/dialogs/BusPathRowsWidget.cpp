/*
 * Shows the eight level rows of a bus path, each a list and two captioned edits, and reports what
 * the user does with them. The constructor builds the controls once; showRows then fills, sizes
 * and shows or hides them from a BusPathRows as often as needed. Input leaves as the signals
 * levelChosen, columnAEdited and columnBEdited, which carry the level counted from 1. The widget
 * does not change the BusPathRows itself, so the receiver has to do that and call showRows again.
 */
#include "buspath/dialogs/BusPathRowsWidget.h"

#include "framework/Texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace tarlon::buspath {

RowControls rowControls(int level)
{
    // The numbers do not run evenly (the first column goes 2610, 2511, 2612), so they are listed
    // instead of calculated.
    static constexpr RowControls kRows[8] = {
        { 2608, 2516, 1034, 2525, 2524 },
        { 2609, 2517, 1042, 2526, 2533 },
        { 2610, 2518, 1043, 2527, 2535 },
        { 2511, 2519, 1044, 2528, 2536 },
        { 2612, 2520, 1045, 2529, 2537 },
        { 2513, 2521, 1046, 2530, 2538 },
        { 2514, 2522, 1047, 2531, 2539 },
        { 2515, 2523, 1048, 2532, 2540 },
    };
    // Levels out of range fall on the nearest row: 0 gives row 1, 9 gives row 8.
    return kRows[std::clamp(level, 1, 8) - 1];
}

BusPathRowsWidget::BusPathRowsWidget(bool editable, QWidget* parent)
    : QWidget(parent)
    , m_editable(editable)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int level = 1; level <= connection::kBusPathLevels; ++level) {
        const RowControls ids = rowControls(level);
        Row& r = m_rows[size_t(level - 1)];
        r.kind = new QComboBox(this);
        r.kind->setObjectName(QString::number(ids.kind));
        r.kind->setSizeAdjustPolicy(QComboBox::AdjustToContents); // every kind's name readable
        r.captionA = new QLabel(this);
        r.captionA->setObjectName(QString::number(ids.captionA));
        r.a = new QLineEdit(this);
        r.a->setObjectName(QString::number(ids.a));
        r.a->setMaxLength(18);
        // Room for one character more than the edit takes, measured in zeros here and in the wide
        // letter W for column B.
        r.a->setMinimumWidth(r.a->fontMetrics().horizontalAdvance(QString(19, QLatin1Char('0'))));
        r.captionB = new QLabel(this);
        r.captionB->setObjectName(QString::number(ids.captionB));
        r.b = new QLineEdit(this);
        r.b->setObjectName(QString::number(ids.b));
        r.b->setMaxLength(8);
        r.b->setMinimumWidth(r.b->fontMetrics().horizontalAdvance(QString(9, QLatin1Char('W'))));
        for (QWidget* w : { static_cast<QWidget*>(r.kind), static_cast<QWidget*>(r.a), static_cast<QWidget*>(r.b) })
            w->setEnabled(editable);
        grid->addWidget(r.kind, level - 1, 0);
        grid->addWidget(r.captionA, level - 1, 1);
        grid->addWidget(r.a, level - 1, 2);
        grid->addWidget(r.captionB, level - 1, 3);
        grid->addWidget(r.b, level - 1, 4);
        // activated and textEdited are sent for the user's input and not for changes made by code,
        // so showRows can fill the controls without an echo. level is captured by value because
        // the loop goes on changing it.
        connect(r.kind, &QComboBox::activated, this, [this, level](int option) { emit levelChosen(level, option); });
        connect(r.a, &QLineEdit::textEdited, this, [this, level](const QString& t) { emit columnAEdited(level, t); });
        connect(r.b, &QLineEdit::textEdited, this, [this, level](const QString& t) { emit columnBEdited(level, t); });
    }
    // Column 5 is empty and takes the spare width, which keeps the controls together beside each
    // other.
    grid->setColumnStretch(5, 1);
}

void BusPathRowsWidget::showRows(const connection::BusPathRows& rows)
{
    for (int level = 1; level <= connection::kBusPathLevels; ++level) {
        const connection::BusPathRow& in = rows.row(level);
        Row& r = m_rows[size_t(level - 1)];
        // Clearing and refilling the list changes its current item; the blocker holds back the
        // signals of that until the row is done.
        const QSignalBlocker block(r.kind);
        r.kind->clear();
        for (const std::string& item : in.items)
            r.kind->addItem(framework::toQString(item));
        r.kind->setCurrentIndex(in.selected);
        // Wide enough for the longest kind of the level, whatever the layout
        // measured while the list was empty.
        int widest = 0;
        for (int i = 0; i < r.kind->count(); ++i)
            widest = std::max(widest, r.kind->fontMetrics().horizontalAdvance(r.kind->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(r.kind);
        // The style adds the frame and the arrow to the text width; the height of 0 does not
        // matter, as just the width is used.
        r.kind->setMinimumWidth(
            r.kind->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, 0), r.kind).width());
        r.kind->setVisible(in.comboVisible);
        r.captionA->setText(framework::toQString(in.addressCaption));
        r.captionA->setVisible(in.addressVisible);
        r.a->setText(framework::toQString(in.addressText));
        r.a->setVisible(in.addressVisible);
        r.captionB->setText(framework::toQString(in.selectorCaption));
        r.captionB->setVisible(in.selectorVisible);
        r.b->setText(framework::toQString(in.selectorText));
        r.b->setVisible(in.selectorVisible);
    }
}

QString BusPathRowsWidget::columnA(int level) const
{
    // The text is returned even while the field is hidden.
    return m_rows[size_t(std::clamp(level, 1, 8) - 1)].a->text();
}

QString BusPathRowsWidget::columnB(int level) const
{
    return m_rows[size_t(std::clamp(level, 1, 8) - 1)].b->text();
}

} // namespace tarlon::buspath
