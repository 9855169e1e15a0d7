// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which the program lists file names: case-insensitive in a locale's collation
// (accents count, case does not), or, in the C locale, by the names' characters with their case
// folded.

#include <string>

struct UCollator;

class PathCollation {
public:
    // The user's collation locale as the environment names it: LC_ALL, else LC_COLLATE, else
    // LANG, else C.
    static std::string UserLocale();

    // localeName in the environment's form ("de_DE.UTF-8", "C", "POSIX"); a language the
    // collation tables do not know sorts as C.
    explicit PathCollation(const std::string& localeName);
    ~PathCollation();
    PathCollation(const PathCollation&) = delete;
    PathCollation& operator=(const PathCollation&) = delete;

    // Negative when a comes first, 0 when both take the same place, positive when b does.
    int Compare(const std::string& a, const std::string& b) const;

private:
    UCollator* collator_ = nullptr; // none: the C locale's order
};
