// Writes the seed corpus: small pictures in every format, made with the program's own writers.
//   MakeSeeds <corpus folder>   (fuzz/corpus); one sub-folder per fuzz target.

#include "BmpFile.h"
#include "ImgOpts.h"
#include "Imgdef.h"
#include "JasperFormats.h"
#include "JpegFile.h"
#include "PngFile.h"
#include "TgaFile.h"
#include "TiffFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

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
    for (const char* target :
         {"Jpeg", "Png", "Tiff", "Bmp", "Tga", "Pnm", "SunRaster", "Jp2", "CodeStream", "Detect"})
        fs::create_directories(root / target);
    auto in = [&](const char* target, const char* name) { return (root / target / name).string(); };

    TImageDef picture, odd;
    PaintSeedPicture(picture, 16, 12);
    PaintSeedPicture(odd, 7, 5); // rows need padding in BMP and Sun raster
    TImgOpts options = DefaultImgOpts();
    bool ok = true;

    ok &= Check(WriteJpegFile(in("Jpeg", "q92.jpg"), &picture, 92), "q92.jpg");
    ok &= Check(WriteJpegFile(in("Jpeg", "q10-odd.jpg"), &odd, 10), "q10-odd.jpg");
    ok &= Check(WritePngFile(in("Png", "seed.png"), &picture), "seed.png");
    ok &= Check(WritePngFile(in("Png", "odd.png"), &odd), "odd.png");
    for (int compression : {1, 32946, 7, 32773}) {
        options.TiffCompression = compression;
        const std::string name = "c" + std::to_string(compression) + ".tif";
        ok &= Check(WriteTiffFile(in("Tiff", name.c_str()), &picture, options), name);
    }
    ok &= Check(WriteBmpFile(in("Bmp", "seed.bmp"), &picture), "seed.bmp");
    ok &= Check(WriteBmpFile(in("Bmp", "odd.bmp"), &odd), "odd.bmp");
    ok &= Check(WriteTgaFile(in("Tga", "seed.tga"), &picture), "seed.tga");
    ok &= Check(WriteTgaFile(in("Tga", "odd.tga"), &odd), "odd.tga");

    options = DefaultImgOpts();
    TImgOpts lossy = options;
    lossy.J2kLossless = 0;
    lossy.JpegQuality = 30;
    ok &= Check(SaveJasPer(in("Pnm", "seed.ppm"), &picture, 5, options), "seed.ppm");
    ok &= Check(SaveJasPer(in("SunRaster", "odd.ras"), &odd, 9, options), "odd.ras");
    ok &= Check(SaveJasPer(in("Jp2", "lossless.jp2"), &picture, 7, options), "lossless.jp2");
    ok &= Check(SaveJasPer(in("Jp2", "lossy.jp2"), &picture, 7, lossy), "lossy.jp2");
    ok &= Check(SaveJasPer(in("CodeStream", "lossless.jpc"), &picture, 8, options), "lossless.jpc");
    ok &= Check(SaveJasPer(in("CodeStream", "lossy.jpc"), &odd, 8, lossy), "lossy.jpc");
    fs::copy_file(root / "Pnm" / "seed.ppm", root / "Detect" / "seed.ppm",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(root / "SunRaster" / "odd.ras", root / "Detect" / "odd.ras",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(root / "CodeStream" / "lossy.jpc", root / "Detect" / "lossy.jpc",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(root / "Jp2" / "lossy.jp2", root / "Detect" / "lossy.jp2",
                  fs::copy_options::overwrite_existing);
    return ok ? 0 : 1;
}
