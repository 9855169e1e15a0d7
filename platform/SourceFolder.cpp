// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SourceFolder.h"

#include "platform/Files.h"
#include "platform/FolderList.h"

#include <utility>

// Keeps one folder's picture list: Follow reads it anew when the folder changes, and AddSaved
// inserts a path of the same folder without reading again.
SourceFolder::SourceFolder(std::vector<std::string> extensions)
    : extensions_(std::move(extensions)) {}

void SourceFolder::Follow(const std::string& folder) {
    // Folders are compared as text, so "a" and "a/" count as different.
    if (folder == folder_) return;
    folder_ = folder;
    pictures_ = ListPictureFolder(folder_, extensions_);
}

void SourceFolder::AddSaved(const std::string& path) {
    const std::string folder = ExtractFileDir(path);
    if (folder != folder_)
        Follow(folder);
    else
        InsertSortedPath(pictures_, path);
}
