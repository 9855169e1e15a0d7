// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C stream the program's own codecs read and write through, closed when it goes out of
// scope. A writer closes it itself with CloseFile, since only closing shows whether the last
// bytes reached the disk.

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Null when the file cannot be opened in mode.
inline FileHandle OpenFile(const std::string& fileName, const char* mode) {
    return FileHandle(std::fopen(fileName.c_str(), mode));
}

// Closes the file; true when everything written reached it.
inline bool CloseFile(FileHandle& file) {
    return std::fclose(file.release()) == 0;
}
