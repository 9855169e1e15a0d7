// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool run as a separate process, for the tests of the batch tool; built into those
// tests alone, which name the tool's executable.

#include "imagelib/Imgdef.h"
#include "support/TestDoubles.h"

#include <memory>
#include <string>

struct ToolRun {
    int status;
    std::string errors; // what the tool wrote to stderr
    std::string output; // and to stdout
};

std::string FileText(const std::string& fileName);

// Runs the batch tool with its settings kept inside the test's folder, through runner (a command
// that runs the one after it) when one is given.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments,
                const std::string& runner = "");

// The runner that gives up root for nobody, so that a folder's permissions hold; "" for an
// ordinary user.
std::string AsOrdinaryUser();

// The picture of a BMP file; a failed expectation when it cannot be read.
std::unique_ptr<TImageDef> ReadBmp(const std::string& fileName);
