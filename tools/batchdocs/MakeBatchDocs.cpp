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
#include "tools/roff/RoffText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text kept line for line, as the help page shows it.
std::string Verbatim(const std::string& text) {
    // .nf stops troff from refilling lines and .fi starts it again. A request counts only at the
    // start of a line, so what Roff returns here has to end in a newline.
    return ".nf\n" + Roff(text) + ".fi\n";
}

// The option's help on one line, for filled paragraphs and completion descriptions.
std::string OneLine(const char* help) {
    std::string line = help;
    // Newlines are replaced one for one, so "a\nb" becomes "a b". A line break left in would split
    // a completion entry over two lines of the script.
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

// Each option becomes a .TP paragraph: the line after .TP is the tag, the next one its indented
// text. No options give an empty string, so a caller can append the result without a test.
std::string OptionItems(std::span<const BatchOption> options) {
    std::string items;
    for (const BatchOption& option : options)
        items += ".TP\n.B " + Roff(OptionSynopsis(option)) + "\n" +
                 Roff(OneLine(HelpText(option.help).c_str())) + "\n";
    return items;
}

// The variables the tool reads, each with what it changes.
constexpr const char* Environment =
    ".TP\n.B TMPDIR\n"
    "Where the private folder for the copy of standard input and the picture bound for standard "
    "output is made (default \\fI/tmp\\fR); it is removed when the tool ends.\n"
    ".TP\n.B VELDRA_CPU_LEVEL\n"
    "\\fBplain\\fR, \\fBsse4.1\\fR or \\fBavx2\\fR: the most of the processor the pixel loops "
    "use (default: all it has), to compare their speed; every level gives the same bytes.\n"
    ".PP\nThe tool reads no settings and needs no display.\n";

// Examples that join the commands to other programs.
constexpr const char* MoreExamples =
    ".PP\nA picture through a pipe, from standard input to standard output:\n.PP\n.nf\n"
    "veldra\\-batch apply 5 \\- \\- \\-\\-format png < holiday.jpg > distorted.png\n.fi\n"
    ".PP\nA folder spread over several hosts with GNU parallel, each picture drawing from the "
    "same seed as in one run over the whole folder:\n.PP\n.nf\n"
    "ls /shared/photos/*.jpg | parallel \\-\\-sshlogin 8/host1,8/host2,: \\e\n"
    "    veldra\\-batch apply 12 {} \\-\\-out\\-dir /shared/woven \\-\\-format png "
    "\\-\\-seed 7 \\-j 1\n.fi\n";

// Builds the page from top to bottom as one string, with .TH first because the man macros expect
// the title before any section. Table texts go through Roff, while the pieces written here are
// roff already. The version and the date go in as given, within the quotes of .TH.
std::string ManPage(const std::string& version, const std::string& date) {
    std::string page = ".TH VELDRA\\-BATCH 1 \"" + date + "\" \"veldra\\-batch " + version +
                       "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "veldra\\-batch \\- the picture strategies, animations and formats of "
                       "veldra, from scripts\n"
                       ".SH SYNOPSIS\n.nf\n";
    // These lines stand inside the .nf opened under SYNOPSIS, so each form keeps a line of its
    // own.
    for (const BatchCommand* command : BatchCommands())
        for (const char* form : command->forms)
            page += ".B veldra\\-batch " + Roff(form) + "\n";
    // The last two forms belong to the tool and not to a command, so the table does not supply
    // them. The .fi ends the unfilled synopsis before the description begins.
    page += ".B veldra\\-batch \\-\\-version\n.B veldra\\-batch [COMMAND] \\-\\-help\n.fi\n"
            ".SH DESCRIPTION\n"
            "veldra\\-batch runs the strategies, animations and picture formats of the window "
            "program veldra without a window, for scripts and many pictures at once.\n"
            ".PP\n" +
            Verbatim(StillStrategiesSection()) + ".PP\n" + Verbatim(AnimatedStrategiesSection()) +
            ".PP\n" + Verbatim(FormatsSection()) + ".PP\n" + Verbatim(TiffCodesSection()) +
            ".PP\n" + Roff(StandardStreamsSection()) + ".SH OPTIONS\n" +
            OptionItems(ToolOptions()) + ".SH COMMANDS\n";
    // Each command gets a subsection in the order of the table: summary, forms, explanation,
    // options, then its extra sections and examples.
    for (const BatchCommand* command : BatchCommands()) {
        // The full stop is added here, so summaries in the table go without one; the zsh and fish
        // completions show the same text as a short description.
        page += ".SS " + Roff(command->name) + "\n" + Roff(command->summary) + ".\n.PP\n.nf\n";
        for (const char* form : command->forms)
            page += ".B veldra\\-batch " + Roff(form) + "\n";
        page += ".fi\n.PP\n" + Roff(HelpText(command->what)) + "\n" + OptionItems(command->options);
        // sections is a function that may be null; a command without one goes straight on to its
        // examples.
        if (command->sections) page += ".PP\n" + Verbatim(command->sections());
        page += ".PP\nExamples:\n.PP\n.nf\n";
        // Examples are stored without the program's name, which is put before each one here and
        // again in the EXAMPLES section. .RS and .RE indent them.
        for (const char* example : command->examples)
            page += ".RS\nveldra\\-batch " + Roff(example) + "\n.RE\n";
        page += ".fi\n";
    }
    // Environment is appended without Roff because it already holds requests and font escapes such
    // as \fI, which escaping would turn into visible text.
    page += ".SH EXIT STATUS\n" + Roff(ExitCodesSection()) + ".SH ENVIRONMENT\n" + Environment +
            ".SH EXAMPLES\nEach command's examples, as its help page gives them:\n.PP\n.nf\n";
    for (const BatchCommand* command : BatchCommands())
        for (const char* example : command->examples)
            page += "veldra\\-batch " + Roff(example) + "\n";
    // The .fi closes the .nf opened under EXAMPLES before the loop. MoreExamples opens and closes
    // its own unfilled blocks, so it has to come after that.
    return page + ".fi\n" + MoreExamples + ".SH SEE ALSO\n.BR veldra (1)\n";
}

// The extensions --format takes, without their dots.
std::vector<std::string> WrittenFormats() {
    const BatchLibrary utils;
    // The extensions come as one string and are parted at white space, so ".png .jpg" gives "png"
    // and "jpg".
    std::istringstream in(WrittenExtensions(utils));
    std::vector<std::string> formats;
    // A successful read yields at least one character, so front() is valid. Just one leading dot
    // is dropped, and an extension without a dot stays whole.
    for (std::string ext; in >> ext;)
        formats.push_back(ext.substr(ext.front() == '.' ? 1 : 0));
    return formats;
}

// Appends word to a list of words parted by separator.
void AddWord(std::string& list, const std::string& word, char separator = ' ') {
    // The separator goes in front of a word that follows others, so the list has none at either
    // end.
    if (!list.empty()) list += separator;
    list += word;
}

// Gives the words parted by single spaces, the form that compgen -W, a zsh (…) list and fish's -a
// all split again. A word must therefore hold no space.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        AddWord(text, word);
    return text;
}

