/*
 * Lets a save of many project files take effect together. New versions are written to hidden files
 * beside their targets and removals are only remembered; commit() then writes a list of both and
 * carries it out. That list is the turning point: a save killed before it is discarded by the next
 * recovery, one killed after it is finished. writeStoreFile, removeStoreFile and storeReadPath use
 * the current transaction of the thread, or the files directly when there is none. The lock on the
 * pending list keeps two saves of one project apart.
 */
#include "blocks/step7/SaveTransaction.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {

// The list of new versions begun, and the list of a committed save.
constexpr const char* kPendingFile = ".tarlon-save";
// Holds pairs of an action, R for replace or D for delete, and a path, closed by the end mark.
constexpr const char* kCommitFile = ".tarlon-save.commit";
constexpr const char* kStagedSuffix = ".tarlon-save";
// Written last, so a list that was cut short is recognised by its absence.
constexpr std::string_view kEnd = "END";

// Each thread has its own current transaction; work handed to another thread does not see it.
thread_local SaveTransaction* t_current = nullptr;

// Makes different spellings of a path, such as "a/./b" and "a/b", meet in the maps. It works on
// the text alone and does not resolve symbolic links.
fs::path keyOf(const fs::path& p)
{
    return p.lexically_normal();
}

// Paths in the lists are kept relative to the project folder, so that a
// project moved after a killed save still recovers.
std::string relativeTo(const fs::path& folder, const fs::path& p)
{
    const fs::path r = p.lexically_relative(folder);
    // A target outside the folder is stored as it was given. For the folder "/p", "/p/HRS/X.DBF"
    // becomes "HRS/X.DBF".
    if (r.empty() || *r.begin() == "..")
        return p.string();
    return r.string();
}

fs::path underFolder(const fs::path& folder, const std::string& stored)
{
    const fs::path p(stored);
    return p.is_absolute() ? p : folder / p;
}

std::string errorText(const fs::path& p, int error)
{
    return p.string() + ": " + std::strerror(error);
}

// Syncing a folder puts its entries on the disk, that is, new names, renames and removals; syncing
// a file does not ensure that for its name.
bool syncPath(const fs::path& p, bool folder)
{
    const int fd = ::open(p.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

fs::path folderOf(const fs::path& p)
{
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// Entries separated by NUL bytes, which no path holds.
std::vector<std::string> splitEntries(const std::string& bytes)
{
    // Bytes behind the last NUL are dropped, so an entry whose write was cut short is ignored:
    // "A", NUL, "B" gives only "A".
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            out.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string readDescriptor(int fd)
{
    std::string out;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, size_t(n));
    }
    return out;
}

bool copyFile(const fs::path& from, const fs::path& to, mode_t mode, std::string& error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errorText(from, errno);
        return false;
    }
    // O_EXCL refuses a name that is already taken, so stage() removes a leftover first. The file
    // starts private to its owner and gets its real mode through fchmod, which the umask does not
    // touch.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        error = errorText(to, errno);
        ::close(in);
        return false;
    }
    ::fchmod(out, mode);
    bool ok = true;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errorText(from, errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write may take fewer bytes than offered; the loop goes on from where it stopped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                error = errorText(to, errno);
                ok = false;
                break;
            }
            done += w;
        }
    }
    ::close(in);
    // A write error may show up only at close. It is recorded only if nothing failed before, so
    // the first reason is kept.
    if (::close(out) != 0 && ok) {
        error = errorText(to, errno);
        ok = false;
    }
    return ok;
}

