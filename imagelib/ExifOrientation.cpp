// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ExifOrientation.h"

#include <libexif/exif-data.h>

int ExifOrientation(const std::uint8_t* block, std::size_t size) {
    ExifData* exif = exif_data_new();
    if (!exif) return 1;
    // Read as it is: the library would otherwise add the tags a camera must write.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, block, unsigned(size));
    int orientation = 1;
    const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}
