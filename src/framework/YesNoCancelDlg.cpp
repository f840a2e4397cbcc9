/*
 * Asks a Yes/No/Cancel question and places itself clear of a marked rectangle. The caller sets
 * texts and rectangle, then DoModal() either hands them to an installed answerer without showing a
 * window or runs the dialog. The texts reach the widgets in OnInitDialog(), called from
 * showEvent(), so they must be set before the question is shown.
 */
#include "framework/YesNoCancelDlg.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tarlon::framework {

namespace {
constexpr uint32_t kYesCaption = 21500;
constexpr uint32_t kNoCaption = 21501;
constexpr uint32_t kCancelCaption = 21502;

bool isEmpty(const RectL& r)
{
    // Equal edges mean no area, as right and bottom lie just past the rectangle; reversed edges
    // count as empty too.
    return r.right <= r.left || r.bottom <= r.top;
}
} // namespace

CYesNoCancelDlg::CYesNoCancelDlg(QWidget* parent)
    : QDialog(parent)
    , m_yesCaption(loadString(kYesCaption))
    , m_noCaption(loadString(kNoCaption))
    , m_cancelCaption(loadString(kCancelCaption))
    , m_message(new QLabel(this))
    , m_yes(new QPushButton(this))
    , m_no(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QGuiApplication::applicationDisplayName()));
    m_message->setObjectName(QString::number(kMessageControl));
    m_message->setWordWrap(true);
    m_yes->setObjectName(QString::number(answer::kYes));
    m_no->setObjectName(QString::number(answer::kNo));
    m_cancel->setObjectName(QString::number(answer::kCancel));
    m_yes->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, [this] { done(answer::kYes); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(answer::kNo); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(answer::kCancel); });
}

int CYesNoCancelDlg::placedTop(const RectL& window, const RectL& place, int screenHeight)
{
    if (isEmpty(place))
        return window.top;
    // For a window from 300 to 420 and a place from 340 to 360, down is 360 - 300 + 10 = 70: the
    // window would end at 490, which fits a height of 768, so the top becomes 370. At a height of
    // 480 it does not fit; up is 420 - 340 + 10 = 90 and the top becomes 210.
    const int down = place.bottom - window.top + 10;
    if (window.bottom + down < screenHeight)
        return window.top + down;
    const int up = window.bottom - place.top + 10;
    return window.top - up;
}

void CYesNoCancelDlg::OnInitDialog()
{
    m_message->setText(toQString(m_text));
    m_yes->setText(buttonText(m_yesCaption));
    m_no->setText(buttonText(m_noCaption));
    m_cancel->setText(buttonText(m_cancelCaption));
    // The size must follow the new texts before the frame is centred.
    adjustSize();

    // Centred on the owner, then moved up or down only, out of the way of the
    // place.
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = owner ? owner->frameGeometry() : (screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    // QRect's right() and bottom() name the last pixel inside, one less than the edges placedTop()
    // reckons with.
    const RectL window { frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1 };
    const int screenHeight = screen ? screen->geometry().height() : 768;
    move(frame.left(), placedTop(window, m_placeRect, screenHeight));
}

void CYesNoCancelDlg::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

int CYesNoCancelDlg::DoModal()
{
    if (const MessageBoxAnswerer& answerer = messageBoxAnswerer()) {
        MessageBoxRequest request;
        request.kind = MessageBoxRequest::Kind::YesNoCancel;
        request.text = m_text;
        request.buttons = { m_yesCaption, m_noCaption, m_cancelCaption };
        request.placement = m_placeRect;
        return answerer(request);
    }
    // Esc and the close box are the Cancel button.
    const int result = exec();
    // A button ends exec() with its own answer through done(); Rejected is 0 and so differs from
    // all three answers.
    return result == QDialog::Rejected ? answer::kCancel : result;
}

} // namespace tarlon::framework
