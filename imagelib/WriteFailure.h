// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a writer failed where the system said why: the error of the open, write or close that
// failed ("no space left on device", "permission denied"). A writer notes it where it happens,
// before closing or removing a partial file can change errno. Each thread keeps its own note;
// the library front clears it before a save, and whoever explains a failed save takes it.

#include <cstdio>
#include <string>

// The system's words for an error, in lower case as the program's other messages.
std::string ErrorText(int error);

// Keeps the first error noted since the last take: later ones are mostly its consequence.
void NoteWriteFailure(int error);
// The noted error in words, emptied; empty when none was noted.
std::string TakeWriteFailure();

// std::fopen for writing; null, with the error noted, when the file cannot be made.
std::FILE* OpenForWriting(const std::string& fileName);
// Closes a stream a writer wrote; true when everything written reached the file. Otherwise the
// error of the write that failed, or of the close, is noted.
bool CloseWritten(std::FILE* file);
