/*
 * Carries the user's side of a PLC exchange for as long as the object lives: the constructor sets
 * the wait cursor and the destructor takes it back and clears the status line. Boxes and dialogs
 * lift the cursor through a scoped Answering object.
 */
#include "tessik/window/PlcWindows.h"

#include "tessik/window/CpuSelectionDlg.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace tarlon::tessik {

// Works in reverse of the usual guard: it pops the wait cursor on entry and pushes it again on
// exit, so it needs the one set by PlcWindows.
class PlcWindows::Answering
{
public:
    Answering() { QApplication::restoreOverrideCursor(); }
    ~Answering() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
};

PlcWindows::PlcWindows(QMainWindow* frame)
    : m_frame(frame)
    , m_job(std::make_unique<framework::LongJob>())
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

PlcWindows::~PlcWindows()
{
    QApplication::restoreOverrideCursor();
    if (m_frame)
        m_frame->statusBar()->clearMessage();
}

void PlcWindows::status(uint32_t id)
{
    // The guarded pointer turns null if the frame is destroyed during the exchange.
    if (m_frame)
        m_frame->statusBar()->showMessage(framework::loadQString(id));
    m_job->pump();
}

void PlcWindows::message(uint32_t id)
{
    Answering answering;
    framework::ShowMessageId(id);
}

bool PlcWindows::askYesNo(uint32_t id)
{
    Answering answering;
    return framework::AskYesNoId(id) == 2;
}

std::optional<int> PlcWindows::chooseCpu(const std::vector<int>& addresses)
{
    // Declared before the dialog and so destroyed after it, which brings the wait cursor back once
    // the dialog is gone.
    Answering answering;
    CCPUAuswahl dialog(addresses, m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_nSlaveNr;
}

bool PlcWindows::goOn()
{
    // Pumps first, so that an Esc or a quit still waiting in the queue counts in this answer.
    m_job->pump();
    return !m_job->takeEsc() && !m_job->quitRequested();
}

} // namespace tarlon::tessik
