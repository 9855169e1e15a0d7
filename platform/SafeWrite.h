// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that it is whole or not there: a writer that fails, a full disk or a process
// killed at any moment leaves the old file as it was and nothing else behind.

#include <functional>
#include <string>

// Runs write on a name from which the result reaches fileName. An existing target the user may
// not write is refused (false) and left untouched. Otherwise the writer writes an unnamed file
// in the target's folder (reached through /proc/self/fd), which is linked in once whole, taking
// the target's mode and, where the user may give them, its owner and group; where the file
// system has no unnamed files, a hidden temporary file of the program's own pattern is written
// and renamed over the target. On any failure the target is left as it was and the result is
// false. A target that is a device or a pipe is written in place: it holds no file to lose. A
// writable file in a folder that takes no new files is refused and left untouched, since it
// could only be rewritten in place, which a kill or a failing writer would leave cut short; the
// reason is then RefusalOf(fileName). Each write first removes the stale temporary files of
// earlier writes that were killed in that folder.
bool WriteSafely(const std::string& fileName, const std::function<bool(const std::string&)>& write);

// Why WriteSafely refuses fileName although the user may write it, for the user to read ("the
// folder ... takes no new files, ..."); "" when it does not refuse it on those grounds.
std::string RefusalOf(const std::string& fileName);

// True for the name of one of those temporary files (".name.tmp<pid>-<n>.ext").
bool IsTemporaryName(const std::string& name);
