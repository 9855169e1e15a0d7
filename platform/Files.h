// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File and folder helpers, and where the program's own files are.

#include <functional>
#include <string>
#include <vector>

constexpr char PathDelim = '/';

bool FileExists(const std::string& path);
// A path is an existing folder when its attributes can be read and say it is a directory.
bool DirectoryExists(const std::string& path);
bool DeleteFile(const std::string& path);
// Folder part with its trailing separator ("" when there is none).
std::string ExtractFilePath(const std::string& path);
// Folder part without the trailing separator.
std::string ExtractFileDir(const std::string& path);
std::string ExtractFileName(const std::string& path);
// Extension with its dot, as written ("" when there is none).
std::string ExtractFileExt(const std::string& path);
std::string IncludeTrailingDelimiter(const std::string& folder);
// stem + ext when nothing (file, folder or dangling link) has that name yet, else the first free
// one of stem + "-2" + ext, stem + "-3" + ext, ...; a name inUse answers true for counts as taken
// (a file still being written).
std::string FreeFileName(const std::string& stem, const std::string& ext,
                         const std::function<bool(const std::string&)>& inUse = {});
// Names (not paths) of every entry directly in a folder, files and sub-folders, hidden ones
// included, unsorted; empty when the folder cannot be read.
std::vector<std::string> ListFolderEntries(const std::string& folder);
// Makes a new file at path that only its user may read and write, and writes the bytes to it.
// Whatever already has the name (a file, or a link, which is never followed) makes it fail; so
// does any write failure, which leaves nothing behind.
bool WriteNewPrivateFile(const std::string& path, const void* data, std::size_t size);

// The program folder, with a trailing separator: where the program's read-only files (Includes/
// with the help page, Stencils/) are, found from the running executable. Installed, the
// executables are in PREFIX/bin and their files in PREFIX/share/veldra, whatever the prefix
// (/usr, /usr/local, ~/.local, /app); in the build tree the files lie beside the executables.
std::string ProgramFolder();
// Tests point the program folder elsewhere; an empty path brings the real one back.
void SetProgramFolder(const std::string& folder);

// The user's folder for the program's short-lived files, with a trailing separator:
// $XDG_RUNTIME_DIR/veldra, else $XDG_CACHE_HOME/veldra (~/.cache/veldra). Made, private to the
// user, on the first call that needs it. An existing one is used only when it is a real folder
// (not a link) of the user's own, its mode then made 0700, in a folder only its owner or root
// may rename things in; "" otherwise, or when it cannot be made.
std::string TemporaryFolder();
// Tests point the temporary folder elsewhere; an empty path brings the real one back.
void SetTemporaryFolder(const std::string& folder);

// The user's own stencils, listed beside the installed ones: $XDG_DATA_HOME/veldra/Stencils,
// else ~/.local/share/veldra/Stencils. Not made by the program.
std::string UserStencilFolder();
