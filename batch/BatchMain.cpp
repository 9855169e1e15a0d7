// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch: the headless batch tool. It never opens a window and never reads or writes the
// window's settings; messages go to stderr, so that stdout carries only help pages and
// pictures asked for with "-". Each command is a row of the command table (BatchOptions) and
// lives in a file of its own.
//
// Exit status: 0 done, 1 the work failed, 2 the command line was wrong.

#include "batch/BatchArguments.h"
#include "batch/BatchCommands.h"
#include "batch/BatchConsole.h"
#include "batch/BatchHelp.h"
#include "batch/BatchPictures.h"
#include "batch/BatchStreams.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const Version = VELDRA_VERSION;

bool AsksForHelp(const std::vector<std::string>& args) {
    // Words after "--" are files, even one called --help.
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::find(args.begin(), end, "--help") != end ||
           std::find(args.begin(), end, "-h") != end;
}

int ShowHelp(const BatchCommand& command) {
    std::fputs(CommandHelpPage(command).c_str(), stdout);
    return ExitDone;
}

int RunCommand(const BatchCommand& command, const std::vector<std::string>& rest) {
    try {
        const Arguments args = ParseArguments(rest, command.options);
        if (args.Has("--help")) return ShowHelp(command);
        SetReporting({args.Has("--quiet"), args.Has("--verbose"), args.Has("--strict")});
        SetPixelBudgetOption(args);
        const int status = command.run(args);
        if (status == ExitDone) SendStandardOutput();
        return status;
    } catch (const UsageProblem& e) {
        std::fprintf(stderr, "veldra-batch %s: %s\n%s", command.name, e.what(),
                     UsageLines(command).c_str());
        std::fprintf(stderr, "veldra-batch %s --help tells more.\n", command.name);
        return ExitUsage;
    } catch (const std::exception& e) {
        PrintLine(std::string("veldra-batch ") + command.name + ": " + e.what());
        return ExitFailed;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(UsageLines().c_str(), stderr);
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(ToolHelpPage().c_str(), stdout);
        return ExitDone;
    }
    if (args[0] == "--version" || args[0] == "-V") {
        std::printf("veldra-batch %s\n", Version);
        return ExitDone;
    }
    const BatchCommand* command = FindBatchCommand(args[0]);
    if (!command) {
        std::fprintf(stderr, "veldra-batch: unknown %s %s\n%s",
                     args[0].rfind('-', 0) == 0 ? "option" : "command", args[0].c_str(),
                     UsageLines().c_str());
        return ExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (AsksForHelp(rest)) return ShowHelp(*command);
    return RunCommand(*command, rest);
}
