#pragma once
// The batch tool's commands. Each takes its split command line, returns the exit status and
// throws UsageProblem or WorkFailed.

#include "BatchArguments.h"

// convert <in> <out> [--quality N] [--tiff-compression N] [--lossless|--lossy]
int Convert(const Arguments& args);
// apply <number> <in> <out> [--seed N] [--width W --height H] [--outlines] [--stencils DIR]
//       [--source DIR]
int Apply(const Arguments& args);
// animate <number-or-effect> <in> <out-pattern> [--frames N] [--seed N] [--random]
//         [--width W --height H]
int Animate(const Arguments& args);
