// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchArguments.h"

Arguments SplitArguments(const std::vector<std::string>& args, const OptionNames& names) {
    Arguments split;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool option = arg.rfind("--", 0) == 0 || names.valued.count(arg) != 0;
        if (!option) {
            split.words.push_back(arg);
        } else if (names.flags.count(arg)) {
            split.flags.insert(arg);
        } else if (names.valued.count(arg)) {
            if (i + 1 == args.size()) throw UsageProblem(arg + " needs a value");
            split.values[arg] = args[++i];
        } else {
            throw UsageProblem("unknown option " + arg);
        }
    }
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
