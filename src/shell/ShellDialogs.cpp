/*
 * Asks three modal questions: whether to replace a block, for a password, and for one entry of a
 * list. The caller fills the public members, calls DoModal and reads the answer from its return
 * value, plus m_password for the password. The transfer question can be answered by an installed
 * message-box answerer without opening a window, and the list choice answers at once when there is
 * nothing to choose. Rows of the list are drawn by a delegate that lines up the part behind the
 * tab.
 */
#include "shell/ShellDialogs.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarlon::shell {

using framework::dialogText;
using framework::toQString;

namespace {

// The click ends the dialog with done(id), so exec returns the id itself rather than Accepted or
// Rejected. Auto-default is off so that a button does not become the one Enter presses merely by
// having the focus.
QPushButton* idButton(QDialog* dialog, uint32_t templateId, int id, const QString& fallback)
{
    auto* button = new QPushButton(dialogText(templateId, uint32_t(id), fallback), dialog);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->done(id); });
    return button;
}

// Lines of the form "left\tright": the right part starts at one tab stop,
// however long the left part is up to it.
class TabStopDelegate : public QStyledItemDelegate
{
public:
    TabStopDelegate(int tabStop, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_tabStop(tabStop)
    {
    }

    // Draws in two passes: the style paints the row with its text emptied, which gives background,
    // selection and focus, and the two parts of the text are then drawn on top. The text must be
    // copied before it is cleared.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        const int tab = text.indexOf(QLatin1Char('\t'));
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(QPalette::Normal,
            (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        // The frame margin plus one pixel on both sides is the inset Qt's common style uses for
        // item text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
        const QRect inner = area.adjusted(margin, 0, -margin, 0);
        // Without a tab the whole text is the left part and nothing is drawn at the tab stop.
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text.left(tab < 0 ? text.size() : tab));
        if (tab >= 0)
            painter->drawText(inner.adjusted(m_tabStop, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text.mid(tab + 1));
        painter->restore();
    }

    // With a tab the width is that of the right part moved to the tab stop; the left part does not
    // count. With a tab stop of 480 and a right part 30 pixels wide the row needs 480 + 30 + 8 =
    // 518.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            size.setWidth(m_tabStop + option.fontMetrics.horizontalAdvance(text.mid(tab + 1)) + 8);
        return size;
    }

private:
    int m_tabStop;
};

// Horizontal dialog units: a quarter of the average character width.
int dialogUnitsX(const QWidget& widget, int units)
{
    // Multiplied before the division so the quarter is not lost: 320 units at an average width of
    // 7 give 2240 / 4 = 560, whereas 7 / 4 first would leave 320.
    return units * widget.fontMetrics().averageCharWidth() / 4;
}

} // namespace

// ---- transfer question ----

CTransferAskDlg::CTransferAskDlg(QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QGuiApplication::applicationDisplayName()));
    m_message->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(idButton(this, kTemplate, kYes, QStringLiteral("Yes")));
    buttons->addWidget(idButton(this, kTemplate, kYesToAll, QStringLiteral("Yes to all")));
    buttons->addWidget(idButton(this, kTemplate, kSkip, QStringLiteral("No")));
    buttons->addWidget(idButton(this, kTemplate, kCancel, QStringLiteral("Cancel")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

// Runs of blanks in the name shrink to one, so "PB     1" reads "PB 1". With the fallback text
// "%1" the question is just the name.
QString CTransferAskDlg::question() const
{
    // The block's name ("PB     1") in the sentence of the dialog.
    return dialogText(kTemplate, kQuestion, QStringLiteral("%1")).arg(toQString(m_text).simplified());
}

int CTransferAskDlg::DoModal()
{
    // An answerer gets the same sentence and the button ids as text, in the order of the buttons
    // on screen. Its answer is returned as it is, so it has to be one of these ids.
    if (const framework::MessageBoxAnswerer& answerer = framework::messageBoxAnswerer()) {
        framework::MessageBoxRequest request;
        request.kind = framework::MessageBoxRequest::Kind::Question;
        request.text = framework::fromQString(question());
        for (int id : { kYes, kYesToAll, kSkip, kCancel })
            request.buttons.push_back(std::to_string(id));
        return answerer(request);
    }
    m_message->setText(question());
    const int result = exec();
    // Escape and the window's close button end with Rejected, which is 0 and no button's id; they
    // become kCancel. The Cancel button already ends with 2.
    return result == QDialog::Rejected ? kCancel : result;
}

// ---- S7 CPU password ----

CPasswordDlg::CPasswordDlg(QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("Password")));
    m_field->setObjectName(QString::number(kField));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(int(kMaxLength));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(dialogText(kTemplate, 2, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(dialogText(kTemplate, 65535, QStringLiteral("Password:")), this));
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

int CPasswordDlg::DoModal()
{
    // The field is emptied on both ways out, so the next DoModal does not start with the old
    // password in it. After a cancel m_password keeps the value it had before.
    if (exec() != QDialog::Accepted) {
        m_field->clear();
        return framework::answer::kCancel;
    }
    m_password = framework::fromQString(m_field->text());
    m_field->clear();
    return framework::answer::kOk;
}

// ---- S7 program of a project ----

CS7ProgramSelectDlg::CS7ProgramSelectDlg(QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("S7 program")));
    m_list->setObjectName(QString::number(kList));
    // The tab stop is turned into pixels once, from the font the list has at this moment.
    m_list->setItemDelegate(new TabStopDelegate(dialogUnitsX(*m_list, kTabStop), m_list));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(dialogText(kTemplate, 2, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

int CS7ProgramSelectDlg::DoModal()
{
    // Rebuilt on each call, so the rows match m_lines and the row number can serve as the index
    // into it.
    m_list->clear();
    for (const std::string& line : m_lines)
        m_list->addItem(toQString(line));
    // No lines give -1 and a single line gives 0, both without opening the dialog.
    if (m_lines.empty())
        return -1;
    m_list->setCurrentRow(0);
    if (m_lines.size() == 1)
        return 0;
    // Wide enough for the widest row as the delegate measures it, the frame on both sides and a
    // vertical scroll bar, so the part behind the tab is not cut off.
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth()
        + m_list->verticalScrollBar()->sizeHint().width());
    if (exec() != QDialog::Accepted)
        return -1;
    return m_list->currentRow();
}

} // namespace tarlon::shell
