// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus: small pictures in every format, made with the program's own writers,
// and kinds our writers never make: tiled JPEG 2000, a run-length bitmap, bitmaps, arbitrary
// maps, 1-bit Sun raster and GIF files by hand, EXIF blocks, and WebP, HEIC and AVIF files made
// with libwebp's and libheif's encoders, JPEG XL code streams and one in a container, and the
// hostile files of the tests' table (headers that ask a library for far more memory than their
// pixels need), each among its reader's seeds.
//   MakeSeeds <corpus folder>   (fuzz/corpus); one sub-folder per fuzz target.

#include "imagelib/BmpFile.h"
#include "imagelib/ImgOpts.h"
#include "imagelib/Imgdef.h"
#include "imagelib/JasperFormats.h"
#include "imagelib/JpegFile.h"
#include "imagelib/JxlFile.h"
#include "imagelib/PngFile.h"
#include "imagelib/TgaFile.h"
#include "imagelib/TiffFile.h"
#include "support/GifBytes.h"
#include "support/HeifWriter.h"
#include "support/HostileFiles.h"
#include "support/JpegQuality.h"

#include <openjpeg.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a folder of small sample files per fuzz target, some through the picture writers and some
// byte by byte. The main function creates the folders, paints a 16 x 12 and a 7 x 5 picture with
// colour ramps, and passes them to the writers, folding each result into one flag so that a failed
// write is reported and the rest are still tried. The order of the steps matters: the JPEG file
// with EXIF, the JPEG XL container and the Detect copies are made from seeds written earlier in
// the same run.
void PaintSeedPicture(TImageDef& image, int width, int height) {
    image.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = std::uint8_t(x * 255 / width);
            p[1] = std::uint8_t(y * 255 / height);
            p[2] = std::uint8_t((x + y) * 16);
        }
    }
}

// A lossless JPEG 2000 file of three components in square tiles of tileSide pixels.
bool WriteTiledJpeg2000(const std::string& name, OPJ_CODEC_FORMAT format, int width, int height,
                        int tileSide) {
    // Zeroing the array leaves the plane offsets at 0 and the samples unsigned; the loop sets only
    // what differs from that.
    opj_image_cmptparm_t planes[3] = {};
    for (opj_image_cmptparm_t& plane : planes) {
        plane.dx = plane.dy = 1;
        plane.w = std::uint32_t(width);
        plane.h = std::uint32_t(height);
        plane.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, planes, OPJ_CLRSPC_SRGB);
    if (!image) return false;
    // opj_image_create takes the plane sizes but leaves the image's own extent unset, so the far
    // corner is filled in here; the near corner stays at 0, 0.
    image->x1 = std::uint32_t(width);
    image->y1 = std::uint32_t(height);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < width * height; ++i)
            image->comps[c].data[i] = (i % width) * 9 + (i / width) * 5 * (c + 1);
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // Two resolutions mean a single halving, which suits small tiles: a tile side of 8 goes down
    // to 4.
    parameters.numresolution = 2;
    parameters.tile_size_on = OPJ_TRUE;
    // The sides need not divide evenly. The 20 x 14 pictures main asks for, with tiles of 8, give
    // 3 x 2 tiles, the last column 4 pixels wide and the last row 6 high.
    parameters.cp_tdx = parameters.cp_tdy = tileSide;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream = opj_stream_create_default_file_stream(name.c_str(), OPJ_FALSE);
    // The chain stops at the first step that fails, so a null codec or stream is not passed to the
    // encoder.
    const bool written = codec && stream && opj_setup_encoder(codec, &parameters, image) &&
                         opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                         opj_end_compress(codec, stream);
    // Destroying the stream also closes the file, so this must happen before anyone reads the file
    // back. It runs on failure too, as do the two releases below.
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    return written;
}

