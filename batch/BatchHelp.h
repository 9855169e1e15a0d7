// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool's help pages, made from the command table, and the sections they share.

#include "batch/BatchOptions.h"

#include <string>

// "usage:" and the forms of every command, or of one.
std::string UsageLines();
std::string UsageLines(const BatchCommand& command);
// The tool's page (--help) and a command's page (COMMAND --help).
std::string ToolHelpPage();
std::string CommandHelpPage(const BatchCommand& command);

// The extensions read and the extensions written.
std::string FormatsSection();
// The TIFF compression codes --tiff-compression takes: "1 None, 32946 Deflate, ...".
std::string TiffCodes();
std::string TiffCodesSection();
// What - stands for.
std::string StandardStreamsSection();
std::string ExitCodesSection();
// The numbered strategies with their names, from the strategy table: those apply runs, and
// those animate runs.
std::string StillStrategiesSection();
std::string AnimatedStrategiesSection();