// The short form comes first: letter x and name long give "-x --long". A zero letter means that
// the option has the long form alone.
std::string Flags(const BatchOption& option) {
    std::string flags = std::string("--") + option.name;
    if (option.letter) flags = std::string("-") + option.letter + " " + flags;
    return flags;
}

// Adds the option's flags to a list of bash case patterns, each once.
void AddPatterns(std::string& patterns, const BatchOption& option) {
    // Flags gives one or two words, which are read apart again here so that each becomes a pattern
    // of its own.
    std::istringstream in(Flags(option));
    for (std::string flag; in >> flag;)
        if (("|" + patterns + "|").find("|" + flag + "|") == std::string::npos)
            AddWord(patterns, flag, '|');
}

// The flags of every option that takes a value, as "|--seed|-j|...|": the words after them are
// no arguments.
std::string ValuedFlags() {
    std::string flags;
    // Options without a value stay out of the list; if one were in it, the scripts would skip the
    // word after it as its value.
    const auto add = [&flags](const BatchOption& option) {
        if (option.value != OptionValue::None) AddPatterns(flags, option);
    };
    for (const BatchOption& option : ToolOptions())
        add(option);
    // Tool and command options share one list, as the scripts look up a flag without regard to the
    // command. A flag must therefore take a value in all commands that have it or in none.
    for (const BatchCommand* command : BatchCommands())
        for (const BatchOption& option : command->options)
            add(option);
    // The outer bars let the scripts look for "|flag|" at either end of the list too. In "apply
    // --seed 7 5" they find --seed, pass over 7 as its value and count 5 as the first argument.
    return "|" + flags + "|";
}

