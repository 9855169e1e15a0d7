// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ReferencePictures.h"

#include "support/FileBytes.h"
#include "support/PictureTools.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Keeps pictures as BMP files and checks a test's result against them. Writing lays down a 14-byte
// file header, the picture's own info header and then its rows as one block; reading accepts just
// that kind of file and copies the block back. The comparison reads the reference, leaves the
// pixel check to FirstDifference, and writes files only when recording or when something differs.
constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t PixelOffset = FileHeaderSize + sizeof(BmpInfoHeader);

} // namespace

bool WriteBmpFile(const std::string& fileName, const TImageDef& picture) {
    if (!picture.Bits) return false;
    // RowBytes rather than three times the width, so row padding goes into the file too.
    const std::size_t pixelBytes = std::size_t(picture.RowBytes) * std::size_t(picture.Height);
    Bytes out;
    out.reserve(PixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    AppendLittleEndian(out, PixelOffset + pixelBytes, 4);
    AppendLittleEndian(out, 0, 4);
    AppendLittleEndian(out, PixelOffset, 4);
    // The info header is copied as it lies in memory, so its layout and byte order are those of
    // the file.
    const auto* header = reinterpret_cast<const std::uint8_t*>(&picture.BmpInfo.header);
    out.insert(out.end(), header, header + sizeof(BmpInfoHeader));
    out.insert(out.end(), picture.Bits, picture.Bits + pixelBytes);
    return WriteFileBytes(fileName, out);
}

std::unique_ptr<TImageDef> ReadBmpFile(const std::string& fileName) {
    const Bytes in = ReadFileBytes(fileName);
    // The length is tested first, which keeps the reads of the header fields below within the
    // data.
    if (in.size() < PixelOffset || in[0] != 'B' || in[1] != 'M') return nullptr;
    const std::uint32_t offset = LittleEndianAt(in, 10, 4);
    // Read as signed: a top-down file stores its height negative, so 0xfffffff0 becomes -16 and is
    // refused below.
    const auto width = std::int32_t(LittleEndianAt(in, 18, 4));
    const auto height = std::int32_t(LittleEndianAt(in, 22, 4));
    const std::uint32_t bitCount = LittleEndianAt(in, 28, 2);
    const std::uint32_t compression = LittleEndianAt(in, 30, 4);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || bitCount != 24 ||
        compression != BI_RGB)
        return nullptr;
    auto picture = std::make_unique<TImageDef>();
    if (!picture->SetSize(width, height)) return nullptr;
    const std::size_t pixelBytes = std::size_t(picture->RowBytes) * std::size_t(height);
    // Testing offset first keeps the subtraction from wrapping. With 100 bytes and offset 54, 46
    // are left, so a picture needing 48 is refused.
    if (offset > in.size() || in.size() - offset < pixelBytes) return nullptr;
    std::memcpy(picture->Bits, in.data() + offset, pixelBytes);
    return picture;
}

std::string CompareWithReference(const TImageDef& actual, const std::string& referenceDir,
                                 const std::string& diffDir, const std::string& name) {
    const std::string referenceFile = referenceDir + "/" + name + ".bmp";
    const char* record = std::getenv("VELDRA_RECORD_REFERENCES");
    // Recording returns before any comparison, so such a run passes whenever the file can be
    // written.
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
    // Without a readable reference there is only the actual picture to write.
    if (expected) WriteBmpFile(diffDir + "/" + name + ".expected.bmp", *expected);
    return difference + " (pictures written to " + diffDir + ")";
}
