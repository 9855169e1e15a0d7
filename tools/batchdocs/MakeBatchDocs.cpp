// SPDX-License-Identifier: GPL-3.0-or-later
// Writes veldra-batch's manual page and its bash, zsh and fish completions from the tool's own
// command table (batch/BatchOptions.h) and help sections, so that none of them can name an
// option the tool does not take or miss one it does.
//   make-batch-docs VERSION DATE OUTPUT-FOLDER
// writes veldra-batch.1, veldra-batch.bash, _veldra-batch (zsh) and veldra-batch.fish.

#include "batch/BatchCommands.h"
#include "batch/BatchHelp.h"
#include "batch/BatchOptions.h"
#include "batch/BatchPictures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text for roff: backslashes and hyphens as typed, a leading dot or quote not a request.
std::string Roff(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Text kept line for line, as the help page shows it.
std::string Verbatim(const std::string& text) {
    return ".nf\n" + Roff(text) + ".fi\n";
}

// The option's help on one line, for filled paragraphs and completion descriptions.
std::string OneLine(const char* help) {
    std::string line = help;
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

std::string OptionItems(std::span<const BatchOption> options) {
    std::string items;
    for (const BatchOption& option : options)
        items += ".TP\n.B " + Roff(OptionSynopsis(option)) + "\n" +
                 Roff(OneLine(HelpText(option.help).c_str())) + "\n";
    return items;
}

std::string ManPage(const std::string& version, const std::string& date) {
    std::string page = ".TH VELDRA\\-BATCH 1 \"" + date + "\" \"veldra\\-batch " + version +
                       "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "veldra\\-batch \\- the picture strategies, animations and formats of "
                       "veldra, from scripts\n"
                       ".SH SYNOPSIS\n.nf\n";
    for (const BatchCommand* command : BatchCommands())
        for (const char* form : command->forms)
            page += ".B veldra\\-batch " + Roff(form) + "\n";
    page += ".B veldra\\-batch \\-\\-version\n.B veldra\\-batch [COMMAND] \\-\\-help\n.fi\n"
            ".SH DESCRIPTION\n"
            "veldra\\-batch runs the strategies, animations and picture formats of the window "
            "program veldra without a window, for scripts and many pictures at once.\n"
            ".PP\n" +
            Verbatim(StillStrategiesSection()) + ".PP\n" + Verbatim(AnimatedStrategiesSection()) +
            ".PP\n" + Verbatim(FormatsSection()) + ".PP\n" + Verbatim(TiffCodesSection()) +
            ".PP\n" + Roff(StandardStreamsSection()) + ".SH OPTIONS\n" +
            OptionItems(ToolOptions()) + ".SH COMMANDS\n";
    for (const BatchCommand* command : BatchCommands()) {
        page += ".SS " + Roff(command->name) + "\n" + Roff(command->summary) + ".\n.PP\n.nf\n";
        for (const char* form : command->forms)
            page += ".B veldra\\-batch " + Roff(form) + "\n";
        page += ".fi\n.PP\n" + Roff(HelpText(command->what)) + "\n" + OptionItems(command->options);
        if (command->sections) page += ".PP\n" + Verbatim(command->sections());
        page += ".PP\nExamples:\n.PP\n.nf\n";
        for (const char* example : command->examples)
            page += ".RS\nveldra\\-batch " + Roff(example) + "\n.RE\n";
        page += ".fi\n";
    }
    return page + ".SH EXIT STATUS\n" + Roff(ExitCodesSection()) + ".SH SEE ALSO\n.BR veldra (1)\n";
}

// The extensions --format takes, without their dots.
std::vector<std::string> WrittenFormats() {
    const BatchLibrary utils;
    std::istringstream in(WrittenExtensions(utils));
    std::vector<std::string> formats;
    for (std::string ext; in >> ext;)
        formats.push_back(ext.substr(ext.front() == '.' ? 1 : 0));
    return formats;
}

// Appends word to a list of words parted by separator.
void AddWord(std::string& list, const std::string& word, char separator = ' ') {
    if (!list.empty()) list += separator;
    list += word;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        AddWord(text, word);
    return text;
}

std::string Flags(const BatchOption& option) {
    std::string flags = std::string("--") + option.name;
    if (option.letter) flags = std::string("-") + option.letter + " " + flags;
    return flags;
}

// Adds the option's flags to a list of bash case patterns, each once.
void AddPatterns(std::string& patterns, const BatchOption& option) {
    std::istringstream in(Flags(option));
    for (std::string flag; in >> flag;)
        if (("|" + patterns + "|").find("|" + flag + "|") == std::string::npos)
            AddWord(patterns, flag, '|');
}

std::string Bash() {
    std::string names, toolFlags, commandCases, folders, formats, numbers;
    // The words of a Choice are the command's own: its patterns are command:flag.
    std::vector<std::pair<std::string, std::string>> choices; // patterns, words
    for (const BatchOption& option : ToolOptions())
        AddWord(toolFlags, Flags(option));
    for (const BatchCommand* command : BatchCommands()) {
        AddWord(names, command->name);
        std::string flags;
        for (const BatchOption& option : command->options) {
            AddWord(flags, Flags(option));
            if (option.value == OptionValue::Folder) AddPatterns(folders, option);
            if (option.value == OptionValue::Extension) AddPatterns(formats, option);
            if (option.value == OptionValue::Number) AddPatterns(numbers, option);
            if (option.value != OptionValue::Choice) continue;
            std::string patterns;
            std::istringstream flagsIn(Flags(option));
            for (std::string flag; flagsIn >> flag;)
                AddWord(patterns, std::string(command->name) + ":" + flag, '|');
            auto same = std::find_if(choices.begin(), choices.end(),
                                     [&](const auto& c) { return c.second == option.choices; });
            if (same == choices.end())
                choices.push_back({patterns, option.choices});
            else
                AddWord(same->first, patterns, '|');
        }
        commandCases += std::string("        ") + command->name + ") command=" + command->name +
                        " options=\"" + flags + "\"; break ;;\n";
    }
    // The value of the option before the cursor: a folder, a format, or a number to type.
    std::string valueCases;
    if (!folders.empty())
        valueCases += "    " + folders + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    if (!formats.empty())
        valueCases += "    " + formats + ") COMPREPLY=($(compgen -W \"" + Joined(WrittenFormats()) +
                      "\" -- \"$cur\")); return ;;\n";
    if (!numbers.empty()) valueCases += "    " + numbers + ") return ;;\n";
    std::string choiceCases;
    for (const auto& [patterns, words] : choices)
        choiceCases += "    " + patterns + ") COMPREPLY=($(compgen -W \"" + words +
                       "\" -- \"$cur\")); return ;;\n";
    return "# bash completion for veldra-batch, made from its command table\n"
           "_veldra_batch() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local command= options= i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n" +
           commandCases +
           "        esac\n"
           "    done\n"
           "    if [[ -z $command ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           names + " " + toolFlags +
           "\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case $command:$prev in\n" +
           choiceCases +
           "    esac\n"
           "    case $prev in\n" +
           valueCases +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _veldra_batch veldra-batch\n";
}

// Text inside single quotes and zsh's [description].
std::string ZshText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == ':' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// An _arguments entry; exclusion names what the option rules out, by default its other form.
std::string ZshSpec(const BatchOption& option, std::string exclusion = "") {
    std::string value;
    if (option.value == OptionValue::Folder)
        value = std::string(":") + option.valueName + ":_files -/";
    else if (option.value == OptionValue::Extension)
        value = std::string(":") + option.valueName + ":(" + Joined(WrittenFormats()) + ")";
    else if (option.value == OptionValue::Choice)
        value = std::string(":") + option.valueName + ":(" + option.choices + ")";
    else if (option.value == OptionValue::Number)
        value = std::string(":") + option.valueName + ": ";
    const std::string longForm = std::string("--") + option.name;
    if (exclusion.empty() && option.letter)
        exclusion = std::string("(-") + option.letter + " " + longForm + ")";
    const std::string forms =
        option.letter ? std::string("{-") + option.letter + "," + longForm + "}" : longForm;
    return (exclusion.empty() ? "" : "'" + exclusion + "'") + forms + "'[" +
           ZshText(OneLine(HelpText(option.help).c_str())) + "]" + value + "'";
}

std::string Zsh() {
    std::string script = "#compdef veldra-batch\n"
                         "# zsh completion for veldra-batch, made from its command table\n"
                         "_veldra-batch() {\n"
                         "    local line state\n"
                         "    _arguments -C \\\n";
    for (const BatchOption& option : ToolOptions())
        script += "        " + ZshSpec(option, "(- :)") + " \\\n";
    script += "        '1:command:((";
    for (const BatchCommand* command : BatchCommands())
        script += std::string(command->name) + "\\:\"" + ZshText(command->summary) + "\" ";
    script += "))' \\\n"
              "        '*::argument:->argument'\n"
              "    case $line[1] in\n";
    for (const BatchCommand* command : BatchCommands()) {
        script += std::string("    ") + command->name + ")\n        _arguments";
        for (const BatchOption& option : command->options)
            script += " \\\n            " + ZshSpec(option);
        script += " \\\n            '*:picture:_files' ;;\n";
    }
    return script + "    esac\n}\n_veldra-batch \"$@\"\n";
}

std::string FishText(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "'";
}

std::string FishOption(const std::string& condition, const BatchOption& option) {
    std::string line = "complete -c veldra-batch -n " + FishText(condition);
    if (option.letter) line += std::string(" -s ") + option.letter;
    line += std::string(" -l ") + option.name;
    if (option.value == OptionValue::Folder)
        line += " -x -a '(__fish_complete_directories)'";
    else if (option.value == OptionValue::Extension)
        line += " -x -a " + FishText(Joined(WrittenFormats()));
    else if (option.value == OptionValue::Choice)
        line += " -x -a " + FishText(option.choices);
    else if (option.value == OptionValue::Number)
        line += " -x";
    return line + " -d " + FishText(OneLine(HelpText(option.help).c_str())) + "\n";
}

std::string Fish() {
    std::string script = "# fish completion for veldra-batch, made from its command table\n";
    for (const BatchCommand* command : BatchCommands())
        script += "complete -c veldra-batch -n '__fish_use_subcommand' -f -a " +
                  FishText(command->name) + " -d " + FishText(command->summary) + "\n";
    for (const BatchOption& option : ToolOptions())
        script += FishOption("__fish_use_subcommand", option);
    for (const BatchCommand* command : BatchCommands())
        for (const BatchOption& option : command->options)
            script +=
                FishOption(std::string("__fish_seen_subcommand_from ") + command->name, option);
    return script;
}

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (out) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-batch-docs VERSION DATE OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[3]) + "/";
    const bool written = Write(folder + "veldra-batch.1", ManPage(argv[1], argv[2])) &&
                         Write(folder + "veldra-batch.bash", Bash()) &&
                         Write(folder + "_veldra-batch", Zsh()) &&
                         Write(folder + "veldra-batch.fish", Fish());
    return written ? 0 : 1;
}