// The command's first words, whole words and prefixes apart.
struct FirstWords {
    // The two lists are completed differently: a word ends the argument and is followed by a
    // space, while a prefix such as "fade:" is continued with a file name in the same argument.
    std::vector<CommandWord> words, prefixes;
};
// Gives two empty lists for a command without first words; the callers test for that before they
// write anything for it. The order of the table is kept within each list.
FirstWords FirstWordsOf(const BatchCommand& command) {
    FirstWords first;
    // The words are moved out of the list that firstWords returns, so it must hand over a new list
    // on each call: the bash, zsh and fish scripts each ask for it. The range loop keeps the
    // returned list alive until it ends.
    if (command.firstWords)
        for (CommandWord& word : command.firstWords())
            (word.prefix ? first.prefixes : first.words).push_back(std::move(word));
    return first;
}

// Takes the words without their descriptions, which the bash script does not show. The script
// splits the list at spaces, so a word must not contain one.
std::string WordList(const std::vector<CommandWord>& words) {
    std::string list;
    for (const CommandWord& word : words)
        AddWord(list, word.word);
    return list;
}

// What the command's first argument is called in its form: "number" for "NUMBER".
std::string FirstArgumentName(const BatchCommand& command) {
    // Reads the command's first form, so forms must not be empty.
    std::istringstream in(command.forms.front());
    std::string word;
    in >> word; // the command
    // The condition does the work and the body is empty: words that open with a bracket are
    // optional parts and are passed over, until the first other word stays in word.
    while (in >> word && word.front() == '[') {
    }
    // tolower is defined for unsigned char values and EOF, so the character is taken as unsigned
    // char before the call; a plain char may be negative.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return word;
}

