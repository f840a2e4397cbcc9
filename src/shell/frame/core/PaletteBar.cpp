/*
 * Runs a palette of element buttons for two editing modes and a second bar that offers the
 * elements of one group. SetMode fills the palette from a table per mode, and PaletteGrid supplies
 * button rectangles, hit tests and window sizes for both bars. A double click or right click on a
 * group button opens its group bar; releasing the mouse over an element there puts that element on
 * the palette button through OnGroupElement. m_openIndex ties the open bar to its button. The size
 * class belongs before SetMode, which chooses the bitmap from it.
 */
#include "shell/frame/core/PaletteBar.h"

#include <algorithm>
#include <array>

namespace tarlon::shell {

namespace fs = flat_style;

namespace {

// The families of elements, in the order of their pictures.
constexpr uint32_t kLines[] = { 18041, 18042 };
// A position in these lists is both the picture index in the group's bitmap and the key to the
// command, so an id moved without its picture shows the wrong image. The first entry is what the
// palette button shows at the start.
constexpr uint32_t kOutputs[] = { 18040, 18085, 18084, 18082, 18065, 18049, 18087, 18088 };
constexpr uint32_t kTimers[] = { 18051, 18050, 18052, 18066, 18067, 18068 };
constexpr uint32_t kCounters[] = { 18086, 18083, 18080, 18078, 18081, 18079 };
constexpr uint32_t kCompares[] = { 18077, 18072, 18074, 18076, 18073, 18075 };
constexpr uint32_t kCalls[] = { 18061, 18063, 18062, 18064, 18017, 18018, 18013, 18015, 18014, 18016 };
constexpr uint32_t kArithmetic[]
    = { 18011, 18008, 18005, 18003, 18012, 18009, 18006, 18004, 18010, 18007, 18000, 18002, 18001 };
constexpr uint32_t kWords[] = { 18039, 18038, 18029, 18025, 18027, 18026, 18033, 18032, 18034, 18030, 18031, 18036,
    18035, 18020, 18022, 18019, 18021, 18023, 18024, 18028 };
constexpr uint32_t kAccus[] = { 18054, 18053, 18059, 18058, 18060, 18057, 18055, 18056 };

// One button of the palette in a mode: a command of its own, or a group
// with its number, its element list and the rows of its group bar.
struct ButtonDef
{
    uint32_t command = 0;
    // -1 marks a button with a command of its own; SetMode tells the two kinds apart by this value
    // alone.
    int group = -1;
    std::span<const uint32_t> elements;
    int rows = 1;
};

constexpr uint32_t kAnd = 18069;
constexpr uint32_t kOr = 18046;
constexpr uint32_t kAndNot = 18071;
constexpr uint32_t kNegateFbd = 18044;
constexpr uint32_t kNegateLad = 18345;
constexpr uint32_t kDelete = 18043;
constexpr uint32_t kEdit = 18048;

// The outputs keep the same elements in both modes but carry group number 1 or 10, which only
// selects other bitmaps. The spans refer to the constant arrays above, so they stay valid after
// the returned table is gone.
std::array<ButtonDef, CPaletteBar::kButtons> buttonsOf(int mode)
{
    const bool fbd = mode == palette_mode::kFbd;
    return { {
        { kAnd },
        { fbd ? kOr : kAndNot },
        { 0, 0, kLines, 1 },
        { 0, fbd ? 1 : 10, kOutputs, 1 },
        { 0, 2, kTimers, 1 },
        { 0, 3, kCounters, 1 },
        { 0, 4, kCompares, 1 },
        { 0, 5, kCalls, 2 },
        { 0, 6, kArithmetic, 2 },
        { 0, 7, kWords, 3 },
        { 0, 8, kAccus, 2 },
        { fbd ? kNegateFbd : kNegateLad },
        { kDelete },
        { kEdit },
    } };
}

// The columns are indexed by SizeColumn: 0 for the default, 1 for size class 1, 2 for classes 2
// and 3.
struct GroupBitmaps
{
    int group;
    std::array<int, 3> columns;
};
constexpr GroupBitmaps kGroupBitmaps[] = {
    { 0, { 512, 513, 514 } },
    { 1, { 527, 528, 529 } },
    { 2, { 518, 519, 520 } },
    { 3, { 524, 525, 526 } },
    { 4, { 521, 522, 523 } },
    { 5, { 506, 507, 508 } },
    { 6, { 503, 504, 505 } },
    { 7, { 509, 510, 511 } },
    { 8, { 515, 516, 517 } },
    { 10, { 535, 537, 538 } },
};

// The sizes the bars take from the setting "Toolbar Groesse": a picture
// below 16 pixels cannot be made out and one above 64 pushes the palette
// off the screen.
constexpr int kMinImage = 16;
constexpr int kMaxImage = 64;

// One flag for all palettes, set while CloseGroupBar runs.
bool g_closing = false;

// Built afresh at each call, so a change of button size, count or borders takes effect in the next
// hit test without any update step.
PaletteGrid gridOf(const CFlatToolbar& bar, int columns)
{
    PaletteGrid g;
    g.button = bar.buttonSize();
    g.columns = columns;
    g.count = bar.buttonCount();
    g.left = bar.borderLeft;
    g.top = bar.borderTop;
    g.bottom = bar.borderBottom;
    return g;
}

} // namespace

// ---- the grid ----

BarRect PaletteGrid::ItemRect(int index) const
{
    if (columns <= 0)
        return {};
    const int column = index % columns;
    const int row = index / columns;
    // Neighbours share one pixel line, so the step is one less than the button: with 22 pixel
    // buttons and a left border of 3, the columns start at 3 and 24.
    const int x = column * (button.width - 1) + left;
    const int y = row * (button.height - 1) + top;
    return { x, y, x + button.width, y + button.height };
}

int PaletteGrid::HitTest(int x, int y) const
{
    const int w = button.width - 1;
    const int h = button.height - 1;
    if (w <= 0 || h <= 0 || columns <= 0 || count <= 0)
        return -1;
    // Only the drawn grid: a point right of the last column or below the
    // last row is on no button (it would count into the next row).
    if (x < left || y < top || x > left + columns * w || y > top + rows() * h)
        return -1;
    // The far edge still belongs to the last button: with one column of width 22 from x = 3, x =
    // 24 divides to column 1 and is pulled back to 0.
    const int column = std::min((x - left) / w, columns - 1);
    const int row = std::min((y - top) / h, rows() - 1);
    const int index = row * columns + column;
    // A last row that is not full has cells without a button; they give -1.
    return index < count ? index : -1;
}

BarSize PaletteGrid::WindowSize() const
{
    // The final pixel is the edge of the last button, which no neighbour overlaps: two columns of
    // 22 take 2 * 21 + 1 = 43 pixels before the borders.
    return { (button.width - 1) * columns + left + rightMargin + 1, top + bottom + (button.height - 1) * rows() + 1 };
}

// Prefers the right side of the palette, level with the button, and falls back to the left side or
// the screen's bottom. With the screen ending at 1000, a palette from 900 to 940 and a group 80
// wide, 1020 does not fit and x becomes 820. The lower limits come last, so a bar larger than the
// screen keeps its top left corner visible.
BarPoint PlaceGroupBar(const BarRect& palette, int buttonTop, BarSize group, const BarRect& screen)
{
    BarPoint at;
    at.x = palette.right + group.width < screen.right ? palette.right : palette.left - group.width;
    at.y = palette.top + buttonTop + group.height < screen.bottom ? palette.top + buttonTop
                                                                   : screen.bottom - group.height;
    at.x = std::max(at.x, screen.left);
    at.y = std::max(at.y, screen.top);
    return at;
}

BarPoint PlacePaletteBar(const PalettePlacement& where, BarSize palette, const BarRect& screen)
{
    const BarRect& m = where.frame;
    // Moves the palette left by a caption button and a border when the editor is maximized; it
    // counts only where the palette lies inside the frame.
    const int corner = where.editorMaximized ? where.captionButton + where.border : 0;
    BarPoint at;
    // Beside a frame that is not maximized the palette is centred on the screen's height and tries
    // the right side, then the left, and only then covers the frame's right edge.
    if (!where.frameMaximized) {
        at.y = screen.top + (screen.height() - palette.height) / 2;
        if (m.right < screen.right - palette.width)
            at.x = m.right;
        else if (palette.width < m.left - screen.left)
            at.x = m.left - palette.width;
        else
            at.x = m.right - palette.width - corner;
    } else {
        const int usableBottom = m.bottom - where.captionButton - where.border - where.statusBarHeight;
        at.y = m.top + (m.height() - palette.height) / 2;
        if (at.y + palette.height > usableBottom)
            at.y = usableBottom - palette.height - where.captionButton - where.border;
        at.y = std::max(at.y, 0);
        at.x = m.right - palette.width - corner;
    }
    // Always on the screen, also beside a frame that reaches beyond it (the
    // palette opened off the screen's right edge).
    at.x = std::max(screen.left, std::min(at.x, screen.right - palette.width));
    // The screen's top wins over its bottom for a palette that is too tall, so the caption strip
    // used for dragging remains in reach.
    at.y = std::max(screen.top, std::min(at.y, screen.bottom - palette.height));
    return at;
}

bool PaletteTipAllowed(bool inButton, bool mainWindowActive, bool tipsSetting, bool statusRunning)
{
    return inButton && mainWindowActive && tipsSetting && !statusRunning;
}

// ---- the group bar ----

CPaletteGroupBar::CPaletteGroupBar(FlatToolbarHost& host, CPaletteBar& palette)
    : CFlatToolbar(host)
    , m_palette(palette)
{
}

PaletteGrid CPaletteGroupBar::grid() const
{
    return gridOf(*this, m_columns);
}

void CPaletteGroupBar::SetSizes(BarSize button, BarSize image, int columns)
{
    m_columns = std::max(columns, 1);
    CFlatToolbar::SetSizes(button, image);
}

bool CPaletteGroupBar::SetButtons(std::span<const uint32_t> ids, int columns)
{
    m_columns = std::max(columns, 1);
    return CFlatToolbar::SetButtons(ids.data(), int(ids.size()));
}

BarRect CPaletteGroupBar::GetItemRect(int index) const
{
    return grid().ItemRect(index);
}

int CPaletteGroupBar::HitTest(int x, int y) const
{
    return grid().HitTest(x, y);
}

void CPaletteGroupBar::OnLButtonDown(int x, int y)
{
    CFlatToolbar::OnLButtonDown(x, y);
}

// Returns true when the caller should close the bar. It does not close itself, because
// CloseGroupBar destroys this object while the method is still running. The element under the
// release counts, even when the press was on another one.
bool CPaletteGroupBar::OnLButtonUp(int x, int y)
{
    bool close = false;
    const int over = HitTest(x, y);
    if (pressedIndex() >= 0 && over >= 0) {
        m_palette.OnGroupElement(over);
        close = true;
    }
    CFlatToolbar::OnLButtonUp(x, y);
    return close;
}

// ---- the palette ----

CPaletteBar::CPaletteBar(PaletteHost& host, int doubleClickMs)
    : CFlatToolbar(host)
    , m_palette(host)
    , m_doubleClickMs(doubleClickMs)
{
    // The top border is the caption strip; buttons start below it, and a press in it drags the
    // window.
    borderTop = kCaptionHeight;
    borderLeft = 3;
    borderBottom = 3;
    CFlatToolbar::SetSizes({ 32, 32 }, { 16, 15 });
}

CPaletteBar::~CPaletteBar() = default;

PaletteGrid CPaletteBar::grid() const
{
    return gridOf(*this, m_columns);
}

void CPaletteBar::SetButtonSize(int sizeClass, int sizeValue)
{
    m_sizeClass = sizeClass;
    if (sizeClass == 0 || sizeClass == 1) {
        const int value = std::clamp(sizeValue, kMinImage, kMaxImage);
        m_imageSize = value;
        CFlatToolbar::SetSizes({ value + 6, value + 6 }, { value, value });
    } else if (sizeClass == 2 || sizeClass == 3) {
        m_imageSize = 16;
        CFlatToolbar::SetSizes({ 22, 22 }, { 16, 16 });
    } else {
        CFlatToolbar::SetSizes({ 34, 34 }, { 28, 28 });
    }
    // Makes the next SetMode rebuild the palette even for an unchanged mode, since the bitmap
    // depends on the size class.
    m_visible = false;
}

int CPaletteBar::SizeColumn(int sizeClass)
{
    switch (sizeClass) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 0;
    }
}

