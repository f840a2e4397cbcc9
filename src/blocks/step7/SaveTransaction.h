#pragma once

// The save of a project as one step: while a SaveTransaction is in force on
// a thread, every file of the project store that changes is written beside
// its old version (".<name>.tarlon-save": a copy of the old file with only
// the changed bytes changed, or a file built anew), and removed files are
// only noted. Readers of the store find the new versions. Nothing in the
// project changes until commit():
//
//   1. every new version is flushed to the disk;
//   2. the list of renames and removals is written as ".tarlon-save.commit"
//      in the project folder (a temporary file renamed into place: the one
//      moment at which the save takes effect);
//   3. the new versions are renamed over the old files, the removed files
//      go, and the list is removed.
//
// A save that fails or is abandoned removes its new versions. A save that
// is killed leaves either no commit list (its new versions, listed in
// ".tarlon-save" as they were begun, are removed: the project is as before)
// or a complete one (the renames are finished: the project is as after);
// the next save or import of the project does this (recoverInterruptedSave).

#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>

namespace tarlon::step7 {

class SaveTransaction
{
public:
    // Finishes or undoes a killed save of the folder first.
    explicit SaveTransaction(const std::filesystem::path& projectFolder);
    // Abandons the save unless it was committed.
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // The transaction in force on this thread, or null.
    static SaveTransaction* current();
    // A number of this save that no other save of the process has (a
    // writer that knows a file staged for it need not ask again).
    uint64_t serial() const { return m_serial; }

    // Where to read target: its new version, or target itself.
    std::filesystem::path readPath(const std::filesystem::path& target) const;
    bool exists(const std::filesystem::path& target) const;
    bool isStaged(const std::filesystem::path& target) const;

    // The new version of target to write, made on the first call: a copy of
    // target (copyOld and target exists) or an empty file. Empty on failure,
    // with the reason in error.
    std::filesystem::path stage(const std::filesystem::path& target, bool copyOld, std::string& error);
    // Notes the removal of target.
    void remove(const std::filesystem::path& target);

    // A write or flush of a new version failed: the save will not commit.
    // The first failure's reason (the file and the system's text) is kept.
    void noteFailure(const std::string& reason);
    bool failed() const { return m_failed; }

    // Puts every new version in place together; false (nothing changed)
    // when a part could not be written, with the first failure's reason.
    platform::WriteResult commit();
    // Removes the new versions; the project stays as it was.
    void abandon();

    // The name of target's new version.
    static std::filesystem::path stagedPathOf(const std::filesystem::path& target);

private:
    bool note(const std::filesystem::path& target);

    std::filesystem::path m_folder;
    SaveTransaction* m_previous = nullptr;
    int m_pendingFd = -1;
    std::map<std::filesystem::path, std::filesystem::path> m_staged; // target -> new version
    std::set<std::filesystem::path> m_removed;
    bool m_failed = false;
    std::string m_failure;
    bool m_done = false;
    uint64_t m_serial = 0;
};

// Finishes a committed save of the folder that was killed while putting its
// files in place, or removes what an uncommitted one left.
void recoverInterruptedSave(const std::filesystem::path& projectFolder);

// Writes a whole file of the store: into the transaction in force, else in
// place atomically.
platform::WriteResult writeStoreFile(const std::filesystem::path& target, std::span<const uint8_t> bytes);
// Removes a file of the store (noted in the transaction in force).
void removeStoreFile(const std::filesystem::path& target);
// Where the store reads a file: its new version within a transaction.
std::filesystem::path storeReadPath(const std::filesystem::path& target);

} // namespace tarlon::step7