// Walks the command table once to collect the parts that vary, which are names, flags and case
// arms, and then sets them into a fixed script. In that script _veldra_batch joins the words and
// finds the one at the cursor, and _veldra_batch_reply picks the replies. The second function
// reads cur, prev, words and cword from the first through bash's dynamic scope, so it works only
// when called from there.
std::string Bash() {
    std::string names, toolFlags, commandCases, firstCases, folders, formats, numbers;
    // The words of a Choice are the command's own: its patterns are command:flag.
    std::vector<std::pair<std::string, std::string>> choices; // patterns, words
    // These flags are offered next to the command names, as long as the line holds no command yet.
    for (const BatchOption& option : ToolOptions())
        AddWord(toolFlags, Flags(option));
    for (const BatchCommand* command : BatchCommands()) {
        AddWord(names, command->name);
        std::string flags;
        for (const BatchOption& option : command->options) {
            AddWord(flags, Flags(option));
            // Folder, format and number flags are gathered over all commands and matched by the
            // flag alone, so a flag has to take the same kind of value wherever it appears.
            if (option.value == OptionValue::Folder) AddPatterns(folders, option);
            if (option.value == OptionValue::Extension) AddPatterns(formats, option);
            if (option.value == OptionValue::Number) AddPatterns(numbers, option);
            if (option.value != OptionValue::Choice) continue;
            // Case patterns for one command's option, such as "apply:-x|apply:--long". With the
            // command in the pattern, the same flag may offer other words under another command.
            std::string patterns;
            std::istringstream flagsIn(Flags(option));
            for (std::string flag; flagsIn >> flag;)
                AddWord(patterns, std::string(command->name) + ":" + flag, '|');
            // Options with the same words share one case arm, whose patterns grow by a bar and the
            // new ones; otherwise a new arm is started.
            auto same = std::find_if(choices.begin(), choices.end(),
                                     [&](const auto& c) { return c.second == option.choices; });
            if (same == choices.end())
                choices.push_back({patterns, option.choices});
            else
                AddWord(same->first, patterns, '|');
        }
        // at keeps the index of the command, from which the script later counts arguments. The
        // break leaves the script's for loop, so a later word that equals a command name changes
        // nothing.
        commandCases += std::string("        ") + command->name + ") command=" + command->name +
                        " at=$i options=\"" + flags + "\"; break ;;\n";
        const FirstWords first = FirstWordsOf(*command);
        // A command without first words gets no arm. Its firsts and prefixes stay empty in the
        // script, which then offers files.
        if (!first.words.empty() || !first.prefixes.empty())
            firstCases += std::string("    ") + command->name + ") firsts=\"" +
                          WordList(first.words) + "\" prefixes=\"" + WordList(first.prefixes) +
                          "\" ;;\n";
    }
    // The value of the option before the cursor: a folder, a format, or a number to type.
    std::string valueCases;
    // An arm is written only when it has patterns, since bash rejects a case arm with an empty
    // one. The same goes for the formats and numbers below.
    if (!folders.empty()) valueCases += "    " + folders + ") _veldra_batch_files -d; return ;;\n";
    if (!formats.empty())
        valueCases += "    " + formats + ") COMPREPLY=($(compgen -W \"" + Joined(WrittenFormats()) +
                      "\" -- \"$cur\")); return ;;\n";
    // A number cannot be guessed, so this arm returns without a reply; otherwise the script would
    // go on and offer files as the value.
    if (!numbers.empty()) valueCases += "    " + numbers + ") return ;;\n";
    std::string choiceCases;
    for (const auto& [patterns, words] : choices)
        choiceCases += "    " + patterns + ") COMPREPLY=($(compgen -W \"" + words +
                       "\" -- \"$cur\")); return ;;\n";
    // For "fade:pic" bash passes the words "fade", ":" and "pic". The script joins them to
    // "fade:pic" and sets kept to "fade:", the part bash leaves in place. A file picture.png
    // becomes the reply "fade:picture.png", and kept is cut off again to leave "picture.png". The
    // choice arms come before the value arms because they also look at the command, and both come
    // before flags, first words and files.
    return "# bash completion for veldra-batch, made from its command table\n"
           "\n"
           "# The word as the shell will read it, into $word: its quotes and backslashes gone.\n"
           "_veldra_batch_dequote() {\n"
           "    local rest=$1 c quote=\n"
           "    word=\n"
           "    while [[ -n $rest ]]; do\n"
           "        c=${rest:0:1} rest=${rest:1}\n"
           "        if [[ $quote == \"'\" ]]; then\n"
           "            if [[ $c == \"'\" ]]; then quote=; else word+=$c; fi\n"
           "        elif [[ $c == '\\' ]]; then\n"
           "            word+=${rest:0:1} rest=${rest:1}\n"
           "        elif [[ $c == '\"' || ( -z $quote && $c == \"'\" ) ]]; then\n"
           "            if [[ $quote == \"$c\" ]]; then quote=; else quote=$c; fi\n"
           "        else\n"
           "            word+=$c\n"
           "        fi\n"
           "    done\n"
           "}\n"
           "\n"
           "# Files (-f) or folders (-d) whose names begin with the word being completed after\n"
           "# the prefix $2, each name one reply however many spaces it holds.\n"
           "_veldra_batch_files() {\n"
           "    local word\n"
           "    _veldra_batch_dequote \"${cur#\"$2\"}\"\n"
           "    mapfile -t COMPREPLY < <(compgen \"$1\" -- \"$word\")\n"
           "    COMPREPLY=(\"${COMPREPLY[@]/#/$2}\")\n"
           "}\n"
           "\n"
           "_veldra_batch() {\n"
           "    # bash parts words at : and =, as in fade:PICTURE: they are joined again where\n"
           "    # the line has no space between them.\n"
           "    local words=() cword=0 i w pos=0 before\n"
           "    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do\n"
           "        w=${COMP_WORDS[i]}\n"
           "        before=${COMP_LINE:pos}\n"
           "        before=${before%%\"$w\"*}\n"
           "        if ((i > 0)) && [[ -n $COMP_LINE && -n $w && -z $before ]] &&\n"
           "            [[ $w == [:=]* || ${words[-1]} == *[:=] ]]; then\n"
           "            words[-1]+=$w\n"
           "        else\n"
           "            words+=(\"$w\")\n"
           "        fi\n"
           "        pos=$((pos + ${#before} + ${#w}))\n"
           "        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))\n"
           "    done\n"
           "    local cur=${words[cword]} prev=${words[cword-1]}\n"
           "    # What the shell keeps of the word: the replies start after it.\n"
           "    local kept=${cur%\"${COMP_WORDS[COMP_CWORD]}\"}\n"
           "    _veldra_batch_reply\n"
           "    [[ -n $kept ]] && COMPREPLY=(\"${COMPREPLY[@]#\"$kept\"}\")\n"
           "    return 0\n"
           "}\n"
           "\n"
           "_veldra_batch_reply() {\n"
           "    local command= at= options=\n"
           "    for ((i = 1; i < cword; i++)); do\n"
           "        case ${words[i]} in\n" +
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
           "        return\n"
           "    fi\n"
           "    # The first argument may be a word of the command's own: a strategy, an "
           "animation.\n"
           "    local valued='" +
           ValuedFlags() +
           "' arguments=0 firsts= prefixes= p\n"
           "    for ((i = at + 1; i < cword; i++)); do\n"
           "        if [[ $valued == *\"|${words[i]}|\"* ]]; then\n"
           "            ((i++))\n"
           "        elif [[ ${words[i]} != -* ]]; then\n"
           "            ((arguments++))\n"
           "        fi\n"
           "    done\n"
           "    ((arguments == 0)) && case $command in\n" +
           firstCases +
           "    esac\n"
           "    for p in $prefixes; do\n"
           "        if [[ $cur == \"$p\"* ]]; then\n"
           "            _veldra_batch_files -f \"$p\"\n"
           "            return\n"
           "        fi\n"
           "    done\n"
           "    if [[ -n $firsts$prefixes ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$firsts $prefixes\" -- \"$cur\"))\n"
           "        # A prefix goes on with its picture.\n"
           "        [[ ${#COMPREPLY[@]} == 1 && $COMPREPLY == *: ]] && compopt -o nospace "
           "2>/dev/null\n"
           "        return\n"
           "    fi\n"
           "    _veldra_batch_files -f\n"
           "}\n"
           "complete -o filenames -F _veldra_batch veldra-batch\n";
}

