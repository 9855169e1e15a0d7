#include "FolderList.h"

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

void InsertWith(std::vector<std::string>& list, const std::string& path,
                const QCollator& collator) {
    const QString key = QString::fromStdString(path);
    const auto at = std::lower_bound(list.begin(), list.end(), key,
                                     [&](const std::string& a, const QString& b) {
                                         return collator.compare(QString::fromStdString(a), b) < 0;
                                     });
    if (at != list.end() && collator.compare(QString::fromStdString(*at), key) == 0) return;
    list.insert(at, path);
}

} // namespace

void InsertSortedPath(std::vector<std::string>& list, const std::string& path) {
    InsertWith(list, path, PathCollator());
}

std::vector<std::string> ListPictureFolder(const std::string& folder,
                                           const std::vector<std::string>& extensions) {
    std::vector<std::string> list;
    if (folder.empty() || !DirectoryExists(folder)) return list;
    const std::string base = IncludeTrailingDelimiter(folder);
    const QCollator collator = PathCollator();
    for (const std::string& name : ListFolderEntries(folder)) {
        std::string ext = ExtractFileExt(name);
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            InsertWith(list, base + name, collator);
    }
    return list;
}
