// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch convert: pictures written again in the format of the output's extension.

#include "batch/BatchCommands.h"
#include "batch/BatchHelp.h"
#include "batch/BatchPictures.h"
#include "batch/BatchStreams.h"
#include "batch/BatchWork.h"

#include "imagelib/ImgOpts.h"
#include "imagelib/TiffFile.h"

#include <algorithm>
#include <iterator>

namespace {

// The library with the save options: the defaults, changed only by what the command line says.
// WebP and JPEG XL are lossless unless a quality or --lossy asks for lossy coding; --lossless
// keeps them lossless regardless.
BatchLibrary LibraryFrom(const Arguments& args) {
    // Options start from the library's defaults, and each default is passed as the fallback for
    // its option, so an option left out keeps that value.
    TImgOpts options = DefaultImgOpts();
    options.JpegQuality = IntegerOption(args, "--quality", options.JpegQuality);
    if (options.JpegQuality < 1 || options.JpegQuality > 100)
        throw UsageProblem("--quality must lie between 1 and 100");
    options.TiffCompression = IntegerOption(args, "--tiff-compression", options.TiffCompression);
    // A code missing from the TiffCompressions table is refused here as a usage problem, before a
    // picture is read or written.
    if (std::none_of(std::begin(TiffCompressions), std::end(TiffCompressions),
                     [&options](const TiffCompression& compression) {
                         return compression.code == options.TiffCompression;
                     }))
        throw UsageProblem("--tiff-compression must be one of " + TiffCodes());
    const bool lossless = args.Has("--lossless");
    const bool lossy = args.Has("--lossy");
    if (lossless && lossy) throw UsageProblem("--lossless and --lossy exclude each other");
    // Without either flag the JPEG 2000 default stays as the library set it. --quality alone does
    // not switch this setting, unlike the one passed in the return below.
    if (lossless || lossy) options.J2kLossless = lossless ? 1 : 0;
    // The second argument is true when --lossless is given, or when neither --lossy nor --quality
    // is. So no options give true, --quality 80 gives false, and --quality 80 --lossless gives
    // true again.
    return BatchLibrary(options, lossless || (!lossy && !args.values.count("--quality")));
}

// Runs on the worker threads in the form of several inputs, so each call builds a library of its
// own from args instead of sharing one. The picture is loaded before saving starts; if loading
// throws, SavePicture is not reached and the output is not written.
void ConvertOne(const Arguments& args, const std::string& in, const std::string& out) {
    BatchLibrary utils = LibraryFrom(args);
    const std::unique_ptr<TImageDef> picture = LoadPicture(utils, in);
    SavePicture(utils, out, *picture);
}

} // namespace

int Convert(const Arguments& args) {
    // Built before the two forms part, so a bad option value ends the command at once instead of
    // failing once for each picture. This library serves for checking names and formats;
    // ConvertOne makes its own.
    BatchLibrary utils = LibraryFrom(args);
    if (ManyPictures(args)) {
        const std::vector<PictureJob> jobs = PictureJobs(args.words, args, utils);
        // The lambda may hold args by reference because RunPictureJobs returns after the run has
        // ended.
        return RunPictureJobs("convert", jobs, WorkerThreads(args), [&args](const PictureJob& job) {
            ConvertOne(args, job.in, job.out);
        });
    }
    if (args.words.size() != 2) throw UsageProblem("convert takes an input and an output file");
    // An output of - has no extension to tell the format, so --format is allowed in that case
    // alone.
    RefuseOptionsOfManyPictures(args, IsStandardStream(args.words[1]));
    const std::string out = PictureOutputFile(args.words[1], args, utils);
    // The output's format is checked before the input is read, so an unwritable one costs no
    // decoding.
    RequireWritableFormat(utils, out);
    ConvertOne(args, InputFile(args.words[0]), out);
    // Failures leave ConvertOne as exceptions, so this line is reached only after the output was
    // saved.
    return ExitDone;
}

namespace {

constexpr BatchOption Options[] = {
    {"quality", 0, OptionValue::Number, "N",
     "JPEG quality 1-100, also of JPEG in TIFF, lossy\n"
     "JPEG 2000, WebP and JPEG XL (default 92); WebP\n"
     "and JPEG XL are lossy only when it is given"},
    {"tiff-compression", 0, OptionValue::Number, "N", "TIFF compression code (default 1, none)"},
    {"lossless", 0, OptionValue::None, "",
     "JPEG 2000, WebP and JPEG XL lossless (the default;\n"
     "WebP and JPEG XL turn lossy with --quality unless\n"
     "this is given)"},
    {"lossy", 0, OptionValue::None, "", "JPEG 2000, WebP and JPEG XL lossy"},
    OutDirOption,
    FormatOption,
    JobsOption,
    StrictOption,
    MaxPixelsOption,
    QuietOption,
    VerboseOption,
    HelpOption,
};

constexpr const char* Forms[] = {"convert [OPTION]... IN OUT",
                                 "convert [OPTION]... IN... --out-dir DIR --format EXT"};

constexpr const char* Examples[] = {"convert holiday.png holiday.webp --quality 80",
                                    "convert *.tif --out-dir small --format jpg --quality 85 -j 2",
                                    "convert - - --format png < scan.pgm > scan.png"};

} // namespace

const BatchCommand ConvertCommand = {
    "convert",
    "a picture in another format",
    Forms,
    "Writes a picture again in the format its output's extension names; the input's format is\n"
    "told from its content, whatever its name. OUT may be IN itself. With --out-dir it converts\n"
    "every input into that folder on several threads and goes on past a picture that fails.\n"
    "IN or OUT - is standard input or output (OUT - takes --format).",
    Options,
    Examples,
    TiffCodesSection,
    Convert,
    nullptr};