// Carries out a committed save's list: renames the new versions that are
// still there over their files and removes the removed ones. Each step can
// be repeated, so a save killed while doing this is finished the same way.
bool applyCommitList(const fs::path& folder, const std::string& bytes, std::string* error)
{
    const std::vector<std::string> entries = splitEntries(bytes);
    bool ok = true;
    std::set<fs::path> folders;
    // Walks the pairs and stops before the end mark: R, A, D, B, END are five entries, handled at
    // 0 and 2. A failed step does not stop the others, and error keeps the first reason.
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        const fs::path target = underFolder(folder, entries[i + 1]);
        folders.insert(folderOf(target));
        if (entries[i] == "R") {
            const fs::path staged = SaveTransaction::stagedPathOf(target);
            if (::access(staged.c_str(), F_OK) != 0)
                continue; // in place already
            if (::rename(staged.c_str(), target.c_str()) != 0) {
                if (error && ok)
                    *error = errorText(target, errno);
                ok = false;
            }
        } else if (entries[i] == "D") {
            // A file that is already gone counts as removed, which makes the step repeatable.
            if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
                if (error && ok)
                    *error = errorText(target, errno);
                ok = false;
            }
        }
    }
    // Once per folder, after the renames and removals in it.
    for (const fs::path& f : folders)
        syncPath(f, true);
    return ok;
}

bool isCompleteCommitList(const std::string& bytes)
{
    const std::vector<std::string> entries = splitEntries(bytes);
    // Pairs plus the end mark always make an odd count.
    return !entries.empty() && entries.back() == kEnd && entries.size() % 2 == 1;
}

// With the pending list locked: finishes a committed save, removes the new
// versions of one that was not, and empties the list.
void recoverLocked(const fs::path& folder, int pendingFd)
{
    const fs::path commitPath = folder / kCommitFile;
    std::string commit;
    if (platform::readWholeFile(commitPath, commit)) {
        // An incomplete list means the save never took effect, so it is deleted without being
        // applied. If applying a complete one fails, the early return also spares the new
        // versions, which the loop below would delete.
        if (isCompleteCommitList(commit) && !applyCommitList(folder, commit, nullptr))
            return; // keep the list: the next try finishes it
        ::unlink(commitPath.c_str());
        syncPath(folder, true);
    }
    // After a finished commit the renamed versions no longer exist under these names, so this
    // removes only what an uncommitted save left behind.
    for (const std::string& entry : splitEntries(readDescriptor(pendingFd)))
        if (!entry.empty())
            ::unlink(SaveTransaction::stagedPathOf(underFolder(folder, entry)).c_str());
    platform::removeStaleTemporaries(commitPath);
    if (::ftruncate(pendingFd, 0) != 0) {
        // Emptied or not, the list names only files that are gone now.
    }
}

