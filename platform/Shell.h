// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's "open": hands a file or address to the desktop's default program.

#include <functional>
#include <string>

bool ShellOpen(const std::string& target);
// Tests replace the desktop with a recorder; an empty function brings the desktop back.
void SetShellOpener(std::function<bool(const std::string&)> opener);
