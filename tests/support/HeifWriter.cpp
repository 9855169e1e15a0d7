// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HeifWriter.h"

#include <cstdint>

// Encodes a picture with libheif in the given format and writes it to path. The setup is one chain
// that stops at the first failure, for instance when there is no encoder for the format, and only
// a complete setup goes on to copy the pixels, set the options and encode. The result is true only
// if the file was written, and everything allocated is released either way.
bool WriteHeifPicture(const std::string& path, const TImageDef& picture,
                      heif_compression_format format, int quality, int orientation,
                      int colourPrimaries) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    bool ok =
        heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok &&
        heif_encoder_set_lossy_quality(encoder, quality).code == heif_error_Ok &&
        heif_image_create(picture.Width, picture.Height, heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image)
                .code == heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, picture.Width, picture.Height, 8)
                .code == heif_error_Ok;
    if (ok) {
        // Rows of the plane may be padded, so each starts at a multiple of stride, not of 3 *
        // Width.
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < picture.Height; ++y) {
            const std::uint8_t* p = picture.Row(y);
            std::uint8_t* q = plane + std::ptrdiff_t(y) * stride;
            // The picture holds blue first and the plane red first, so the outer bytes are
            // swapped: 10, 20, 30 becomes 30, 20, 10.
            for (int x = 0; x < picture.Width; ++x, p += 3, q += 3)
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
        }
        options->image_orientation = heif_orientation(orientation);
        // With 0 no colour description is attached; otherwise the given primaries go with sRGB's
        // transfer curve.
        if (colourPrimaries != 0) {
            heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
            nclx->color_primaries = heif_color_primaries(colourPrimaries);
            nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
            ok = heif_image_set_nclx_color_profile(image, nclx).code == heif_error_Ok;
            heif_nclx_color_profile_free(nclx);
            // Left out by default for HEVC, as some readers of another system refuse it.
            options->macOS_compatibility_workaround_no_nclx_profile = 0;
        }
        ok = ok &&
             heif_context_encode_image(context, image, encoder, options, nullptr).code ==
                 heif_error_Ok &&
             heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    }
    heif_encoding_options_free(options);
    // Both are still null if the chain stopped before making them.
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}