// An 8-bit bitmap of 6 x 3 with run-length coded rows: runs, a literal, a delta, end of bitmap.
bool WriteRunLengthBitmap(const std::string& name) {
    // Three palette entries of four bytes each, in the order blue, green, red, reserved; the third
    // is red 200, green 90, blue 40.
    const std::vector<std::uint8_t> palette = {0, 0, 0, 0, 255, 255, 255, 0, 40, 90, 200, 0};
    // Read in pairs: 6 1 is a run of six pixels of colour 1; 0 0 ends the row; 0 3 starts a
    // literal of three pixels, 2 0 1, with a zero to keep the length even; 0 2 1 0 moves one pixel
    // right and no row up; 0 1 ends the bitmap. The rest of the second row and the whole third row
    // are never coded, so a reader has to fill them itself.
    const std::vector<std::uint8_t> data = {6, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 2, 1, 0, 0, 1};
    // The pixel data follows the 14-byte file header, the 40-byte information header and the
    // 12-byte palette, so it starts at 66; with 16 bytes of data the file size written next is 82.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size());
    std::vector<std::uint8_t> file = {'B', 'M'};
    AppendLittleEndian(file, offset + std::uint32_t(data.size()), 4);
    AppendLittleEndian(file, 0, 4);
    AppendLittleEndian(file, offset, 4);
    AppendLittleEndian(file, 40, 4);
    AppendLittleEndian(file, 6, 4);
    // A positive height means rows are stored from the bottom up, so the run of six is the bottom
    // row.
    AppendLittleEndian(file, 3, 4);
    AppendLittleEndian(file, 1, 2);
    AppendLittleEndian(file, 8, 2);
    AppendLittleEndian(file, 1, 4); // run-length coded, 8 bits
    AppendLittleEndian(file, std::uint32_t(data.size()), 4);
    AppendLittleEndian(file, 2835, 4);
    AppendLittleEndian(file, 2835, 4);
    // The number of palette entries; it must agree with the palette above, or readers would look
    // for the wrong number of colours.
    AppendLittleEndian(file, 3, 4);
    AppendLittleEndian(file, 0, 4);
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), data.begin(), data.end());
    return WriteFileBytes(name, file);
}

// The picture's rows from the top as R, G, B.
std::vector<std::uint8_t> RgbRows(const TImageDef& image) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            // Pixels are held blue first, hence the reversed order below. Going through Row for
            // each line leaves out any row padding, so callers can use Width * 3 as the stride.
            const std::uint8_t* p = image.Row(y) + 3 * x;
            rows.insert(rows.end(), {p[2], p[1], p[0]});
        }
    return rows;
}

bool WriteWebp(const std::string& name, const TImageDef& image, bool lossless) {
    const std::vector<std::uint8_t> rows = RgbRows(image);
    std::uint8_t* out = nullptr;
    // Both encoders allocate the output themselves and return 0 on failure, in which case out
    // stays null and nothing is written.
    const std::size_t size =
        lossless
            ? WebPEncodeLosslessRGB(rows.data(), image.Width, image.Height, image.Width * 3, &out)
            : WebPEncodeRGB(rows.data(), image.Width, image.Height, image.Width * 3, 50, &out);
    // The bytes are copied and written before WebPFree releases the library's buffer; WebPFree
    // accepts null, so the failure path needs no test.
    const bool written = size > 0 && WriteFileBytes(name, Bytes(out, out + size));
    WebPFree(out);
    return written;
}

// Two frames, the picture and its negative, 50 ms each.
bool WriteAnimatedWebp(const std::string& name, const TImageDef& image) {
    WebPAnimEncoderOptions options;
    WebPConfig config;
    // Both initialisers fail if the library's interface version doesn't match the headers; nothing
    // has been allocated yet, so returning here leaks nothing.
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) return false;
    config.lossless = 1;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(image.Width, image.Height, &options);
    std::vector<std::uint8_t> rows = RgbRows(image);
    bool ok = encoder != nullptr;
    for (int frame = 0; frame < 2 && ok; ++frame) {
        // The rows are inverted in place, so the first frame must already have been added; the
        // encoder keeps no reference to them.
        if (frame == 1)
            for (std::uint8_t& v : rows)
                v = std::uint8_t(255 - v);
        WebPPicture picture;
        ok = WebPPictureInit(&picture);
        picture.width = image.Width;
        picture.height = image.Height;
        // Must be set before the import, which then stores ARGB pixels, the form lossless coding
        // works on, instead of converting to YUV.
        picture.use_argb = 1;
        ok = ok && WebPPictureImportRGB(&picture, rows.data(), image.Width * 3) &&
             WebPAnimEncoderAdd(encoder, &picture, frame * 50, &config);
        // Runs for each frame, also when the import or the add failed, because the import
        // allocates the pixel memory.
        WebPPictureFree(&picture);
    }
    WebPData data;
    // Makes the clear below valid even if an earlier failure keeps the assemble step from running.
    WebPDataInit(&data);
    // A null frame only marks the end time. The frames start at 0 and 50 ms, so the end at 100
    // gives the second its 50 ms.
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, 100, nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data);
    ok = ok && WriteFileBytes(name, Bytes(data.bytes, data.bytes + data.size));
    WebPDataClear(&data);
    if (encoder) WebPAnimEncoderDelete(encoder);
    return ok;
}

