/*
 * Copies the list's lines, lets ListPrintLayout divide them into sheets, and draws those sheets
 * one by one on the printer. All positions are in printer pixels, worked out from the printer's
 * resolution, the margins in theSettings and the font's metrics on that device. Between sheets the
 * abort window handles events and its flag is read. Cancelling the print dialog, an invalid
 * printer, a painter that cannot start, a failed page change and an abort all return false.
 */
#include "shell/frame/ListBoxPrint.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "settings/ProfileSettings.h"
#include "shell/frame/core/ListPrint.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace tarlon::shell {

namespace {

constexpr uint32_t kPrinterText = 20215; // "%1": the printer's name
constexpr uint32_t kPortText = 20216; // "%1": its output
constexpr uint32_t kPageText = 20217; // "%1": the page
constexpr uint32_t kClosingWithPage = 20218; // date, time, page
constexpr uint32_t kClosingLine = 20219; // date, time, page
constexpr uint32_t kClosingWithoutPage = 20235; // date, time
constexpr uint32_t kCannotStart = 5629;
constexpr uint32_t kNoPrinter = 5630;
constexpr int kFontPoints = 10;
constexpr double kCmPerInch = 2.54;

// The small window that shows where the pages go, with its Cancel.
class PrintAbortDialog : public QDialog
{
public:
    PrintAbortDialog(QWidget* parent, const QString& document, const QPrinter& printer)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("PrintAbort"));
        setWindowTitle(framework::loadQString(2));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(document, this));
        layout->addWidget(new QLabel(framework::loadQString(kPrinterText).arg(printer.printerName()), this));
        layout->addWidget(new QLabel(framework::loadQString(kPortText).arg(printer.outputFileName()), this));
        m_page = new QLabel(this);
        layout->addWidget(m_page);
        auto* cancel = new QPushButton(framework::loadQString(21502), this);
        cancel->setObjectName(QStringLiteral("2"));
        // The click only sets a flag; the print loop reads it through aborted() and ends the job
        // itself, so the painter is not stopped in the middle of a sheet.
        connect(cancel, &QPushButton::clicked, this, [this] { m_aborted = true; });
        layout->addWidget(cancel);
    }
    void setPage(int page) { m_page->setText(framework::loadQString(kPageText).arg(page)); }
    // Lets the window answer between the pages.
    bool aborted()
    {
        QApplication::processEvents();
        return m_aborted;
    }

private:
    QLabel* m_page;
    bool m_aborted = false;
};

QString closingLine(const ListPrintLayout&, int page, bool twoSheetRules)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
    QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    // Without the two-sheet rules the date, time and page are printed whatever the settings say.
    if (!twoSheetRules)
        return framework::loadQString(kClosingLine).arg(date, time).arg(page);
    // A part switched off becomes an empty string, so its place in the text is still filled and
    // the arguments after it keep their numbers.
    if (!theSettings.printDate)
        date.clear();
    if (!theSettings.printTime)
        time.clear();
    if (theSettings.printPageNumber)
        return framework::loadQString(kClosingWithPage).arg(date, time).arg(page);
    return framework::loadQString(kClosingWithoutPage).arg(date, time);
}

int pixelsOfCm(double cm, int dpi)
{
    // Cuts off the fraction: 2.5 cm at 600 dpi is 590.55 and gives 590.
    return int(cm / kCmPerInch * dpi);
}

} // namespace

