// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/HeifFile.h"

#include "imagelib/ColourConversion.h"
#include "imagelib/HeifCodedSizes.h"
#include "imagelib/HeifLibrary.h"
#include "imagelib/PictureLimits.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* HeifExtensions[] = {".heic", ".heif", ".avif"};
// HEIC is an alias of HEIF to the database, which gives .heic files HEIF's type.
constexpr const char* HeifMimeTypes[] = {"image/heif", "image/heif", "image/avif"};

// libheif reads only files that start with a file-type box; others are told apart without
// loading it.
bool StartsLikeHeif(std::span<const std::uint8_t> head) {
    if (head.size() < 12 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return false;
    const HeifLibrary* heif = Heif();
    return heif &&
           heif->check_filetype(head.data(), int(head.size())) == heif_filetype_yes_supported;
}
} // namespace

const FormatIdentity HeifIdentity{
    .extensions = HeifExtensions, .contentTest = StartsLikeHeif, .mimeTypes = HeifMimeTypes};

namespace {

template <typename T, auto HeifLibrary::*Release> struct Releaser {
    void operator()(T* p) const { (Heif()->*Release)(p); }
};
using Context = std::unique_ptr<heif_context, Releaser<heif_context, &HeifLibrary::context_free>>;
using Handle = std::unique_ptr<heif_image_handle,
                               Releaser<heif_image_handle, &HeifLibrary::image_handle_release>>;
using Image = std::unique_ptr<heif_image, Releaser<heif_image, &HeifLibrary::image_release>>;
using Options =
    std::unique_ptr<heif_decoding_options,
                    Releaser<heif_decoding_options, &HeifLibrary::decoding_options_free>>;

// The conversion of the picture's colour box: an ICC profile, or the codes of its primaries and
// transfer curve.
ColourConversion ColoursOf(const heif_image_handle* handle) {
    const HeifLibrary* heif = Heif();
    const heif_color_profile_type type = heif->image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        std::vector<std::uint8_t> icc(heif->image_handle_get_raw_color_profile_size(handle));
        if (icc.empty() ||
            heif->image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
            return {};
        return RgbConversionFromIcc(icc);
    }
    if (type != heif_color_profile_type_nclx) return {};
    // libheif gives the box it read also with an error about its values: it is freed either way.
    heif_color_profile_nclx* nclx = nullptr;
    const bool read =
        heif->image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok;
    const ColourConversion conversion =
        read && nclx
            ? ConversionFromCodePoints(nclx->color_primaries, nclx->transfer_characteristics)
            : ColourConversion();
    if (nclx) heif->nclx_color_profile_free(nclx);
    return conversion;
}

} // namespace

ReadOutcome ReadHeifFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    const HeifLibrary* heif = Heif();
    if (!heif || !source.Readable()) return {};
    Context context(heif->context_alloc());
    if (!context) return {};
    // libheif's own limit on each side of an item, checked as it reads the file's boxes.
    heif->context_set_maximum_image_size_limit(context.get(), int(MaxPictureSide) + 1);
    heif_image_handle* primary = nullptr;
    const heif_error read = heif->context_read_from_memory_without_copy(
        context.get(), source.Data(), source.Size(), nullptr);
    if (read.subcode == heif_suberror_Security_limit_exceeded)
        return {CheckPictureLimits(MaxPictureSide + 1, 1)};
    if (read.code != heif_error_Ok ||
        heif->context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return {};
    const Handle handle(primary);
    // The size as shown, after the file's rotation and cropping, checked before decoding.
    if (!CheckPictureLimits(heif->image_handle_get_width(handle.get()),
                            heif->image_handle_get_height(handle.get())))
        return {};
    // libheif would decode whatever size the stream declares, however small the item claims
    // to be.
    if (!HeifCodedSizesFit(source.Bytes()))
        return {RefuseOversizedPicture("picture coded larger than its file states")};
    // Nor does it compare a grid's picture with the tiles that make it.
    const std::string gridProblem = HeifGridProblem(source.Bytes());
    if (!gridProblem.empty()) return {RefuseOversizedPicture(gridProblem)};

    const Options options(heif->decoding_options_alloc());
    if (!options) return {};
    options->ignore_transformations = 0;
    heif_image* decoded = nullptr;
    if (heif->decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                           options.get())
            .code != heif_error_Ok)
        return {};
    const Image picture(decoded);
    int stride = 0;
    const std::uint8_t* plane =
        heif->image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    const int width = heif->image_get_width(picture.get(), heif_channel_interleaved);
    const int height = heif->image_get_height(picture.get(), heif_channel_interleaved);
    if (!plane || heif->image_get_bits_per_pixel(picture.get(), heif_channel_interleaved) != 24 ||
        !SizeNewImage(&image, width, height))
        return {};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = plane + std::ptrdiff_t(y) * stride;
        std::uint8_t* target = image.Row(y);
        for (int x = 0; x < width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    }
    ColoursOf(handle.get()).ConvertPicture(image);
    return {true};
}
