// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a reader decodes from the top of its picture, converted to sRGB on a thread of their
// own while the reader decodes the next ones, and told final to the follower (DecodedRows) once
// converted: the reader never waits for the conversion but at the end. Without a conversion the
// rows are told final as they come.

#include <condition_variable>
#include <mutex>
#include <thread>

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
    // The first `rows` rows are decoded.
    void Decoded(int rows);
    // Returns once every row told decoded is converted and told final.
    void Finish();

private:
    void Convert();

    const ColourConversion* conversion_ = nullptr;
    TImageDef* picture_ = nullptr;
    DecodedRows* followed_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    int decoded_ = 0;
    int converted_ = 0;
    bool finishing_ = false;
    std::thread thread_;
};
