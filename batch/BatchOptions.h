// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool's command line as one table: every command with its forms, its help and its
// options. The parser, the help pages, the manual page and the shell completions all read it,
// so none of them can name an option the tool does not take.

#include <span>
#include <string>
#include <vector>

struct Arguments;

// What an option's value is, for the help pages and the shell completions.
enum class OptionValue { None, Number, Folder, Extension, Choice };

struct BatchOption {
    const char* name;              // the long form without its dashes: "quality" is --quality
    char letter;                   // the short form (-j), 0 for none
    OptionValue value;             // None for a flag
    const char* valueName;         // "N", "DIR" in the help; "" for a flag
    const char* help;              // lines without indent; the default in parentheses
    const char* choices = nullptr; // of a Choice: the words it takes, "h264 vp9 av1"
};

// A word a command's first argument may be, with what it names, for the shell completions;
// prefix words ("fade:") go on with a picture file.
struct CommandWord {
    std::string word;
    std::string names;
    bool prefix = false;
};

struct BatchCommand {
    const char* name;
    const char* summary;                // one line for the tool's page
    std::span<const char* const> forms; // what follows "veldra-batch " on each usage line
    const char* what;                   // what the command does
    std::span<const BatchOption> options;
    std::span<const char* const> examples; // command lines after "veldra-batch "
    std::string (*sections)();             // the help page's sections of its own, or null
    int (*run)(const Arguments&);
    std::vector<CommandWord> (*firstWords)(); // what its first argument may be, or null for a file
};

// The options every command takes, and those of several inputs.
inline constexpr BatchOption OutDirOption{"out-dir", 0, OptionValue::Folder, "DIR",
                                          "write the outputs of several inputs into DIR\n"
                                          "(must exist), each under its input's name with\n"
                                          "the extension of --format"};
inline constexpr BatchOption FormatOption{"format", 0, OptionValue::Extension, "EXT",
                                          "the outputs' format with --out-dir or an output\n"
                                          "of -, e.g. png"};
inline constexpr BatchOption JobsOption{"jobs", 'j', OptionValue::Number, "N",
                                        "worker threads with --out-dir (default: the\n"
                                        "number of cores)"};
inline constexpr BatchOption StrictOption{"strict", 0, OptionValue::None, "",
                                          "a picture read only in part (a file cut short, a\n"
                                          "bad checksum) fails instead of giving a warning"};
inline constexpr BatchOption MaxPixelsOption{
    "max-pixels", 0, OptionValue::Number, "N",
    "read pictures of up to N pixels in all\n"
    "(default {default-pixels}, at most {largest-pixels})"};
inline constexpr BatchOption QuietOption{"quiet", 'q', OptionValue::None, "",
                                         "no progress line and no warnings"};
inline constexpr BatchOption VerboseOption{"verbose", 'v', OptionValue::None, "",
                                           "name each picture as it is written"};
inline constexpr BatchOption HelpOption{"help", 'h', OptionValue::None, "", "this page"};
inline constexpr BatchOption VersionOption{"version", 'V', OptionValue::None, "",
                                           "the tool's name and version"};
inline constexpr BatchOption WidthOption{"width", 0, OptionValue::Number, "W",
                                         "the screen's width, with --height (default 1024 x 768)"};
inline constexpr BatchOption HeightOption{"height", 0, OptionValue::Number, "H",
                                          "the screen's height, with --width"};
// The seed of the commands that make one picture or animation, and the stencils of the commands
// that run strategies.
inline constexpr BatchOption ClockSeedOption{"seed", 0, OptionValue::Number, "N",
                                             "fix the random numbers (0 or more; default: the\n"
                                             "clock)"};
inline constexpr BatchOption StencilsOption{"stencils", 0, OptionValue::Folder, "DIR",
                                            "stencil pictures of {stencils} (default: the\n"
                                            "program's own stencils)"};
// The frames of animate and auto: where an output of - goes, the codec of a video, and the
// quality on each format's own scale.
inline constexpr BatchOption AnimationFormatOption{.name = "format",
                                                   .letter = 0,
                                                   .value = OptionValue::Choice,
                                                   .valueName = "EXT",
                                                   .help =
                                                       "mp4, webm, gif or webp, for an output of -",
                                                   .choices = "mp4 webm gif webp"};
inline constexpr BatchOption CodecOption{.name = "codec",
                                         .letter = 0,
                                         .value = OptionValue::Choice,
                                         .valueName = "NAME",
                                         .help = "the video's codec: h264 (.mp4), vp9 (default)\n"
                                                 "or av1 (.webm)",
                                         .choices = "h264 vp9 av1"};
inline constexpr BatchOption VideoQualityOption{"quality", 0, OptionValue::Number, "N",
                                                "1 to 100: .mp4 at CRF (100 - N) / 2, .webm at\n"
                                                "CRF (100 - N) x 63 / 100 (default 60 for both),\n"
                                                ".gif with N % of 256 colours (default 100), and\n"
                                                "WebP lossy at N (default lossless), JPEG frames\n"
                                                "at N (default 92)"};

// The options of the tool itself, given instead of a command: --help and --version.
std::span<const BatchOption> ToolOptions();

// "-j, --jobs N" or "--quality N" or "--outlines": how the help names the option.
std::string OptionSynopsis(const BatchOption& option);
// The options as the help page lists them: each synopsis with its help beside it.
std::string OptionLines(std::span<const BatchOption> options);

// A help text with the strategies' numbers written in from the strategy table, so that no help
// names a strategy by hand: {animated} the animated strategies ("4, 13"), {animated-and} the same
// as "4 and 13", {animations} with their names ("4 Transmutation, 13 Fragment"), {stencils}
// those that take a stencil ("7, 8 and 9"), {second} those that show a second picture
// ("7 and 8"), {default-pixels} the pixel budget a picture is read within by default and
// {largest-pixels} the largest that --max-pixels sets.
std::string HelpText(const char* text);