// The offsets differ from SizeColumn: class 1 takes the base, the default base + 1, classes 2 and
// 3 base + 2. In LAD mode that gives 530, 531 and 532. Any other mode gives 0.
int CPaletteBar::ModeBitmapId(int mode, int sizeClass)
{
    int base = 0;
    if (mode == palette_mode::kFbd)
        base = 500;
    else if (mode == palette_mode::kLad)
        base = 530;
    else
        return 0;
    switch (sizeClass) {
    case 1:
        return base;
    case 2:
    case 3:
        return base + 2;
    default:
        return base + 1;
    }
}

int CPaletteBar::GroupBitmapId(int group, int sizeColumn)
{
    if (sizeColumn < 0 || sizeColumn > 2)
        return 0;
    for (const GroupBitmaps& g : kGroupBitmaps)
        if (g.group == group)
            return g.columns[size_t(sizeColumn)];
    return 0;
}

// The reverse of ModeBitmapId and GroupBitmapId: from a bitmap and an index in it back to the
// command. Bitmap 519 with index 2 is group 2 in column 1 and gives 18052. In a mode bitmap the
// index of a group button gives command 0.
CPaletteBar::Picture CPaletteBar::PictureOf(int bitmapId, int imageIndex)
{
    if (imageIndex < 0)
        return {};
    for (int mode : { palette_mode::kFbd, palette_mode::kLad }) {
        // Class 3 needs no pass of its own, as it shares its bitmap with class 2.
        for (int sizeClass : { 0, 1, 2 }) {
            if (ModeBitmapId(mode, sizeClass) != bitmapId)
                continue;
            const auto defs = buttonsOf(mode);
            if (imageIndex >= int(defs.size()))
                return {};
            return { defs[size_t(imageIndex)].command, mode == palette_mode::kLad, sizeClass == 1 };
        }
    }
    for (const GroupBitmaps& g : kGroupBitmaps) {
        for (int column : { 0, 1, 2 }) {
            if (g.columns[size_t(column)] != bitmapId)
                continue;
            for (int mode : { palette_mode::kFbd, palette_mode::kLad })
                for (const ButtonDef& def : buttonsOf(mode))
                    if (def.group == g.group) {
                        if (imageIndex >= int(def.elements.size()))
                            return {};
                        return { def.elements[size_t(imageIndex)], g.group == 10, column == 1 };
                    }
        }
    }
    return {};
}

