/*
 * Puts the palette and its pop-up group bar on the screen and connects their window-free cores to
 * Qt. Mouse events go to a core as plain coordinates, and the core answers through its host: the
 * palette window itself, or GroupHost for the group bar, which passes commands, states and prompts
 * on to the palette. Changes of the router's actions are gathered into one deferred state update.
 * The group window is made by openGroupWindow and must be detached from its core before the core
 * goes, because the window itself lives on until the event loop deletes it.
 */
#include "shell/frame/PaletteWindow.h"

#include "framework/Commands.h"
#include "shell/frame/FlatButton.h"
#include "shell/frame/PaletteIcons.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

namespace tarlon::shell {

namespace fs = flat_style;

namespace {

// Floating, frameless and never active.
constexpr Qt::WindowFlags kBarFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

// Both windows have a parent, and it is the window flags that make them top-level windows of their
// own. Mouse tracking makes Qt send moves while no button is held, which the cores need to follow
// the pointer.
void makeBarWindow(QWidget* w)
{
    w->setWindowFlags(kBarFlags);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    // It is never the active window: its tips must show all the same.
    w->setAttribute(Qt::WA_AlwaysShowToolTips);
    w->setFocusPolicy(Qt::NoFocus);
    w->setMouseTracking(true);
}

QRect toQRect(const BarRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

// A BarRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. A QRect at 10 with width 30 has right() 39 but gives 40 here, so the edges are computed
// from the width and height.
BarRect toBarRect(const QRect& r)
{
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

// The buttons of a bar that lie in the region to paint, each from the
// picture its bitmap holds.
void paintButtons(QPainter& p, const CFlatToolbar& bar, const QRegion& region, qreal ratio,
    const std::function<int(int)>& bitmapOf, const FlatColours& colours)
{
    const QSize image(bar.imageSize().width, bar.imageSize().height);
    for (int i = 0; i < bar.buttonCount(); ++i) {
        const QRect r = toQRect(bar.GetItemRect(i));
        if (!region.intersects(r))
            continue;
        const FlatButton b = bar.GetButtonInfo(i);
        const QPixmap glyph = palettePixmap(bitmapOf(i), b.image, image.width(), ratio);
        drawFlatButton(p, r, glyph, image, CFlatToolbar::LookOf(b.style), colours);
    }
}

} // namespace

// The group bar's window as its core sees it; the command goes the
// palette's way, to the frame.
class CPaletteBarWindow::GroupHost : public FlatToolbarHost
{
public:
    explicit GroupHost(CPaletteBarWindow& palette)
        : m_palette(palette)
    {
    }
    framework::CommandState commandState(uint32_t command) override { return m_palette.commandState(command); }
    void sendCommand(uint32_t command) override { m_palette.sendCommand(command); }
    void setMessageString(uint32_t id) override { m_palette.setMessageString(id); }
    // The window is looked up at each call and not stored, since it comes and goes with the group
    // bar. Without a window, or with one already detached, the request is dropped.
    void repaintButton(int index) override
    {
        if (CPaletteGroupWindow* w = m_palette.groupWindow(); w && w->bar())
            w->update(toQRect(w->bar()->GetItemRect(index)));
    }
    void repaintBar() override
    {
        if (CPaletteGroupWindow* w = m_palette.groupWindow())
            w->update();
    }
    // The capture is a flag kept in the group window, so it ends with that window. Qt itself keeps
    // sending moves to the widget on which a button was pressed.
    void setCapture(bool capture) override
    {
        if (CPaletteGroupWindow* w = m_palette.groupWindow())
            w->capture = capture;
    }
    bool hasCapture() const override
    {
        const CPaletteGroupWindow* w = m_palette.groupWindow();
        return w && w->capture;
    }
    bool mainWindowInForeground() const override { return m_palette.mainWindowInForeground(); }

private:
    CPaletteBarWindow& m_palette;
};

// The base class reads mainWindow before the environment is moved into m_env, as bases are
// initialized first. The core gets the system's double click interval because it judges double
// clicks itself, by the time stamps of the presses.
CPaletteBarWindow::CPaletteBarWindow(PaletteEnvironment environment)
    : QWidget(environment.mainWindow)
    , m_env(std::move(environment))
    , m_core(*this, QApplication::doubleClickInterval())
    , m_groupHost(std::make_unique<GroupHost>(*this))
{
    setObjectName(QStringLiteral("ElementPalette"));
    makeBarWindow(this);
    resize(1, 1);
}

// The group bar is closed here, while all members still exist. Members are destroyed in reverse
// order of declaration, so afterwards m_groupHost would go before m_core.
CPaletteBarWindow::~CPaletteBarWindow()
{
    m_core.CloseGroupBar();
}

// ---- states and commands ----

framework::CommandState CPaletteBarWindow::commandState(uint32_t command)
{
    return m_env.router ? m_env.router->state(int(command)) : framework::CommandState { false, {} };
}

void CPaletteBarWindow::sendCommand(uint32_t command)
{
    if (m_env.router)
        m_env.router->execute(int(command));
}

void CPaletteBarWindow::setMessageString(uint32_t id)
{
    if (m_env.prompt)
        m_env.prompt(id);
}

// m_followed lets each command be connected once in the palette's life, however often a bar is
// shown again; a command that sits in both bars also gets one connection. Buttons with command 0
// are passed over. The connection belongs to the palette, so it outlasts a group window without
// touching it.
void CPaletteBarWindow::followCommands(const CFlatToolbar& bar)
{
    if (!m_env.router)
        return;
    for (const FlatButton& b : bar.buttons()) {
        if (b.command == 0 || !m_followed.insert(b.command).second)
            continue;
        QAction* action = m_env.router->actionFor(int(b.command));
        connect(action, &QAction::changed, this, [this] { scheduleUpdate(); });
    }
}

// Many actions can change in one go, for instance twenty at a change of mode; the first one starts
// the timer and the other nineteen find the flag set, so the states are read once.
void CPaletteBarWindow::scheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so that a change made during it starts a new one and is not
        // lost.
        m_updatePending = false;
        updateStates();
    });
}

