// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "-" on the command line: standard input as the input picture, standard output as the output.
// The readers and writers work on named files, so standard input is first copied into a private
// temporary folder, and a picture for standard output is written there and copied out once the
// command has succeeded: a failed command sends nothing.

#include "batch/BatchArguments.h"

#include <functional>
#include <string>

inline bool IsStandardStream(const std::string& word) {
    return word == "-";
}

// The file to read for an input word: the word itself, or for "-" a copy of standard input,
// made on first use. Throws WorkFailed when standard input cannot be read.
std::string InputFile(const std::string& word);
// The file to write for an output word: the word itself, or for "-" a temporary file with the
// extension, with its dot, that extension() gives (it throws UsageProblem when the command line
// names none the command takes); UsageProblem too when standard output is a terminal.
std::string OutputFile(const std::string& word, const std::function<std::string()>& extension);
// How messages name a file: "standard input" and "standard output" for the copies, the name
// itself otherwise.
std::string ShownName(const std::string& fileName);
// Copies what was written for an output of "-" to standard output; nothing when there was
// none. Throws WorkFailed when standard output takes it not.
void SendStandardOutput();
