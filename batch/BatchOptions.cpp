// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchOptions.h"

#include "imagelib/PictureLimits.h"
#include "strategies/StrategyTable.h"

namespace {

// Formats option tables for the help pages. OptionLines lays out one entry per option, taking its
// left part from OptionSynopsis and its text from HelpText, which replaces {fields} with strategy
// numbers and pixel limits. Those values are read from the strategy table and the limit constants
// at each call, so the help follows them.
constexpr BatchOption ToolOptionRows[] = {HelpOption, VersionOption};

// Where the help of an option starts on its line.
constexpr std::size_t HelpColumn = 26;

} // namespace

std::span<const BatchOption> ToolOptions() {
    return ToolOptionRows;
}

std::string OptionSynopsis(const BatchOption& option) {
    // A zero letter means no short form: letter h with name help gives "-h, --help", without the
    // letter just "--help".
    std::string synopsis = option.letter ? std::string("-") + option.letter + ", " : "";
    synopsis += std::string("--") + option.name;
    if (option.value != OptionValue::None) synopsis += std::string(" ") + option.valueName;
    return synopsis;
}

namespace {

// "a, b and c" with withAnd, "a, b, c" without.
std::string Joined(const std::vector<std::string>& items, bool withAnd) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The "and" stands only before the last of several items: 1, 2, 3 become "1, 2 and 3", two
        // items "1 and 2", and a single one gets no separator.
        if (i > 0) text += withAnd && i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// The numbers of the strategies that pass, with their names when named.
std::vector<std::string> StrategyNumbers(bool (*passes)(const StrategyRow&), bool named) {
    std::vector<std::string> numbers;
    for (const StrategyRow& row : StrategyRows())
        if (passes(row))
            numbers.push_back(std::to_string(row.number) +
                              (named ? std::string(" ") + StrategyName(row) : std::string()));
    return numbers;
}

bool Animated(const StrategyRow& row) {
    return row.makeAnimation != nullptr;
}
// A strategy that needs a stencil and a second picture counts here and in ShowsSecondPicture too.
bool TakesStencil(const StrategyRow& row) {
    return row.needs == Preparation::Stencil || row.needs == Preparation::StencilAndSecondPicture;
}
bool ShowsSecondPicture(const StrategyRow& row) {
    return row.needs == Preparation::StencilAndSecondPicture;
}

} // namespace

std::string HelpText(const char* text) {
    // The closing brace is part of each name, so "{animated}" does not match inside
    // "{animated-and}".
    const std::pair<std::string, std::string> fields[] = {
        {"{animated}", Joined(StrategyNumbers(Animated, false), false)},
        {"{animated-and}", Joined(StrategyNumbers(Animated, false), true)},
        {"{animations}", Joined(StrategyNumbers(Animated, true), false)},
        {"{stencils}", Joined(StrategyNumbers(TakesStencil, false), true)},
        {"{second}", Joined(StrategyNumbers(ShowsSecondPicture, false), true)},
        {"{default-pixels}", std::to_string(DefaultPicturePixelBudget)},
        {"{largest-pixels}", std::to_string(LargestPicturePixelBudget)},
    };
    std::string help = text;
    // Each search resumes where the value was put in, so a value must not contain its own field or
    // the loop would not end.
    for (const auto& [field, value] : fields)
        for (std::size_t at = help.find(field); at != std::string::npos; at = help.find(field, at))
            help.replace(at, field.size(), value);
    return help;
}

std::string OptionLines(std::span<const BatchOption> options) {
    std::string lines;
    for (const BatchOption& option : options) {
        // Long forms line up whether or not a short form stands before them.
        std::string line = (option.letter ? "  " : "      ") + OptionSynopsis(option);
        // At least two blanks must part the option from its help: 24 characters still fit before
        // column 26, while 25 put the option on a line of its own and start the help on the next.
        if (line.size() + 2 > HelpColumn) {
            lines += line + "\n";
            line.clear();
        }
        line.resize(HelpColumn, ' ');
        for (const char c : HelpText(option.help)) {
            line += c;
            // Further lines of the help are indented to the same column. The help text should not
            // end in a newline, which would leave a line of blanks.
            if (c == '\n') line += std::string(HelpColumn, ' ');
        }
        lines += line + "\n";
    }
    return lines;
}
