// The print command of a listing window.

#include "printing/ListingPrinter.h"

#include "blocks/AppContext.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "printing/PrinterSurface.h"
#include "platform/ResourceStrings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace tarlon::lists {

namespace {

// Puts list and block listing jobs on a QPrinter. The two Run functions show the print dialog,
// have the caller build the job from the selection choice and pass it on; runOn then opens the
// surface, shows the status window and connects it to the page loop through the hooks. The page
// hook updates the window, and the cancel hook lets events through and reads its flag. The result
// decides whether the surface is ended or aborted.
constexpr uint32_t kCannotStart = 61702;
constexpr uint32_t kPortOn = 61504;
constexpr uint32_t kPrintingPage = 61507;
constexpr uint32_t kPortFile = 61513;
constexpr uint32_t kFileWord = 61515;
constexpr uint32_t kCaption = 61516;
constexpr uint32_t kDocumentLabel = 61517;
constexpr uint32_t kPrinterLabel = 61518;
constexpr uint32_t kPortLabel = 61519;

QString text(uint32_t id)
{
    return framework::loadQString(id);
}

QString withArgument(uint32_t id, const QString& argument)
{
    return framework::toQString(platform::FormatString1(framework::loadString(id), framework::fromQString(argument)));
}

} // namespace

CPrintStatusDlg::CPrintStatusDlg(QWidget* parent, const QString& document, const QPrinter& printer)
    : QDialog(parent)
{
    setWindowTitle(text(kCaption));
    // Blocks input to the program's other windows while the cancel hook processes events, so the
    // user cannot work in them during the job. It has to be set before the window is shown.
    setWindowModality(Qt::ApplicationModal);
    auto* form = new QFormLayout;
    auto* documentLabel = new QLabel(document, this);
    documentLabel->setObjectName(QStringLiteral("201"));
    // An output file name means printing to a file: the printer row then shows a general word and
    // the port row the file name. Otherwise both rows use the printer's name.
    const bool toFile = !printer.outputFileName().isEmpty();
    auto* printerLabel = new QLabel(toFile ? text(kFileWord) : printer.printerName(), this);
    printerLabel->setObjectName(QStringLiteral("202"));
    auto* portLabel = new QLabel(toFile ? withArgument(kPortFile, printer.outputFileName())
                                        : withArgument(kPortOn, printer.printerName()),
        this);
    portLabel->setObjectName(QStringLiteral("203"));
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("204"));
    form->addRow(text(kDocumentLabel), documentLabel);
    form->addRow(text(kPrinterLabel), printerLabel);
    form->addRow(text(kPortLabel), portLabel);
    form->addRow(m_page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintStatusDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CPrintStatusDlg::setPage(uint32_t page)
{
    m_page->setText(withArgument(kPrintingPage, QString::number(page)));
}

void CPrintStatusDlg::reject()
{
    // Cancel, Esc in the window and closing it all arrive here. The job is not stopped at once:
    // the flag is read when the page loop next calls the cancel hook, and until then the window is
    // only hidden, as runOn still uses it.
    m_userAbort = true;
    hide();
}

namespace {

// A job on this printer with the status window.
ListingJobResult runOn(QPrinter& printer, QWidget* owner, const QString& docName,
    const std::function<ListingJobResult(PrintSurface&, const ListingJobHooks&)>& job)
{
    // Only the name given to the printer is cut to 31 characters; the status window shows it in
    // full.
    printer.setDocName(docName.left(31));
    PrinterSurface surface(printer);
    // Opened before the status window exists, so a printer that cannot start leaves just the
    // message.
    if (!surface.begin()) {
        framework::ShowMessageId(kCannotStart);
        return ListingJobResult::Failed;
    }
    CPrintStatusDlg status(owner, docName, printer);
    status.show();
    ListingJobHooks hooks;
    hooks.page = [&status](uint32_t page) { status.setPage(page); };
    hooks.aborted = [&status] {
        // The page loop runs in the window's own thread, so without this call a click on Cancel
        // would not be delivered before the job is over.
        QApplication::processEvents();
        return status.userAbort() || appContext().TakeEscapePressed();
    };
    const ListingJobResult result = job(surface, hooks);
    // Any other result, NoLines included, ends the surface normally.
    if (result == ListingJobResult::Failed || result == ListingJobResult::Aborted)
        surface.abort();
    else
        surface.end();
    return result;
}

} // namespace

ListingJobResult PrintListingOn(QPrinter& printer, const ListingJob& job, QWidget* owner, const QString& docName)
{
    // The reference to job is enough, as runOn calls the function before it returns.
    return runOn(printer, owner, docName,
        [&job](PrintSurface& dc, const ListingJobHooks& hooks) { return PrintListing(dc, job, hooks); });
}

ListingJobResult PrintListOn(QPrinter& printer, const ListPrintJob& job, QWidget* owner, const QString& docName)
{
    return runOn(printer, owner, docName,
        [&job](PrintSurface& dc, const ListingJobHooks& hooks) { return PrintListPages(dc, job, hooks); });
}

bool RunListPrint(QWidget* owner, bool hasSelection, const QString& docName,
    const std::function<ListPrintJob(bool selectionOnly)>& makeJob)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    // A list job has no page range, so the dialog does not offer one.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The job is built only after the dialog was accepted, when it is known whether the selection
    // is wanted.
    const ListPrintJob job = makeJob(printer.printRange() == QPrinter::Selection);
    // The job already holds just the chosen lines, so the printer must not apply the selection
    // again.
    printer.setPrintRange(QPrinter::AllPages);
    return PrintListOn(printer, job, owner, docName) == ListingJobResult::Printed;
}

bool RunListingPrint(QWidget* owner, bool hasSelection, const QString& docName,
    const std::function<ListingJob(bool selectionOnly)>& makeJob)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, 65535);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ListingJob job = makeJob(printer.printRange() == QPrinter::Selection);
    if (printer.printRange() == QPrinter::PageRange) {
        // Without a chosen range the job keeps the pages makeJob gave it. A range from 4 to 2
        // becomes page 4 alone, and a first page of 0 is raised to 1.
        job.fromPage = uint32_t(std::max(1, printer.fromPage()));
        job.toPage = uint32_t(std::max(printer.fromPage(), printer.toPage()));
    }
    // The pages are chosen by the job itself; the printer prints them all.
    printer.setPrintRange(QPrinter::AllPages);
    // Clears the printer's own range, which would otherwise be applied a second time to the pages
    // sent. Both resets must come after the range has been read into the job.
    printer.setFromTo(0, 0);
    return PrintListingOn(printer, job, owner, docName) == ListingJobResult::Printed;
}

} // namespace tarlon::lists