void CPaletteBarWindow::updateStates()
{
    m_core.OnUpdateCmdUI();
}

// The pictures are dropped first; update() only asks for a later paint, and that paint then finds
// the map empty and draws them anew.
void CPaletteBarWindow::refreshPictures()
{
    clearPalettePixmaps();
    update();
    if (m_group)
        m_group->update();
}

bool CPaletteBarWindow::mainWindowInForeground() const
{
    // The palette and its group bar are the main window's own: should the
    // system give one of them the activation after all, it still counts.
    const QWidget* active = QApplication::activeWindow();
    // With no active window, as when another program is in front, the answer is no; the same holds
    // while another window of this program, such as a dialog, is active.
    return m_env.mainWindow && active
        && (active == m_env.mainWindow->window() || active == this || (m_group && active == m_group));
}

bool CPaletteBarWindow::paletteSwitch() const
{
    return m_env.paletteSwitch && m_env.paletteSwitch();
}

// ---- the window ----

void CPaletteBarWindow::repaintButton(int index)
{
    update(toQRect(m_core.GetItemRect(index)));
}

void CPaletteBarWindow::repaintBar()
{
    update();
}

// The size is fixed so that nothing but the core changes it. The commands are followed again here
// and in placePalette, as the bar may hold other buttons by then; those already followed cost
// nothing more.
void CPaletteBarWindow::resizeWindow(BarSize size)
{
    setFixedSize(size.width, size.height);
    followCommands(m_core);
    update();
}

void CPaletteBarWindow::showWindow(bool show)
{
    setVisible(show);
}

void CPaletteBarWindow::placePalette()
{
    followCommands(m_core);
    if (m_env.place)
        m_env.place();
}

// Pairs with moveWindow: move() places the frame's top left corner, so the position read here must
// be that of the frame too.
BarRect CPaletteBarWindow::windowRect() const
{
    return toBarRect(frameGeometry());
}

