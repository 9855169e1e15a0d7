// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-process bound of opening a JPEG where djpeg is not installed: a process that does
// what `djpeg -outfile /dev/null FILE` does with the library's defaults, decoding every row and
// writing it out as a PPM's rows.
//   jpeg_to_null -outfile OUTPUT FILE

#include <cstdio>
#include <cstring>
#include <vector>

// After <cstdio>: the library's header uses FILE and size_t without including them.
#include <jpeglib.h>

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "-outfile") != 0) return 2;
    std::FILE* out = std::fopen(argv[2], "wb");
    std::FILE* in = std::fopen(argv[3], "rb");
    if (!in || !out) return 1;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::fprintf(out, "P6\n%u %u\n255\n", cinfo.output_width, cinfo.output_height);
    std::vector<JSAMPLE> row(std::size_t(cinfo.output_width) * cinfo.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::fwrite(row.data(), 1, row.size(), out);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
}
