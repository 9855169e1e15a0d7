// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeWrite.h"

#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* TemporaryMark = ".tmp";
// A temporary file whose writer is gone is removed once it has not changed for this long, so
// that a writer on another machine sharing the folder is never disturbed.
constexpr auto StaleAfter = std::chrono::minutes(10);

// A name for a temporary file: hidden, in the target's folder (so the final rename stays on one
// file system), with the writer's process number and the target's extension.
std::string TemporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const std::string name = ExtractFileName(target);
    const std::string extension = ExtractFileExt(name);
    return ExtractFilePath(target) + "." + name.substr(0, name.size() - extension.size()) +
           TemporaryMark + std::to_string(getpid()) + "-" + std::to_string(counter++) + extension;
}

// The process number in a temporary file's name; 0 when the name is none.
pid_t WriterOf(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const std::size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string::npos || mark == 0) return 0;
    std::size_t at = mark + std::char_traits<char>::length(TemporaryMark);
    const std::size_t digits = name.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos || name[digits] != '-') return 0;
    const std::size_t counter = name.find_first_not_of("0123456789", digits + 1);
    if (counter == digits + 1 || (counter != std::string::npos && name[counter] != '.')) return 0;
    return pid_t(std::stol(name.substr(at, digits - at)));
}

// Removes the temporary files in folder whose writer is gone and that have not changed for a
// while: what a write killed between linking and renaming, or an older program, left behind.
void RemoveStaleTemporaries(const std::string& folder) {
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const std::string& name : ListFolderEntries(folder)) {
        const pid_t writer = WriterOf(name);
        if (writer == 0 || writer == getpid()) continue;
        if (kill(writer, 0) == 0 || errno != ESRCH) continue;
        const fs::path path = fs::path(folder) / name;
        const auto changed = fs::last_write_time(path, error);
        if (!error && now - changed > StaleAfter && fs::is_regular_file(path, error))
            fs::remove(path, error);
    }
}

// The folder a file lies in, "." for a bare name.
std::string FolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? "." : folder.string();
}

// Gives the file the owner and group of old where the user may: root may give both, others a
// group they belong to; then old's mode (after the owner: changing it may clear the set-id bits).
void TakeOwnerGroupAndMode(int file, const struct stat& old) {
    [[maybe_unused]] const bool given =
        fchown(file, old.st_uid, old.st_gid) == 0 || fchown(file, uid_t(-1), old.st_gid) == 0;
    fchmod(file, old.st_mode & 07777);
}

// An unnamed file in folder that a writer can open again by its /proc/self/fd name; -1 where
// the file system or the kernel has no unnamed files, or /proc is not there.
int OpenUnnamedFile(const std::string& folder) {
    const int file = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file < 0) return -1;
    // The writers open the name again, some for reading too.
    const int again = open(("/proc/self/fd/" + std::to_string(file)).c_str(), O_RDWR | O_CLOEXEC);
    if (again < 0) {
        close(file);
        return -1;
    }
    close(again);
    return file;
}

// Gives the whole unnamed file its name: at once when the target does not exist, otherwise
// under a temporary name that is then renamed over the target.
bool LinkIn(int file, const std::string& target) {
    const std::string unnamed = "/proc/self/fd/" + std::to_string(file);
    if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST) return false;
    const std::string temporary = TemporaryNameFor(target);
    if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    if (rename(temporary.c_str(), target.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

// Writes a hidden temporary file, then renames it over the target.
bool WriteAndRename(const std::string& target, const struct stat* old,
                    const std::function<bool(const std::string&)>& write) {
    const std::string temporary = TemporaryNameFor(target);
    bool written = write(temporary);
    if (written && old) {
        const int file = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        written = file >= 0;
        if (written) {
            TakeOwnerGroupAndMode(file, *old);
            close(file);
        }
    }
    if (written && rename(temporary.c_str(), target.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

// The file a write of fileName reaches: a link's target.
bool ResolveTarget(const std::string& fileName, fs::path& target) {
    std::error_code error;
    target = fileName;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::canonical(target, error);
        if (error) return false;
    }
    return true;
}

// A file the user may write that could only be rewritten in place, since its folder takes no
// new files: a kill or a failing writer would leave it cut short, so it is refused.
bool OnlyInPlace(const std::string& target, const std::string& folder) {
    struct stat st {};
    return stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(target.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK | X_OK) != 0;
}

} // namespace

bool IsTemporaryName(const std::string& name) {
    return WriterOf(name) != 0;
}

std::string RefusalOf(const std::string& fileName) {
    fs::path target;
    if (!ResolveTarget(fileName, target) || !OnlyInPlace(target.string(), FolderOf(target)))
        return {};
    return "the folder " + FolderOf(target) +
           " takes no new files, so the file cannot be replaced safely";
}

bool WriteSafely(const std::string& fileName,
                 const std::function<bool(const std::string&)>& write) {
    std::error_code error; // a missing file is an error for status() too; its type tells
    fs::path target;
    if (!ResolveTarget(fileName, target)) return false;
    const std::string targetName = target.string();
    const std::string folder = FolderOf(target);
    const bool exists = fs::exists(fs::status(target, error));
    // A file the user may not write is refused and left alone, as cp and the shell refuse it;
    // renaming a new file over it would replace it all the same.
    if (exists && access(targetName.c_str(), W_OK) != 0) return false;
    // A device or pipe (say /dev/full) is written in place: it cannot be renamed over, and
    // there is no file in it to lose.
    struct stat old {};
    if (exists && stat(targetName.c_str(), &old) != 0) return false;
    if (exists && !S_ISREG(old.st_mode)) return write(targetName);
    if (exists && OnlyInPlace(targetName, folder)) return false;

    RemoveStaleTemporaries(folder);
    // Written whole first, so that a full disk, a failing writer or a kill never leaves a
    // partial file or spoils the one that was there. The new file takes the old one's owner,
    // group and mode.
    const int file = OpenUnnamedFile(folder);
    if (file < 0) return WriteAndRename(targetName, exists ? &old : nullptr, write);
    bool saved = write("/proc/self/fd/" + std::to_string(file));
    if (saved && exists) TakeOwnerGroupAndMode(file, old);
    saved = saved && LinkIn(file, targetName);
    close(file);
    return saved;
}