// Takes the screen's full area, not the part left free by panels. The fixed size serves when Qt
// knows no screen.
BarRect CPaletteBarWindow::screenRect() const
{
    const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    return s ? toBarRect(s->geometry()) : BarRect { 0, 0, 1024, 768 };
}

void CPaletteBarWindow::moveWindow(BarPoint topLeft)
{
    move(topLeft.x, topLeft.y);
}

void CPaletteBarWindow::HideTip()
{
    QToolTip::hideText();
}

FlatToolbarHost& CPaletteBarWindow::groupHost()
{
    return *m_groupHost;
}

// m_group is overwritten, so an earlier group window has to be closed first. It is set before
// show(), so that GroupHost finds the window from the first paint on.
bool CPaletteBarWindow::openGroupWindow(CPaletteGroupBar& bar, BarPoint at)
{
    m_group = new CPaletteGroupWindow(*this, bar);
    const BarSize size = bar.grid().WindowSize();
    m_group->setFixedSize(size.width, size.height);
    m_group->move(at.x, at.y);
    followCommands(bar);
    m_group->show();
    return true;
}

void CPaletteBarWindow::closeGroupWindow()
{
    if (!m_group)
        return;
    // Detached first: events may still reach the window before it is deleted, and its handlers
    // then see no bar and leave the core alone.
    m_group->detach();
    m_group->hide();
    // It may be the window whose event is handled now.
    m_group->deleteLater();
    m_group = nullptr;
}

// Climbs from the target through its parents. The group window is a child of the palette, not the
// reverse, so input to the palette closes the bar while input inside the bar keeps it. A null
// target closes it as well.
void CPaletteBarWindow::CloseGroupBarUnless(const QObject* target)
{
    if (!m_group)
        return;
    for (const QObject* o = target; o; o = o->parent())
        if (o == m_group)
            return;
    HideTip();
    m_core.CloseGroupBar();
}

QString CPaletteBarWindow::tipFor(const CFlatToolbar& bar, const QPoint& pos) const
{
    const int index = bar.HitTest(pos.x(), pos.y());
    const bool tipsOn = m_env.tipsOn && m_env.tipsOn();
    if (!PaletteTipAllowed(index >= 0, mainWindowInForeground(), tipsOn, false))
        return {};
    return elementTip(bar.GetButtonInfo(index).command);
}

bool CPaletteBarWindow::showTip(const CFlatToolbar& bar, QWidget* window, const QPoint& pos, const QPoint& globalPos)
{
    const QString tip = tipFor(bar, pos);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    const int index = bar.HitTest(pos.x(), pos.y());
    // With the button's rectangle given, Qt hides the tip once the pointer leaves that button.
    QToolTip::showText(globalPos, tip, window, toQRect(bar.GetItemRect(index)));
    return true;
}

void CPaletteBarWindow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const FlatColours colours = FlatColours::of(palette());
    const QRect all = rect();
    p.fillRect(all, colours.face);
    p.setPen(colours.frame);
    // A one pixel pen draws a rectangle one pixel wider and higher than its size, so it is shrunk
    // to keep the right and bottom edges inside.
    p.drawRect(all.adjusted(0, 0, -1, -1));
    // The caption strip by which the palette is dragged.
    const QRect caption(0, 0, all.width(), 9);
    p.drawRect(caption.adjusted(0, 0, -1, -1));
    p.fillRect(caption.adjusted(1, 1, -1, -1), palette().color(QPalette::Active, QPalette::Highlight));
    paintButtons(p, m_core, event->region(), devicePixelRatioF(), [this](int i) { return m_core.ButtonBitmap(i); },
        colours);
    // The group buttons' corner mark.
    const BarSize bs = m_core.buttonSize();
    p.setPen(Qt::NoPen);
    p.setBrush(colours.frame);
    for (int i = 0; i < m_core.buttonCount(); ++i) {
        const uint32_t style = m_core.GetButtonStyle(i);
        if (!(style & fs::kGroup))
            continue;
        const BarRect r = m_core.GetItemRect(i);
        const int shift = (style & (fs::kPressed | fs::kChecked)) ? 1 : 0;
        // The mark is a triangle with its right angle at the lower right, one pixel inside the
        // button. For a width of 24 at left 10, right is 34, the corner is at 32 and the left tip
        // at 24. A pressed or checked button shifts it by one.
        const QPoint c(r.right - 2 + shift, r.bottom - 2 + shift);
        const QPoint corner[] = { QPoint(c.x() - bs.width / 3, c.y()), c, QPoint(c.x(), c.y() - bs.height / 3) };
        p.drawPolygon(corner, 3);
    }
}

