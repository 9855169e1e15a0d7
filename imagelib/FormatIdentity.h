// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a picture format is known: the file-name extensions it goes by, the bytes its files
// start with, and the type the desktop's shared-mime-info database gives its files. Each format
// file states its own beside its reader and writer; its row of the format table (PictureFormats.h)
// names it, and the front builds its extension table from them and asks them which format a file's
// content shows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

struct FormatIdentity {
    // Lower case with the dot, in the order the front lists them.
    std::span<const char* const> extensions;
    // The bytes every file of the format starts with; empty when it has none.
    std::span<const std::uint8_t> magic = {};
    // For a format whose files are known by more than fixed first bytes: the test of a file's
    // first bytes (at most FormatHeadBytes). Null when the magic bytes decide.
    bool (*contentTest)(std::span<const std::uint8_t> head) = nullptr;
    // Further extensions of files the reader reads but the writer does not write as such (a
    // grey map's .pgm beside the pixmap's .ppm); lower case with the dot.
    std::span<const char* const> alsoRead = {};
    // The shared-mime-info type of a file under each extension, in the order of extensions and
    // then alsoRead; null for an extension the database knows no picture type for (.pam). The
    // desktop entry and the metainfo declare these, so a desktop offers the program for them.
    std::span<const char* const> mimeTypes = {};
};

// The first bytes of a file that any format's content test looks at.
constexpr std::size_t FormatHeadBytes = 16;

// False for a format known by its name alone.
inline bool HasSignature(const FormatIdentity& format) {
    return format.contentTest || !format.magic.empty();
}

// True when head, a file's first bytes, shows the format: by its content test, or by starting
// with its magic bytes. A format with neither is never shown.
inline bool ShowsFormat(const FormatIdentity& format, std::span<const std::uint8_t> head) {
    if (format.contentTest) return format.contentTest(head);
    return !format.magic.empty() && head.size() >= format.magic.size() &&
           std::equal(format.magic.begin(), format.magic.end(), head.begin());
}
