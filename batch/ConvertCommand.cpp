// veldra-batch convert: a picture written again in the format of the output's extension.

#include "BatchCommands.h"
#include "BatchPictures.h"

#include "ImgOpts.h"

namespace {

// Save options: the defaults, changed only by what the command line says.
TImgOpts SaveOptionsFrom(const Arguments& args) {
    TImgOpts options = DefaultImgOpts();
    options.JpegQuality = IntegerOption(args, "--quality", options.JpegQuality);
    if (options.JpegQuality < 1 || options.JpegQuality > 100)
        throw UsageProblem("--quality must lie between 1 and 100");
    options.TiffCompression = IntegerOption(args, "--tiff-compression", options.TiffCompression);
    const std::set<int> tiffCodes = {1, 32946, 7, 32773, 32909};
    if (!tiffCodes.count(options.TiffCompression))
        throw UsageProblem("--tiff-compression must be 1 (none), 32946 (Deflate), 7 (JPEG), "
                           "32773 (PackBits) or 32909 (PixarLog)");
    const bool lossless = args.Has("--lossless");
    const bool lossy = args.Has("--lossy");
    if (lossless && lossy) throw UsageProblem("--lossless and --lossy exclude each other");
    if (lossless || lossy) options.J2kLossless = lossless ? 1 : 0;
    return options;
}

} // namespace

int Convert(const Arguments& args) {
    if (args.words.size() != 2) throw UsageProblem("convert takes an input and an output file");
    const std::string& in = args.words[0];
    const std::string& out = args.words[1];
    TImageUtils utils("VELDRA");
    utils.Options = SaveOptionsFrom(args);
    RequireKnownFormat(utils, in);
    RequireKnownFormat(utils, out);
    const std::unique_ptr<TImageDef> picture = LoadPicture(utils, in);
    SavePicture(utils, out, *picture);
    return ExitDone;
}
