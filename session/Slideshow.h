// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The slideshow of the saved pictures: the next one every 4000 ms, counted while no animation
// runs, in the order they were saved or drawn at random. It says when the next picture is due
// and which file it is; the session shows it.

#include "session/Countdown.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Slideshow {
public:
    static constexpr int PeriodMs = 4000;

    // Running from now, from the first saved picture or at random.
    void Start(bool random, std::uint32_t now);
    void Stop() { countdown_.Stop(); }
    bool Running() const { return countdown_.Running(); }
    // A tick at now that counts; true when the next picture is due.
    bool Due(std::uint32_t now) { return countdown_.Count(now); }
    void Rest(std::uint32_t now) { countdown_.Rest(now); }

    // The file of the next picture among saved (a random one reseeds the random numbers); with
    // nothing saved the show stops and there is none.
    std::optional<std::string> Next(const std::vector<std::string>& saved);

private:
    Countdown countdown_;
    bool random_ = true;
    int index_ = 0;
};
