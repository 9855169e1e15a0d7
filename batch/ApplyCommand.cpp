// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch apply: one still strategy run on pictures as the window runs it, on the screen
// the window would compose from each picture.

#include "batch/BatchCommands.h"
#include "batch/BatchHelp.h"
#include "batch/BatchPictures.h"
#include "batch/BatchRandom.h"
#include "batch/BatchStreams.h"
#include "batch/BatchWork.h"
#include "platform/FolderList.h"

#include "platform/Files.h"
#include "platform/Random.h"
#include "strategies/StrategyFactory.h"
#include "strategies/StrategyTable.h"

namespace {

// "1 to 14 except 4 and 13": the still strategies, told from the table.
std::string StillNumbers() {
    const auto rows = StrategyRows();
    std::string animated;
    for (const StrategyRow& row : rows) {
        if (!row.makeAnimation) continue;
        animated += (animated.empty() ? " except " : " and ") + std::to_string(row.number);
    }
    return std::to_string(rows.front().number) + " to " + std::to_string(rows.back().number) +
           animated;
}

// The numbers apply takes, each with its strategy's name.
std::vector<CommandWord> StillStrategyWords() {
    std::vector<CommandWord> words;
    for (const StrategyRow& row : StrategyRows())
        if (!row.makeAnimation) words.push_back({std::to_string(row.number), StrategyName(row)});
    return words;
}

const StrategyRow& StillStrategy(const std::string& word) {
    const StrategyRow* row = FindStrategy(WholeNumber(word, "the strategy number"));
    if (row && row->makeAnimation)
        throw UsageProblem("strategy " + word + " is animated: run it with animate");
    if (!row)
        throw UsageProblem("there is no strategy " + word + ": still strategies are " +
                           StillNumbers());
    return *row;
}

// The folder second pictures come from without --source: the input's own, as the window follows
// the opened picture's folder; none for standard input, whose copy lies alone in a folder of
// the tool's.
std::string InputFolder(const std::string& word) {
    if (IsStandardStream(word)) return {};
    const std::string folder = ExtractFileDir(word);
    return folder.empty() ? "." : folder;
}

// The second picture of the infix and outfix strategies, picked as the window picks it: a
// random picture of the source folder, or the input picture when the folder yields none.
std::unique_ptr<TImageDef> PickSecondPicture(TImageUtils& utils, const std::string& sourceDir,
                                             const TImageDef& input) {
    std::unique_ptr<TImageDef> picture;
    const std::vector<std::string> sources = ListPictureFolder(sourceDir, utils.Extensions());
    if (!sources.empty()) {
        Randomize();
        const std::string& chosen = sources[std::size_t(RandomBelow(int(sources.size())))];
        // A file that cannot be read counts as one that is gone.
        picture = utils.LoadImageFile(chosen).picture;
    }
    if (!picture) {
        picture = std::make_unique<TImageDef>();
        picture->Assign(&input);
    }
    return picture;
}

// What every picture of one apply command shares.
struct ApplySettings {
    const StrategyRow& row;
    bool outlines;
    ScreenSize size;
    std::string stencilDir;
    // Empty: each input's own folder.
    std::string sourceDir;
};

// in is the input's word on the command line, read is the file to read it from.
void ApplyOne(const ApplySettings& settings, const std::string& in, const std::string& read,
              const std::string& out, std::optional<std::uint32_t> seed) {
    BatchLibrary utils;
    const RandomScope random(seed);
    const ScreenSize size = settings.size;
    const ComposedPicture composed = LoadComposed(utils, read, size);
    const TImageDef& picture = *composed.picture;
    const TImageDef& screen = *composed.screen;
    const TRect pictureRect = composed.rect;
    const TRect client{0, 0, size.width, size.height};

    const StrategyRow& row = settings.row;
    const std::vector<std::string> stencils =
        !NeedsStencil(row.needs) ? std::vector<std::string>{}
                                 : ListPictureFolder(settings.stencilDir, utils.Extensions());
    StencilCache stencilCache;
    const std::string sourceDir = settings.sourceDir.empty() ? InputFolder(in) : settings.sourceDir;
    const StrategySupplies supplies{
        [&utils](const std::string& name) { return utils.LoadImageFile(name).picture; }, stencils,
        stencilCache, [&] { return PickSecondPicture(utils, sourceDir, picture); }};
    const std::unique_ptr<CTStrategy> strategy =
        PrepareStillStrategy(row, settings.outlines, supplies, client, pictureRect);
    // Without a stencil these strategies draw nothing: a black picture is no result.
    if (NeedsStencil(row.needs) && !strategy->StencilImage)
        throw WorkFailed("no stencil picture could be read from " + settings.stencilDir);

    const std::unique_ptr<TImageDef> result = BlackScreen(size);
    strategy->Apply(screen, *result, pictureRect, client);
    SavePicture(utils, out, *result);
}

} // namespace

