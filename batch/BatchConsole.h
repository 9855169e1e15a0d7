// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool's words on stderr, from any thread: messages on lines of their own, warnings
// about damaged pictures and the names of written pictures as the command line asks, and on a
// terminal one progress line kept below them. Standard output stays free for pictures.

#include <string>

struct Reporting {
    bool quiet = false;   // no progress line and no warnings
    bool verbose = false; // each picture named as it is written
    bool strict = false;  // a picture read only in part fails instead of giving a warning
};

// Set once from the command line, before any work starts.
void SetReporting(const Reporting& reporting);
const Reporting& CurrentReporting();

// A line on stderr, whatever the command line says: errors and the library's messages.
void PrintLine(const std::string& text);
// A line on stderr unless --quiet.
void PrintWarning(const std::string& text);
// A line on stderr with --verbose only.
void PrintVerbose(const std::string& text);
// The progress line, redrawn in place; empty takes it away. Shown only while stderr is a
// terminal and --quiet is not given.
void ShowProgress(const std::string& line);