// GIF files, written out by hand: a frame with its own table and extensions before it
// (transparency, a comment), interlaced at an offset on its screen; and an animation of two frames
// after a loop count, the second with a table of its own.
const Bytes GifColours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// The values run 0, 1, 3, 1, 2, 0, 2 and so on; the remainder by 4 keeps them within a table of
// four colours. The count must equal the frame's width times its height.
std::vector<int> GifSeedPixels(int count) {
    std::vector<int> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(i * 5 / 3 % 4);
    return pixels;
}

Bytes OffsetInterlacedGif() {
    // The first block is a graphic control extension: flag 1 turns transparency on, the delay is 0
    // and colour 2 is transparent. The second is a comment of four letters. A zero byte closes
    // each.
    const Bytes extensions = {0x21, 0xf9, 4, 1, 0, 0, 2, 0, 0x21, 0xfe, 4, 's', 'e', 'e', 'd', 0};
    const Bytes table = {40, 50, 60, 70, 80, 90, 1, 2, 3, 250, 240, 230};
    // The frame is 11 x 7 at 2, 3, hence 77 pixels; it ends at 13, 10, inside the 16 x 12 screen.
    return GifBytes({16, 12, GifColours, 1},
                    {{2, 3, 11, 7, table, true, GifPixels(2, GifSeedPixels(77))}}, extensions);
}

Bytes AnimatedGif() {
    // An application extension with an 11-byte identifier, then a three-byte sub-block: 1 and a
    // 16-bit loop count, where 0 means repeat without end.
    const Bytes loop = {0x21, 0xff, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                        'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    // The first frame covers the 9 x 5 screen with 45 pixels and uses the shared table; the second
    // covers 4 x 3, 12 pixels, from 1, 1.
    return GifBytes({9, 5, GifColours, 0},
                    {{0, 0, 9, 5, {}, false, GifPixels(2, GifSeedPixels(45))},
                     {1, 1, 4, 3, {9, 8, 7, 6, 5, 4}, false, GifPixels(2, GifSeedPixels(12))}},
                    loop);
}

// 65536 bytes; a hostile file of exactly this size is still kept.
constexpr std::size_t MaxHostileSeedBytes = 64 << 10;

bool WriteSeedBytes(const std::string& name, const std::string& bytes) {
    return WriteFileBytes(name, ToBytes(bytes));
}

// Hands its argument back, so main can both report the failure and fold it into its result in one
// expression.
bool Check(bool written, const std::string& name) {
    if (!written) std::fprintf(stderr, "could not write %s\n", name.c_str());
    return written;
}

} // namespace