// The image index of a button is meaningful only together with this bitmap: a group button counts
// within its group's pictures, a plain one within the mode's.
int CPaletteBar::ButtonBitmap(int index) const
{
    if (GetButtonStyle(index) & fs::kGroup)
        return GroupBitmapId(group(index).number, SizeColumn(m_sizeClass));
    return m_modeBitmap;
}

// An index out of range gives a shared empty group instead of failing. The reference into m_groups
// lasts only until SetButtons assigns the list anew.
const PaletteGroup& CPaletteBar::group(int index) const
{
    static const PaletteGroup none;
    return index >= 0 && index < int(m_groups.size()) ? m_groups[size_t(index)] : none;
}

void CPaletteBar::ShowWindow(bool show)
{
    m_visible = show;
    m_palette.showWindow(show);
}

bool CPaletteBar::SetButtons(int count, int columns)
{
    m_columns = std::max(columns, 1);
    if (!CFlatToolbar::SetButtons(nullptr, count))
        return false;
    // Sized by the bar's own button count and emptied, so that no group of the former mode
    // survives at an index.
    m_groups.assign(size_t(buttonCount()), PaletteGroup {});
    m_palette.resizeWindow(grid().WindowSize());
    return true;
}

// The style decides what the numbers mean. For a group, value is its number, a the count of
// elements and b the rows; for a plain button, value is the command and a the picture index.
void CPaletteBar::SetGroupButton(
    int index, uint32_t value, uint32_t style, int a, int b, std::span<const uint32_t> list)
{
    if (index < 0 || index >= buttonCount())
        return;
    if ((style & fs::kGroup) && !list.empty() && a > 0 && b > 0) {
        const int count = std::min(a, int(list.size()));
        // The columns are rounded up so that all elements fit the rows: 13 elements in 2 rows need
        // 7 columns, 20 in 3 rows also 7.
        m_groups[size_t(index)] = { int(value), list.first(size_t(count)), (count + b - 1) / b };
        SetButtonInfo(index, list.front(), style, 0);
        return;
    }
    // A group without elements, count or rows loses the group style, so OpenGroupBar leaves it
    // alone.
    SetButtonInfo(index, value, style & ~fs::kGroup, a);
}

