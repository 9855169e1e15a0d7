// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadFailure.h"

#include <utility>

namespace {
thread_local std::string note;
} // namespace

void NoteReadFailure(const std::string& reason) {
    note = reason;
}

std::string TakeReadFailure() {
    return std::exchange(note, std::string());
}
