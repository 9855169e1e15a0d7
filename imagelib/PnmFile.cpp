// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PnmFile.h"

#include "imagelib/ByteReader.h"
#include "imagelib/FileHandle.h"
#include "imagelib/PictureLimits.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr const char* PnmExtensions[] = {".ppm"};
// Grey maps, bitmaps, any of the three, and arbitrary maps.
constexpr const char* PnmAlsoRead[] = {".pgm", ".pbm", ".pnm", ".pam"};
// The database has no type for arbitrary maps.
constexpr const char* PnmMimeTypes[] = {"image/x-portable-pixmap", "image/x-portable-graymap",
                                        "image/x-portable-bitmap", "image/x-portable-anymap",
                                        nullptr};
constexpr std::uint8_t PnmMagic[] = {'P'};

bool StartsLikePnm(std::span<const std::uint8_t> head) {
    return head.size() >= 2 && head[0] == PnmMagic[0] && std::isdigit(head[1]);
}
} // namespace

const FormatIdentity PnmIdentity{.extensions = PnmExtensions,
                                 .magic = PnmMagic,
                                 .contentTest = StartsLikePnm,
                                 .alsoRead = PnmAlsoRead,
                                 .mimeTypes = PnmMimeTypes};

namespace {

constexpr std::uint32_t MaxSampleValue = 65535;

// The header and the samples of plain maps are numbers in text, the samples of raw maps come as
// whole rows.
class PnmScanner {
public:
    explicit PnmScanner(ByteReader& in) : in_(in) {}

    // Skips white space and comments, then reads a decimal number no greater than limit. The
    // byte after the digits stays unread.
    bool ReadNumber(std::uint32_t& value, std::uint32_t limit) {
        int c = SkipSpaceAndComments();
        if (c < '0' || c > '9') return false;
        std::uint64_t v = 0;
        do {
            v = v * 10 + std::uint64_t(c - '0');
            if (v > limit) return false;
            c = Take();
        } while (c >= '0' && c <= '9');
        value = std::uint32_t(v);
        return true;
    }

    // Skips white space and comments, then reads a word of at most 32 letters, digits and
    // underscores. The byte after it stays unread.
    bool ReadWord(std::string& word) {
        int c = SkipSpaceAndComments();
        word.clear();
        while ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_') {
            if (word.size() == 32) return false;
            word += char(c);
            c = Take();
        }
        return !word.empty();
    }

    // The next byte that is not white space, taken; EOF at the end of the file.
    int NextNonSpace() {
        int c = Peek();
        while (IsSpace(c))
            c = Take();
        return Next();
    }

    // The next byte, taken; EOF at the end of the file.
    int Next() { return in_.Get(); }

    // Fills target with the next count bytes; false when the file ends first.
    bool ReadBytes(std::uint8_t* target, std::size_t count) { return in_.ReadExact(target, count); }

