/*
 * Runs the two settings dialogs for the PLC connection and puts their results into effect. Each
 * command checks the access lock, fills its dialog from theSettings and the driver's current
 * values, and repeats it until the input is accepted or the dialog is cancelled. Accepted values
 * go to theSettings, an open connection is closed with its keep-open setting switched off, and
 * SelectDriver then runs. For a slave on the L1 bus the interface command also tries a connection
 * and shows the dialog again when that fails.
 */
#include "shell/frame/core/InterfaceCommands.h"

#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "services/AppCore.h"
#include "services/DriverChoice.h"
#include "shell/frame/core/InterfaceRules.h"

#include <algorithm>

namespace tarlon::shell {

namespace {

namespace msg = interface_message;

// The access class of both commands.
constexpr int kInterfaceAccess = 132;

// The keep-open setting of the mode, off while the connection is closed.
class KeepOpenOff
{
public:
    // Works on the setting itself through a reference: zero while the object lives, the old value
    // again on every way out of the scope. The setting must not be assigned meanwhile, or the
    // destructor would overwrite the new value.
    explicit KeepOpenOff(int32_t& key)
        : m_key(key)
        , m_kept(key)
    {
        m_key = 0;
    }
    ~KeepOpenOff() { m_key = m_kept; }
    KeepOpenOff(const KeepOpenOff&) = delete;
    KeepOpenOff& operator=(const KeepOpenOff&) = delete;

private:
    int32_t& m_key;
    int32_t m_kept;
};

} // namespace

InterfaceCommands::InterfaceCommands(TarlonAppCore& app, InterfaceCommandHost& host)
    : m_app(app)
    , m_host(host)
{
}

ProfileSettings InterfaceCommands::ShownInterfaceSettings(bool s7) const
{
    ProfileSettings shown = theSettings;
    const DriverApi& driver = m_app.Driver();
    int32_t& timeout = s7 ? shown.timeoutS7 : shown.timeout;
    int32_t& pause = s7 ? shown.blockPauseS7 : shown.blockPause;
    int32_t& repeats = s7 ? shown.retriesS7 : shown.retries;
    // The argument -1 is used as a query. A missing function or a negative answer keeps the stored
    // value, here and for the pause and the repeats below.
    if (driver.S5SetTimeOut) {
        const int32_t ticks = driver.S5SetTimeOut(-1);
        if (ticks >= 0)
            timeout = ShownTimeout(timeout, ticks);
    }
    if (driver.S5SetBlockPause) {
        const int32_t current = driver.S5SetBlockPause(-1);
        if (current >= 0)
            pause = ShownBlockPause(pause, current);
    }
    if (driver.S5SetRepeat) {
        const int32_t current = driver.S5SetRepeat(-1);
        if (current >= 0)
            repeats = current;
    }
    shown.interfaceType = ShownInterfaceType(shown.interfaceType);
    return shown;
}

// True also when no connection was open, so callers report only a close that failed.
bool InterfaceCommands::suppressedClose()
{
    S7& ag = m_app.AG;
    if (!ag.AGIstInitialisiert)
        return true;
    KeepOpenOff off(m_app.IsS7Mode() ? theSettings.dynamicAccessS7 : theSettings.dynamicAccess);
    return m_app.ClosePlcConnection(ag) == 1;
}

void InterfaceCommands::ForceCloseConnection()
{
    S7& ag = m_app.AG;
    // Unlike suppressedClose, this leaves a connection in S7 mode alone and reports a failed close
    // itself.
    if (!ag.AGIstInitialisiert || m_app.IsS7Mode())
        return;
    KeepOpenOff off(theSettings.dynamicAccess);
    if (m_app.ClosePlcConnection(ag) != 1)
        m_app.ReportError(0);
}

bool InterfaceCommands::testL1Slave()
{
    S7& ag = m_app.AG;
    const int32_t slave = theSettings.slaveNumber;
    m_app.ShowProgressText(platform::formatWithInt(platform::LoadResString(msg::kProbingSlave), slave), 100, 0);
    // An open connection is closed first, so that the attempt below starts from a closed one.
    if (ag.AGIstInitialisiert)
        suppressedClose();
    else if (m_app.Driver().S5FlushCom)
        m_app.Driver().S5FlushCom(&ag);
    PlcAccess* access = m_app.plcAccess();
    if (!access || access->ReinitPlcConnection(ag) != 1) {
        m_app.EndProgress();
        m_app.ReportError(int32_t(msg::kSlaveNotReached), ReportArg::forNumber(slave));
        return false;
    }
    // The slave has been reached by now, so a failed close is reported but the probe still counts
    // as passed.
    if (!suppressedClose())
        m_app.ReportError(int32_t(msg::kCloseFailed), ReportArg::forNumber(int32_t(ag.Fehler)));
    m_app.EndProgress();
    return true;
}

void InterfaceCommands::OnInterfaceSettings()
{
    if (m_app.IsAccessLocked(kInterfaceAccess))
        return;
    const bool s7 = m_app.IsS7Mode() != 0;
    ProfileSettings edited = ShownInterfaceSettings(s7);
    for (;;) {
        if (!m_host.runInterfaceDialog(edited, s7))
            return;
        int32_t& timeout = s7 ? edited.timeoutS7 : edited.timeout;
        // Tested before interfaceType is converted to its stored form, so this way back to the
        // dialog needs no conversion.
        if (timeout < kMinTimeoutMs) {
            m_app.ShowBox(BoxRequest::ofIdNumber(MessageKind::ShowMessageIdNum, msg::kTimeoutTooShort, kMinTimeoutMs));
            timeout = kMinTimeoutMs;
            continue;
        }
        edited.interfaceType = StoredInterfaceType(edited.interfaceType, (s7 ? edited.s7Tcpip : edited.tcpip) != 0, s7);
        // Kept before the assignment overwrites it, because SelectDriver is told below whether the
        // rate changed.
        const int32_t rateBefore = theSettings.adapterBaud;
        theSettings = edited;
        if (!suppressedClose())
            m_app.ReportError(0);
        const bool rateChanged = s7 && theSettings.adapterBaud != rateBefore;
        m_app.SelectDriver(0, rateChanged ? 1 : 0);
        if (s7 || !theSettings.l1BusAccess)
            return;
        // The slave on the L1 bus: without driver flags the user may first
        // go back to the dialog.
        if (theSettings.s5Flags == 0
            && m_app.ShowBox(BoxRequest::ofId(MessageKind::AskYesNoId, msg::kNoDriverFlags)) == 2) {
            edited.interfaceType = ShownInterfaceType(edited.interfaceType);
            continue;
        }
        if (testL1Slave())
            return;
        // edited holds the stored form of the type here and must be turned back for the dialog.
        // The values are already in theSettings, so cancelling the next round does not bring the
        // earlier ones back.
        edited.interfaceType = ShownInterfaceType(edited.interfaceType);
    }
}

BusDialogFields InterfaceCommands::ShownBusFields(bool s7) const
{
    BusDialogFields f;
    f.s7 = s7;
    f.l1Bus = !s7 && theSettings.l1BusAccess != 0;
    f.pathSelection = !s7 && theSettings.busPathSelect != 0;
    f.slaveNumber = theSettings.slaveNumber;
    const DriverApi& driver = m_app.Driver();
    // The driver's current flags take precedence over the stored ones. A value of 3 sets both
    // boxes, 2 only the second.
    const int32_t flags = driver.S5SetFlags ? driver.S5SetFlags(-1) : theSettings.s5Flags;
    f.driverFlag1 = (flags & 1) != 0;
    f.driverFlag2 = (flags & 2) != 0;
    if (s7) {
        if (f.slaveNumber == 0)
            f.slaveNumber = 2;
        f.rackSlot = theSettings.mpiSlot;
    }
    f.pathFile = theSettings.pathFile;
    f.pathName = theSettings.pathName;
    return f;
}

void InterfaceCommands::OnBusPathSettings()
{
    if (m_app.IsAccessLocked(kInterfaceAccess))
        return;
    const bool s7 = m_app.IsS7Mode() != 0;
    BusDialogFields f = ShownBusFields(s7);
    for (;;) {
        if (!m_host.runBusDialog(f))
            return;
        if (SlaveNumberAccepted(f.slaveNumber, f.l1Bus, s7))
            break;
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, msg::kSlaveOutOfRange));
        // Only the number is reset; the other fields keep the user's input for the next round.
        f.slaveNumber = 0;
    }
    theSettings.s5Flags = BusFlags(f.driverFlag1, f.driverFlag2);
    theSettings.l1BusAccess = f.l1Bus ? 1 : 0;
    theSettings.busPathSelect = f.pathSelection ? 1 : 0;
    theSettings.slaveNumber = f.slaveNumber;
    // Clamped before the narrowing to 16 bits: 70000 becomes 65535, where the cast alone would
    // give 4464.
    if (s7)
        theSettings.mpiSlot = uint16_t(std::clamp(f.rackSlot, 0, 0xFFFF));
    if (!suppressedClose())
        m_app.ReportError(int32_t(msg::kCloseFailed), ReportArg::forNumber(int32_t(m_app.AG.Fehler)));
    // Stored after the close, so theSettings still names the previous path while the connection
    // goes down, and before SelectDriver, which runs with the new one.
    theSettings.pathFile = f.pathFile;
    theSettings.pathName = f.pathName;
    m_app.SelectDriver(0, 0);
}

} // namespace tarlon::shell