void CPaletteBar::SetMode(int mode)
{
    if (mode == palette_mode::kNone) {
        if (m_visible) {
            SetButtons(kButtons - 1, 1);
            ShowWindow(false);
            CloseGroupBar();
        }
    } else if (mode == palette_mode::kFbd || mode == palette_mode::kLad) {
        const int other = mode == palette_mode::kFbd ? palette_mode::kLad : palette_mode::kFbd;
        // A visible palette already in this mode is left as it is, which keeps the elements the
        // user picked for its group buttons.
        if (m_palette.paletteSwitch() && (!m_visible || m_mode == other)) {
            // Must come before SetButtons: the open bar's index and elements refer to the groups
            // about to be replaced.
            CloseGroupBar();
            m_modeBitmap = ModeBitmapId(mode, m_sizeClass);
            SetButtons(kButtons, 1);
            const auto defs = buttonsOf(mode);
            for (int i = 0; i < kButtons; ++i) {
                const ButtonDef& def = defs[size_t(i)];
                if (def.group >= 0)
                    SetGroupButton(i, uint32_t(def.group), fs::kGroup, int(def.elements.size()), def.rows, def.elements);
                else
                    SetGroupButton(i, def.command, 0, i, 0, {});
            }
            OnUpdateCmdUI();
            // Comes after SetButtons has resized the window, because the position depends on the
            // palette's size.
            m_palette.placePalette();
        }
    }
    m_mode = mode;
}