// Text inside single quotes and zsh's [description].
std::string ZshText(const std::string& text) {
    // A quote becomes '\'' (end the string, add an escaped quote, open it again), and brackets,
    // colons and backslashes get a backslash because _arguments gives them a meaning. So "don't
    // [x]" becomes don'\''t \[x\]. The caller supplies the outer quotes.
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
    // The part after the description has the form :name:action. For an option without a value it
    // stays empty, which tells _arguments that no word follows. The single space as a number's
    // action shows the name and offers no matches.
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
    // Naming both forms keeps zsh from offering -x once --long is on the line, and the other way
    // round. An option with no letter needs no such list.
    if (exclusion.empty() && option.letter)
        exclusion = std::string("(-") + option.letter + " " + longForm + ")";
    // The braces must stay outside the quotes, as zsh expands them into one entry for each form.
    const std::string forms =
        option.letter ? std::string("{-") + option.letter + "," + longForm + "}" : longForm;
    // The pieces join into one shell word, such as '(-x --long)'{-x,--long}'[help]'. ZshText keeps
    // a bracket in the help from ending the description early.
    return (exclusion.empty() ? "" : "'" + exclusion + "'") + forms + "'[" +
           ZshText(OneLine(HelpText(option.help).c_str())) + "]" + value + "'";
}

// Text inside single quotes.
std::string SingleQuoted(const std::string& text) {
    // Changes nothing but the quote, unlike ZshText, for places where brackets and colons are
    // plain text.
    std::string out;
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
}

// A _describe entry: the word, its colons escaped, and what it names.
std::string ZshWord(const CommandWord& word) {
    // _describe parts the word from its description at the first colon without a backslash, so
    // "fade:" is written fade\: and the separating colon follows it. Colons in the description
    // come later and need no escape.
    std::string escaped;
    for (const char c : word.word) {
        if (c == ':') escaped += '\\';
        escaped += c;
    }
    return "'" + SingleQuoted(escaped) + ":" + SingleQuoted(word.names) + "'";
}

