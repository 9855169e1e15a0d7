// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text the user reads, made below the window: its English pattern and the parts put in for
// %1, %2, ... (file names, numbers, a library's own words). The window looks the pattern up in
// the user's language and fills in the same parts; every other host shows English().

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Marks an English text for the translation tools (lupdate reads it as QT_TRANSLATE_NOOP) and
// leaves it as it is: context names the group the window translates it in.
#define VD_TEXT(context, text) text

// The context of every message the message service carries.
inline constexpr char MessageContext[] = "Messages";

struct UserText {
    UserText() = default;
    // A text as it stands, which the window looks up as it is.
    UserText(std::string text) : pattern(std::move(text)) {}
    UserText(const char* text) : pattern(text) {}
    UserText(std::string text, std::vector<std::string> fills)
        : pattern(std::move(text)), parts(std::move(fills)) {}

    std::string English() const { return FillParts(pattern, parts); }
    bool empty() const { return pattern.empty(); }

    // The pattern with %1 ... %9 replaced by parts in one pass, so a part that holds "%2"
    // stays as it is; a number without its part stays as written.
    static std::string FillParts(std::string_view pattern, const std::vector<std::string>& parts);

    std::string pattern;
    std::vector<std::string> parts;
};
