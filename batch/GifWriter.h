// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A looping GIF of the frames with one palette made for the whole clip and the frames dithered
// onto it. The palette needs every frame seen before the first is mapped, so the frames wait
// in an unnamed scratch file beside the output instead of memory, and are read back once.

#include "batch/FrameSink.h"
#include "batch/VideoStream.h"

#include <memory>
#include <string>

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

class GifWriter final : public FrameSink {
public:
    // The scratch file goes into scratchFolder (the temporary folder where it takes none);
    // throws VideoFailure when the palette's filters or the scratch file cannot be made.
    GifWriter(const std::string& fileName, const std::string& scratchFolder, int width, int height,
              int quality);
    ~GifWriter() override;

    void Add(const TImageDef& frame) override;
    void Finish() override;

private:
    // Filters from named buffers in to one buffer out.
    struct Filters {
        std::unique_ptr<AVFilterGraph, void (*)(AVFilterGraph*)> graph;
        AVFilterContext* frames = nullptr;  // the frames in
        AVFilterContext* palette = nullptr; // the palette in, for the second pass
        AVFilterContext* out = nullptr;
    };
    Filters PaletteFilters() const;
    Filters MappingFilters(const AVFrame& palette) const;

    std::string fileName_;
    int width_;
    int height_;
    int colours_;
    int scratch_ = -1; // the file descriptor of the frames waiting
    long long frames_ = 0;
    Filters palette_;
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame_;
};