int Apply(const Arguments& args) {
    const bool many = ManyPictures(args);
    if (many ? args.words.size() < 2 : args.words.size() != 3)
        throw UsageProblem(many ? "apply takes a strategy number and input files"
                                : "apply takes a strategy number, an input and an output file");
    const StrategyRow& row = StillStrategy(args.words[0]);
    BatchLibrary utils;
    std::vector<PictureJob> jobs;
    if (many) {
        jobs = PictureJobs({args.words.begin() + 1, args.words.end()}, args, utils);
    } else {
        RefuseOptionsOfManyPictures(args, IsStandardStream(args.words[2]));
        jobs.push_back({args.words[1], PictureOutputFile(args.words[2], args, utils)});
        RequireWritableFormat(utils, jobs[0].out);
    }
    const std::optional<std::uint32_t> seed = SeedOption(args);
    const ApplySettings settings{row, args.Has("--outlines"), ScreenSizeFrom(args),
                                 FolderOption(args, "--stencils", ProgramFolder() + "Stencils"),
                                 FolderOption(args, "--source", "")};
    if (!many) {
        ApplyOne(settings, jobs[0].in, InputFile(jobs[0].in), jobs[0].out, seed);
        return ExitDone;
    }
    const int threads = WorkerThreads(args);
    return RunPictureJobs("apply", jobs, threads, [&settings, seed](const PictureJob& job) {
        // Each picture draws from its own seed: the same whatever thread takes it, and when.
        const auto own = seed ? std::optional(PictureSeed(*seed, job.in)) : std::nullopt;
        ApplyOne(settings, job.in, job.in, job.out, own);
    });
}

namespace {

constexpr BatchOption Options[] = {
    {"seed", 0, OptionValue::Number, "N",
     "fix the random numbers (0 or more; default: the\n"
     "clock, each run differs); with several inputs each\n"
     "picture draws from N and its file name"},
    WidthOption,
    HeightOption,
    {"outlines", 0, OptionValue::None, "", "draw the outlines of strategies that have them"},
    StencilsOption,
    {"source", 0, OptionValue::Folder, "DIR",
     "second pictures of {second} (default: the input's\n"
     "folder)"},
    OutDirOption,
    FormatOption,
    JobsOption,
    StrictOption,
    MaxPixelsOption,
    QuietOption,
    VerboseOption,
    HelpOption,
};

constexpr const char* Forms[] = {"apply [OPTION]... NUMBER IN OUT",
                                 "apply [OPTION]... NUMBER IN... --out-dir DIR --format EXT"};

constexpr const char* Examples[] = {
    "apply 5 holiday.jpg distorted.png --seed 42",
    "apply 12 photos/*.jpg --out-dir woven --format png --seed 7 -j 2"};

} // namespace

const BatchCommand ApplyCommand = {
    "apply",
    "a still strategy run on a picture",
    Forms,
    "Runs still strategy NUMBER on a picture as the window runs it: the picture is first placed\n"
    "on a black screen of W x H pixels as the window shows it, and the result is that screen.\n"
    "Strategies {animated-and} are animated: run them with animate. The second picture of\n"
    "{second} is a random picture of the --source folder, by default the input's own folder\n"
    "(each input's with --out-dir), or the input itself when no picture there can be read;\n"
    "--seed fixes the choice. With --out-dir it runs the strategy on every input into that\n"
    "folder on several threads and goes on past a picture that fails. IN or OUT - is standard\n"
    "input or output (OUT - takes --format; standard input has no folder of pictures).",
    Options,
    Examples,
    StillStrategiesSection,
    Apply,
    StillStrategyWords};
