#include "services/PendingCommand.h"

#include <algorithm>
#include <vector>

namespace tarlon::shell {

namespace {

struct Queue
{
    PendingCommand record;
    EditorKey key; // the record's key, kept while the caller's may go
    bool queued = false;
    std::vector<PendingCommandReceiver*> receivers;
};

Queue& queue()
{
    static Queue q;
    return q;
}

bool registered(PendingCommandReceiver* receiver)
{
    const std::vector<PendingCommandReceiver*>& all = queue().receivers;
    return std::find(all.begin(), all.end(), receiver) != all.end();
}

} // namespace

PendingCommandReceiver::PendingCommandReceiver()
{
    queue().receivers.push_back(this);
}

PendingCommandReceiver::~PendingCommandReceiver()
{
    stopPendingCommands();
}

void PendingCommandReceiver::stopPendingCommands()
{
    std::erase(queue().receivers, this);
}

int PostPendingCommand(int id, const PendingCommand& record)
{
    Queue& q = queue();
    if (q.queued)
        return 0;
    const PendingCommand stored = [&] {
        PendingCommand r = record;
        r.command = uint16_t(id);
        r.queued = 1;
        if (record.editor) {
            q.key = *record.editor;
            r.editor = &q.key;
        }
        return r;
    }();
    q.record = stored;
    q.queued = true;
    if (!record.editor)
        return 1;
    // Every editor hears the command (two windows of one document both
    // commit); a window that closes meanwhile is left out.
    const std::vector<PendingCommandReceiver*> receivers = q.receivers;
    for (PendingCommandReceiver* receiver : receivers) {
        if (!registered(receiver))
            continue;
        q.record = stored;
        q.queued = true;
        receiver->onPendingCommand(id);
    }
    // A record no editor took would block every later command.
    q.queued = false;
    return 1;
}

int GetPendingCommand(PendingCommand& out)
{
    const Queue& q = queue();
    if (!q.queued)
        return 0;
    out = q.record;
    return 1;
}

int TakePendingCommand()
{
    Queue& q = queue();
    if (!q.queued)
        return 0;
    q.queued = false;
    return 1;
}

} // namespace tarlon::shell
