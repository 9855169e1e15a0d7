// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C stream the program's own codecs write through, closed when it goes out of scope. A
// writer closes it itself with CloseFile, since only closing shows whether the last bytes
// reached the disk; a failing open or close notes why (imagelib/WriteFailure.h).

#include "imagelib/WriteFailure.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Null, with the error noted, when the file cannot be opened in mode.
inline FileHandle OpenFile(const std::string& fileName, const char* mode) {
    std::FILE* file = std::fopen(fileName.c_str(), mode);
    if (!file) NoteWriteFailure(errno);
    return FileHandle(file);
}

// Closes the file; true when everything written reached it.
inline bool CloseFile(FileHandle& file) {
    return CloseWritten(file.release());
}
