#include "PnmCodec.h"

#include "PictureLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

constexpr std::uint32_t MaxSampleValue = 65535;

// Reads a file through a buffer of its own: the header and the samples of plain maps are
// numbers in text, the samples of raw maps come as whole rows.
class PnmScanner {
public:
    explicit PnmScanner(std::FILE* file) : file_(file) {}

    // Skips white space and comments, then reads a decimal number no greater than limit. The
    // byte after the digits stays unread.
    bool ReadNumber(std::uint32_t& value, std::uint32_t limit) {
        int c = Peek();
        while (c == '#' || IsSpace(c)) {
            if (c == '#')
                while (c != '\n' && c != '\r' && c != EOF)
                    c = Take();
            c = Take();
        }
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

    // The next byte, taken; EOF at the end of the file.
    int Next() {
        const int c = Peek();
        if (pos_ < end_) ++pos_;
        return c;
    }

    // Fills target with the next count bytes; false when the file ends first.
    bool ReadBytes(std::uint8_t* target, std::size_t count) {
        const std::size_t buffered = std::min(count, end_ - pos_);
        std::copy(buffer_.data() + pos_, buffer_.data() + pos_ + buffered, target);
        pos_ += buffered;
        count -= buffered;
        return count == 0 || std::fread(target + buffered, 1, count, file_) == count;
    }

    static bool IsSpace(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // Bytes taken from the file so far.
    std::uint64_t Consumed() const { return filled_ - (end_ - pos_); }

private:
    int Peek() {
        if (pos_ == end_) {
            end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            pos_ = 0;
            filled_ += end_;
            if (end_ == 0) return EOF;
        }
        return buffer_[pos_];
    }
    // Takes the current byte, if any, and returns the one after it.
    int Take() {
        if (pos_ < end_) ++pos_;
        return Peek();
    }

    std::FILE* file_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(64 * 1024);
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t filled_ = 0;
};

struct PnmHeader {
    bool raw = false;
    int channels = 0; // 1 grey, 3 colour
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxValue = 0;
};

bool ReadHeader(PnmScanner& scanner, PnmHeader& header) {
    if (scanner.Next() != 'P') return false;
    const int kind = scanner.Next();
    if (kind != '2' && kind != '3' && kind != '5' && kind != '6') return false;
    header.raw = kind == '5' || kind == '6';
    header.channels = kind == '3' || kind == '6' ? 3 : 1;
    if (!scanner.ReadNumber(header.width, INT32_MAX) ||
        !scanner.ReadNumber(header.height, INT32_MAX) ||
        !scanner.ReadNumber(header.maxValue, MaxSampleValue) || header.width == 0 ||
        header.height == 0 || header.maxValue == 0)
        return false;
    // Exactly one white-space byte separates the maximum from the first raw sample.
    return !header.raw || PnmScanner::IsSpace(scanner.Next());
}

// Samples of plain maps take at least one digit and the separator before it each.
bool FileHoldsSamples(const PnmHeader& header, std::uint64_t remaining) {
    const std::uint64_t samples = std::uint64_t(header.width) * header.height * header.channels;
    if (header.raw) return remaining >= samples * (header.maxValue > 255 ? 2 : 1);
    return remaining >= samples * 2;
}

bool ReadSamples(PnmScanner& scanner, const PnmHeader& header, std::uint8_t* rawRow,
                 std::uint16_t* samples, std::size_t count) {
    if (!header.raw) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!scanner.ReadNumber(v, MaxSampleValue)) return false;
            samples[i] = std::uint16_t(v);
        }
        return true;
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

bool DecodePnm(std::FILE* file, std::uint64_t fileSize, TImageDef* image) {
    PnmScanner scanner(file);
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
    std::vector<std::uint8_t> rawRow(header.raw ? rowSamples * 2 : 0);
    std::vector<std::uint16_t> samples(rowSamples);
    if (!image->SetSize(width, int(header.height))) return false;

    for (int y = 0; y < image->Height; ++y) {
        if (!ReadSamples(scanner, header, rawRow.data(), samples.data(), rowSamples)) return false;
        std::uint8_t* target = image->Row(y);
        const std::uint16_t* source = samples.data();
        if (header.channels == 3) {
            for (int x = 0; x < width; ++x, source += 3, target += 3) {
                target[0] = scale[source[2]];
                target[1] = scale[source[1]];
                target[2] = scale[source[0]];
            }
        } else {
            for (int x = 0; x < width; ++x, ++source, target += 3)
                target[0] = target[1] = target[2] = scale[*source];
        }
    }
    return true;
}

} // namespace

bool ReadPnmFile(const std::string& fileName, TImageDef* image) {
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(fileName, error);
    if (error) return false;
    FileHandle file(std::fopen(fileName.c_str(), "rb"), std::fclose);
    return file && DecodePnm(file.get(), fileSize, image);
}

bool WritePnmFile(const std::string& fileName, const TImageDef* image) {
    if (!image || !image->Bits) return false;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return false;
    const int width = image->Width;
    bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, image->Height) > 0;
    std::vector<std::uint8_t> line(std::size_t(width) * 3);
    for (int y = 0; y < image->Height && ok; ++y) {
        const std::uint8_t* source = image->Row(y);
        std::uint8_t* target = line.data();
        for (int x = 0; x < width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
        ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    }
    return std::fclose(file) == 0 && ok;
}
