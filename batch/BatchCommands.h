// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool's commands. Each takes its split command line, returns the exit status and
// throws UsageProblem or WorkFailed.

#include "BatchArguments.h"

// convert <in> <out> | <in>... --out-dir DIR --format EXT
int Convert(const Arguments& args);
// apply <number> <in> <out> | <number> <in>... --out-dir DIR --format EXT
int Apply(const Arguments& args);
// animate <number-or-effect> <in> <out.webp | out-pattern-with-%04d>
int Animate(const Arguments& args);

// The parts of a command's help page that are its own; the page adds the usage line, the
// picture formats and the exit codes.
struct CommandHelp {
    const char* summary;  // one line for the tool's page
    const char* what;     // what the command does
    const char* options;  // every option with its default
    const char* examples; // two command lines
};
extern const CommandHelp ConvertHelp;
extern const CommandHelp ApplyHelp;
extern const CommandHelp AnimateHelp;
