#pragma once

// The print command of a listing window: the print dialog (pages, the
// selection when there is one, a file as the printer's output), then the
// job on the printer with the status window, whose Cancel (or Esc) stops
// the job after the page in print.

#include "printing/ListPages.h"
#include "printing/ListingPrintJob.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPrinter;
class QWidget;

namespace tarlon::lists {

// The status window while a job prints: the document, the printer, its
// port or file and the page; Cancel asks the job to stop.
class CPrintStatusDlg : public QDialog
{
    Q_OBJECT
public:
    CPrintStatusDlg(QWidget* parent, const QString& document, const QPrinter& printer);
    void setPage(uint32_t page);
    bool userAbort() const { return m_userAbort; }

    void reject() override;

private:
    QLabel* m_page;
    bool m_userAbort = false;
};

// The job on this printer; a printer that cannot start shows message 61702.
ListingJobResult PrintListingOn(QPrinter& printer, const ListingJob& job, QWidget* owner, const QString& docName);

// The print dialog, then the job that makeJob gives for the dialog's
// choice of the selection; false when cancelled or nothing was printed.
bool RunListingPrint(QWidget* owner, bool hasSelection, const QString& docName,
    const std::function<ListingJob(bool selectionOnly)>& makeJob);

// The job of a list window on this printer.
ListingJobResult PrintListOn(QPrinter& printer, const ListPrintJob& job, QWidget* owner, const QString& docName);
// The print dialog of a list window (the selection offered, no page range),
// then the job that makeJob gives for the dialog's choice.
bool RunListPrint(QWidget* owner, bool hasSelection, const QString& docName,
    const std::function<ListPrintJob(bool selectionOnly)>& makeJob);

} // namespace tarlon::lists
