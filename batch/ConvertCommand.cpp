// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch convert: pictures written again in the format of the output's extension.

#include "BatchCommands.h"
#include "BatchHelp.h"
#include "BatchPictures.h"
#include "BatchWork.h"

#include "ImgOpts.h"
#include "TiffFile.h"

#include <algorithm>
#include <iterator>

namespace {

// Save options: the defaults, changed only by what the command line says. WebP is lossless
// unless a quality or --lossy asks for lossy coding; --lossless keeps it lossless regardless.
void SetSaveOptions(const Arguments& args, TImageUtils& utils) {
    TImgOpts options = DefaultImgOpts();
    options.JpegQuality = IntegerOption(args, "--quality", options.JpegQuality);
    if (options.JpegQuality < 1 || options.JpegQuality > 100)
        throw UsageProblem("--quality must lie between 1 and 100");
    options.TiffCompression = IntegerOption(args, "--tiff-compression", options.TiffCompression);
    if (std::none_of(std::begin(TiffCompressions), std::end(TiffCompressions),
                     [&options](const TiffCompression& compression) {
                         return compression.code == options.TiffCompression;
                     }))
        throw UsageProblem("--tiff-compression must be one of " + TiffCodes());
    const bool lossless = args.Has("--lossless");
    const bool lossy = args.Has("--lossy");
    if (lossless && lossy) throw UsageProblem("--lossless and --lossy exclude each other");
    if (lossless || lossy) options.J2kLossless = lossless ? 1 : 0;
    utils.Options = options;
    utils.WebpLossless = lossless || (!lossy && !args.values.count("--quality"));
}

void ConvertOne(const Arguments& args, const std::string& in, const std::string& out) {
    BatchLibrary utils;
    SetSaveOptions(args, utils);
    const std::unique_ptr<TImageDef> picture = LoadPicture(utils, in);
    SavePicture(utils, out, *picture);
}

} // namespace

int Convert(const Arguments& args) {
    BatchLibrary utils;
    SetSaveOptions(args, utils);
    if (ManyPictures(args)) {
        const std::vector<PictureJob> jobs = PictureJobs(args.words, args, utils);
        return RunPictureJobs("convert", jobs, WorkerThreads(args), [&args](const PictureJob& job) {
            ConvertOne(args, job.in, job.out);
        });
    }
    if (args.words.size() != 2) throw UsageProblem("convert takes an input and an output file");
    const std::string& in = args.words[0];
    const std::string& out = args.words[1];
    RequireKnownFormat(utils, in);
    RequireWritableFormat(utils, out);
    ConvertOne(args, in, out);
    return ExitDone;
}

const CommandHelp ConvertHelp = {
    "a picture in another format",
    "Writes a picture again in the format its output's extension names. With --out-dir it\n"
    "converts every input into that folder, under the input's name with the extension of\n"
    "--format, on several threads, and goes on past a picture that fails.",
    "  --quality N           JPEG quality 1-100, also JPEG-in-TIFF and lossy JPEG 2000 and\n"
    "                        WebP (default 92); WebP is lossy only when given\n"
    "  --tiff-compression N  TIFF compression code (default 1, none)\n"
    "  --lossless, --lossy   JPEG 2000 and WebP coding (default lossless; WebP turns lossy\n"
    "                        with --quality unless --lossless is given)\n"
    "  --out-dir DIR         write the outputs of several inputs into DIR (must exist)\n"
    "  --format EXT          the outputs' format with --out-dir, e.g. png or webp\n"
    "  -j N                  worker threads with --out-dir (default: the number of cores)",
    "  veldra-batch convert holiday.png holiday.webp --quality 80\n"
    "  veldra-batch convert *.tif --out-dir small --format jpg --quality 85 -j 2"};
