// veldra-batch: the headless batch tool. It never opens a window; messages of the image
// library go to stderr. Each command is a row of the command table with its own options.
//
//   veldra-batch convert <in> <out> [--quality N] [--tiff-compression N] [--lossless|--lossy]
//
// Exit status: 0 done, 1 the work failed, 2 the command line was wrong.

#include "ImgOpts.h"
#include "Imgdef.h"
#include "Imgutils.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// A command line that does not fit the command; the text says why.
class UsageProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the work itself; the text says what failed.
class WorkFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::set<std::string> valued; // "--name value"
    std::set<std::string> flags;  // "--name"
};

// The words after the command name, split into plain words and options.
struct Arguments {
    std::vector<std::string> words;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
};

Arguments SplitArguments(const std::vector<std::string>& args, const OptionSpec& spec) {
    Arguments split;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            split.words.push_back(arg);
        } else if (spec.flags.count(arg)) {
            split.flags.insert(arg);
        } else if (spec.valued.count(arg)) {
            if (i + 1 == args.size()) throw UsageProblem(arg + " needs a value");
            split.values[arg] = args[++i];
        } else {
            throw UsageProblem("unknown option " + arg);
        }
    }
    return split;
}

// The whole-number value of an option, or fallback when it was not given.
int IntegerOption(const Arguments& args, const std::string& name, int fallback) {
    const auto found = args.values.find(name);
    if (found == args.values.end()) return fallback;
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(found->second, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != found->second.size())
        throw UsageProblem(name + " takes a whole number, not '" + found->second + "'");
    return value;
}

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
    const bool lossless = args.flags.count("--lossless") != 0;
    const bool lossy = args.flags.count("--lossy") != 0;
    if (lossless && lossy) throw UsageProblem("--lossless and --lossy exclude each other");
    if (lossless || lossy) options.J2kLossless = lossless ? 1 : 0;
    return options;
}

// Loads a picture by its extension; the library has shown its own message on failure.
std::unique_ptr<TImageDef> LoadPicture(TImageUtils& utils, const std::string& fileName) {
    TImageDef* picture = nullptr;
    int scaleDenom = 0;
    const bool loaded = utils.LoadImageFile(fileName, picture, scaleDenom, 0, 0);
    std::unique_ptr<TImageDef> owned(picture);
    if (!owned) throw WorkFailed("no such file: " + fileName);
    if (!loaded) throw WorkFailed("cannot read " + fileName);
    return owned;
}

void RequireKnownFormat(const TImageUtils& utils, const std::string& fileName) {
    if (utils.FormatOf(fileName) == TImageUtils::NoFormat)
        throw UsageProblem("unknown picture format: " + fileName + " (known: " +
                           utils.FileFilter.substr(utils.FileFilter.find('|') + 1) + ")");
}

int Convert(const Arguments& args) {
    if (args.words.size() != 2) throw UsageProblem("convert takes an input and an output file");
    const std::string& in = args.words[0];
    const std::string& out = args.words[1];
    TImageUtils utils("VELDRA");
    utils.Options = SaveOptionsFrom(args);
    RequireKnownFormat(utils, in);
    RequireKnownFormat(utils, out);
    const std::unique_ptr<TImageDef> picture = LoadPicture(utils, in);
    if (!utils.SaveImageFile(out, picture.get())) throw WorkFailed("cannot write " + out);
    return ExitDone;
}

struct Command {
    const char* name;
    const char* usage;
    OptionSpec options;
    int (*run)(const Arguments&);
};

const Command Commands[] = {
    {"convert",
     "convert <in> <out> [--quality N] [--tiff-compression N] [--lossless|--lossy]",
     {{"--quality", "--tiff-compression"}, {"--lossless", "--lossy"}},
     Convert},
};

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage:\n");
    for (const Command& command : Commands)
        std::fprintf(to, "  veldra-batch %s\n", command.usage);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stderr);
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(stdout);
        return ExitDone;
    }
    for (const Command& command : Commands) {
        if (args[0] != command.name) continue;
        try {
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            return command.run(SplitArguments(rest, command.options));
        } catch (const UsageProblem& e) {
            std::fprintf(stderr, "veldra-batch %s: %s\nusage: veldra-batch %s\n", command.name,
                         e.what(), command.usage);
            return ExitUsage;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "veldra-batch %s: %s\n", command.name, e.what());
            return ExitFailed;
        }
    }
    std::fprintf(stderr, "veldra-batch: unknown command %s\n", args[0].c_str());
    PrintUsage(stderr);
    return ExitUsage;
}
