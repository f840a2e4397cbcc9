/*
 * Lets one program per user and folder run, by means of a lock file and a local socket. acquire
 * tries the lock: the winner starts listening, a loser sends the activate message to the winner's
 * socket and gets false. The callback runs when a complete activate message has arrived, through
 * the Qt event loop.
 */
#include "shell/SingleInstance.h"

#include "shell/core/InstanceMessage.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <memory>

#include <unistd.h>

namespace tarlon::shell {

namespace {
const char* const kLockName = "tarlon.lock";
constexpr int kConnectMs = 1000;
} // namespace

SingleInstance::SingleInstance(const std::filesystem::path& folder)
    : m_folder(folder)
{
    // The socket is this user's and this settings folder's: another user,
    // or a test with folders of its own, never meets it.
    const QByteArray where = QByteArray::fromStdString(folder.string());
    // 16 hex digits of the hash keep the name short and free of path separators, whatever the
    // folder is called.
    m_serverName = QStringLiteral("tarlon-%1-%2")
                       .arg(getuid())
                       .arg(QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(16)));
}

int& SingleInstance::waitMs()
{
    // Returned by reference so that a caller can change the time for later calls of acquire.
    static int ms = kWaitMs;
    return ms;
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::acquire(bool wait)
{
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    m_lock = std::make_unique<QLockFile>(QString::fromStdString((m_folder / kLockName).string()));
    // Zero turns off expiry by age; with a time limit, a lock held through a long session could be
    // taken for stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(wait ? waitMs() : 0)) {
        m_held = true;
        listen();
        return true;
    }
    m_lock.reset();
    askRunning();
    return false;
}

void SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    // The access option has to be set before listen to have an effect on the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that ended without closing it.
    QLocalServer::removeServer(m_serverName);
    // A failure here is not passed on: acquire still returns true, and later starts then find
    // nobody to ask.
    if (!m_server->listen(m_serverName))
        return;
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The message may come in several reads: each connection has its own reader.
            auto reader = std::make_shared<InstanceMessageReader>();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
                const QByteArray bytes = socket->readAll();
                const InstanceMessageReader::Result result = reader->take(std::string_view(bytes.constData(), size_t(bytes.size())));
                if (result == InstanceMessageReader::Result::Incomplete)
                    return;
                if (result == InstanceMessageReader::Result::Activate && m_activate)
                    m_activate();
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kActivateMessage.data(), qint64(kActivateMessage.size()));
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::release()
{
    // The socket goes before the lock, so a start that obtains the lock and creates its own socket
    // does not meet this one.
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    m_held = false;
}

} // namespace tarlon::shell
