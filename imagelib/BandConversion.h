// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a reader decodes from the top of its picture, converted to sRGB on a thread of their
// own while the reader decodes the next ones, and told final to the follower (DecodedRows) once
// converted. When that thread falls behind, the reader converts the band it has just decoded
// itself, so the two share the work. Without a conversion the rows are told final as they come.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class ColourConversion;
class DecodedRows;
class TImageDef;

class BandConversion {
public:
    BandConversion() = default;
    BandConversion(const BandConversion&) = delete;
    BandConversion& operator=(const BandConversion&) = delete;
    // Waits for the rows told decoded, as Finish does.
    ~BandConversion();

    // The picture has its size; conversion and follower (either may be none) stay until Finish.
    void Begin(const ColourConversion& conversion, TImageDef& picture, DecodedRows* followed);
    // The first `rows` rows are decoded: a whole number of bands (DecodedRows::Band), or all.
    void Decoded(int rows);
    // Returns once every row told decoded is converted and told final.
    void Finish();

private:
    enum class Band : std::uint8_t { Decoded, Taken, Converted };

    void Convert();
    // Converts bands first to end, taken by the caller, then tells the follower the rows above
    // the first band not yet converted.
    void ConvertBands(std::size_t first, std::size_t end, std::unique_lock<std::mutex>& lock);

    const ColourConversion* conversion_ = nullptr;
    TImageDef* picture_ = nullptr;
    DecodedRows* followed_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Band> bands_;   // the bands decoded so far
    std::size_t next_ = 0;      // the first band the thread has not taken
    std::size_t converted_ = 0; // the bands above this one are converted
    bool finishing_ = false;
    std::thread thread_;
};
