// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/Imgutils.h"

#include "imagelib/DecodedRows.h"
#include "imagelib/PictureFit.h"
#include "imagelib/ReadFailure.h"
#include "imagelib/TiffFile.h"
#include "imagelib/WriteFailure.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/RowSplitter.h"
#include "platform/SafeWrite.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <utility>

namespace {

// "description (.a,.b)|*.a;*.b" for the extensions.
std::string FilterFor(const std::string& description, const std::vector<std::string>& extensions) {
    std::string names, patterns;
    for (const std::string& extension : extensions) {
        if (!names.empty()) names += ',', patterns += ';';
        names += extension;
        patterns += "*" + extension;
    }
    return description + " (" + names + ")|" + patterns;
}

// The area is wider than the picture's shape: span the full height, else the full width.
// Both ratios and the scaled side are single-precision numbers, which decides the rounding.
TRect FittedRect(int w, int h, int areaWidth, int areaHeight, bool centre) {
    const float pictureRatio = float(double(w) / h);
    const float areaRatio = float(double(areaWidth) / areaHeight);
    if (pictureRatio >= areaRatio) {
        const float scaled = float(areaWidth / double(pictureRatio));
        const int newHeight = int(double(scaled) + 0.5);
        const int d = centre ? (areaHeight - newHeight) / 2 : 0;
        return {0, d, areaWidth, newHeight + d};
    }
    const float scaled = float(areaHeight * double(pictureRatio));
    const int newWidth = int(double(scaled) + 0.5);
    const int d = centre ? (areaWidth - newWidth) / 2 : 0;
    return {d, 0, newWidth + d, areaHeight};
}

void FillMargins(RasterDC* dc, const TRect& rect, int areaWidth, int areaHeight) {
    if (rect.left > 0) PatBlt(dc, 0, 0, rect.left, areaHeight);
    if (rect.top > 0) PatBlt(dc, 0, 0, areaWidth, rect.top);
    if (rect.right < areaWidth) PatBlt(dc, rect.right, 0, areaWidth - rect.right, areaHeight);
    if (rect.bottom < areaHeight) PatBlt(dc, 0, rect.bottom, areaWidth, areaHeight - rect.bottom);
}

} // namespace

TImageUtils::TImageUtils(ImageLibraryOptions options) : options_(std::move(options)) {
    // The names of the formats every host writes, then those of the rest, then the further
    // names of all.
    const auto add = [this](bool writtenByEveryHost, bool alsoRead) {
        for (const PictureFormat& row : PictureFormats()) {
            if (row.writtenByEveryHost != writtenByEveryHost) continue;
            for (const char* extension :
                 alsoRead ? row.identity.alsoRead : row.identity.extensions) {
                extensions_.push_back(extension);
                formats_.push_back(&row);
            }
        }
    };
    add(true, false);
    for (const PictureFormat& row : PictureFormats())
        if (row.writtenByEveryHost) writtenFormats_.insert(&row);
    if (options_.writeWebp) writtenFormats_.insert(PictureFormatNamed("WebP"));
    if (options_.writeJxl) writtenFormats_.insert(PictureFormatNamed("JPEG XL"));
    fileFilter_ = FilterFor(VD_TEXT("Formats", "Image Files"), extensions_);
    add(false, false);
    firstReadOnlyName_ = extensions_.size();
    add(true, true);
    add(false, true);
    readFilter_ = FilterFor(VD_TEXT("Formats", "All Pictures"), extensions_);
    SilenceTiffLibrary();
}

std::size_t TImageUtils::ExtensionIndex(const std::string& fileName) const {
    std::string ext = ExtractFileExt(fileName);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::size_t(std::find(extensions_.begin(), extensions_.end(), ext) -
                       extensions_.begin());
}

TImageUtils::Format TImageUtils::FormatOf(const std::string& fileName) const {
    const std::size_t index = ExtensionIndex(fileName);
    return index < extensions_.size() ? formats_[index] : NoFormat;
}

TImageUtils::Format TImageUtils::WrittenFormatOf(const std::string& fileName) const {
    const std::size_t index = ExtensionIndex(fileName);
    if (index >= firstReadOnlyName_) return NoFormat;
    const Format format = formats_[index];
    return format->write && writtenFormats_.count(format) != 0 ? format : NoFormat;
}

bool TImageUtils::CanWrite(const std::string& fileName) const {
    return WrittenFormatOf(fileName) != NoFormat;
}

LoadResult TImageUtils::LoadImageFile(const std::string& fileName,
                                      const ReadRequest& request) const {
    // What is missing, unreadable or no picture file is refused with the reason before any
    // reader is chosen.
    const ByteSource source = ByteSource::FromFile(fileName);
    if (!source.Readable()) {
        LoadResult result;
        result.failure = source.Failure();
        return result;
    }
    return LoadImage(source, fileName, request);
}

LoadResult TImageUtils::LoadImage(const ByteSource& source, const std::string& fileName,
                                  const ReadRequest& request) const {
    LoadResult result;
    result.picture = std::make_unique<TImageDef>();
    if (!ReadInto(source, fileName, result, request)) result.picture.reset();
    return result;
}

