// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderList.h"

#include "platform/Files.h"
#include "platform/PathCollation.h"

#include <algorithm>
#include <cctype>

namespace {

// Case-insensitive in the user's locale, the exact names breaking ties: Photo.jpg and photo.jpg
// are two files on this file system and both keep a stable place.
void InsertWith(std::vector<std::string>& list, const std::string& path,
                const PathCollation& collation) {
    // The binary search needs a list already sorted by this same order: one sorted under another
    // locale could get the path in a wrong place, or twice.
    const auto at = std::lower_bound(list.begin(), list.end(), path,
                                     [&](const std::string& a, const std::string& b) {
                                         const int order = collation.Compare(a, b);
                                         // Breaking ties by bytes makes this a strict order in
                                         // which only identical paths are equal, so the one
                                         // element at the insertion point settles whether path is
                                         // already there.
                                         return order != 0 ? order < 0 : a < b;
                                     });
    if (at != list.end() && *at == path) return;
    list.insert(at, path);
}

} // namespace

void InsertSortedPath(std::vector<std::string>& list, const std::string& path) {
    InsertWith(list, path, PathCollation(PathCollation::UserLocale()));
}

std::vector<std::string> ListPictureFolder(const std::string& folder,
                                           const std::vector<std::string>& extensions) {
    std::vector<std::string> list;
    if (folder.empty() || !DirectoryExists(folder)) return list;
    const std::string base = IncludeTrailingDelimiter(folder);
    // Opened once for the whole folder, where InsertSortedPath opens a collation for each path.
    const PathCollation collation(PathCollation::UserLocale());
    for (const std::string& name : ListFolderEntries(folder)) {
        std::string ext = ExtractFileExt(name);
        // The lower-casing is done on the extension alone, so Photo.JPG is looked up as ".jpg" but
        // listed as written; extensions must therefore hold lower-case entries with their dot.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            InsertWith(list, base + name, collation);
    }
    return list;
}
