// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small files whose headers ask a reader's library for far more memory than their pixels need:
// the table the hostile-file tests, the batch tool's peak test and the fuzzing seeds share.
// Each is made here from a few lines of bytes, none is kept as a file.

#include "support/FileBytes.h"

#include <span>
#include <string>

struct HostileFile {
    const char* name;       // file name, with the extension that sends it to its reader
    const char* fuzzTarget; // the fuzz target whose seeds it joins
    Bytes (*make)();
    const char* reason; // part of the reason the load gives for refusing it; null: it loads
};

std::span<const HostileFile> HostileFiles();
