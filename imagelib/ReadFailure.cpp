// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ReadFailure.h"

#include <utility>

namespace {
// An empty string stands for no note, so taking a note and clearing it are one step.
thread_local std::string failure;
thread_local std::string damage;
} // namespace

// Unlike damage, the latest reason replaces an earlier one not yet taken.
void NoteReadFailure(const std::string& reason) {
    failure = reason;
}

std::string TakeReadFailure() {
    return std::exchange(failure, std::string());
}

void NoteReadDamage(const std::string& what) {
    if (damage.empty()) damage = what;
}

std::string TakeReadDamage() {
    return std::exchange(damage, std::string());
}