    static bool IsSpace(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // Bytes taken from the file so far.
    std::uint64_t Consumed() const { return in_.Position(); }

private:
    // The first byte that is neither white space nor in a comment, left unread.
    int SkipSpaceAndComments() {
        int c = Peek();
        while (c == '#' || IsSpace(c)) {
            if (c == '#')
                while (c != '\n' && c != '\r' && c != EOF)
                    c = Take();
            c = Take();
        }
        return c;
    }

    int Peek() { return in_.Peek(); }
    // Takes the current byte, if any, and returns the one after it.
    int Take() {
        in_.Get();
        return in_.Peek();
    }

    ByteReader& in_;
};

// How the samples of a map are stored.
enum class SampleCoding {
    Plain,      // decimal numbers in text (P2, P3)
    Raw,        // bytes, two big-endian bytes each above a maximum of 255 (P5, P6, P7)
    PlainBits,  // one character '0' or '1' per pixel, white space optional (P1)
    PackedBits, // eight pixels a byte, the first in the top bit, rows padded to whole bytes (P4)
};

struct PnmHeader {
    SampleCoding coding = SampleCoding::Plain;
    int channels = 0; // samples per pixel: 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxValue = 0;
};

// The tuple types of an arbitrary map (P7) that hold a picture, with their depths. The alpha
// sample is dropped; black-and-white maps are grey maps of maximum 1 (0 black, 1 white).
struct TupleType {
    const char* name;
    std::uint32_t depth;
};
constexpr TupleType TupleTypes[] = {{"BLACKANDWHITE", 1}, {"BLACKANDWHITE_ALPHA", 2},
                                    {"GRAYSCALE", 1},     {"GRAYSCALE_ALPHA", 2},
                                    {"RGB", 3},           {"RGB_ALPHA", 4}};

// The header of an arbitrary map: lines of a keyword and a value, ending with ENDHDR. Without a
// tuple type the depth decides; with one, it must be a picture type of that depth.
bool ReadArbitraryMapHeader(PnmScanner& scanner, PnmHeader& header) {
    std::uint32_t depth = 0;
    std::string tupleType, keyword;
    bool widthSeen = false, heightSeen = false, depthSeen = false, maxSeen = false;
    // Each number may be given once.
    auto ReadOnce = [&scanner](bool& seen, std::uint32_t& value, std::uint32_t limit) {
        const bool first = !seen;
        seen = true;
        return first && scanner.ReadNumber(value, limit);
    };
    while (scanner.ReadWord(keyword)) {
        if (keyword == "ENDHDR") {
            if (!widthSeen || !heightSeen || !depthSeen || !maxSeen || depth == 0 || depth > 4)
                return false;
            if (!tupleType.empty()) {
                const auto known = std::find_if(
                    std::begin(TupleTypes), std::end(TupleTypes),
                    [&](const TupleType& t) { return tupleType == t.name && depth == t.depth; });
                if (known == std::end(TupleTypes)) return false;
            }
            header.channels = int(depth);
            // The header ends with its line; the samples follow at once.
            return scanner.Next() == '\n';
        }
        bool ok = false;
        if (keyword == "WIDTH")
            ok = ReadOnce(widthSeen, header.width, INT32_MAX);
        else if (keyword == "HEIGHT")
            ok = ReadOnce(heightSeen, header.height, INT32_MAX);
        else if (keyword == "DEPTH")
            ok = ReadOnce(depthSeen, depth, 4);
        else if (keyword == "MAXVAL")
            ok = ReadOnce(maxSeen, header.maxValue, MaxSampleValue);
        else if (keyword == "TUPLTYPE")
            ok = tupleType.empty() && scanner.ReadWord(tupleType);
        if (!ok) return false;
    }
    return false;
}

bool ReadHeader(PnmScanner& scanner, PnmHeader& header) {
    if (scanner.Next() != 'P') return false;
    const int kind = scanner.Next();
    if (kind == '7') {
        header.coding = SampleCoding::Raw;
        if (!ReadArbitraryMapHeader(scanner, header)) return false;
    } else if (kind == '1' || kind == '4') {
        header.coding = kind == '1' ? SampleCoding::PlainBits : SampleCoding::PackedBits;
        header.channels = 1;
        header.maxValue = 1;
        if (!scanner.ReadNumber(header.width, INT32_MAX) ||
            !scanner.ReadNumber(header.height, INT32_MAX))
            return false;
    } else if (kind == '2' || kind == '3' || kind == '5' || kind == '6') {
        header.coding = kind == '5' || kind == '6' ? SampleCoding::Raw : SampleCoding::Plain;
        header.channels = kind == '3' || kind == '6' ? 3 : 1;
        if (!scanner.ReadNumber(header.width, INT32_MAX) ||
            !scanner.ReadNumber(header.height, INT32_MAX) ||
            !scanner.ReadNumber(header.maxValue, MaxSampleValue))
            return false;
    } else {
        return false;
    }
    if (header.width == 0 || header.height == 0 || header.maxValue == 0) return false;
    // Exactly one white-space byte separates the header from the first raw sample or packed
    // row (an arbitrary map's header has taken its own).
    if (kind == '7' || header.coding == SampleCoding::Plain ||
        header.coding == SampleCoding::PlainBits)
        return true;
    return PnmScanner::IsSpace(scanner.Next());
}

std::uint64_t PackedRowBytes(std::uint32_t width) {
    return (std::uint64_t(width) + 7) / 8;
}

// Samples of plain maps take at least one digit and the separator before it each; plain bits
// at least their character.
bool FileHoldsSamples(const PnmHeader& header, std::uint64_t remaining) {
    const std::uint64_t samples = std::uint64_t(header.width) * header.height * header.channels;
    switch (header.coding) {
    case SampleCoding::Plain:
        return remaining >= samples * 2;
    case SampleCoding::Raw:
        return remaining >= samples * (header.maxValue > 255 ? 2 : 1);
    case SampleCoding::PlainBits:
        return remaining >= samples;
    case SampleCoding::PackedBits:
        return remaining >= PackedRowBytes(header.width) * header.height;
    }
    return false;
}

// One row of samples. Bits come out as grey samples of maximum 1: a set bit is black.
bool ReadSamples(PnmScanner& scanner, const PnmHeader& header, std::uint8_t* rawRow,
                 std::uint16_t* samples, std::size_t count) {
    switch (header.coding) {
    case SampleCoding::Plain: {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!scanner.ReadNumber(v, MaxSampleValue)) return false;
            samples[i] = std::uint16_t(v);
        }
        return true;
    }
    case SampleCoding::PlainBits:
        for (std::size_t i = 0; i < count; ++i) {
            const int bit = scanner.NextNonSpace();
            if (bit != '0' && bit != '1') return false;
            samples[i] = bit == '0' ? 1 : 0;
        }
        return true;
    case SampleCoding::PackedBits: {
        if (!scanner.ReadBytes(rawRow, PackedRowBytes(header.width))) return false;
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = ((rawRow[i / 8] >> (7 - i % 8)) & 1) ? 0 : 1;
        return true;
    }
    case SampleCoding::Raw:
        break;
    }
    if (header.maxValue <= 255) {
        if (!scanner.ReadBytes(rawRow, count)) return false;
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = rawRow[i];
        return true;
    }
    if (!scanner.ReadBytes(rawRow, count * 2)) return false;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = std::uint16_t(rawRow[2 * i] << 8 | rawRow[2 * i + 1]);
    return true;
}

