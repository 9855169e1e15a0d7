// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the desktop entry and the metainfo from their templates with the picture types of the
// format table, so that what the desktop offers the program for is what its readers read: the
// entry's empty MimeType line gets every type, the metainfo's marker one <mediatype> line for
// each, every type once, in the order of the table.
//   make-type-lists <entry template> <entry> <metainfo template> <metainfo>
#include "imagelib/PictureFormats.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string EntryLine = "\nMimeType=\n";
const std::string MetainfoMarker = "<!-- picture types -->";

// Every type of the table, once each; none when a row does not name one for each of its
// extensions, since the entry would then leave out files the program reads.
std::optional<std::vector<std::string>> TableTypes() {
    std::vector<std::string> types;
    for (const PictureFormat& row : PictureFormats()) {
        const FormatIdentity& identity = row.identity;
        const std::size_t names = identity.extensions.size() + identity.alsoRead.size();
        if (identity.mimeTypes.size() != names) {
            std::fprintf(stderr,
                         "make-type-lists: the %s row names %zu types for its %zu extensions "
                         "(mimeTypes of its FormatIdentity)\n",
                         row.name, identity.mimeTypes.size(), names);
            return std::nullopt;
        }
        for (const char* type : identity.mimeTypes)
            if (type && std::find(types.begin(), types.end(), type) == types.end())
                types.emplace_back(type);
    }
    return types;
}

std::optional<std::string> FileText(const char* name) {
    std::ifstream file(name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) return std::nullopt;
    return text.str();
}

bool Written(const char* name, const std::string& text) {
    std::ofstream file(name, std::ios::binary);
    file << text;
    if (file.flush()) return true;
    std::fprintf(stderr, "make-type-lists: cannot write %s\n", name);
    return false;
}

// The template with its MimeType line filled: "MimeType=image/jpeg;image/tiff;".
bool WriteEntry(const char* from, const char* to, const std::vector<std::string>& types) {
    std::optional<std::string> text = FileText(from);
    const std::size_t at = text ? text->find(EntryLine) : std::string::npos;
    if (at == std::string::npos) {
        std::fprintf(stderr, "make-type-lists: %s has no empty MimeType line\n", from);
        return false;
    }
    std::string line = "\nMimeType=";
    for (const std::string& type : types)
        line += type + ";";
    text->replace(at, EntryLine.size(), line + "\n");
    return Written(to, *text);
}

// The template with one <mediatype> line for each type where its marker stands, each indented
// as the marker is.
bool WriteMetainfo(const char* from, const char* to, const std::vector<std::string>& types) {
    std::optional<std::string> text = FileText(from);
    const std::size_t at = text ? text->find(MetainfoMarker) : std::string::npos;
    if (at == std::string::npos) {
        std::fprintf(stderr, "make-type-lists: %s lacks %s\n", from, MetainfoMarker.c_str());
        return false;
    }
    const std::size_t lineStart = text->rfind('\n', at) + 1;
    const std::string indent = text->substr(lineStart, at - lineStart);
    std::string lines;
    for (const std::string& type : types)
        lines += (lines.empty() ? "" : "\n" + indent) + "<mediatype>" + type + "</mediatype>";
    text->replace(at, MetainfoMarker.size(), lines);
    return Written(to, *text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make-type-lists <entry template> <entry> <metainfo template> "
                             "<metainfo>\n");
        return 2;
    }
    const std::optional<std::vector<std::string>> types = TableTypes();
    if (!types) return 1;
    return WriteEntry(argv[1], argv[2], *types) && WriteMetainfo(argv[3], argv[4], *types) ? 0 : 1;
}
