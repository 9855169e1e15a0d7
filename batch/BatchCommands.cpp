// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchCommands.h"

namespace {

// Keeps the command rows in one array that both the listing and the lookup by name walk, so a
// command absent here is unknown to both.
const BatchCommand* const Commands[] = {&ConvertCommand, &ApplyCommand, &AnimateCommand,
                                        &AutoCommand};

} // namespace

std::span<const BatchCommand* const> BatchCommands() {
    return Commands;
}

const BatchCommand* FindBatchCommand(const std::string& name) {
    for (const BatchCommand* command : Commands)
        if (name == command->name) return command;
    return nullptr;
}
