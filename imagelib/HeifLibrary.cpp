// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/HeifLibrary.h"

#include <dlfcn.h>

namespace {

// The interface of the headers built against: libheif 1.
static_assert(LIBHEIF_NUMERIC_VERSION >> 24 == 1);
// The number in the name is the library's binary interface version, so what is loaded matches the
// major version asserted above.
constexpr const char* LibraryName = "libheif.so.1";

// Function is deduced from the HeifLibrary member passed in, which gives the untyped address from
// dlsym its signature. The compiler cannot check that name and member belong together: a
// mismatched pair builds and then calls through the wrong type.
template <typename Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Stops at the first function not found and leaves the members after it null, so the table may be
// used only after true.
bool Load(HeifLibrary& heif) {
    // Loaded for good: pictures decoded by it may outlive any one reader.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    // The null test must come first: glibc takes a null handle as RTLD_DEFAULT and would search
    // the program's global symbols. A member added to HeifLibrary needs its own Find here, or it
    // stays null while Heif() still hands out the table.
    return library && Find(library, "heif_check_filetype", heif.check_filetype) &&
           Find(library, "heif_context_alloc", heif.context_alloc) &&
           Find(library, "heif_context_free", heif.context_free) &&
           Find(library, "heif_context_set_maximum_image_size_limit",
                heif.context_set_maximum_image_size_limit) &&
           Find(library, "heif_context_read_from_memory_without_copy",
                heif.context_read_from_memory_without_copy) &&
           Find(library, "heif_context_get_primary_image_handle",
                heif.context_get_primary_image_handle) &&
           Find(library, "heif_image_handle_release", heif.image_handle_release) &&
           Find(library, "heif_image_handle_get_width", heif.image_handle_get_width) &&
           Find(library, "heif_image_handle_get_height", heif.image_handle_get_height) &&
           Find(library, "heif_decoding_options_alloc", heif.decoding_options_alloc) &&
           Find(library, "heif_decoding_options_free", heif.decoding_options_free) &&
           Find(library, "heif_decode_image", heif.decode_image) &&
           Find(library, "heif_image_release", heif.image_release) &&
           Find(library, "heif_image_get_plane_readonly", heif.image_get_plane_readonly) &&
           Find(library, "heif_image_get_width", heif.image_get_width) &&
           Find(library, "heif_image_get_height", heif.image_get_height) &&
           Find(library, "heif_image_get_bits_per_pixel", heif.image_get_bits_per_pixel) &&
           Find(library, "heif_image_handle_get_color_profile_type",
                heif.image_handle_get_color_profile_type) &&
           Find(library, "heif_image_handle_get_raw_color_profile_size",
                heif.image_handle_get_raw_color_profile_size) &&
           Find(library, "heif_image_handle_get_raw_color_profile",
                heif.image_handle_get_raw_color_profile) &&
           Find(library, "heif_image_handle_get_nclx_color_profile",
                heif.image_handle_get_nclx_color_profile) &&
           Find(library, "heif_nclx_color_profile_free", heif.nclx_color_profile_free);
}

} // namespace

const HeifLibrary* Heif() {
    static HeifLibrary heif{};
    // Runs once, with concurrent first callers waiting for it; a failure is remembered too, so a
    // library installed later is noticed only after a restart.
    static const bool loaded = Load(heif);
    // The answer never changes, so the Releaser deleters in HeifFile.cpp can call Heif() again
    // without a null check.
    return loaded ? &heif : nullptr;
}
