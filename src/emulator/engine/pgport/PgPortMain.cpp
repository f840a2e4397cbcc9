// quorl-pgport: serves the programming-device port of the emulated S5 PLC,
// so that a programming device (the S5 drivers, or any AS511 client) can
// reach it over a serial line or a pseudo-terminal.
//
//   quorl-pgport [--device PATH | --pty [--link PATH]] [--port N]
//                [--data DIR] [--image FILE] [--shm NAME] [--language 0|1]
//
// --device PATH   serve this serial device (or pseudo-terminal slave)
// --pty           create a pseudo-terminal pair; the slave's path is printed
//                 as "PTY <path>" (and linked to --link PATH when given)
// --port N        COM index the engine opens (default 0, COM1)
// --data DIR      folder of the program image "S5PROG.BIN"
// --image FILE    copy this program image into the data folder first
// --shm NAME      shared section of the engine (one emulated PLC per name)
// --language L    language of the engine's messages (0 German, 1 English)
//
// Once the engine serves the port the program prints "READY". It attaches
// as the programming-device client, so the engine's own clock runs the PLC
// (2000 instructions per 55 ms tick) while no front end is attached. It
// ends on SIGINT or SIGTERM.

#include "emulator/engine/QuorlApi.h"

#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/ComPorts.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Ticks.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tarlon::emulator::QuorlApi;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

void onMessage(void*, const char* title, const char* text)
{
    const std::string line = tarlon::platform::cp1252ToUtf8(title) + ": " + tarlon::platform::cp1252ToUtf8(text);
    std::fprintf(stderr, "%s\n", line.c_str());
}

int usage()
{
    std::fprintf(stderr,
        "usage: quorl-pgport [--device PATH | --pty [--link PATH]] [--port N] [--data DIR] [--image FILE]\n"
        "                    [--shm NAME] [--language 0|1]\n");
    return 2;
}

struct Options
{
    std::string device;
    bool pty = false;
    std::string link;
    int port = 0;
    std::string data;
    std::string image;
    std::string shm;
    int language = -1;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--device") {
            if (!value(o.device))
                return false;
        } else if (a == "--pty") {
            o.pty = true;
        } else if (a == "--link") {
            if (!value(o.link))
                return false;
        } else if (a == "--port") {
            if (!value(v))
                return false;
            o.port = std::atoi(v.c_str());
        } else if (a == "--data") {
            if (!value(o.data))
                return false;
        } else if (a == "--image") {
            if (!value(o.image))
                return false;
        } else if (a == "--shm") {
            if (!value(o.shm))
                return false;
        } else if (a == "--language") {
            if (!value(v))
                return false;
            o.language = std::atoi(v.c_str());
        } else {
            return false;
        }
    }
    return o.port >= 0 && o.port < 8 && !(o.pty && !o.device.empty());
}

} // namespace

int main(int argc, char** argv)
{
    tarlon::platform::ignoreFileSizeSignal();
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    if (!o.data.empty())
        ::setenv("TARLON_EMULATOR_DIR", o.data.c_str(), 1);
    if (!o.shm.empty())
        ::setenv("TARLON_EMULATOR_SHM", o.shm.c_str(), 1);

    if (!o.image.empty()) {
        // The image in the folder stays as it was until the copy is
        // complete; a copy refused (a full disk, a file-size limit) says
        // why in the system's words.
        std::error_code ec;
        const fs::path folder = tarlon::platform::emulatorDataFolder();
        fs::create_directories(folder, ec);
        std::string bytes;
        errno = 0;
        if (!tarlon::platform::readWholeFile(o.image, bytes)) {
            std::fprintf(stderr, "quorl-pgport: cannot read %s: %s\n", o.image.c_str(),
                std::strerror(errno ? errno : EIO));
            return 1;
        }
        const tarlon::platform::WriteResult copied
            = tarlon::platform::writeFileAtomically(folder / "S5PROG.BIN", bytes);
        if (!copied) {
            std::fprintf(stderr, "quorl-pgport: cannot copy %s: %s\n", o.image.c_str(), copied.error.c_str());
            return 1;
        }
    }

    // The line: a pseudo-terminal made here, or the named device; the
    // engine adopts the descriptor and this program waits on it.
    int fd = -1;
    int slave = -1;
    if (o.pty) {
        termios raw {};
        ::cfmakeraw(&raw);
        char name[256] = {};
        if (::openpty(&fd, &slave, name, &raw, nullptr) != 0) {
            std::fprintf(stderr, "quorl-pgport: openpty: %s\n", std::strerror(errno));
            return 1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (!o.link.empty()) {
            std::error_code ec;
            fs::remove(o.link, ec);
            fs::create_symlink(name, o.link, ec);
        }
        std::printf("PTY %s\n", name);
    } else {
        std::string device = o.device;
        if (device.empty())
            device = tarlon::platform::comDevicePath(o.port + 1);
        fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "quorl-pgport: %s: %s\n", device.c_str(), std::strerror(errno));
            return 1;
        }
    }
    const std::string key = "TARLON_COM" + std::to_string(o.port + 1);
    ::setenv(key.c_str(), ("fd:" + std::to_string(fd)).c_str(), 1);

    tarlon::platform::DynamicLibrary library;
    if (library.load(tarlon::emulator::kQuorlLibrary) != tarlon::platform::DynamicLibrary::Status::Loaded) {
        std::fprintf(stderr, "quorl-pgport: cannot load the engine: %s\n", library.error().c_str());
        return 1;
    }
    QuorlApi api;
    std::string missing;
    if (!api.bind(library, &missing)) {
        std::fprintf(stderr, "quorl-pgport: the engine lacks %s\n", missing.c_str());
        return 1;
    }
    api.QuorlSetMessageHook(onMessage, nullptr);
    if (o.language >= 0)
        api.QuorlSetLanguage(o.language);
    EmulatorHandle h = api.QuorlOpen(o.port);
    if (!h) {
        std::fprintf(stderr, "quorl-pgport: cannot open the engine\n");
        return 1;
    }
    api.QuorlConnectionStart(h, kQuorlClientProgrammingDevice);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("READY\n");
    std::fflush(stdout);

    uint32_t nextTick = tarlon::platform::tickCountMs() + tarlon::platform::kTickMs;
    while (!g_stop) {
        const uint32_t now = tarlon::platform::tickCountMs();
        const int32_t wait = int32_t(nextTick - now);
        if (wait <= 0) {
            api.TimFn(nullptr, 0, 0, 0);
            nextTick = now + tarlon::platform::kTickMs;
            continue;
        }
        pollfd pfd { fd, POLLIN, 0 };
        const int r = ::poll(&pfd, 1, wait);
        if (r > 0 && (pfd.revents & POLLIN))
            api.DoAGCom();
        else if (r > 0)
            ::usleep(10000); // the other side hung up: wait for it to return
    }
    api.QuorlConnectionStop(h, kQuorlClientProgrammingDevice);
    api.QuorlClose();
    if (slave >= 0)
        ::close(slave);
    if (!o.link.empty()) {
        std::error_code ec;
        fs::remove(o.link, ec);
    }
    return 0;
}
