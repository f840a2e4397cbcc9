/*
 * Programs are started through posix_spawn and must each be waited for once, or they stay zombies
 * when they end. runProgram waits in place, startDetachedProgram hands the pid to a detached
 * thread, and a caller of startProgram has to call waitForProgram itself. A second wait must not
 * follow, since the system may reuse the pid after the first.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tarlon::platform {

SpawnResult startProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder)
{
    SpawnResult result;
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These pointers reach into args, which must not grow or change until the spawn returns.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
#endif
    pid_t pid = -1;
    const bool hasFolder = program.find('/') != std::string::npos;
    const int rc = hasFolder ? ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                             : ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The error number is the return value; posix_spawn does not promise to set errno.
    if (rc != 0) {
        result.errorNumber = rc;
        result.error = program + ": " + std::strerror(rc);
        return result;
    }
    result.ok = true;
    result.pid = pid;
    return result;
}

SpawnResult startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder)
{
    SpawnResult r = startProgram(program, arguments, workingFolder);
    // The pid is captured by value, as the thread outlives r.
    if (r.ok)
        std::thread([pid = r.pid] { waitForProgram(pid); }).detach();
    return r;
}

int waitForProgram(int pid)
{
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) >= 0)
            break;
        // A signal can interrupt the wait while the child still runs; the wait is then repeated.
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        // posix_spawnp reports a program it could not execute as exit 127.
        return code;
    }
    // A child ended by a signal has no exit code.
    return -1;
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder)
{
    const SpawnResult r = startProgram(program, arguments, workingFolder);
    if (!r.ok)
        return -1;
    return waitForProgram(r.pid);
}

// Ignored signals stay ignored across exec, so programs started afterwards inherit this.
void ignoreFileSizeSignal()
{
    ::signal(SIGXFSZ, SIG_IGN);
}

} // namespace tarlon::platform
