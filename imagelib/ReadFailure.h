// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reader knows beyond success or failure. Why it refused its file, when it knows more
// than that the file is damaged ("unsupported: 16-bit float TIFF"); and what was wrong with a
// file it read only in part and completed itself ("Premature end of JPEG file"). Each thread
// keeps its own notes, so readers on several threads never see each other's; the library front
// clears the notes before a load and takes them after.

#include <string>

void NoteReadFailure(const std::string& reason);
// The failure note of this thread, emptied.
std::string TakeReadFailure();

// Keeps the first damage noted since the last take: later damage is mostly its consequence.
void NoteReadDamage(const std::string& what);
// The damage note of this thread, emptied.
std::string TakeReadDamage();