// The function that offers a command's first words: a prefix goes on with a picture file.
std::string ZshFirstWords(const BatchCommand& command, const FirstWords& first) {
    // The name goes into the script without quotes as the heading of the matches;
    // FirstArgumentName gives a single word, so it stays one argument.
    const std::string name = FirstArgumentName(command);
    std::string function = std::string("_veldra-batch-") + command.name + "-first() {\n";
    // compset -P takes the typed prefix off the word being completed, so _files sees just the file
    // name after it. The return keeps the word lists from being offered in the middle of a file
    // name.
    for (const CommandWord& prefix : first.prefixes)
        function.append("    if compset -P '")
            .append(SingleQuoted(prefix.word))
            .append("'; then\n        _files\n        return\n    fi\n");
    // Words and prefixes go into separate arrays because they need different endings: a space
    // after a word, none after a prefix.
    function += "    local -a words=(";
    for (const CommandWord& word : first.words)
        function.append(" ").append(ZshWord(word));
    function += " ) prefixes=(";
    for (const CommandWord& prefix : first.prefixes)
        function.append(" ").append(ZshWord(prefix));
    function += " )\n    _describe -t words " + name + " words\n";
    // The empty suffix given with -S stops zsh from adding a space, so the picture's name can be
    // typed right after the prefix.
    if (!first.prefixes.empty())
        function += "    _describe -t prefixes " + name + " prefixes -S ''\n";
    return function + "}\n";
}

// Writes the helper functions for first words, then _veldra-batch with two levels of _arguments:
// the outer one completes tool options and the command, the inner one, chosen by a case on the
// command, completes what follows it.
std::string Zsh() {
    std::string script = "#compdef veldra-batch\n"
                         "# zsh completion for veldra-batch, made from its command table\n";
    for (const BatchCommand* command : BatchCommands()) {
        const FirstWords first = FirstWordsOf(*command);
        if (!first.words.empty() || !first.prefixes.empty())
            script += ZshFirstWords(*command, first);
    }
    script += "_veldra-batch() {\n"
              "    local line state\n"
              "    _arguments -C \\\n";
    // "(- :)" rules out the other options and the plain arguments, so nothing more is offered
    // after a tool option.
    for (const BatchOption& option : ToolOptions())
        script += "        " + ZshSpec(option, "(- :)") + " \\\n";
    // Inside the double parentheses each match is written name\:"description"; the colon is
    // escaped because a bare one would end the field of the _arguments entry.
    script += "        '1:command:((";
    for (const BatchCommand* command : BatchCommands())
        script += std::string(command->name) + "\\:\"" + ZshText(command->summary) + "\" ";
    // The double colon in '*::argument' narrows zsh's words to the plain arguments. The command
    // then stands where a program name would, so position 1 in the inner _arguments is the first
    // argument after the command.
    script += "))' \\\n"
              "        '*::argument:->argument'\n"
              "    case $line[1] in\n";
    for (const BatchCommand* command : BatchCommands()) {
        script += std::string("    ") + command->name + ")\n        _arguments";
        for (const BatchOption& option : command->options)
            script += " \\\n            " + ZshSpec(option);
        // Position 1 goes to the function ZshFirstWords wrote for this command. Without this entry
        // the first argument would fall under the picture entry below like the others.
        if (command->firstWords)
            script += " \\\n            '1:" + FirstArgumentName(*command) + ":_veldra-batch-" +
                      command->name + "-first'";
        script += " \\\n            '*:picture:_files' ;;\n";
    }
    // zsh loads the script as the body of a function when it is first needed. The call at the end
    // makes that first completion work, as the body would otherwise just define the functions.
    return script + "    esac\n}\n_veldra-batch \"$@\"\n";
}

std::string FishText(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "'";
}

// Writes one complete line that holds while condition is true. -x means that the option needs a
// value and that files are not offered for it; an option without a value gets no -x, so the next
// word is completed as usual.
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

