// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/WriteFailure.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {
thread_local int noted = 0;
} // namespace

std::string ErrorText(int error) {
    // The English words whatever the locale, as every other message of the program.
    const char* english = strerrordesc_np(error);
    std::string text = english ? english : "error " + std::to_string(error);
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

void NoteWriteFailure(int error) {
    if (noted == 0) noted = error;
}

std::string TakeWriteFailure() {
    const int error = noted;
    noted = 0;
    return error != 0 ? ErrorText(error) : std::string();
}

std::FILE* OpenForWriting(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) NoteWriteFailure(errno);
    return file;
}

bool CloseWritten(std::FILE* file) {
    // A write that failed left its error in errno, and the stream's error flag set; nothing the
    // writer did since (it stops at the first failure) made another system call fail.
    const bool failedBefore = std::ferror(file) != 0;
    const int writeError = errno;
    if (std::fclose(file) != 0) {
        NoteWriteFailure(errno);
        return false;
    }
    if (failedBefore) NoteWriteFailure(writeError);
    return !failedBefore;
}
