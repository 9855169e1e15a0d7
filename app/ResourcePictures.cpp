// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ResourcePictures.h"

#include "imagelib/Imgutils.h"
#include "platform/Files.h"

#include <QFile>

#include <string>
#include <unistd.h>

namespace {

// Writes a resource into the user's temporary folder so it can be read like any picture; "" when
// it cannot be. The process number in its name keeps two runs at once from reading or deleting
// each other's file. The folder is the user's own and private, so a file of that name is a
// leftover of an earlier run of the same number: it goes (unlink removes a link, never what it
// points to), and the new file is made afresh, so that nothing planted there is written through.
std::string ResourceToTemporaryFile(const char* resource, const char* stem) {
    const std::string folder = TemporaryFolder();
    if (folder.empty()) return {};
    const std::string path = folder + stem + '-' + std::to_string(::getpid()) + ".jpg";
    QFile stream(QString::fromLatin1(resource));
    if (!stream.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = stream.readAll();
    DeleteFile(path);
    if (!WriteNewPrivateFile(path, bytes.constData(), std::size_t(bytes.size()))) return {};
    return path;
}

} // namespace

std::unique_ptr<TImageDef> ReadResourcePicture(TImageUtils& utils, const char* resource,
                                               const char* stem) {
    const std::string path = ResourceToTemporaryFile(resource, stem);
    if (path.empty()) return nullptr;
    LoadResult load = utils.LoadImageFile(path);
    DeleteFile(path);
    return std::move(load.picture);
}
