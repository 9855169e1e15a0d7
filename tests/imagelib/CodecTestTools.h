// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the codec tests: pictures to code, damaged copies of files, and a fixture that
// gives each test a temporary folder and records the messages shown.

#include "imagelib/ByteSource.h"
#include "imagelib/Imgdef.h"
#include "imagelib/PictureCodec.h"
#include "support/FileBytes.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Smooth colour ramps: survives lossy coding with small differences.
std::unique_ptr<TImageDef> GradientPicture(int width, int height);
// Every byte pseudo-random (fixed sequence): compresses badly, shows any byte out of place.
std::unique_ptr<TImageDef> NoisePicture(int width, int height);

// A reader of bytes as a reader of the file that holds them.
template <ReadFunction Read> bool ReadNamed(const std::string& fileName, TImageDef* image) {
    return bool(Read(ByteSource::FromFile(fileName), *image, {}));
}

// Flips bytes of a valid file at fixed pseudo-random places, round after round, and loads each
// damaged copy: whatever the result, the load must neither crash nor read out of bounds.
template <typename Load>
void LoadDamagedCopies(const Bytes& valid, const std::string& path, int rounds, Load load) {
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
    for (int round = 0; round < rounds; ++round) {
        Bytes damaged = valid;
        const int flips = 1 + int(next() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[next() % damaged.size()] ^= std::uint8_t(next());
        WriteFileBytes(path, damaged);
        TImageDef image;
        load(path, &image);
    }
}

// A damaged or hostile file, and how every reader of its format must refuse it.
struct RefusedFile {
    const char* name;
    Bytes content;
    const char* message; // shown by each reader; "" for none
    bool unsized;        // fails before the picture is sized
};

// A reader as the library front calls it.
using PictureReader = std::function<bool(const std::string& fileName, TImageDef* image)>;

class CodecTest : public testing::Test {
protected:
    std::string File(const std::string& name) const { return folder.File(name); }
    // A fresh 1 x 1 picture, as the library front hands it to a reader.
    static std::unique_ptr<TImageDef> NewPicture() { return std::make_unique<TImageDef>(); }
    // Writes each file under fileName and has every reader refuse it as the case says.
    void ExpectEveryReaderRefuses(const std::vector<RefusedFile>& files,
                                  const std::string& fileName,
                                  const std::vector<PictureReader>& readers);

    TempFolder folder;
    RecordingMessages messages;
};
