// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool's commands, each a row of the command table defined in its own file beside
// the function that runs it. A command takes its split command line, returns the exit status
// and throws UsageProblem or WorkFailed.

#include "batch/BatchArguments.h"
#include "batch/BatchOptions.h"

#include <span>
#include <string>

// convert IN OUT | IN... --out-dir DIR --format EXT
extern const BatchCommand ConvertCommand;
// apply NUMBER IN OUT | NUMBER IN... --out-dir DIR --format EXT
extern const BatchCommand ApplyCommand;
// animate ANIMATION IN OUT
extern const BatchCommand AnimateCommand;
// auto IN OUT --steps N
extern const BatchCommand AutoCommand;

// Every command, in the order the help page lists them.
std::span<const BatchCommand* const> BatchCommands();
// The command of that name, or null.
const BatchCommand* FindBatchCommand(const std::string& name);
