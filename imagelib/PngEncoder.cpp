// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PngEncoder.h"

#include "platform/RowSplitter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t BytesPerPixel = 3;
constexpr int FilterKinds = 5; // none, sub, up, average, Paeth
constexpr std::size_t StripeBytes = std::size_t(1) << 20;
// Stripes coded before their bytes are written: bounds the memory a huge picture takes.
constexpr int StripesPerRound = 32;
constexpr std::size_t Window = 32768;
// Level and strategy: over photographs and screens of 3840 x 2160 these came within a tenth of
// ImageMagick's sizes at a quarter to a half of its time on one core; the default level 6 saves
// two or three per cent more at twice the time.
constexpr int Level = 5;
constexpr int Strategy = Z_FILTERED;
// The zlib stream's header for a 32 KB window and levels 2 to 5.
constexpr std::uint8_t StreamHeader[] = {0x78, 0x5E};

// One row made ready for the compressor: turned from B, G, R to R, G, B and filtered.
class RowFilter {
public:
    explicit RowFilter(std::size_t rowBytes)
        : rowBytes_(rowBytes), rgb_{Bytes(rowBytes), Bytes(rowBytes)} {
        for (Bytes& candidate : candidates_)
            candidate.resize(rowBytes + 1);
    }

    // Starts above row y of the picture: the row before it (none above the first) is the prior.
    void StartAt(const TImageDef& image, int y) {
        if (y > 0)
            ToRgb(image.Row(y - 1), rgb_[1].data());
        else
            std::fill(rgb_[1].begin(), rgb_[1].end(), 0);
    }

    // Row y, which follows the row before: the filter type byte and the filtered bytes.
    std::span<const std::uint8_t> Filter(const TImageDef& image, int y) {
        Bytes& row = rgb_[0];
        const Bytes& prior = rgb_[1];
        ToRgb(image.Row(y), row.data());
        const std::uint8_t* r = row.data();
        const std::uint8_t* p = prior.data();
        std::uint8_t* none = candidates_[0].data() + 1;
        std::uint8_t* sub = candidates_[1].data() + 1;
        std::uint8_t* up = candidates_[2].data() + 1;
        std::uint8_t* average = candidates_[3].data() + 1;
        std::uint8_t* paeth = candidates_[4].data() + 1;
        const std::size_t n = rowBytes_;
        for (std::size_t i = 0; i < BytesPerPixel; ++i) {
            none[i] = r[i];
            sub[i] = r[i];
            up[i] = std::uint8_t(r[i] - p[i]);
            average[i] = std::uint8_t(r[i] - (p[i] >> 1));
            paeth[i] = std::uint8_t(r[i] - p[i]);
        }
        for (std::size_t i = BytesPerPixel; i < n; ++i) {
            const int a = r[i - BytesPerPixel], b = p[i], c = p[i - BytesPerPixel];
            none[i] = r[i];
            sub[i] = std::uint8_t(r[i] - a);
            up[i] = std::uint8_t(r[i] - b);
            average[i] = std::uint8_t(r[i] - ((a + b) >> 1));
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            paeth[i] = std::uint8_t(r[i] - predicted);
        }
        int best = 0;
        std::uint64_t bestSum = ~std::uint64_t(0);
        for (int kind = 0; kind < FilterKinds; ++kind) {
            const std::uint8_t* bytes = candidates_[std::size_t(kind)].data() + 1;
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < n; ++i)
                sum += std::uint8_t(bytes[i] < 128 ? bytes[i] : 256 - bytes[i]);
            if (sum < bestSum) {
                bestSum = sum;
                best = kind;
            }
        }
        std::swap(rgb_[0], rgb_[1]);
        Bytes& chosen = candidates_[std::size_t(best)];
        chosen[0] = std::uint8_t(best);
        return chosen;
    }

private:
    void ToRgb(const std::uint8_t* bgr, std::uint8_t* rgb) const {
        for (std::size_t i = 0; i < rowBytes_; i += BytesPerPixel) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
    }

    std::size_t rowBytes_;
    std::array<Bytes, 2> rgb_; // the row being filtered, the row above it
    std::array<Bytes, FilterKinds> candidates_;
};

// One stripe's part of the zlib stream: its raw deflate data ending on a byte boundary (the
// last stripe ending the stream), and the checksum and length of what it compressed.
struct Stripe {
    Bytes deflated;
    uLong adler = adler32(0, nullptr, 0);
    uLong length = 0;
};

// The last 32 KB of filtered bytes before row first, which the stripe's compressor starts from.
Bytes Dictionary(const TImageDef& image, int first, RowFilter& filter) {
    const std::size_t filteredRow = std::size_t(image.Width) * BytesPerPixel + 1;
    const int rows =
        int(std::min<std::size_t>(std::size_t(first), (Window + filteredRow - 1) / filteredRow));
    Bytes dictionary;
    filter.StartAt(image, first - rows);
    for (int y = first - rows; y < first; ++y) {
        const auto row = filter.Filter(image, y);
        dictionary.insert(dictionary.end(), row.begin(), row.end());
    }
    if (dictionary.size() > Window)
        dictionary.erase(dictionary.begin(), dictionary.end() - std::ptrdiff_t(Window));
    return dictionary;
}