bool PrintListBox(QListWidget* list, QWidget* owner, const ListBoxPrintOptions& options, QPrinter* given)
{
    // Declared before the painter, so a printer made here is destroyed after the painter that
    // draws on it.
    std::unique_ptr<QPrinter> own;
    QPrinter* printer = given;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(own.get(), owner);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        printer = own.get();
    }
    if (!printer->isValid()) {
        framework::ShowMessageId(kNoPrinter);
        return false;
    }

    // The lines as the list holds them.
    std::vector<ListPrintLine> lines;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        lines.push_back({ framework::fromQString(item->text()), item->isSelected() });
    }
    ListPrintOptions layoutOptions;
    for (const QString& t : options.titles)
        layoutOptions.titles.push_back(framework::fromQString(t));
    layoutOptions.tabStops = options.tabStops;
    layoutOptions.twoSheets = options.twoSheets;
    layoutOptions.secondColumn = options.secondColumn;
    layoutOptions.lineWidth = options.lineWidth;

    // The name has to be set before the abort window is built, which shows it.
    printer->setDocName(options.titles.isEmpty() ? QString() : options.titles.first());
    QFont font(QStringLiteral("Monospace"), kFontPoints);
    // The hint steers font substitution to a fixed-pitch face where "Monospace" is missing; the
    // tab columns rely on equal character widths.
    font.setStyleHint(QFont::TypeWriter);
    const int dpi = printer->resolution();
    const QRect page = printer->pageLayout().paintRectPixels(dpi);
    const int left = pixelsOfCm(theSettings.marginLeft, dpi);
    const int top = pixelsOfCm(theSettings.marginTop, dpi);
    const int bottom = pixelsOfCm(theSettings.marginBottom, dpi);

    PrintAbortDialog abort(owner, printer->docName(), *printer);
    abort.show();
    // Events are handled while the pages go out, so the owner is disabled to keep its commands
    // from running in the meantime. Each path below reaches the line that enables it again.
    if (owner)
        owner->setEnabled(false);
    bool done = false;
    QPainter painter;
    if (!painter.begin(printer)) {
        framework::ShowMessageId(kCannotStart);
    } else {
        painter.setFont(QFont(font, printer));
        // Measured on the printer, since the line height in screen pixels would not fit its
        // resolution.
        const QFontMetrics metrics(painter.font(), printer);
        // At least 1, because the page height is divided by it.
        const int lineHeight = std::max(metrics.lineSpacing(), 1);
        // One line for the closing line and one free above it.
        const int linesPerPage = std::max((page.height() - top - bottom) / lineHeight - 2, 1);
        const ListPrintLayout layout(lines, layoutOptions, linesPerPage);
        const std::vector<PrintedSheet> sheets = layout.sheets();
        done = true;
        for (size_t i = 0; i < sheets.size(); ++i) {
            const PrintedSheet& sheet = sheets[i];
            // begin() has already opened the first page, so a new one is asked for only from the
            // second sheet on.
            if (i > 0 && !printer->newPage()) {
                done = false;
                break;
            }
            abort.setPage(sheet.page);
            int row = 0;
            // drawText() takes the baseline, hence the ascent: row 0 has its upper edge at the top
            // margin.
            auto at = [&](int r) { return top + r * lineHeight + metrics.ascent(); };
            for (const std::string& title : sheet.titles)
                painter.drawText(left, at(row++), framework::toQString(title));
            for (const PrintedRow& r : sheet.rows) {
                // The mark stands one line height left of the text, but not beyond the left edge:
                // with left 590 and lines of 100 it is at 490.
                if (r.marked)
                    painter.drawText(std::max(left - lineHeight, 0), at(row), QStringLiteral("*"));
                painter.drawText(left, at(row), framework::toQString(r.text));
                ++row;
            }
            // The row comes from the layout and not from the rows drawn, so a short last sheet has
            // its closing line at the same height as the others.
            painter.drawText(left, at(layout.closingRow()), closingLine(layout, sheet.page, options.twoSheets));
            // Asked after the last sheet as well, so an abort at that point still discards the
            // job.
            if (abort.aborted()) {
                done = false;
                break;
            }
        }
        if (done) {
            painter.end();
        } else {
            // The abort must come before end(), which would otherwise finish the job and hand it
            // to the printer.
            printer->abort();
            painter.end();
        }
    }
    if (owner)
        owner->setEnabled(true);
    return done;
}

} // namespace tarlon::shell
