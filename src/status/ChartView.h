#pragma once

// The data logger chart: a window fed by one status table's logger. It
// draws the curves, bound lines, scale ticks, labels and time grid of the
// chart model into an off-screen image and copies it in one step; it
// prints on one page at a whole-number scale. Closing it stops the run of
// its table; a table that closes first leaves it with its last picture.

#include "framework/View.h"
#include "status/ChartModel.h"
#include "status/StatusHost.h"

#include <QImage>

class QPainter;
class QPrinter;

namespace tarlon::status {

class StatusRun;

class ChartView : public framework::View, public ChartSink
{
    Q_OBJECT
public:
    explicit ChartView(framework::Document* document, QWidget* parent = nullptr);
    ~ChartView() override;

    ChartModel& model() { return m_model; }
    StatusRun* owner() const { return m_owner; }

    void InitFromStatus(StatusRun& run) override;
    void AddSample() override;
    void DetachStatus() override;

    // The picture of a client of w x h at a scale.
    QImage render(int width, int height, int scale = 1) const;
    // One page; false when the printer has no resolution.
    bool print(QPrinter& printer);

    QSize sizeHint() const override { return { 640, 320 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addCommands();
    void drawCurves(QPainter& p, int w, int h) const;
    void drawScales(QPainter& p, int w, int h, int scale) const;

    ChartModel m_model;
    StatusRun* m_owner = nullptr;
    bool m_s7 = false;
};

} // namespace tarlon::status
