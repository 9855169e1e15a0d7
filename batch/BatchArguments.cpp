// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchArguments.h"

#include <getopt.h>

namespace {

// getopt_long's code of an option without a short form: past every character.
constexpr int LongOnly = 256;

int CodeOf(const BatchOption& option, std::size_t index) {
    return option.letter ? option.letter : LongOnly + int(index);
}

const BatchOption* OptionOfCode(std::span<const BatchOption> options, int code) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (CodeOf(options[i], i) == code) return &options[i];
    return nullptr;
}

// The option as the user wrote it in word: --jobs or -j.
std::string WrittenName(const BatchOption& option, const std::string& word) {
    return word.rfind("--", 0) == 0 ? std::string("--") + option.name
                                    : std::string("-") + option.letter;
}

// Why getopt_long stopped at word (what it returned is '?' or ':', with its optopt).
std::string Problem(std::span<const BatchOption> options, int returned, int optionCode,
                    const std::string& word) {
    const BatchOption* known = OptionOfCode(options, optionCode);
    if (returned == ':' && known) return WrittenName(*known, word) + " needs a value";
    if (known) return WrittenName(*known, word) + " takes no value";
    if (optionCode != 0) return std::string("unknown option -") + char(optionCode);
    // A long option that is not in the table, or the beginning of several.
    const std::string name = word.substr(0, word.find('='));
    std::string matches;
    for (const BatchOption& option : options)
        if (std::string(option.name).rfind(name.substr(2), 0) == 0)
            matches += (matches.empty() ? "--" : " or --") + std::string(option.name);
    if (matches.find(" or ") != std::string::npos)
        return "ambiguous option " + name + ": " + matches;
    return "unknown option " + name;
}

} // namespace

Arguments ParseArguments(const std::vector<std::string>& args,
                         std::span<const BatchOption> options) {
    // getopt_long reads and reorders a C program's argv, with the program's name first.
    std::vector<std::string> words{"veldra-batch"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The leading colon tells a missing value (':') from an unknown option ('?').
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const BatchOption& o = options[i];
        const bool valued = o.value != OptionValue::None;
        longOptions.push_back(
            {o.name, valued ? required_argument : no_argument, nullptr, CodeOf(o, i)});
        if (o.letter) shortOptions += valued ? std::string{o.letter, ':'} : std::string{o.letter};
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    Arguments split;
    const int argc = int(words.size());
    opterr = 0;
    optind = 0; // 0 starts afresh, whatever an earlier parse left behind
    for (;;) {
        const int code =
            getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (code == -1) break;
        if (code == '?' || code == ':')
            throw UsageProblem(Problem(options, code, optopt, argv[std::size_t(optind - 1)]));
        const BatchOption& option = *OptionOfCode(options, code);
        const std::string key = std::string("--") + option.name;
        if (option.value == OptionValue::None)
            split.flags.insert(key);
        else
            split.values[key] = optarg;
    }
    for (int i = optind; i < argc; ++i)
        split.words.push_back(argv[std::size_t(i)]);
    return split;
}

int WholeNumber(const std::string& text, const std::string& name) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw UsageProblem(name + " takes a whole number, not '" + text + "'");
    return value;
}

int IntegerOption(const Arguments& args, const std::string& name, int fallback) {
    const auto found = args.values.find(name);
    return found == args.values.end() ? fallback : WholeNumber(found->second, name);
}

std::string TextOption(const Arguments& args, const std::string& name,
                       const std::string& fallback) {
    const auto found = args.values.find(name);
    return found == args.values.end() ? fallback : found->second;
}
