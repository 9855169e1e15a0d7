// The picture-folder lists: the stencils beside the program and the source pictures. Lists are
// sorted case-insensitively in the user's locale and hold no two paths that compare equal.

#include "VDWind.h"

#include "Files.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <cctype>

namespace {

QCollator PathCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void InsertSorted(TStringList& list, const std::string& path, const QCollator& collator) {
    const QString key = QString::fromStdString(path);
    const auto at = std::lower_bound(list.begin(), list.end(), key,
                                     [&](const std::string& a, const QString& b) {
                                         return collator.compare(QString::fromStdString(a), b) < 0;
                                     });
    if (at != list.end() && collator.compare(QString::fromStdString(*at), key) == 0) return;
    list.insert(at, path);
}

} // namespace

void TVeldraWind::ScanImageFolder(const std::string& folder, const TStringList& extensions,
                                  std::unique_ptr<TStringList>& list) {
    if (!list) list = std::make_unique<TStringList>();
    list->clear();
    if (folder.empty() || !DirectoryExists(folder)) return;

    const std::string base = IncludeTrailingDelimiter(folder);
    const QCollator collator = PathCollator();
    for (const std::string& name : ListFolderEntries(folder)) {
        std::string ext = ExtractFileExt(name);
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            InsertSorted(*list, base + name, collator);
    }
}

void TVeldraWind::AddToSourceList(const std::string& path) {
    if (SourceList) InsertSorted(*SourceList, path, PathCollator());
}
