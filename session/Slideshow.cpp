// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Slideshow.h"

#include "platform/Random.h"

// A countdown paces the show while Next walks an index, or draws one, through the list passed in.
void Slideshow::Start(bool random, std::uint32_t now) {
    random_ = random;
    countdown_.Start(PeriodMs, now);
    index_ = 0;
}

std::optional<std::string> Slideshow::Next(const std::vector<std::string>& saved) {
    if (saved.empty()) {
        countdown_.Stop();
        return std::nullopt;
    }
    const int count = int(saved.size());
    if (random_) {
        Randomize();
        index_ = RandomBelow(count);
    }
    // Wraps past the end, also when the list has shrunk: three files give 0, 1, 2, then 0.
    if (index_ >= count) index_ = 0;
    return saved[std::size_t(index_++)];
}