bool DecodePnm(ByteReader& in, std::uint64_t fileSize, TImageDef* image) {
    PnmScanner scanner(in);
    PnmHeader header;
    if (!ReadHeader(scanner, header)) return false;
    if (!CheckPictureLimits(header.width, header.height)) return false;
    const std::uint64_t consumed = scanner.Consumed();
    if (consumed > fileSize || !FileHoldsSamples(header, fileSize - consumed)) return false;

    // Every possible sample value maps to 0..255; values above the maximum count as the maximum.
    std::vector<std::uint8_t> scale(MaxSampleValue + 1, 255);
    for (std::uint32_t v = 0; v <= header.maxValue; ++v)
        scale[v] = std::uint8_t((v * 255 + header.maxValue / 2) / header.maxValue);

    const int width = int(header.width);
    const std::size_t rowSamples = std::size_t(width) * header.channels;
    std::vector<std::uint8_t> rawRow(header.coding == SampleCoding::Plain ? 0 : rowSamples * 2);
    std::vector<std::uint16_t> samples(rowSamples);
    if (!image->SetSize(width, int(header.height))) return false;

    for (int y = 0; y < image->Height; ++y) {
        if (!ReadSamples(scanner, header, rawRow.data(), samples.data(), rowSamples)) return false;
        std::uint8_t* target = image->Row(y);
        const std::uint16_t* source = samples.data();
        // Colour is the first three samples of a pixel, grey the first; alpha is dropped.
        const int step = header.channels;
        if (step >= 3) {
            for (int x = 0; x < width; ++x, source += step, target += 3) {
                target[0] = scale[source[2]];
                target[1] = scale[source[1]];
                target[2] = scale[source[0]];
            }
        } else {
            for (int x = 0; x < width; ++x, source += step, target += 3)
                target[0] = target[1] = target[2] = scale[*source];
        }
    }
    return true;
}

} // namespace

ReadOutcome ReadPnmFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    ByteReader in(source);
    return {in.IsOpen() && DecodePnm(in, source.Size(), &image)};
}

bool WritePnmFile(const std::string& fileName, const TImageDef& image, const WriteSettings&) {
    if (!image.Bits) return false;
    FileHandle file = OpenFile(fileName, "wb");
    if (!file) return false;
    const int width = image.Width;
    bool ok = std::fprintf(file.get(), "P6\n%d %d\n255\n", width, image.Height) > 0;
    std::vector<std::uint8_t> line(std::size_t(width) * 3);
    for (int y = 0; y < image.Height && ok; ++y) {
        const std::uint8_t* source = image.Row(y);
        std::uint8_t* target = line.data();
        for (int x = 0; x < width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
        ok = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    return CloseFile(file) && ok;
}
