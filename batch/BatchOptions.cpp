// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchOptions.h"

#include "batch/BatchCommands.h"

namespace {

const BatchCommand* const Commands[] = {&ConvertCommand, &ApplyCommand, &AnimateCommand,
                                        &AutoCommand};

constexpr BatchOption ToolOptionRows[] = {HelpOption, VersionOption};

// Where the help of an option starts on its line.
constexpr std::size_t HelpColumn = 26;

} // namespace

std::span<const BatchCommand* const> BatchCommands() {
    return Commands;
}

std::span<const BatchOption> ToolOptions() {
    return ToolOptionRows;
}

const BatchCommand* FindBatchCommand(const std::string& name) {
    for (const BatchCommand* command : Commands)
        if (name == command->name) return command;
    return nullptr;
}

std::string OptionSynopsis(const BatchOption& option) {
    std::string synopsis = option.letter ? std::string("-") + option.letter + ", " : "";
    synopsis += std::string("--") + option.name;
    if (option.value != OptionValue::None) synopsis += std::string(" ") + option.valueName;
    return synopsis;
}

std::string OptionLines(std::span<const BatchOption> options) {
    std::string lines;
    for (const BatchOption& option : options) {
        // Long forms line up whether or not a short form stands before them.
        std::string line = (option.letter ? "  " : "      ") + OptionSynopsis(option);
        if (line.size() + 2 > HelpColumn) {
            lines += line + "\n";
            line.clear();
        }
        line.resize(HelpColumn, ' ');
        for (const char* text = option.help; *text; ++text) {
            line += *text;
            if (*text == '\n') line += std::string(HelpColumn, ' ');
        }
        lines += line + "\n";
    }
    return lines;
}
