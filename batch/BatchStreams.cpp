// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchStreams.h"

#include "batch/BatchArguments.h"
#include "imagelib/ByteSource.h"
#include "imagelib/WriteFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The private folder of the copies, made on first use and removed when the tool ends.
class StreamFolder {
public:
    ~StreamFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

    std::string File(const std::string& name) {
        if (path_.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veldra-batch-XXXXXX";
            if (!mkdtemp(pattern.data()))
                throw WorkFailed("cannot make a temporary folder in " +
                                 pattern.substr(0, pattern.rfind('/')) + ": " +
                                 std::strerror(errno));
            path_ = pattern;
        }
        return path_ + "/" + name;
    }

    std::string input;  // the copy of standard input, once made
    std::string output; // what goes to standard output, once named

private:
    std::string path_;
};

StreamFolder folder;

bool CopyStream(std::FILE* from, std::FILE* to) {
    char buffer[1 << 16];
    for (;;) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, from);
        if (count == 0) return !std::ferror(from);
        if (std::fwrite(buffer, 1, count, to) != count) return false;
    }
}

// Copies standard input into the file copy. It stops as soon as it brings more than a picture
// file may have: the copy is read as a file afterwards, under the same limit, and a stream
// that never ends (cat /dev/zero) must not fill the temporary folder's disk.
void CopyStandardInput(const std::string& copy) {
    std::FILE* to = std::fopen(copy.c_str(), "wb");
    if (!to) throw WorkFailed("cannot copy standard input into " + copy + ": " + ErrorText(errno));
    const std::uint64_t limit = MaxPictureFileBytes();
    std::uint64_t copied = 0;
    char buffer[1 << 16];
    std::string failure;
    while (failure.empty()) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, stdin);
        if (count == 0) {
            if (std::ferror(stdin)) failure = "cannot read standard input: " + ErrorText(errno);
            break;
        }
        copied += count;
        if (copied > limit)
            failure = "standard input is larger than " + PictureFileLimitText();
        else if (std::fwrite(buffer, 1, count, to) != count)
            failure = "cannot copy standard input into " + copy + ": " + ErrorText(errno);
    }
    if (std::fclose(to) != 0 && failure.empty())
        failure = "cannot copy standard input into " + copy + ": " + ErrorText(errno);
    if (!failure.empty()) throw WorkFailed(failure);
}

} // namespace

std::string InputFile(const std::string& word) {
    if (!IsStandardStream(word)) return word;
    if (folder.input.empty()) {
        // A terminal would wait for a picture typed in, which never comes.
        if (isatty(STDIN_FILENO))
            throw UsageProblem("a picture is no text from a terminal: give standard input from "
                               "a file or a program");
        const std::string copy = folder.File("standard-input");
        CopyStandardInput(copy);
        folder.input = copy;
    }
    return folder.input;
}

std::string OutputFile(const std::string& word, const std::function<std::string()>& extension) {
    if (!IsStandardStream(word)) return word;
    if (isatty(STDOUT_FILENO))
        throw UsageProblem("a picture is no text for a terminal: send standard output to a file "
                           "or a program");
    folder.output = folder.File("standard-output" + extension());
    return folder.output;
}

std::string ShownName(const std::string& fileName) {
    if (!fileName.empty() && fileName == folder.input) return "standard input";
    if (!fileName.empty() && fileName == folder.output) return "standard output";
    return fileName;
}

void SendStandardOutput() {
    if (folder.output.empty()) return;
    std::FILE* from = std::fopen(folder.output.c_str(), "rb");
    const bool sent = from && CopyStream(from, stdout) && std::fflush(stdout) == 0;
    if (from) std::fclose(from);
    if (!sent) throw WorkFailed("cannot write the picture to standard output");
}
