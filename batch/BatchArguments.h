// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool's command lines: exit codes, the two kinds of failure a command reports, and
// the words after the command name split into plain words and options as GNU tools split them.

#include "batch/BatchOptions.h"

#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// A command line that does not fit the command; the text says why.
class UsageProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the work itself; the text says what failed.
class WorkFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words of a command line and its options, each option under its long form ("--jobs" also
// when given as -j); a repeated option keeps its last value.
struct Arguments {
    std::vector<std::string> words;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    bool Given(const std::string& option) const {
        return values.count(option) != 0 || flags.count(option) != 0;
    }
};

// Splits args by the options of the table as getopt_long does: "--name value", "--name=value",
// "-j value", "-jvalue", grouped flags ("-qv"), an unambiguous beginning of a long name,
// options among the words, "--" ending the options and "-" a word. Throws UsageProblem for an
// option that is not in the table, a value missing or given to a flag.
Arguments ParseArguments(const std::vector<std::string>& args,
                         std::span<const BatchOption> options);

// The whole number written in text, which names it in the message when it is none.
int WholeNumber(const std::string& text, const std::string& name);
// The whole-number value of an option, or fallback when it was not given.
int IntegerOption(const Arguments& args, const std::string& name, int fallback);
// The value of an option, or fallback when it was not given.
std::string TextOption(const Arguments& args, const std::string& name, const std::string& fallback);