BarRect CPaletteBar::GetItemRect(int index) const
{
    return grid().ItemRect(index);
}

int CPaletteBar::HitTest(int x, int y) const
{
    return grid().HitTest(x, y);
}

void CPaletteBar::OnUpdateCmdUI()
{
    CFlatToolbar::OnUpdateCmdUI();
    if (m_groupBar)
        m_groupBar->OnUpdateCmdUI();
}

void CPaletteBar::OnLButtonDown(int x, int y, int screenX, int screenY, uint32_t timeMs)
{
    m_palette.hideTip();
    const int hit = HitTest(x, y);
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it is 32
    // ms. Both presses must hit the same button.
    if (m_hadDown && timeMs - m_lastDownTime <= uint32_t(m_doubleClickMs) && hit == m_lastHit) {
        OpenGroupBar(x, y);
        // A third quick press on the button then starts a new click instead of counting as another
        // double click.
        m_lastHit = -1;
        return;
    }
    m_hadDown = true;
    m_lastDownTime = timeMs;
    m_lastHit = hit;
    if (y > kCaptionHeight) {
        CFlatToolbar::OnLButtonDown(x, y);
        return;
    }
    m_dragging = true;
    // The grip point inside the window; subtracting it from the mouse's screen position gives the
    // window's corner. Gripped at (10, 5) with the mouse at (400, 300), the window goes to (390,
    // 295).
    m_dragOffset = { x, y };
    m_palette.setCapture(true);
    (void)screenX;
    (void)screenY;
}