// Compresses rows [first, end); false when the compressor fails.
bool CompressStripe(const TImageDef& image, int first, int end, Stripe& stripe) {
    const std::size_t rowBytes = std::size_t(image.Width) * BytesPerPixel;
    RowFilter filter(rowBytes);
    const Bytes dictionary = Dictionary(image, first, filter);
    z_stream z{};
    if (deflateInit2(&z, Level, Z_DEFLATED, -15, 8, Strategy) != Z_OK) return false;
    bool ok = dictionary.empty() ||
              deflateSetDictionary(&z, dictionary.data(), uInt(dictionary.size())) == Z_OK;
    const uLong raw = uLong((rowBytes + 1) * std::size_t(end - first));
    stripe.deflated.resize(deflateBound(&z, raw) + 64);
    z.next_out = stripe.deflated.data();
    z.avail_out = uInt(stripe.deflated.size());
    filter.StartAt(image, first);
    const bool last = end == image.Height;
    for (int y = first; ok && y < end; ++y) {
        const auto row = filter.Filter(image, y);
        stripe.adler = adler32(stripe.adler, row.data(), uInt(row.size()));
        stripe.length += uLong(row.size());
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = uInt(row.size());
        const bool lastRow = y + 1 == end;
        const int flush = !lastRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&z, flush);
        ok = z.avail_in == 0 && (result == Z_OK || result == Z_STREAM_END);
    }
    stripe.deflated.resize(stripe.deflated.size() - z.avail_out);
    deflateEnd(&z);
    return ok;
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

// A chunk whose data is the parts one after the other.
bool WriteChunk(std::FILE* file, const char* type,
                std::initializer_list<std::span<const std::uint8_t>> parts) {
    std::size_t length = 0;
    for (const auto part : parts)
        length += part.size();
    std::uint8_t head[8];
    PutBigEndian(head, std::uint32_t(length));
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    bool ok = std::fwrite(head, 1, sizeof head, file) == sizeof head;
    for (const auto part : parts) {
        // Without bytes, crc32 would begin the checksum afresh.
        if (part.empty()) continue;
        crc = crc32(crc, part.data(), uInt(part.size()));
        ok = ok && std::fwrite(part.data(), 1, part.size(), file) == part.size();
    }
    std::uint8_t tail[4];
    PutBigEndian(tail, std::uint32_t(crc));
    return ok && std::fwrite(tail, 1, sizeof tail, file) == sizeof tail;
}

bool Encode(std::FILE* file, const TImageDef& image) {
    static constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t header[13] = {};
    PutBigEndian(header, std::uint32_t(image.Width));
    PutBigEndian(header + 4, std::uint32_t(image.Height));
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    // The program's pictures are sRGB, and the file says so with the sRGB chunk alone (rendering
    // intent perceptual). gAMA and cHRM beside it would speak only to readers that know no sRGB
    // chunk: those take a file without them as sRGB already, while a reader that applies gAMA
    // but knows no sRGB would bend the colours by a pure 2.2 curve instead.
    static constexpr std::uint8_t Perceptual[] = {0};
    bool ok = std::fwrite(Signature, 1, sizeof Signature, file) == sizeof Signature &&
              WriteChunk(file, "IHDR", {header}) && WriteChunk(file, "sRGB", {Perceptual});

    const std::size_t rowBytes = std::size_t(image.Width) * BytesPerPixel;
    const int stripeRows = int(std::max<std::size_t>(1, StripeBytes / rowBytes));
    const int stripes = (image.Height + stripeRows - 1) / stripeRows;
    uLong adler = adler32(0, nullptr, 0);
    for (int round = 0; ok && round < stripes; round += StripesPerRound) {
        const int count = std::min(StripesPerRound, stripes - round);
        std::vector<Stripe> coded(static_cast<std::size_t>(count));
        std::vector<char> compressed(static_cast<std::size_t>(count), 0);
        SplitRows(0, count, StripeBytes * std::size_t(count), [&](int begin, int end) {
            for (int s = begin; s < end; ++s) {
                const int first = (round + s) * stripeRows;
                compressed[std::size_t(s)] =
                    CompressStripe(image, first, std::min(image.Height, first + stripeRows),
                                   coded[std::size_t(s)]);
            }
        });
        for (int s = 0; ok && s < count; ++s) {
            const Stripe& stripe = coded[std::size_t(s)];
            ok = compressed[std::size_t(s)] != 0;
            adler = round + s == 0 ? stripe.adler
                                   : adler32_combine(adler, stripe.adler, z_off_t(stripe.length));
            const bool first = round + s == 0, last = round + s + 1 == stripes;
            std::uint8_t checksum[4];
            PutBigEndian(checksum, std::uint32_t(adler));
            ok = ok && WriteChunk(file, "IDAT",
                                  {first ? std::span<const std::uint8_t>(StreamHeader)
                                         : std::span<const std::uint8_t>(),
                                   stripe.deflated,
                                   last ? std::span<const std::uint8_t>(checksum)
                                        : std::span<const std::uint8_t>()});
        }
    }
    return ok && WriteChunk(file, "IEND", {});
}

} // namespace

bool EncodePng(std::FILE* file, const TImageDef& image) {
    if (image.Width <= 0 || image.Height <= 0 || !image.Bits) return false;
    try {
        return Encode(file, image);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
