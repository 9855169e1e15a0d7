// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoFormats.h"

#include "batch/BatchArguments.h"

#include <cctype>
#include <utility>
#include <vector>

namespace {

// Chooses a video codec from an output's name and a codec word by walking one table of containers.
// Both strings are lowered first, since the table is in lower case. The first matching extension
// decides: it returns a codec or throws, and a name that matches none gives nullopt.
std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first: for a shorter name the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::optional<VideoCodec> VideoCodecOf(const std::string& fileName, const std::string& codecWord) {
    const std::string name = Lower(fileName);
    const std::string codec = Lower(codecWord);
    struct Container {
        const char* extension;
        VideoCodec own;
        // Empty for .gif, so every codec word is refused there, even "gif".
        std::vector<std::pair<std::string, VideoCodec>> named;
    };
    const Container containers[] = {
        {".mp4", VideoCodec::H264, {{"h264", VideoCodec::H264}}},
        {".webm", VideoCodec::Vp9, {{"vp9", VideoCodec::Vp9}, {"av1", VideoCodec::Av1}}},
        {".gif", VideoCodec::Gif, {}},
    };
    for (const Container& container : containers) {
        if (!EndsWith(name, container.extension)) continue;
        if (codec.empty()) return container.own;
        for (const auto& [word, named] : container.named)
            if (word == codec) return named;
        // Reached only by a refused word; for .webm the list becomes "vp9, av1".
        std::string takes;
        for (const auto& [word, named] : container.named)
            takes += (takes.empty() ? "" : ", ") + word;
        throw UsageProblem(std::string("a ") + container.extension + " file takes " +
                           (takes.empty() ? "no --codec" : "--codec " + takes) + ", not '" +
                           codecWord + "'");
    }
    return std::nullopt;
}
