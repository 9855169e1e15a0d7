// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchConsole.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

// Writes messages and the progress line to stderr under one lock, so lines from several threads do
// not mix. A message erases the shown progress line, prints itself and draws the line again below.
// The reporting settings are read without the lock, so they must be set before other threads
// start.
Reporting reporting;
std::mutex lock;
std::string progress; // as shown, empty when nothing is

void ClearProgress() {
    if (!progress.empty()) std::fputs("\r\033[K", stderr);
}

void DrawProgress() {
    if (!progress.empty()) std::fputs(progress.c_str(), stderr);
}

void Print(const std::string& text) {
    const std::lock_guard<std::mutex> held(lock);
    ClearProgress();
    std::fprintf(stderr, "%s\n", text.c_str());
    DrawProgress();
    std::fflush(stderr);
}

} // namespace

void SetReporting(const Reporting& wanted) {
    reporting = wanted;
}

const Reporting& CurrentReporting() {
    return reporting;
}

void PrintLine(const std::string& text) {
    Print(text);
}

void PrintWarning(const std::string& text) {
    if (!reporting.quiet) Print(text);
}

void PrintVerbose(const std::string& text) {
    if (reporting.verbose) Print(text);
}

void ShowProgress(const std::string& line) {
    static const bool terminal = isatty(STDERR_FILENO) != 0;
    if (!terminal || reporting.quiet) return;
    const std::lock_guard<std::mutex> held(lock);
    ClearProgress();
    // Kept without a newline, so the cursor stays on the line and ClearProgress can erase it.
    progress = line;
    DrawProgress();
    std::fflush(stderr);
}
