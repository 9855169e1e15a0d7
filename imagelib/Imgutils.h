// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TImageUtils: the front of the image library. A host makes one from the options it keeps
// (ImageLibraryOptions). From the rows of PictureFormats it knows the twelve extensions the
// library reads and writes, the ones it only reads, and the format of each, builds the
// file-dialog filters from them, sends every load and save to the format the extension (or the
// content) selects, and paints pictures into rectangles at natural size, fitted or stretched.
//
// Contract: a failed load gives no picture, a failed save false, and neither throws; a codec
// that finds a problem shows its message itself. The library reads and writes no settings:
// the options are the host's, and only SetOptions changes them.

#include "imagelib/ByteSource.h"
#include "imagelib/ImageLibraryOptions.h"
#include "imagelib/ImgOpts.h"
#include "imagelib/Imgdef.h"
#include "imagelib/LoadResult.h"
#include "imagelib/PictureCodec.h"
#include "imagelib/PictureFormats.h"
#include "imagelib/PictureLimits.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TImageUtils {
public:
    // A format is its row of PictureFormats; null for none.
    using Format = const PictureFormat*;
    static constexpr Format NoFormat = nullptr;

    // Silences the TIFF library.
    explicit TImageUtils(ImageLibraryOptions options = {});
    TImageUtils(const TImageUtils&) = delete;
    TImageUtils& operator=(const TImageUtils&) = delete;

    // The options the library was made with, as SetOptions has changed them since.
    const ImageLibraryOptions& LibraryOptions() const { return options_; }
    // The save options (and the open dialog's preview box), which the dialogs edit.
    const TImgOpts& Options() const { return options_.imgOpts; }
    void SetOptions(const TImgOpts& options) { options_.imgOpts = options; }

    // Loads a picture file. request.maxWidth and maxHeight are a preview box that only JPEG
    // uses, giving its reduction in the result's scaleDenom. With request.rows, a reader that
    // can tells how far it has got (see DecodedRows); the caller finishes rows.
    LoadResult LoadImageFile(const std::string& fileName, const ReadRequest& request = {}) const;
    // The same for bytes already read (a file's, or a buffer's) that come under fileName, whose
    // extension names their format. The file is not looked at again.
    LoadResult LoadImage(const ByteSource& source, const std::string& fileName,
                         const ReadRequest& request = {}) const;
    // Loads a picture at full size as LoadImageFile does and places it on screen, which already
    // has the client area's size, as DrawPlacedPicture does; rect receives where it lies. A JPEG
    // or PNG is placed on a second core while it decodes, band by band, so that the placing
    // costs little beyond the decoding; other files once loaded. After a failure screen holds
    // nothing of use.
    LoadResult LoadPlacedImageFile(const std::string& fileName, TImageDef& screen,
                                   TRect& rect) const;
    // Writes the picture in the format of the extension with the current Options, through
    // WriteSafely: the target is the whole new picture or left as it was (read-only file or
    // folder, full disk, codec error, the process killed), and nothing else is left behind.
    // False without a picture with pixels. After a failure, TakeWriteFailure
    // (imagelib/WriteFailure.h) on the saving thread gives the system's reason where it gave one.
    bool SaveImageFile(const std::string& fileName, const TImageDef* image) const;
    // The same save made ready to run later, on any thread: it holds the picture and the
    // options as they are now. Empty when the name is not of a written format or the picture
    // has no pixels.
    std::function<bool()> PrepareSave(const std::string& fileName,
                                      std::shared_ptr<TImageDef> image) const;

    // Format code of the file name's extension, case ignored; NoFormat when unknown.
    Format FormatOf(const std::string& fileName) const;
    // True when the file name's extension names a written format (those of the first twelve
    // extensions, and WebP and JPEG XL when the options say so) as that format's own (.ppm, not
    // .pgm).
    bool CanWrite(const std::string& fileName) const;

    // Draw image into the area rect (top-left (0, 0)): stretched over it, fitted with its aspect
    // kept, or at natural size, centred or not; fill paints the uncovered margins with the
    // current brush of the target. On return rect is where the picture landed (unchanged when
    // stretched or when nothing was drawn). PaintImage draws with the canvas's brush.
    static void PaintImageDC(RasterDC* dc, TImageDef* image, TRect& rect, bool centre, bool fit,
                             bool stretch, bool fill);
    static void PaintImage(TCanvas* canvas, TImageDef* image, TRect& rect, bool centre, bool fit,
                           bool stretch, bool fill);

    // Lower case with the dot: the twelve of the table, read and written, in table order, then
    // the ones of formats only read (WebP, HEIC/HEIF, AVIF, JPEG XL), then further names of files
    // the readers read but no writer writes (.pgm, .jfif, ...). Folder lists pick pictures by all.
    const std::vector<std::string>& Extensions() const { return extensions_; }
    const std::string& FileFilter() const { return fileFilter_; } // the twelve read and written
    // Every extension read, for the open dialog's second entry.
    const std::string& ReadFilter() const { return readFilter_; }

private:
    // The index of the file name's extension in Extensions, case ignored; Extensions.size()
    // when unknown.
    std::size_t ExtensionIndex(const std::string& fileName) const;
    // The format the file name's extension names as its own when SaveImageFile writes it;
    // NoFormat otherwise.
    Format WrittenFormatOf(const std::string& fileName) const;
    // Reads the bytes into result's picture, which the caller made, and says why it could not;
    // the picture is the caller's to drop after a failure, once no follower looks at it.
    bool ReadInto(const ByteSource& source, const std::string& fileName, LoadResult& result,
                  const ReadRequest& request) const;
    // The format's writer writes the picture through WriteSafely.
    static bool WriteWhole(const std::string& fileName, const TImageDef& image, Format format,
                           const WriteSettings& settings);
    // Why the bytes, which the reader of format refused, could not be read.
    static std::string FailureOf(std::span<const std::uint8_t> bytes, Format format);

    ImageLibraryOptions options_;
    std::vector<std::string> extensions_;
    // The format of each entry of extensions_.
    std::vector<Format> formats_;
    std::string fileFilter_;
    std::string readFilter_;
    // The formats SaveImageFile writes: those of the first twelve extensions, and WebP and
    // JPEG XL when the options say so.
    std::set<Format> writtenFormats_;
    // Extensions from here on are read only.
    std::size_t firstReadOnlyName_ = 0;
};