// The global position goes along because the window moves under the pointer while it is dragged,
// which makes the local one useless for measuring the way.
void CPaletteBarWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton)
        m_core.OnLButtonDown(pos.x(), pos.y(), global.x(), global.y(), uint32_t(event->timestamp()));
    else if (event->button() == Qt::RightButton)
        m_core.OnRButtonDown(pos.x(), pos.y());
}

void CPaletteBarWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The palette tells a double click from two clicks itself.
    mousePressEvent(event);
}

void CPaletteBarWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    m_core.OnMouseMove(pos.x(), pos.y(), global.x(), global.y());
}

void CPaletteBarWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    m_core.OnLButtonUp(pos.x(), pos.y(), global.x(), global.y());
}

void CPaletteBarWindow::leaveEvent(QEvent* event)
{
    m_core.OnMouseLeave();
    QWidget::leaveEvent(event);
}

bool CPaletteBarWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        showTip(m_core, this, help->pos(), help->globalPos());
        // Handled even when there is no tip to show, so QWidget does not act on it.
        return true;
    }
    return QWidget::event(event);
}

// ---- the group bar ----

CPaletteGroupWindow::CPaletteGroupWindow(CPaletteBarWindow& palette, CPaletteGroupBar& bar)
    : QWidget(&palette)
    , m_palette(palette)
    , m_bar(&bar)
{
    setObjectName(QStringLiteral("ElementGroupBar"));
    makeBarWindow(this);
}

void CPaletteGroupWindow::paintEvent(QPaintEvent* event)
{
    if (!m_bar)
        return;
    QPainter p(this);
    const FlatColours colours = FlatColours::of(palette());
    p.fillRect(rect(), colours.face);
    p.setPen(colours.frame);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // All buttons of a group share one bitmap, chosen by group number and size class; the button's
    // image index picks the picture in it. In the palette each button is asked for its own bitmap.
    const int bitmap
        = CPaletteBar::GroupBitmapId(m_bar->groupNumber, CPaletteBar::SizeColumn(m_palette.sizeClass()));
    paintButtons(p, *m_bar, event->region(), devicePixelRatioF(), [bitmap](int) { return bitmap; }, colours);
}

// Qt's default handler passes a double click on as a press, so quick clicks each reach the bar.
void CPaletteGroupWindow::mousePressEvent(QMouseEvent* event)
{
    if (!m_bar || event->button() != Qt::LeftButton)
        return;
    m_palette.HideTip();
    const QPoint pos = event->position().toPoint();
    m_bar->OnLButtonDown(pos.x(), pos.y());
}

void CPaletteGroupWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bar)
        return;
    const QPoint pos = event->position().toPoint();
    m_bar->OnMouseMove(pos.x(), pos.y());
}

void CPaletteGroupWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bar || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (m_bar->OnLButtonUp(pos.x(), pos.y())) {
        // Closed once this event is done with.
        CPaletteBarWindow* palette = &m_palette;
        // The timer is bound to the palette, not to this window: it still fires if this window has
        // gone by then, and is dropped if the palette has.
        QTimer::singleShot(0, palette, [palette] { palette->core().CloseGroupBar(); });
    }
}

void CPaletteGroupWindow::leaveEvent(QEvent* event)
{
    if (m_bar)
        m_bar->OnMouseLeave();
    QWidget::leaveEvent(event);
}

bool CPaletteGroupWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_bar) {
        const auto* help = static_cast<QHelpEvent*>(event);
        m_palette.showTip(*m_bar, this, help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

} // namespace tarlon::shell
