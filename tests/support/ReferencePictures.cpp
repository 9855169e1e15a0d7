// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ReferencePictures.h"

#include "support/PictureTools.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t PixelOffset = FileHeaderSize + sizeof(BmpInfoHeader);

void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLittleEndian(const std::vector<char>& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(in[at + i]);
    return value;
}

} // namespace

bool WriteBmpFile(const std::string& fileName, const TImageDef& picture) {
    if (!picture.Bits) return false;
    const std::size_t pixelBytes = std::size_t(picture.RowBytes) * std::size_t(picture.Height);
    std::vector<char> out;
    out.reserve(PixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, std::uint32_t(PixelOffset + pixelBytes), 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, std::uint32_t(PixelOffset), 4);
    const auto* header = reinterpret_cast<const char*>(&picture.BmpInfo.header);
    out.insert(out.end(), header, header + sizeof(BmpInfoHeader));
    const auto* bits = reinterpret_cast<const char*>(picture.Bits);
    out.insert(out.end(), bits, bits + pixelBytes);
    std::ofstream file(fileName, std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    return bool(file);
}

std::unique_ptr<TImageDef> ReadBmpFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return nullptr;
    const std::vector<char> in{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    if (in.size() < PixelOffset || in[0] != 'B' || in[1] != 'M') return nullptr;
    const std::uint32_t offset = GetLittleEndian(in, 10, 4);
    const auto width = std::int32_t(GetLittleEndian(in, 18, 4));
    const auto height = std::int32_t(GetLittleEndian(in, 22, 4));
    const std::uint32_t bitCount = GetLittleEndian(in, 28, 2);
    const std::uint32_t compression = GetLittleEndian(in, 30, 4);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || bitCount != 24 ||
        compression != BI_RGB)
        return nullptr;
    auto picture = std::make_unique<TImageDef>();
    if (!picture->SetSize(width, height)) return nullptr;
    const std::size_t pixelBytes = std::size_t(picture->RowBytes) * std::size_t(height);
    if (offset > in.size() || in.size() - offset < pixelBytes) return nullptr;
    std::memcpy(picture->Bits, in.data() + offset, pixelBytes);
    return picture;
}

std::string CompareWithReference(const TImageDef& actual, const std::string& referenceDir,
                                 const std::string& diffDir, const std::string& name) {
    const std::string referenceFile = referenceDir + "/" + name + ".bmp";
    const char* record = std::getenv("VELDRA_RECORD_REFERENCES");
    if (record && std::string(record) == "1") {
        std::filesystem::create_directories(referenceDir);
        return WriteBmpFile(referenceFile, actual) ? "" : "cannot write " + referenceFile;
    }
    const std::unique_ptr<TImageDef> expected = ReadBmpFile(referenceFile);
    std::string difference =
        expected ? FirstDifference(actual, *expected) : "no readable reference " + referenceFile;
    if (difference.empty()) return "";
    std::filesystem::create_directories(diffDir);
    WriteBmpFile(diffDir + "/" + name + ".actual.bmp", actual);
    if (expected) WriteBmpFile(diffDir + "/" + name + ".expected.bmp", *expected);
    return difference + " (pictures written to " + diffDir + ")";
}