int main(int argc, char** argv) {
    SilenceTiffLibrary();
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds <corpus folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    // Every folder is made first, since the lambda below only joins paths. Folders that already
    // exist are accepted, so the program can be run again on the same corpus.
    for (const char* target : {"Jpeg", "Png", "Tiff", "Bmp", "Tga", "Pnm", "SunRaster", "Jp2",
                               "CodeStream", "Detect", "Exif", "Webp", "Heif", "Gif", "Jxl"})
        fs::create_directories(root / target);
    auto in = [&](const char* target, const char* name) { return (root / target / name).string(); };

    TImageDef picture, odd;
    PaintSeedPicture(picture, 16, 12);
    PaintSeedPicture(odd, 7, 5); // rows need padding in BMP and Sun raster
    TImgOpts options = DefaultImgOpts();
    bool ok = true;

    ok &= Check(WriteJpegFile(in("Jpeg", "q92.jpg"), picture, JpegAt(92)), "q92.jpg");
    ok &= Check(WriteJpegFile(in("Jpeg", "q10-odd.jpg"), odd, JpegAt(10)), "q10-odd.jpg");
    ok &= Check(WritePngFile(in("Png", "seed.png"), picture, {}), "seed.png");
    ok &= Check(WritePngFile(in("Png", "odd.png"), odd, {}), "odd.png");
    for (int compression : {1, 32946, 7, 32773}) {
        options.TiffCompression = compression;
        const std::string name = "c" + std::to_string(compression) + ".tif";
        ok &= Check(WriteTiffFile(in("Tiff", name.c_str()), picture, WriteSettings{options}), name);
    }
    ok &= Check(WriteBmpFile(in("Bmp", "seed.bmp"), picture, {}), "seed.bmp");
    ok &= Check(WriteBmpFile(in("Bmp", "odd.bmp"), odd, {}), "odd.bmp");
    ok &= Check(WriteRunLengthBitmap(in("Bmp", "rle8.bmp")), "rle8.bmp");
    ok &= Check(WriteTgaFile(in("Tga", "seed.tga"), picture, {}), "seed.tga");
    ok &= Check(WriteTgaFile(in("Tga", "odd.tga"), odd, {}), "odd.tga");

    // Starts again from the defaults, so the last TIFF compression set in the loop doesn't carry
    // over into the writers below or into the lossy copy.
    options = DefaultImgOpts();
    TImgOpts lossy = options;
    lossy.J2kLossless = 0;
    lossy.JpegQuality = 30;
    // The number selects the format and has to match the extension: 5 for .ppm, 9 for .ras, 7 for
    // .jp2 and 8 for .jpc.
    ok &= Check(SaveJasPer(in("Pnm", "seed.ppm"), &picture, 5, options), "seed.ppm");
    ok &= Check(SaveJasPer(in("SunRaster", "odd.ras"), &odd, 9, options), "odd.ras");
    ok &= Check(SaveJasPer(in("Jp2", "lossless.jp2"), &picture, 7, options), "lossless.jp2");
    ok &= Check(SaveJasPer(in("Jp2", "lossy.jp2"), &picture, 7, lossy), "lossy.jp2");
    ok &= Check(SaveJasPer(in("CodeStream", "lossless.jpc"), &picture, 8, options), "lossless.jpc");
    ok &= Check(SaveJasPer(in("CodeStream", "lossy.jpc"), &odd, 8, lossy), "lossy.jpc");
    ok &= Check(WriteTiledJpeg2000(in("Jp2", "tiled.jp2"), OPJ_CODEC_JP2, 20, 14, 8), "tiled.jp2");
    ok &= Check(WriteTiledJpeg2000(in("CodeStream", "tiled.jpc"), OPJ_CODEC_J2K, 20, 14, 8),
                "tiled.jpc");
    // Bitmaps, arbitrary maps and 1-bit Sun raster files, written out by hand.
    using namespace std::string_literals;
    // Plain bitmaps allow digits with or without spaces between them; one row is written each way,
    // after a comment line.
    ok &= Check(
        WriteSeedBytes(in("Pnm", "plain.pbm"), "P1\n# c\n10 2\n1000000001\n0 1 1 1 1 1 1 1 1 0\n"),
        "plain.pbm");
    // The same pixels as plain.pbm, packed: ten pixels take two bytes a row, leaving six unused
    // bits, which are 0 in the first row and 1 in the second.
    ok &= Check(WriteSeedBytes(in("Pnm", "raw.pbm"), "P4\n10 2\n\x80\x40\x7f\xbf"), "raw.pbm");
    // Two pixels of four 16-bit samples, high byte first, make 16 bytes. The s suffix is needed
    // because the samples contain zero bytes, at which a plain literal would be cut short.
    ok &= Check(
        WriteSeedBytes(in("Pnm", "rgba16.pam"),
                       "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\n"
                       "ENDHDR\n\xff\xff\x80\x00\x00\x01\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08"s),
        "rgba16.pam");
    ok &= Check(
        WriteSeedBytes(in("Pnm", "grey-alpha.pam"),
                       "P7\nWIDTH 3\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\n"
                       "ENDHDR\n\x10\x20\x30\x40\x50\x60"),
        "grey-alpha.pam");
    // The magic number, then width 10, height 2 and depth 1 as big-endian 32-bit numbers. Each
    // file adds the other four fields: data length, type, map type and map length.
    const std::string sunHeader1Bit = "\x59\xa6\x6a\x95\0\0\0\x0a\0\0\0\x02\0\0\0\x01"s;
    // Four data bytes, then a six-byte map stored as a red, a green and a blue plane of two
    // entries each: colour 0 is red, colour 1 is blue.
    ok &= Check(WriteSeedBytes(in("SunRaster", "bits.ras"),
                               sunHeader1Bit + "\0\0\0\x04\0\0\0\x01\0\0\0\x01\0\0\0\x06"s +
                                   "\xff\0\0\0\0\xff\x80\x40\x7f\xbf"s),
                "bits.ras");
    // For the run-length type the length field, 6, counts the coded bytes rather than the unpacked
    // ones; there is no colour map.
    ok &= Check(WriteSeedBytes(in("SunRaster", "bits-rle.ras"),
                               sunHeader1Bit + "\0\0\0\x06\0\0\0\x02\0\0\0\0\0\0\0\0"s +
                                   "\x80\x02\xff\x80\x00\x55"s),
                "bits-rle.ras");
    // EXIF blocks holding an orientation, in both byte orders, and a JPEG file carrying one.
    const std::string exifBigEndian =
        "Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0"s;
    // Offset 8 leads to a directory with one entry: tag 0x0112, type 3 (16 bits), one value. The
    // value is 8 here and 6 in the big-endian block; two padding bytes and a zero link to the next
    // directory follow.
    const std::string exifLittleEndian =
        "Exif\0\0II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x08\0\0\0\0\0\0\0"s;
    ok &= Check(WriteSeedBytes(in("Exif", "big-endian"), exifBigEndian), "big-endian");
    ok &= Check(WriteSeedBytes(in("Exif", "little-endian"), exifLittleEndian), "little-endian");
    {
        const std::string jpeg = FileText(in("Jpeg", "q92.jpg"));
        // A segment's length includes its own two bytes but not the marker: the 32-byte block
        // gives 34, stored high byte first as 0 and 0x22.
        const std::size_t length = exifBigEndian.size() + 2;
        const std::string segment = "\xff\xe1"s + char(length >> 8) + char(length & 0xff);
        // The segment goes right after the two-byte start-of-image marker, ahead of all other
        // segments.
        ok &= Check(WriteSeedBytes(in("Jpeg", "exif6.jpg"),
                                   jpeg.substr(0, 2) + segment + exifBigEndian + jpeg.substr(2)),
                    "exif6.jpg");
    }
    ok &= Check(WriteWebp(in("Webp", "lossy.webp"), picture, false), "lossy.webp");
    ok &= Check(WriteWebp(in("Webp", "lossless.webp"), odd, true), "lossless.webp");
    ok &= Check(WriteAnimatedWebp(in("Webp", "animated.webp"), picture), "animated.webp");
    ok &= Check(WriteHeifPicture(in("Heif", "seed.heic"), picture, heif_compression_HEVC, 50, 6),
                "seed.heic");
    ok &= Check(WriteHeifPicture(in("Heif", "seed.avif"), picture, heif_compression_AV1, 50, 6),
                "seed.avif");
    ok &= Check(WriteFileBytes(in("Gif", "offset-interlaced.gif"), OffsetInterlacedGif()),
                "offset-interlaced.gif");
    ok &= Check(WriteFileBytes(in("Gif", "animated.gif"), AnimatedGif()), "animated.gif");
    ok &= Check(WriteJxlFile(in("Jxl", "lossless.jxl"), odd, {}), "lossless.jxl");
    WriteSettings lossyJxl = JpegAt(60);
    lossyJxl.jxlLossless = false;
    ok &= Check(WriteJxlFile(in("Jxl", "lossy.jxl"), picture, lossyJxl), "lossy.jxl");
    {
        // The lossy code stream in a container: the signature box, the file type, the stream.
        const std::string signature = "\0\0\0\x0cJXL \r\n\x87\n"s;
        // The box is 0x14, or 20, bytes long, its length field included. The literal is split
        // because the f of ftyp is a hex digit and would otherwise be read as part of the \x14
        // escape.
        const std::string fileType = "\0\0\0\x14"s + "ftypjxl \0\0\0\0jxl "s;
        const std::string stream = FileText(in("Jxl", "lossy.jxl"));
        // The 8 covers the length field and the four letters of the box type. The length is stored
        // high byte first: a stream of 300 bytes gives 308, or 0 0 1 0x34.
        const std::size_t length = stream.size() + 8;
        const std::string box = {char(length >> 24), char(length >> 16), char(length >> 8),
                                 char(length)};
        ok &= Check(WriteSeedBytes(in("Jxl", "container.jxl"),
                                   signature + fileType + box + "jxlc" + stream),
                    "container.jxl");
    }
    // The small ones: a seed of hundreds of kilobytes would slow every run of its target.
    for (const HostileFile& file : HostileFiles()) {
        const Bytes bytes = file.make();
        // Leaving out a large file isn't a failure, whereas an empty one is counted as such below.
        if (bytes.size() > MaxHostileSeedBytes) continue;
        ok &= Check(!bytes.empty() && WriteFileBytes(in(file.fuzzTarget, file.name), bytes),
                    file.name);
    }
    // Overwriting lets a second run succeed, as copy_file otherwise throws when the target exists.
    // It also throws when the source is missing, so these copies come after the writes.
    fs::copy_file(root / "Pnm" / "seed.ppm", root / "Detect" / "seed.ppm",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(root / "SunRaster" / "odd.ras", root / "Detect" / "odd.ras",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(root / "CodeStream" / "lossy.jpc", root / "Detect" / "lossy.jpc",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(root / "Jp2" / "lossy.jp2", root / "Detect" / "lossy.jp2",
                  fs::copy_options::overwrite_existing);
    // One failed write is enough for status 1, even though the other seeds were still attempted.
    return ok ? 0 : 1;
}