void CPaletteBar::OnRButtonDown(int x, int y)
{
    m_palette.hideTip();
    OpenGroupBar(x, y);
}

void CPaletteBar::OnMouseMove(int x, int y, int screenX, int screenY)
{
    if (m_dragging) {
        // The window follows the mouse as it moves.
        m_palette.moveWindow({ screenX - m_dragOffset.x, screenY - m_dragOffset.y });
        return;
    }
    CFlatToolbar::OnMouseMove(x, y);
}

void CPaletteBar::OnLButtonUp(int x, int y, int screenX, int screenY)
{
    if (!m_dragging) {
        CFlatToolbar::OnLButtonUp(x, y);
        return;
    }
    m_dragging = false;
    m_palette.setCapture(false);
    m_palette.moveWindow({ screenX - m_dragOffset.x, screenY - m_dragOffset.y });
    // Also sets m_visible, which SetMode relies on.
    ShowWindow(true);
}

void CPaletteBar::OpenGroupBar(int x, int y)
{
    const int index = HitTest(x, y);
    if (index < 0 || !(GetButtonStyle(index) & fs::kGroup))
        return;
    CloseGroupBar();
    const PaletteGroup& g = group(index);
    auto bar = std::make_unique<CPaletteGroupBar>(m_palette.groupHost(), *this);
    bar->groupNumber = g.number;
    bar->SetSizes(buttonSize(), imageSize(), g.columns);
    bar->SetButtons(g.elements, g.columns);
    // The place can only be worked out once the bar has its sizes and buttons, as its window size
    // follows from them.
    const BarPoint at
        = PlaceGroupBar(m_palette.windowRect(), GetItemRect(index).top, bar->grid().WindowSize(), m_palette.screenRect());
    // The bar is stored before its window opens, so calls arriving during the opening already find
    // it. If opening fails, CloseGroupBar still asks the host to close the window, and the host
    // has to accept that.
    m_groupBar = std::move(bar);
    m_openIndex = index;
    m_groupBar->OnUpdateCmdUI();
    if (!m_palette.openGroupWindow(*m_groupBar, at))
        CloseGroupBar();
}

void CPaletteBar::CloseGroupBar()
{
    // A close that arrives while a close runs does nothing.
    if (g_closing)
        return;
    g_closing = true;
    // The window goes first, while the bar it shows still exists; the object is destroyed only
    // afterwards.
    if (m_groupBar)
        m_palette.closeGroupWindow();
    m_groupBar.reset();
    m_openIndex = -1;
    g_closing = false;
}

// Puts the chosen element on the palette button without running its command. Position 2 in the
// timers group sets picture 2 and command 18052, which a later click on the button then uses.
void CPaletteBar::OnGroupElement(int position)
{
    if (!m_groupBar || m_openIndex < 0)
        return;
    const PaletteGroup& g = group(m_openIndex);
    if (position < 0 || position >= int(g.elements.size()))
        return;
    FlatButton& b = m_buttons[size_t(m_openIndex)];
    b.image = position;
    b.command = g.elements[size_t(position)];
    host().repaintButton(m_openIndex);
}

} // namespace tarlon::shell
