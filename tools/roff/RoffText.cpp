// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/roff/RoffText.h"

// Escapes text for roff character by character; lineStart marks where a dot or quote needs a
// zero-width guard, so ".a-b" becomes "\&.a\-b".
std::string Roff(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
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
