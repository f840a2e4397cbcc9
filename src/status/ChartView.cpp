/*
 * Shows the chart model in a window and on paper. The run calls InitFromStatus, then AddSample for
 * each new set of values, which updates the model and requests a repaint; DetachStatus cuts the
 * link to the run. Painting and printing share render, which draws curves first and scales over
 * them in window coordinates. The run is borrowed and may be gone before the window, so code that
 * uses m_owner tests it first.
 */
#include "status/ChartView.h"

#include "framework/CommandIds.h"
#include "platform/Codepage.h"
#include "status/StatusCommands.h"
#include "status/StatusRun.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace tarlon::status {

namespace {

QColor colourOf(int index)
{
    // Clamped because the index goes straight into a 16-entry array.
    const Rgb c = ChartColours()[size_t(std::clamp(index, 0, 15))];
    return QColor(c.r, c.g, c.b);
}

} // namespace

ChartView::ChartView(framework::Document* document, QWidget* parent)
    : framework::View(document, parent)
{
    // paintEvent covers the whole window with its image, so Qt need not erase the background
    // first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    addCommands();
}

ChartView::~ChartView()
{
    // After DetachStatus the pointer is null and no call reaches a run that has already closed.
    if (m_owner)
        m_owner->ChartClosed(this);
}

void ChartView::addCommands()
{
    // Both commands test m_owner whenever they are called, because the window can outlive its run.
    // Start is posted to the host, while stop goes to the run directly.
    commands().add(
        command::kStartStatus, [this] { if (m_owner) m_owner->host().PostCommand(command::kStartStatus); },
        [this] { return m_owner && m_owner->CanStart(); });
    commands().add(
        command::kStopStatus, [this] { if (m_owner) m_owner->OnStopStatus(); },
        [this] { return m_owner && m_owner->CanStop(); });
    commands().add(framework::command::kFilePrint, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        // The chart fills a single page, so page ranges and selections have no meaning here.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        if (dialog.exec() == QDialog::Accepted)
            print(printer);
    });
}

void ChartView::InitFromStatus(StatusRun& run)
{
    m_owner = &run;
    // The number mode is copied here and stays fixed for the run, while AddSample reads the rows
    // afresh each time.
    m_s7 = run.table().IsS7Mode();
    m_model.InitFromStatus(run.settings(), run.table().rows, m_s7);
}

void ChartView::AddSample()
{
    if (!m_owner)
        return;
    // The current window size goes in because it decides when the time axis is full and scrolling
    // begins.
    m_model.AddSample(m_owner->table().rows, width(), height(), m_s7);
    update();
}

void ChartView::DetachStatus()
{
    // The model is kept, so the window can still repaint and print its last picture.
    m_owner = nullptr;
}

QImage ChartView::render(int w, int h, int scale) const
{
    // At least one pixel each way, since a painter cannot open on an empty image.
    QImage image(std::max(1, w * scale), std::max(1, h * scale), QImage::Format_RGB32);
    image.fill(colourOf(m_model.config.background));
    QPainter p(&image);
    // The painter multiplies all coordinates, so the drawing code works in window pixels at any
    // scale.
    p.scale(scale, scale);
    drawCurves(p, w, h);
    drawScales(p, w, h, scale);
    return image;
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, render(width(), height()));
}

void ChartView::drawCurves(QPainter& p, int w, int h) const
{
    const DataLogConfig& c = m_model.config;
    const bool horizontal = c.orientation < 2;
    for (int ch = 0; ch < c.channelCount; ++ch) {
        const QColor colour = colourOf(c.colour[size_t(ch)]);
        p.setPen(QPen(colour, 1));
        p.setBrush(colour);
        const Band whole = m_model.BandOf(ch, w, h, false);
        // The last pixel before the lower limit's line, where filled curves end. It comes from the
        // whole band, while the curve itself keeps to the inner one.
        const int lowerEdge = whole.base + m_model.ValueToPixel(c.lower[size_t(ch)], ch, whole.extent) - 1;
        auto previous = m_model.PointOf(ch, 0, w, h);
        auto current = previous;
        // Visits just the positions AddSample has written, stopping before the next one to be
        // filled. Without the test on step, a step of 0 would loop forever.
        for (int i = 0; i < c.writePosition && c.step > 0; i += c.step) {
            previous = current;
            current = m_model.PointOf(ch, i, w, h);
            switch (c.style[size_t(ch)]) {
            // A staircase: the old value is held along the time axis up to the new sample, then a
            // line across joins the two values.
            case 0:
                if (horizontal) {
                    p.drawLine(previous.first, previous.second, current.first, previous.second);
                    p.drawLine(current.first, previous.second, current.first, current.second);
                } else {
                    p.drawLine(previous.first, previous.second, previous.first, current.second);
                    p.drawLine(previous.first, current.second, current.first, current.second);
                }
                break;
            case 1:
                p.drawPoint(current.first, current.second);
                break;
            case 2:
                if (horizontal)
                    p.fillRect(QRect(QPoint(previous.first, current.second), QPoint(current.first, lowerEdge)), colour);
                else
                    p.fillRect(QRect(QPoint(current.first, previous.second), QPoint(lowerEdge, current.second)), colour);
                break;
            default:
                break;
            }
        }
    }
}