// Opens and locks the pending list; -1 when another save holds it (and
// wait is false) or it cannot be opened.
int lockPending(const fs::path& folder, bool create)
{
    const fs::path path = folder / kPendingFile;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // With O_APPEND, entries go to the end of the list even after recovery has read it and cut
        // it to zero length.
        const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        // A new save waits for the lock; recovery on its own gives up at once, since a held lock
        // means a save is running.
        if (::flock(fd, create ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // A save that ended meanwhile removed the list we waited on.
        struct stat st {};
        // A lock on a deleted file would keep nobody out, because the next save creates a new one
        // under the same name. A link count of 0 therefore leads to another attempt.
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

fs::path SaveTransaction::stagedPathOf(const fs::path& target)
{
    // The new version lies in the target's own folder, so the final rename stays within one file
    // system. "HRS/X.DBF" gets "HRS/.X.DBF.tarlon-save".
    return folderOf(target) / ("." + target.filename().string() + kStagedSuffix);
}

void recoverInterruptedSave(const fs::path& projectFolder)
{
    std::error_code ec;
    if (!fs::exists(projectFolder / kPendingFile, ec))
        return;
    const int fd = lockPending(projectFolder, false);
    // The lock is held by a running save, whose new versions must not be touched.
    if (fd < 0)
        return;
    recoverLocked(projectFolder, fd);
    ::unlink((projectFolder / kPendingFile).c_str());
    ::close(fd);
}

SaveTransaction::SaveTransaction(const fs::path& projectFolder)
    : m_folder(projectFolder)
    , m_previous(t_current)
{
    static std::atomic<uint64_t> saves { 0 };
    m_serial = ++saves;
    // A constructor returns no result, so a failed lock is only remembered here; commit() reports
    // it. With the lock held, the remains of an earlier save are dealt with before anything new is
    // staged.
    m_pendingFd = lockPending(m_folder, true);
    if (m_pendingFd < 0)
        m_failed = true;
    else
        recoverLocked(m_folder, m_pendingFd);
    // Transactions nest: the destructor puts the previous one back, so they have to end in reverse
    // order on the thread that began them.
    t_current = this;
}

SaveTransaction::~SaveTransaction()
{
    // Leaving the scope without commit() drops the new versions and leaves the targets as they
    // were.
    if (!m_done)
        abandon();
    t_current = m_previous;
}

SaveTransaction* SaveTransaction::current()
{
    return t_current;
}

fs::path SaveTransaction::readPath(const fs::path& target) const
{
    const auto it = m_staged.find(keyOf(target));
    return it != m_staged.end() ? it->second : target;
}

bool SaveTransaction::exists(const fs::path& target) const
{
    const fs::path key = keyOf(target);
    // The maps come before the disk, where a removed file still exists until commit().
    if (m_removed.count(key))
        return false;
    if (m_staged.count(key))
        return true;
    std::error_code ec;
    return fs::exists(target, ec);
}

bool SaveTransaction::isStaged(const fs::path& target) const
{
    return m_staged.count(keyOf(target)) != 0;
}

bool SaveTransaction::note(const fs::path& target)
{
    if (m_pendingFd < 0)
        return false;
    // Listed before the file is made, so that a kill in between leaves
    // nothing unlisted.
    std::string entry = relativeTo(m_folder, target);
    entry.push_back('\0');
    // A write cut short (the file size limit reached) is followed by one
    // that tells why.
    for (size_t done = 0; done < entry.size();) {
        const ssize_t n = ::write(m_pendingFd, entry.data() + done, entry.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

fs::path SaveTransaction::stage(const fs::path& target, bool copyOld, std::string& error)
{
    const fs::path key = keyOf(target);
    // A second call returns the same file with what this save has already written; copyOld has no
    // effect then.
    if (const auto it = m_staged.find(key); it != m_staged.end())
        return it->second;
    const fs::path staged = stagedPathOf(target);
    if (!note(target)) {
        error = errorText(m_folder / kPendingFile, errno ? errno : EIO);
        noteFailure(error);
        return {};
    }
    ::unlink(staged.c_str());
    // A target removed earlier in this save starts afresh: its old contents are not copied, even
    // with copyOld, although they are still on the disk.
    const bool wasRemoved = m_removed.erase(key) != 0;
    struct stat st {};
    const bool old = !wasRemoved && ::stat(target.c_str(), &st) == 0;
    // A replaced file keeps its permissions. A new one gets 0644 less the umask, so 0640 with a
    // umask of 027. The umask can be read only by setting it, hence the two calls.
    mode_t mode = old ? (st.st_mode & 07777) : 0644;
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    bool ok = true;
    if (copyOld && old) {
        ok = copyFile(target, staged, mode, error);
    } else {
        const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ok = fd >= 0;
        if (ok) {
            ::fchmod(fd, mode);
            ::close(fd);
        } else {
            error = errorText(staged, errno);
        }
    }
    if (!ok) {
        ::unlink(staged.c_str());
        noteFailure(error);
        return {};
    }
    // Entered only once the file exists, since commit() syncs and renames whatever the map names.
    m_staged.emplace(key, staged);
    return staged;
}

void SaveTransaction::remove(const fs::path& target)
{
    const fs::path key = keyOf(target);
    // A target is never in both sets: removing drops its new version, and stage() takes it out of
    // the removed ones.
    if (const auto it = m_staged.find(key); it != m_staged.end()) {
        ::unlink(it->second.c_str());
        m_staged.erase(it);
    }
    m_removed.insert(key);
}

void SaveTransaction::noteFailure(const std::string& reason)
{
    // The first reason is kept, as later failures often follow from it. The flag is not reset, so
    // commit() will refuse.
    if (!m_failed)
        m_failure = reason;
    m_failed = true;
}

platform::WriteResult SaveTransaction::commit()
{
    if (m_failed || m_pendingFd < 0) {
        // A failed lock leaves no reason behind, so a general input/output error stands in for it.
        const std::string reason = m_failure.empty() ? m_folder.string() + ": " + std::strerror(EIO) : m_failure;
        abandon();
        return { false, reason };
    }
    // 1. The new versions on the disk, with their names.
    std::set<fs::path> folders;
    for (const auto& [target, staged] : m_staged) {
        // The contents have to be on the disk before the list names them; otherwise a power loss
        // could leave a renamed file without its data.
        if (!syncPath(staged, false)) {
            // Built before abandon(), whose system calls may change errno.
            const platform::WriteResult r { false, errorText(target, errno) };
            abandon();
            return r;
        }
        folders.insert(folderOf(staged));
    }
    for (const fs::path& f : folders)
        syncPath(f, true);

    // 2. The commit list: from here on the save takes effect.
    std::string list;
    // The NUL is added as a string of length 1, because a literal "\0" would append nothing. One
    // new and one removed file give R, path, D, path, END, each followed by NUL.
    for (const auto& [target, staged] : m_staged)
        list += "R" + std::string(1, '\0') + relativeTo(m_folder, target) + '\0';
    for (const fs::path& target : m_removed)
        list += "D" + std::string(1, '\0') + relativeTo(m_folder, target) + '\0';
    list += std::string(kEnd) + '\0';
    const fs::path commitPath = m_folder / kCommitFile;
    const platform::WriteResult written = platform::writeFileAtomically(commitPath, list);
    // No target has been touched yet, so giving up here leaves the project in its old state.
    if (!written) {
        abandon();
        return written;
    }
    syncPath(m_folder, true);

    // 3. Everything in place.
    std::string error;
    const bool applied = applyCommitList(m_folder, list, &error);
    // Set before the result is looked at, so that the destructor does not delete new versions that
    // the commit list still needs.
    m_done = true;
    if (!applied) {
        // The list stays: the next save or import finishes the renames.
        return { false, error };
    }
    ::unlink(commitPath.c_str());
    ::unlink((m_folder / kPendingFile).c_str());
    syncPath(m_folder, true);
    ::close(m_pendingFd);
    m_pendingFd = -1;
    m_staged.clear();
    m_removed.clear();
    return { true, {} };
}

void SaveTransaction::abandon()
{
    for (const auto& [target, staged] : m_staged)
        ::unlink(staged.c_str());
    m_staged.clear();
    m_removed.clear();
    // The list is unlinked while still locked; a save waiting for it then finds the link count at
    // 0 and opens a new one.
    if (m_pendingFd >= 0) {
        ::unlink((m_folder / kPendingFile).c_str());
        ::close(m_pendingFd);
        m_pendingFd = -1;
    }
    m_done = true;
}

platform::WriteResult writeStoreFile(const fs::path& target, std::span<const uint8_t> bytes)
{
    SaveTransaction* t = SaveTransaction::current();
    if (!t)
        return platform::writeFileAtomically(target, bytes);
    std::string error;
    // The old contents are not copied, since bytes replace the whole file.
    const fs::path staged = t->stage(target, false, error);
    if (staged.empty())
        return { false, error };
    // Marks the whole transaction as failed too, so commit() refuses even when a caller ignores
    // this result.
    const auto failed = [&](int why) {
        const std::string reason = errorText(target, why);
        t->noteFailure(reason);
        return platform::WriteResult { false, reason };
    };
    // O_TRUNC clears what an earlier write in the same save put into the new version.
    const int fd = ::open(staged.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            return failed(why);
        }
        done += size_t(n);
    }
    if (::close(fd) != 0)
        return failed(errno);
    return { true, {} };
}

void removeStoreFile(const fs::path& target)
{
    if (SaveTransaction* t = SaveTransaction::current()) {
        // Takes effect at commit(). Without a transaction the file goes at once, and an error is
        // not reported.
        t->remove(target);
        return;
    }
    std::error_code ec;
    fs::remove(target, ec);
}

fs::path storeReadPath(const fs::path& target)
{
    const SaveTransaction* t = SaveTransaction::current();
    // Lets a save read back what it has written itself, while the target still holds the old
    // version.
    return t ? t->readPath(target) : target;
}

} // namespace tarlon::step7
