// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserText.h"

// Replaces %1 to %9 in the pattern by the parts in a single pass, so a "%1" inside an inserted
// part stays as it is.
std::string UserText::FillParts(std::string_view pattern, const std::vector<std::string>& parts) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const std::size_t part = std::size_t(pattern[i + 1] - '1');
            // With two parts, %3 stays as written; %12 is %1 followed by a 2.
            if (part < parts.size()) {
                text += parts[part];
                ++i;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}
