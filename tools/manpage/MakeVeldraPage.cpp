// SPDX-License-Identifier: GPL-3.0-or-later
// Writes veldra(1) from what the program says of itself and from its key table, so that the page
// cannot drift from either: the name, synopsis, description, options and files from --help, the
// version from --version, the keys in the order of the help page's table of keys (KeyHelp).
//   make-veldra-page PROGRAM DATE PREFIX OUTPUT
// PREFIX stands for PREFIX in the help's file names.

#include "session/KeyTable.h"
#include "tools/roff/RoffText.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the program prints for one option, in English (the C locale, no list of languages);
// empty when it fails.
std::string Output(const std::string& program, const char* option) {
    std::string quoted = "env -u LANGUAGE LC_ALL=C '";
    for (const char c : program)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "' ";
    FILE* pipe = popen((quoted + option).c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, count);
    return pclose(pipe) == 0 ? text : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Replaced(std::string text, const std::string& word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The help's parts: its usage line, its summary, its description and each headed block
// ("Options:", "Files:") by heading.
struct Help {
    std::string usage, summary, description;
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
};

Help ReadHelp(const std::string& text) {
    Help help;
    const std::vector<std::string> lines = Lines(text);
    std::size_t at = 0;
    if (at < lines.size()) help.usage = Trimmed(lines[at++].substr(lines[0].find(':') + 1));
    if (at < lines.size()) help.summary = lines[at++];
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (!line.empty() && line.back() == ':' && line.front() != ' ') {
            help.blocks.push_back({line.substr(0, line.size() - 1), {}});
        } else if (!help.blocks.empty()) {
            if (!line.empty()) help.blocks.back().second.push_back(line);
        } else if (!line.empty() || !help.description.empty()) {
            help.description += (line.empty() ? ".PP" : Roff(line)) + "\n";
        }
    }
    return help;
}

// "  -h, --help     print this help and exit": the option in bold, what it does below.
std::string OptionItems(const std::vector<std::string>& lines) {
    std::string items;
    for (const std::string& line : lines) {
        const std::string option = Trimmed(line);
        const std::size_t gap = option.find("  ");
        items += ".TP\n.B " + Roff(option.substr(0, gap)) + "\n" +
                 Roff(gap == std::string::npos ? "" : Trimmed(option.substr(gap))) + "\n";
    }
    return items;
}

// A file at two spaces' indent, what it is at six.
std::string FileItems(const std::vector<std::string>& lines, const std::string& prefix) {
    std::string items;
    for (const std::string& line : lines) {
        const std::string text = Roff(Replaced(Trimmed(line), "PREFIX", prefix));
        if (line.rfind("      ", 0) == 0)
            items += text + "\n";
        else
            items += ".TP\n.I " + text + "\n";
    }
    return items;
}

// A key's name for roff: hyphens as typed, the arrows as roff's own characters.
std::string RoffKey(const std::string& name) {
    static const std::pair<const char*, const char*> Arrows[] = {
        {"←", "\\(<-"}, {"→", "\\(->"}, {"↑", "\\(ua"}, {"↓", "\\(da"}};
    for (const auto& [arrow, roff] : Arrows)
        if (name == arrow) return roff;
    return Roff(name);
}

std::string KeyItems() {
    std::string items;
    for (const KeyHelpRow& row : KeyHelp()) {
        std::string keys;
        if (row.range && row.keys.size() > 1) {
            keys = RoffKey(row.keys.front()) + "\\(en" + RoffKey(row.keys.back());
        } else {
            for (const std::string& key : row.keys)
                keys.append(keys.empty() ? "" : ", ").append(RoffKey(key));
        }
        items.append(".TP\n.B ").append(keys).append("\n").append(Roff(row.does)).append("\n");
    }
    return items;
}

// The variables the program reads, each with what it changes.
constexpr const char* Environment =
    ".TP\n.B DISPLAY\n.TQ\n.B WAYLAND_DISPLAY\n"
    "The display the window opens on; without either (and without \\fBQT_QPA_PLATFORM\\fR) the "
    "program says so and ends.\n"
    ".TP\n.B QT_QPA_PLATFORM\n"
    "The toolkit's window system (\\fBxcb\\fR, \\fBwayland\\fR), when its own choice is not "
    "wanted.\n"
    ".TP\n.B HOME\nThe home folder, below which the folders that follow lie when their "
    "variables are not set.\n"
    ".TP\n.B XDG_CONFIG_HOME\nWhere the settings are kept (default \\fI~/.config\\fR).\n"
    ".TP\n.B XDG_DATA_HOME\nWhere your own stencils are kept (default "
    "\\fI~/.local/share\\fR).\n"
    ".TP\n.B XDG_RUNTIME_DIR\n.TQ\n.B XDG_CACHE_HOME\n"
    "Where the short-lived files go: the runtime folder, else the cache folder (default "
    "\\fI~/.cache\\fR).\n"
    ".TP\n.B VELDRA_CPU_LEVEL\n"
    "\\fBplain\\fR, \\fBsse4.1\\fR or \\fBavx2\\fR: the most of the processor the pixel loops "
    "use (default: all it has), to compare their speed; every level gives the same bytes.\n";

constexpr const char* Examples =
    ".TP\n.B veldra\nopens the window with no picture; \\fBO\\fR opens one.\n"
    ".TP\n.B veldra ~/Pictures/holiday.jpg\n"
    "opens a picture; the strategies that show a second picture take one at random from its "
    "folder.\n"
    ".TP\n.B veldra file:///home/me/Pictures/holiday%20at%20sea.jpg\n"
    "opens a picture named as a file manager passes it.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make-veldra-page PROGRAM DATE PREFIX OUTPUT\n");
        return 2;
    }
    const std::string program = argv[1], date = argv[2], prefix = argv[3];
    const std::string version = Trimmed(Lines(Output(program, "--version")).at(0));
    const Help help = ReadHelp(Output(program, "--help"));
    if (version.empty() || help.usage.empty()) {
        std::fprintf(stderr, "make-veldra-page: %s gives no --version or --help\n", argv[1]);
        return 1;
    }
    std::string summary = help.summary;
    if (!summary.empty() && summary.back() == '.') summary.pop_back();
    if (!summary.empty()) summary[0] = char(std::tolower(static_cast<unsigned char>(summary[0])));

    std::string page = ".TH VELDRA 1 \"" + date + "\" \"" + Roff(version) +
                       "\" \"User Commands\"\n"
                       ".SH NAME\nveldra \\- " +
                       Roff(summary) + "\n.SH SYNOPSIS\n.B " + Roff(help.usage) +
                       "\n.br\n.B veldra \\-\\-help\n.br\n.B veldra \\-\\-version\n"
                       ".SH DESCRIPTION\n" +
                       help.description;
    std::string options, files;
    for (const auto& [heading, lines] : help.blocks) {
        if (heading == "Options") options = OptionItems(lines);
        if (heading == "Files") files = FileItems(lines, prefix);
    }
    page += ".SH OPTIONS\n" + options +
            ".SH KEYS\nIn the window, a letter answers to its key with or without Shift.\n" +
            KeyItems() + ".SH ENVIRONMENT\n" + Environment + ".SH FILES\n" + files +
            ".SH EXAMPLES\n" + Examples + ".SH SEE ALSO\n.BR veldra\\-batch (1)\n";
    std::ofstream out(argv[4], std::ios::binary);
    out << page;
    out.close();
    if (out) return 0;
    std::fprintf(stderr, "make-veldra-page: cannot write %s\n", argv[4]);
    return 1;
}
