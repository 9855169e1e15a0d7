// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch: the headless batch tool. It never opens a window and never reads or writes the
// window's settings; messages of the image library go to stderr. Each command is a row of the
// command table with its own options and lives in a file of its own.
//
// Exit status: 0 done, 1 the work failed, 2 the command line was wrong.

#include "BatchArguments.h"
#include "BatchCommands.h"
#include "BatchHelp.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Command {
    const char* name;
    const char* usage;
    OptionNames options;
    int (*run)(const Arguments&);
    const CommandHelp& help;
};

const Command Commands[] = {
    {"convert",
     "convert <in> <out> [--quality N] [--tiff-compression N] [--lossless|--lossy]\n"
     "  veldra-batch convert <in>... --out-dir DIR --format EXT [-j N] [options as above]",
     {{"--quality", "--tiff-compression", "--out-dir", "--format", "-j"},
      {"--lossless", "--lossy"}},
     Convert,
     ConvertHelp},
    {"apply",
     "apply <number> <in> <out> [--seed N] [--width W --height H] [--outlines]\n"
     "                     [--stencils DIR] [--source DIR]\n"
     "  veldra-batch apply <number> <in>... --out-dir DIR --format EXT [-j N] [options as above]",
     {{"--seed", "--width", "--height", "--stencils", "--source", "--out-dir", "--format", "-j"},
      {"--outlines"}},
     Apply,
     ApplyHelp},
    {"animate",
     "animate <4|13|fade:PICTURE|scroll:L|R|U|D> <in> <out.webp | out-pattern-with-%04d>\n"
     "                     [--frames N] [--quality N] [--seed N] [--random] [--width W --height H]",
     {{"--frames", "--quality", "--seed", "--width", "--height"}, {"--random"}},
     Animate,
     AnimateHelp},
};

const char* const Version = VELDRA_VERSION;

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage:\n");
    for (const Command& command : Commands)
        std::fprintf(to, "  veldra-batch %s\n", command.usage);
}

void PrintHelp() {
    std::printf("veldra-batch: the program's strategies, animations and picture formats without a\n"
                "window, for scripts and many pictures.\n\n");
    PrintUsage(stdout);
    std::printf("  veldra-batch --version\n"
                "  veldra-batch [COMMAND] --help\n\n"
                "Commands:\n");
    for (const Command& command : Commands)
        std::printf("  %-8s %s\n", command.name, command.help.summary);
    std::printf("\n%s\n%s\n%s\n%s\n%s\nExamples:\n%s\n%s\n\n"
                "veldra-batch COMMAND --help tells every option of the command with its default.\n",
                StrategiesSection(false).c_str(), StrategiesSection(true).c_str(),
                FormatsSection().c_str(), TiffCodesSection().c_str(), ExitCodesSection().c_str(),
                ConvertHelp.examples, ApplyHelp.examples);
}

void PrintCommandHelp(const Command& command) {
    std::printf("veldra-batch %s: %s\n\nusage:\n  veldra-batch %s\n\nOptions:\n%s\n"
                "  --help                this page\n\n%s\n",
                command.name, command.help.what, command.usage, command.help.options,
                FormatsSection().c_str());
    if (&command.help == &ApplyHelp) std::printf("%s\n", StrategiesSection(false).c_str());
    if (&command.help == &AnimateHelp) std::printf("%s\n", StrategiesSection(true).c_str());
    if (&command.help == &ConvertHelp) std::printf("%s\n", TiffCodesSection().c_str());
    std::printf("%s\nExamples:\n%s\n", ExitCodesSection().c_str(), command.help.examples);
}

bool AsksForHelp(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           std::find(args.begin(), args.end(), "-h") != args.end();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stderr);
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintHelp();
        return ExitDone;
    }
    if (args[0] == "--version") {
        std::printf("veldra-batch %s\n", Version);
        return ExitDone;
    }
    for (const Command& command : Commands) {
        if (args[0] != command.name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (AsksForHelp(rest)) {
            PrintCommandHelp(command);
            return ExitDone;
        }
        try {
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