// Writes the helper function first, then the commands and tool options for a line without a
// command, then each command's options and first words. Fish runs the conditions at completion
// time, so these lines can stand side by side without a case over the command.
std::string Fish() {
    // The loop starts at the third word, after the program and the command. With "--seed 7" before
    // the cursor, --seed sets skip and 7 clears it, so the first argument is still to come; a
    // plain word such as 5 returns 1, and the first words are no longer offered.
    std::string script =
        "# fish completion for veldra-batch, made from its command table\n"
        "\n"
        "# True while the command's first argument is typed: after the command come only options\n"
        "# and their values.\n"
        "function __veldra_batch_first_argument\n"
        "    set -l valued " +
        FishText(ValuedFlags()) +
        "\n"
        "    set -l skip 0\n"
        "    for word in (commandline -opc)[3..-1]\n"
        "        if test $skip = 1\n"
        "            set skip 0\n"
        "        else if string match -q -- \"*|$word|*\" $valued\n"
        "            set skip 1\n"
        "        else if not string match -q -- '-*' $word\n"
        "            return 1\n"
        "        end\n"
        "    end\n"
        "end\n";
    for (const BatchCommand* command : BatchCommands())
        script += "complete -c veldra-batch -n '__fish_use_subcommand' -f -a " +
                  FishText(command->name) + " -d " + FishText(command->summary) + "\n";
    for (const BatchOption& option : ToolOptions())
        script += FishOption("__fish_use_subcommand", option);
    for (const BatchCommand* command : BatchCommands()) {
        // True once the command's name is on the line; it guards the command's options and, joined
        // with the helper above, its first words.
        const std::string seen = std::string("__fish_seen_subcommand_from ") + command->name;
        for (const BatchOption& option : command->options)
            script += FishOption(seen, option);
        const FirstWords first = FirstWordsOf(*command);
        // Without first words no function is written, and fish's own file completion serves the
        // arguments.
        if (first.words.empty() && first.prefixes.empty()) continue;
        // Each word with what it names; a prefix being typed goes on with the files after it.
        const std::string function = std::string("__veldra_batch_") + command->name + "_first";
        script += "function " + function + "\n";
        // Fish replaces the whole token, so the prefix is cut off to look up paths and put back
        // before each of them. string sub counts from 1: "fade:" has five characters, so the path
        // starts at 6. The return leaves out the word list once a prefix has been typed.
        for (const CommandWord& prefix : first.prefixes)
            script += "    set -l token (commandline -ct)\n"
                      "    if string match -q -- " +
                      FishText(prefix.word + "*") +
                      " $token\n"
                      "        for path in (__fish_complete_path (string sub -s " +
                      std::to_string(prefix.word.size() + 1) +
                      " -- $token))\n"
                      "            echo " +
                      FishText(prefix.word) +
                      "$path\n"
                      "        end\n"
                      "        return\n"
                      "    end\n";
        // Fish takes the text after a tab as the description. The pointers let one loop run over
        // both lists without copying them.
        for (const std::vector<CommandWord>* words : {&first.words, &first.prefixes})
            for (const CommandWord& word : *words)
                script += "    printf '%s\\t%s\\n' " + FishText(word.word) + " " +
                          FishText(word.names) + "\n";
        // The function's name stands in parentheses inside quotes, so fish calls it when
        // completing and not when loading the script. -f keeps plain files out of the first
        // argument, where the function's own matches belong.
        script += "end\n"
                  "complete -c veldra-batch -n " +
                  FishText(seen + "; and __veldra_batch_first_argument") + " -f -a '(" + function +
                  ")'\n";
    }
    return script;
}

// Returns true only when the whole text was written; otherwise it names the path on stderr. Binary
// mode keeps line ends as \n, which the shells and troff expect.
bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer and may itself fail, so the stream is tested after it. A failed
    // open shows up in the same test.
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
    // The folder has to exist already, as opening a file for writing does not create it.
    const std::string folder = std::string(argv[3]) + "/";
    // && stops at the first file that cannot be written: later texts are not even built, and files
    // already written stay. The exit status is then 1, apart from 2 for a wrong command line.
    const bool written = Write(folder + "veldra-batch.1", ManPage(argv[1], argv[2])) &&
                         Write(folder + "veldra-batch.bash", Bash()) &&
                         Write(folder + "_veldra-batch", Zsh()) &&
                         Write(folder + "veldra-batch.fish", Fish());
    return written ? 0 : 1;
}
