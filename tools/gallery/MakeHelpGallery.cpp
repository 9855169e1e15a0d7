// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the help page with its gallery of strategies, and the list of pictures the gallery
// shows, both from the strategy table, and its list of picture formats from the format table, so
// the help page names what the menus and the batch tool name. Run by the build
// (resources/CMakeLists.txt):
//   make-help-gallery <page template> <page> <picture list>
// The template's "<!-- picture formats -->" becomes the formats' names ("JPEG, TIFF, ... or
// HEIF"). The template's line "<!-- strategy gallery -->" becomes one entry per strategy and one
// per further animation (the fade and the mirror scrolls): number and caption, what it does, and a
// picture of it on the title picture, an animated one for the animations. The picture list has
// one line per picture:
//   <file, relative to the page> <frames: 0 for a still strategy> <veldra-batch command> <effect>
// resources/MakeGalleryPictures.cmake makes the pictures from it with veldra-batch. The line
// "<!-- key table -->" becomes the table of keys, each command's keys from the key table.

#include "imagelib/PictureFormats.h"
#include "session/KeyTable.h"
#include "strategies/StrategyTable.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string Marker = "<!-- strategy gallery -->";
const std::string KeysMarker = "<!-- key table -->";
const std::string FormatsMarker = "<!-- picture formats -->";
const std::string Folder = "gallery/";
// Shown at half the size the pictures are made at, so they stay sharp on dense screens.
const char* const ImageSize = R"(width="256" height="192")";

// The animations that are no numbered strategy, each shown as a short animated picture.
struct Animation {
    const char* file;
    const char* title;
    const char* effect; // veldra-batch animate's first word
    int frames;
    const char* does;
};

// clang-format off
const Animation OtherAnimations[] = {
    {"fade.webp", "Soft fade", "fade:gallery/05.jpg", 20, "With Use Transitions (T) on, a new picture fades in over one second; here from the title picture to Distort."},
    {"scroll-left.webp", "Mirror scroll left", "scroll:L", 40, "The left arrow key slides an endless strip of the picture and its mirror image leftwards; the right arrow key the other way."},
    {"scroll-up.webp", "Mirror scroll up", "scroll:U", 40, "The up arrow key slides the picture and its mirror image upwards; the down arrow key the other way."},
};
// clang-format on

// Frames of an animated strategy's picture: ten seconds, long enough for the animation to show.
constexpr int StrategyFrames = 200;

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Entry(const std::string& file, const std::string& title, const std::string& does,
                  const std::string& alt) {
    return " <figure>\n  <img src=\"" + Folder + file + "\" " + ImageSize + " alt=\"" +
           Escaped(alt) + "\">\n  <figcaption><b>" + Escaped(title) + "</b> " + Escaped(does) +
           "</figcaption>\n </figure>\n";
}

std::string StrategyFile(const StrategyRow& row) {
    char name[16];
    std::snprintf(name, sizeof name, row.makeAnimation ? "%02d.webp" : "%02d.jpg", row.number);
    return name;
}

// A key as the page shows it: "Ctrl+O" as <kbd>Ctrl</kbd>+<kbd>O</kbd>.
std::string Kbd(const std::string& name) {
    const std::size_t plus = name.find('+');
    if (plus != std::string::npos && plus > 0 && plus + 1 < name.size())
        return Kbd(name.substr(0, plus)) + "+" + Kbd(name.substr(plus + 1));
    return "<kbd>" + name + "</kbd>";
}

// The table of keys, one row per command from the key table.
std::string KeyTable() {
    std::string table = "<table>\n";
    for (const KeyHelpRow& row : KeyHelp()) {
        std::string keys;
        if (row.range && row.keys.size() > 1) {
            keys = Kbd(row.keys.front()) + "–" + Kbd(row.keys.back());
        } else {
            for (const std::string& key : row.keys)
                keys += (keys.empty() ? "" : " / ") + Kbd(key);
        }
        table += " <tr><td>" + keys + "</td><td>" + row.does + "</td></tr>\n";
    }
    return table + "</table>";
}

// "A, B or C": every format the program opens.
std::string FormatNames() {
    const auto formats = PictureFormats();
    std::string names;
    for (std::size_t i = 0; i < formats.size(); ++i)
        names += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + Escaped(formats[i].name);
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-help-gallery <page template> <page> <picture list>\n");
        return 2;
    }
    std::ifstream templateFile(argv[1]);
    std::stringstream page;
    page << templateFile.rdbuf();
    std::string text = page.str();
    const std::size_t formatsAt = text.find(FormatsMarker);
    if (formatsAt != std::string::npos)
        text.replace(formatsAt, FormatsMarker.size(), FormatNames());
    const std::size_t at = text.find(Marker);
    if (!templateFile || at == std::string::npos || formatsAt == std::string::npos) {
        std::fprintf(stderr, "make-help-gallery: %s lacks %s or %s\n", argv[1], Marker.c_str(),
                     FormatsMarker.c_str());
        return 1;
    }

    std::string gallery = "<div class=\"gallery\">\n";
    std::string pictures;
    for (const StrategyRow& row : StrategyRows()) {
        std::string does = row.does;
        if (row.hiddenInMenus)
            does += " It has no menu item: type " + std::to_string(row.number / 10) + " then " +
                    std::to_string(row.number % 10) + ".";
        const std::string file = StrategyFile(row);
        const bool animated = row.makeAnimation != nullptr;
        gallery += Entry(file, row.caption, does,
                         std::string(StrategyName(row)) + (animated ? ", animated," : "") +
                             " on the title picture");
        pictures += Folder + file + " " + (animated ? std::to_string(StrategyFrames) : "0") + " " +
                    (animated ? "animate " : "apply ") + std::to_string(row.number) + "\n";
    }
    gallery += "</div>\n<h3>Fade and mirror scrolls</h3>\n<div class=\"gallery\">\n";
    for (const Animation& a : OtherAnimations) {
        gallery += Entry(a.file, a.title, a.does, std::string(a.title) + ", animated");
        pictures +=
            Folder + a.file + " " + std::to_string(a.frames) + " animate " + a.effect + "\n";
    }
    gallery += "</div>";
    text.replace(at, Marker.size(), gallery);
    const std::size_t keysAt = text.find(KeysMarker);
    if (keysAt == std::string::npos) {
        std::fprintf(stderr, "make-help-gallery: %s has no line %s\n", argv[1], KeysMarker.c_str());
        return 1;
    }
    text.replace(keysAt, KeysMarker.size(), KeyTable());

    std::ofstream pageOut(argv[2], std::ios::binary);
    pageOut << text;
    std::ofstream listOut(argv[3], std::ios::binary);
    listOut << pictures;
    if (!pageOut.flush() || !listOut.flush()) {
        std::fprintf(stderr, "make-help-gallery: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
