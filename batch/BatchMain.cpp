// veldra-batch: the headless batch tool. It never opens a window; messages of the image
// library go to stderr. Each command is a row of the command table with its own options and
// lives in a file of its own.
//
// Exit status: 0 done, 1 the work failed, 2 the command line was wrong.

#include "BatchArguments.h"
#include "BatchCommands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Command {
    const char* name;
    const char* usage;
    OptionNames options;
    int (*run)(const Arguments&);
};

const Command Commands[] = {
    {"convert",
     "convert <in> <out> [--quality N] [--tiff-compression N] [--lossless|--lossy]",
     {{"--quality", "--tiff-compression"}, {"--lossless", "--lossy"}},
     Convert},
    {"apply",
     "apply <number> <in> <out> [--seed N] [--width W --height H] [--outlines]\n"
     "                     [--stencils DIR] [--source DIR]",
     {{"--seed", "--width", "--height", "--stencils", "--source"}, {"--outlines"}},
     Apply},
    {"animate",
     "animate <4|13|fade:PICTURE|scroll:L|R|U|D> <in> <out-pattern-with-%04d>\n"
     "                     [--frames N] [--seed N] [--random] [--width W --height H]",
     {{"--frames", "--seed", "--width", "--height"}, {"--random"}},
     Animate},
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
