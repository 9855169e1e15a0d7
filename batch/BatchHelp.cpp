// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchHelp.h"

#include "batch/BatchCommands.h"
#include "batch/BatchPictures.h"

#include "imagelib/TiffFile.h"
#include "strategies/StrategyTable.h"

#include <sstream>

namespace {

// Builds the help pages as strings from tables: the command rows give usage forms, summaries,
// options and examples, while strategies, picture formats and TIFF codes come from their own
// tables. ToolHelpPage and CommandHelpPage join these sections. Each section ends in a newline of
// its own, so the single "\n" the pages put between two sections makes a blank line.
std::string FormLines(const BatchCommand& command) {
    std::string lines;
    for (const char* form : command.forms)
        lines += std::string("  veldra-batch ") + form + "\n";
    return lines;
}

// A row counts as animated when it has a makeAnimation function, so every strategy falls into
// exactly one of the two sections.
std::string StrategiesSection(bool animated) {
    std::string section = animated ? "Animated strategies:\n" : "Still strategies:\n";
    for (const StrategyRow& row : StrategyRows())
        if ((row.makeAnimation != nullptr) == animated)
            section += "  " + std::string(row.caption) + "\n";
    return section;
}

// The words after head, wrapped below 80 columns under the first word.
std::string WrappedWords(const std::string& head, const std::string& words) {
    std::istringstream in(words);
    std::string text = head, word;
    std::size_t column = head.size();
    while (in >> word) {
        // A column past the head means that a word already stands on this line. The first word of
        // a line therefore gets neither blank nor break, and a word too long for any line stands
        // alone and runs over.
        if (column > head.size()) {
            // Counts the blank before the word: at column 75 a word of 3 letters ends at 79 and
            // stays, one of 4 would reach 80 and goes to the next line.
            if (column + 1 + word.size() > 79) {
                text += '\n';
                text.append(head.size(), ' ');
                column = head.size();
            } else {
                text += ' ';
                ++column;
            }
        }
        text += word;
        column += word.size();
    }
    return text + '\n';
}

std::string ExampleLines(const BatchCommand& command) {
    std::string lines;
    for (const char* example : command.examples)
        lines += std::string("  veldra-batch ") + example + "\n";
    return lines;
}

} // namespace

// The heading stands once above the forms of all commands. ToolHelpPage adds its --version and
// --help forms straight after this text, so it must end with the last form's newline and no blank
// line.
std::string UsageLines() {
    std::string lines = "usage:\n";
    for (const BatchCommand* command : BatchCommands())
        lines += FormLines(*command);
    return lines;
}

std::string UsageLines(const BatchCommand& command) {
    return "usage:\n" + FormLines(command);
}

std::string ToolHelpPage() {
    std::string page = "veldra-batch: the program's strategies, animations and picture formats "
                       "without a\nwindow, for scripts and many pictures.\n\n" +
                       UsageLines() +
                       "  veldra-batch --version\n"
                       "  veldra-batch [COMMAND] --help\n\nCommands:\n";
    for (const BatchCommand* command : BatchCommands()) {
        std::string name = command->name;
        // Pads the name so that the summaries line up: "convert" gets two blanks, "auto" five.
        // resize also cuts, so a name longer than 9 letters would lose its end and one of exactly
        // 9 would touch its summary.
        name.resize(9, ' ');
        page += "  " + name + command->summary + "\n";
    }
    page += "\nOptions:\n" + OptionLines(ToolOptions()) + "\n" + StillStrategiesSection() + "\n" +
            AnimatedStrategiesSection() + "\n" + FormatsSection() + "\n" + TiffCodesSection() +
            "\n" + StandardStreamsSection() + "\n" + ExitCodesSection() + "\nExamples:\n";
    // The first example is taken without a check, so every command row needs at least one.
    for (const BatchCommand* command : BatchCommands())
        page += std::string("  veldra-batch ") + command->examples[0] + "\n";
    return page + "\nveldra-batch COMMAND --help tells every option of the command with its "
                  "default.\n";
}

std::string CommandHelpPage(const BatchCommand& command) {
    // The description goes through HelpText here to fill its {fields}; OptionLines does the same
    // for the options' help by itself.
    std::string page = std::string("veldra-batch ") + command.name + ": " + command.summary +
                       "\n\n" + UsageLines(command) + "\n" + HelpText(command.what) +
                       "\n\nOptions:\n" + OptionLines(command.options) + "\n" + FormatsSection() +
                       "\n";
    // A command without sections of its own leaves this pointer null.
    if (command.sections) page += command.sections() + "\n";
    return page + ExitCodesSection() + "\nExamples:\n" + ExampleLines(command);
}

std::string FormatsSection() {
    // Made only to be asked for its extensions, so the help lists what the library itself reports.
    const BatchLibrary utils;
    return "Picture formats: an input is read as its content shows, whatever its name; the\n"
           "output's extension names the format written.\n" +
           WrappedWords("  read:    ", ReadExtensions(utils)) +
           WrappedWords("  written: ", WrittenExtensions(utils));
}

std::string TiffCodes() {
    std::string codes;
    // The separator goes before every entry but the first, found by codes still being empty, so
    // none trails at the end.
    for (const TiffCompression& compression : TiffCompressions)
        codes +=
            (codes.empty() ? "" : ", ") + std::to_string(compression.code) + " " + compression.name;
    return codes;
}

std::string TiffCodesSection() {
    return "TIFF compression codes: " + TiffCodes() + "\n";
}

std::string StandardStreamsSection() {
    return "An input of - is standard input; an output of - is standard output, in the format\n"
           "--format names. Messages, warnings and the progress line go to stderr.\n";
}

std::string ExitCodesSection() {
    // The numbers are written out in the text and must be kept equal to ExitDone, ExitFailed and
    // ExitUsage.
    return "Exit status: 0 done (a damaged picture read in part gives a warning), 1 the work\n"
           "failed (with several inputs: any picture failed), 2 the command line was wrong.\n";
}

std::string StillStrategiesSection() {
    return StrategiesSection(false);
}

std::string AnimatedStrategiesSection() {
    return StrategiesSection(true);
}