bool TImageUtils::ReadInto(const ByteSource& source, const std::string& fileName,
                           LoadResult& result, const ReadRequest& request) const {
    const std::span<const std::uint8_t> bytes = source.Bytes();
    const Format content = options_.readByContent ? ContentFormatOf(bytes) : NoFormat;
    const Format format = content != NoFormat ? content : FormatOf(fileName);
    TakeReadFailure();
    TakeReadDamage();
    // A file that cannot be read is explained by its (missing) bytes, as one that holds none.
    ReadOutcome outcome;
    if (format && source.Readable()) outcome = format->read(source, *result.picture, request);
    const std::string noted = TakeReadFailure();
    const std::string damage = TakeReadDamage();
    result.scaleDenom = outcome.scaleDenom;
    if (outcome) {
        result.damage = damage;
        return true;
    }
    result.failure = !source.Failure().empty() ? source.Failure()
                     : noted.empty()           ? FailureOf(bytes, format)
                                               : noted;
    return false;
}

LoadResult TImageUtils::LoadPlacedImageFile(const std::string& fileName, TImageDef& screen,
                                            TRect& rect) const {
    DecodedRows rows;
    LoadResult result;
    bool loaded = false, followed = false;
    const auto read = [&] {
        try {
            const ByteSource source = ByteSource::FromFile(fileName);
            if (source.Readable()) {
                result.picture = std::make_unique<TImageDef>();
                loaded = ReadInto(source, fileName, result, {0, 0, &rows});
            } else {
                result.failure = source.Failure();
            }
        } catch (...) {
            rows.Finish(); // the placing waits for this, however the reading ends
            throw;
        }
        rows.Finish();
    };
    const auto place = [&] {
        const TImageDef* picture = rows.WaitForSize();
        if (!picture) return;
        // The decoder would pay the fresh picture's page faults row by row; while waiting for
        // rows, this core can take them ahead of it.
        PrefaultFromTop(*picture->Bitmap);
        const SourceRowsReady rowsReady = [&rows](int needed) { rows.WaitForRows(needed); };
        rect = DrawPlacedPicture(*picture, screen, &rowsReady);
        followed = true;
    };
    RunBeside(read, place);
    // The placing is over: a picture that failed may go now.
    if (!loaded) result.picture.reset();
    // A picture whose reader could not be followed is placed now, on every core.
    if (loaded && !followed) rect = DrawPlacedPicture(*result.picture, screen);
    return result;
}

std::string TImageUtils::FailureOf(std::span<const std::uint8_t> bytes, Format format) {
    if (format == NoFormat) return "unknown picture format";
    const Format content = ContentFormatOf(bytes);
    const std::string expected = std::string("not a ") + format->name + " file";
    // A format without a signature cannot tell its own files from others.
    if (content == NoFormat)
        return HasSignature(format->identity) ? expected
                                              : "damaged " + std::string(format->name) + " file";
    if (!ContentFitsFormat(*content, *format, bytes))
        return expected + ": it holds " + content->name + " data";
    return "damaged " + std::string(content->name) + " file";
}

bool TImageUtils::SaveImageFile(const std::string& fileName, const TImageDef* image) const {
    // A picture whose sizing failed has no pixels to write.
    // The name the caller gave decides the format, also when it is a link to another name.
    TakeWriteFailure();
    const Format format = WrittenFormatOf(fileName);
    if (!image || !image->Bits || format == NoFormat) return false;
    return WriteWhole(fileName, *image, format,
                      {options_.imgOpts, options_.webpLossless, options_.jxlLossless});
}

std::function<bool()> TImageUtils::PrepareSave(const std::string& fileName,
                                               std::shared_ptr<TImageDef> image) const {
    const Format format = WrittenFormatOf(fileName);
    if (!image || !image->Bits || format == NoFormat) return {};
    return
        [fileName, image = std::move(image), format,
         settings = WriteSettings{options_.imgOpts, options_.webpLossless, options_.jxlLossless}] {
            return WriteWhole(fileName, *image, format, settings);
        };
}

bool TImageUtils::WriteWhole(const std::string& fileName, const TImageDef& image, Format format,
                             const WriteSettings& settings) {
    TakeWriteFailure(); // what the writer notes now is this save's reason
    return WriteSafely(fileName, [&image, format, &settings](const std::string& name) {
        return format->write(name, image, settings);
    });
}

void TImageUtils::PaintImageDC(RasterDC* dc, TImageDef* image, TRect& rect, bool centre, bool fit,
                               bool stretch, bool fill) {
    const int areaWidth = rect.Width(), areaHeight = rect.Height();
    if (!image) {
        if (fill) PatBlt(dc, 0, 0, areaWidth, areaHeight);
        return;
    }
    const int w = image->Width, h = image->Height;
    if (w == 0 || h == 0) return;
    if (stretch) {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, 0, 0, areaWidth, areaHeight, image->MemDC, 0, 0, w, h);
        return;
    }
    if (fit && (w != areaWidth || h != areaHeight)) {
        // An empty area has no shape to fit into.
        if (areaWidth <= 0 || areaHeight <= 0) return;
        rect = FittedRect(w, h, areaWidth, areaHeight, centre);
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), image->MemDC, 0, 0, w, h);
    } else {
        const int x = centre ? std::max(0, (areaWidth - w) / 2) : 0;
        const int y = centre ? std::max(0, (areaHeight - h) / 2) : 0;
        rect = {x, y, x + w, y + h};
        BitBlt(dc, x, y, w, h, image->MemDC, 0, 0, SRCCOPY);
    }
    if (fill) FillMargins(dc, rect, areaWidth, areaHeight);
}

void TImageUtils::PaintImage(TCanvas* canvas, TImageDef* image, TRect& rect, bool centre, bool fit,
                             bool stretch, bool fill) {
    canvas->WithBrush(
        [&](RasterDC* dc) { PaintImageDC(dc, image, rect, centre, fit, stretch, fill); });
}
