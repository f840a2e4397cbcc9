#pragma once

// One Tarlon per user: the first start holds a lock file in the settings
// folder and listens on a local socket named after it; a later start finds
// the lock held, asks the running program through the socket to bring its
// window to the front, and ends. A start with "-WAIT" (the restart after a
// language change) first waits a few seconds for the lock, which the ending
// program gives up before it starts the new one.

#include <QLocalServer>
#include <QLockFile>

#include <filesystem>
#include <functional>
#include <memory>

namespace tarlon::shell {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder: where the lock lives (the settings folder).
    explicit SingleInstance(const std::filesystem::path& folder);
    ~SingleInstance() override;

    // True when this start is the only one (the lock is held now); false
    // when another runs, which was asked to come to the front.
    bool acquire(bool wait);
    bool held() const { return m_held; }
    // Gives the lock and the socket up (before a restart).
    void release();

    // What the running program does when a later start asks.
    void setActivate(std::function<void()> activate) { m_activate = std::move(activate); }

    // How long "-WAIT" waits for the lock (tests wait less).
    static constexpr int kWaitMs = 5000;
    static int& waitMs();

private:
    void listen();
    bool askRunning();

    std::filesystem::path m_folder;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_activate;
    bool m_held = false;
};

} // namespace tarlon::shell