void ChartView::drawScales(QPainter& p, int w, int h, int scale) const
{
    const DataLogConfig& c = m_model.config;
    const int o = c.orientation;
    const bool horizontal = o < 2;
    const int plotW = horizontal ? w - kLabelWidth : w;
    const int plotH = horizontal ? h : h - kLabelHeight;
    // A scale above 1 stands for printing and selects the printer font; a print at scale 1 looks
    // like the screen.
    QFont font(scale > 1 ? "Courier New" : "Sans Serif");
    font.setPixelSize(scale > 1 ? 11 : 9);
    p.setFont(font);
    // Names are written on a filled background, so curves and lines beneath do not run through the
    // letters.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(colourOf(c.background));
    // Bound lines across the plot area along the time axis.
    p.setPen(QPen(colourOf(c.border), 1));
    auto valueLine = [&](int at) {
        switch (o) {
        case 0: p.drawLine(plotW, at, 0, at); break;
        case 1: p.drawLine(kLabelWidth, at, w, at); break;
        case 2: p.drawLine(at, plotH, at, 0); break;
        default: p.drawLine(at, kLabelHeight, at, h); break;
        }
    };
    for (int ch = 0; ch < c.channelCount; ++ch) {
        const Band b = m_model.BandOf(ch, w, h, false);
        valueLine(b.base + m_model.ValueToPixel(c.lower[size_t(ch)], ch, b.extent));
        valueLine(b.base + m_model.ValueToPixel(c.upper[size_t(ch)], ch, b.extent));
    }
    // Ticks and names.
    for (int ch = 0; ch < c.channelCount; ++ch) {
        const QColor colour = colourOf(c.colour[size_t(ch)]);
        p.setPen(QPen(colour, 1));
        const Band b = m_model.BandOf(ch, w, h, false);
        const double s = c.gridStep[size_t(ch)];
        // A wrapping range has its lower limit above its upper one; sorting them lets the loop
        // below count upward.
        const double lo = std::min(c.lower[size_t(ch)], c.upper[size_t(ch)]);
        const double hi = std::max(c.lower[size_t(ch)], c.upper[size_t(ch)]);
        // At most one tick per pixel of the band.
        if (s > 0 && (hi - lo) / s <= double(std::max(b.extent, 1))) {
            // Ticks that would be too dense are left out altogether, not thinned: a range of 1000
            // with step 1 on 75 pixels draws none. The same test bounds the number of turns here.
            for (double v = lo; v < hi; v += s) {
                const int at = b.base + m_model.ValueToPixel(v, ch, b.extent);
                switch (o) {
                case 0: p.drawLine(plotW, at, plotW - 5, at); break;
                case 1: p.drawLine(kLabelWidth, at, kLabelWidth + 5, at); break;
                case 2: p.drawLine(at, plotH, at, plotH - 5); break;
                default: p.drawLine(at, kLabelHeight, at, kLabelHeight + 5); break;
                }
            }
        }
        p.setPen(colour);
        const QString name = QString::fromStdString(platform::cp1252ToUtf8(c.names[size_t(ch)]));
        const int n = std::max(1, c.channelCount);
        if (horizontal) {
            // Each name is centred in its channel's share of the height, even when all curves use
            // one area. At height 300 with 4 channels, channel 1 gets 75 + 37 - 5 = 107.
            const int y = ch * (h / n) + (h / n) / 2 - 5;
            p.drawText(QRect(o == 0 ? w - kLabelWidth : 0, y, kLabelWidth, 12), Qt::AlignLeft | Qt::AlignTop, name);
        } else {
            const int x = ch * (w / n) + (w / n) / 2 - 26;
            p.drawText(QRect(x, o == 2 ? h - kLabelHeight : 0, kLabelWidth, kLabelHeight), Qt::AlignLeft, name);
        }
    }
    // The time grid: a long line every tenth step.
    p.setPen(QPen(colourOf(c.border), 1));
    const int t = m_model.TimeExtent(w, h);
    const int step = std::max<int>(c.step, 1);
    // A moving grid follows the scrolled samples: after 13 shifts of 5 pixels the offset is 3 * 5
    // = 15. It can start over every ten shifts because long lines are ten steps apart, so the
    // pattern repeats.
    const int d = c.fixedGrid ? 0 : (c.shiftCount % 10) * step;
    // The ten extra steps keep the far edge covered when the offset pulls the lines back.
    for (int k = 0; k * step < t + 10 * step; ++k) {
        int at = 0;
        switch (o) {
        case 0: at = w - kLabelWidth - k * step - d; break;
        case 1: at = kLabelWidth + k * step + d; break;
        case 2: at = kLabelHeight + k * step - d; break;
        default: at = h - kLabelHeight - k * step + d; break;
        }
        const bool longLine = k % 10 == 0;
        if (horizontal)
            p.drawLine(at, h, at, longLine ? 0 : h - 2);
        else
            p.drawLine(w, at, longLine ? 0 : w - 2, at);
    }
}

bool ChartView::print(QPrinter& printer)
{
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Guards the divisions below, which use the window's size.
    if (printer.resolution() <= 0 || width() <= 0 || height() <= 0)
        return false;
    // The largest whole factor that fits both ways: a page of 4700 x 6800 and a window of 640 x
    // 320 give min(7, 21) = 7. A window larger than the page still prints at scale 1.
    const int scale = std::max(1, std::min(page.width() / width(), page.height() / height()));
    QPainter p(&printer);
    p.drawImage(0, 0, render(width(), height(), scale));
    return true;
}

} // namespace tarlon::status
