// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string programFolderOverride;
std::string temporaryFolderOverride;

// An XDG base folder: the variable when it holds an absolute path (the base directory rules
// ignore relative ones), else fallback below the home folder.
std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + PathDelim + fallback;
}

// A folder nobody but its user can put a file or a link into, nor swap for another: a real
// folder (lstat: a link is refused, not followed) owned by the user, its mode made 0700 when it
// is not, inside a folder where only its owner, when that is the user or root, may rename it
// (a shared folder such as /tmp must have the sticky bit).
bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // The folder above first: once nobody else may swap the folder, changing its mode by name
    // reaches the folder just checked.
    const std::string above = ExtractFileDir(folder);
    struct stat parent {};
    if (::stat(above.empty() ? "." : above.c_str(), &parent) != 0) return false;
    const bool ownerTrusted = parent.st_uid == ::geteuid() || parent.st_uid == 0;
    const bool othersMayRename = (parent.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!ownerTrusted || (othersMayRename && (parent.st_mode & S_ISVTX) == 0)) return false;
    // Entries others made while the mode let them stay, but the program's files are made with
    // O_EXCL | O_NOFOLLOW, so none of them is ever followed or written through.
    return (st.st_mode & 07777) == S_IRWXU || ::chmod(folder.c_str(), S_IRWXU) == 0;
}
} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::string ExtractFilePath(const std::string& path) {
    const auto slash = path.rfind(PathDelim);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileDir(const std::string& path) {
    const auto slash = path.rfind(PathDelim);
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string(1, PathDelim) : path.substr(0, slash);
}

std::string FreeFileName(const std::string& stem, const std::string& ext,
                         const std::function<bool(const std::string&)>& inUse) {
    const auto taken = [&inUse](const std::string& name) {
        struct stat st {};
        return ::lstat(name.c_str(), &st) == 0 || (inUse && inUse(name));
    };
    std::string name = stem + ext;
    for (int n = 2; taken(name); ++n)
        name = stem + '-' + std::to_string(n) + ext;
    return name;
}

std::string ExtractFileName(const std::string& path) {
    const auto slash = path.rfind(PathDelim);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string IncludeTrailingDelimiter(const std::string& folder) {
    if (!folder.empty() && folder.back() == PathDelim) return folder;
    return folder + PathDelim;
}

std::vector<std::string> ListFolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

bool WriteNewPrivateFile(const std::string& path, const void* data, std::size_t size) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (file < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(file, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += std::size_t(n);
    }
    const bool whole = ::close(file) == 0 && written == size;
    if (!whole) ::unlink(path.c_str());
    return whole;
}

std::string ProgramFolder() {
    if (!programFolderOverride.empty()) return programFolderOverride;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return IncludeTrailingDelimiter(fs::current_path(ec).string());
    const fs::path installed = exe.parent_path().parent_path() / "share" / "veldra";
    if (DirectoryExists(installed.string())) return IncludeTrailingDelimiter(installed.string());
    return IncludeTrailingDelimiter(exe.parent_path().string());
}

void SetProgramFolder(const std::string& folder) {
    programFolderOverride = folder.empty() ? folder : IncludeTrailingDelimiter(folder);
}

std::string TemporaryFolder() {
    std::string folder = temporaryFolderOverride;
    if (folder.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        folder = (runtime && *runtime == '/' ? std::string(runtime)
                                             : XdgFolder("XDG_CACHE_HOME", ".cache")) +
                 PathDelim + "veldra";
    }
    // Checked without its trailing separator, with which lstat would follow a link.
    while (folder.size() > 1 && folder.back() == PathDelim)
        folder.pop_back();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        // Only its user may enter it, so nobody else can put a file or a link in the way.
        std::error_code ec;
        fs::create_directories(ExtractFileDir(folder), ec);
        // Another run may make it meanwhile: then it is checked as any existing one.
        ::mkdir(folder.c_str(), S_IRWXU);
    }
    return IsPrivateFolder(folder) ? IncludeTrailingDelimiter(folder) : std::string();
}

void SetTemporaryFolder(const std::string& folder) {
    temporaryFolderOverride = folder;
}

std::string UserStencilFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") + PathDelim + "veldra" + PathDelim +
           "Stencils";
}
