#pragma once

// Commands meant for one particular open editor: a record names the
// editor by its key and carries what the command needs (a network or a
// line, a column, the place of the editor's window, the word an editor
// answers in). There is one slot: a command is refused while another one
// is queued. A record that names an editor is sent at once to every editor
// that takes pending commands; each of them acts only when the record's key
// is its own, and takes the record off the queue. A record that no editor
// took does not block the slot: it is cleared after the send.
//
//   PendingCommand record;
//   record.editor = &key;
//   record.network = 3;                       // show network 3
//   PostPendingCommand(pending_command::kShowNetwork, record);
//
// The commands: 9004 show a network (the graphic editor and the statement
// list hand a block over this way), 9005 put the caret on a line and
// column, 9009 commit the edit line (the answer kStay: the check refused
// it and the user stays in the editor); the graphic editor prints its block
// into another window's print job with 9000 (begin: the editor takes the
// job), 9008 (print: the editor prints until the job's continue flag is
// cleared), 9003 (end: the editor shows what it showed before) and closes
// with 9001.

#include "common/Geometry.h"
#include "services/EditorKey.h"

#include <cstdint>

namespace tarlon::shell {

namespace pending_command {
inline constexpr int kBeginPrinting = 9000;
inline constexpr int kClose = 9001;
inline constexpr int kEndPrinting = 9003;
inline constexpr int kShowNetwork = 9004;
inline constexpr int kPlaceCaret = 9005;
inline constexpr int kCommit = 9009;
// The answer of 9009 when the edit line could not be committed.
inline constexpr uint16_t kStay = 0xFFFF;
inline constexpr int kPrintPage = 9008;
} // namespace pending_command

// A print job that one window runs and an editor prints into (the block
// directory's job and the graphic editor): the printer itself is the
// window layer's (a derived class); the record carries its state.
class RemotePrintJob
{
public:
    virtual ~RemotePrintJob() = default;
    enum class Result : uint8_t { Printed, Failed, Aborted };
    bool begun = false; // 9000 was taken by the editor meant
    bool continuePrinting = true; // cleared when the editor printed its last page
    Result result = Result::Printed;
};

struct PendingCommand
{
    uint16_t command = 0; // written by the queue
    int32_t network = 0; // 9004: the network; 9005: the line (from 0)
    int32_t argument = 0; // the column (of the grid, the address column included)
    const EditorKey* editor = nullptr; // the editor meant; set: sent at once
    uint32_t queued = 0; // the queue's own mark
    RemotePrintJob* print = nullptr; // the job the printing commands print into
    uint16_t* result = nullptr; // where 9009 answers
    RectL window {}; // the editor window's place in the document area; empty: it stays

    bool hasWindow() const { return window.right > window.left && window.bottom > window.top; }
};

// An editor that takes pending commands while it stands.
class PendingCommandReceiver
{
public:
    PendingCommandReceiver();
    virtual ~PendingCommandReceiver();
    PendingCommandReceiver(const PendingCommandReceiver&) = delete;
    PendingCommandReceiver& operator=(const PendingCommandReceiver&) = delete;

    // A command was queued for an editor; the receiver reads the record
    // (GetPendingCommand), acts when the key is its own and takes it.
    virtual void onPendingCommand(int id) = 0;

    // From now on no command reaches this receiver: its document is gone
    // while its window waits to be deleted (a later document may stand at
    // the same address and so make the same key).
    void stopPendingCommands();
};

// 1 queued (and sent, when the record names an editor), 0 refused because
// another command is queued.
int PostPendingCommand(int id, const PendingCommand& record);
// 1 with the queued record, 0 when none is queued.
int GetPendingCommand(PendingCommand& out);
// 1 when a record was queued (now cleared).
int TakePendingCommand();

} // namespace tarlon::shell
