// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a reader refused its file, when it knows more than that the file is damaged ("unsupported:
// 16-bit float TIFF"). Each thread keeps its own note, so readers on several threads never see
// each other's reasons; the library front clears the note before a load and takes it after.

#include <string>

void NoteReadFailure(const std::string& reason);
// The note of this thread, emptied.
std::string TakeReadFailure();
