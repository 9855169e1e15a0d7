// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture formats the library knows, one row each: how files of the format are known (its
// FormatIdentity), its reader, its writer, and its name in messages and help lists. The library
// front builds its extension table from the rows, picks a format by content from them, and loads
// and saves through them; a new format is one row here beside its own file pair.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct PictureFormat {
    // The format's number, one per row.
    int code;
    // In messages ("not a PNG file") and help lists.
    const char* name;
    const FormatIdentity& identity;
    // Reads the bytes into the loader's new 1 x 1 picture.
    ReadFunction read;
    // Writes the picture to fileName; null for a format only read.
    WriteFunction write;
    // Written by every host; a host adds a format written only on request (WebP) itself.
    bool writtenByEveryHost;
    // The reader takes any of the formats told apart by content (JasperFormats.h), not only
    // its own.
    bool readsByContent;
};

// Every row, in the order of the extension table: the formats every host writes, then those
// only some write or none.
std::span<const PictureFormat> PictureFormats();
// The row of that name; null when there is none.
const PictureFormat* PictureFormatNamed(std::string_view name);
// The format a file's first bytes show, whatever its name says; null when none shows (Targa
// files have no signature).
const PictureFormat* ContentFormatOf(std::span<const std::uint8_t> bytes);
// True when the reader of format reads bytes whose content shows content.
bool ContentFitsFormat(const PictureFormat& content, const PictureFormat& format,
                       std::span<const std::uint8_t> bytes);
