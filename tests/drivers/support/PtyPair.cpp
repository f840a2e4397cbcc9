/*
 * Opens a pseudo-terminal pair in raw mode, so that bytes pass without echo or line editing.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace tarlon::test {

PtyPair::PtyPair()
{
    char name[256] = {};
    termios raw {};
    ::cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    hangUp();
    if (m_slave >= 0)
        ::close(m_slave);
}

void PtyPair::hangUp()
{
    if (m_master >= 0)
        ::close(m_master);
    // The destructor calls hangUp() again; -1 keeps it from closing a descriptor number that may
    // since belong to another file.
    m_master = -1;
}

} // namespace tarlon::test
