// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stencil pictures loaded so far, kept for later runs within a memory budget. Drawing a
// stencil that is kept costs nothing; one that is not is read again, so what a strategy draws
// never depends on what the cache holds, only how fast it comes.
//
// The budget, 256 MiB by default, holds every installed stencil (fifteen of 1600 x 1200, 86 MiB)
// and a few dozen screen-sized ones of the user's, while staying a small part of an ordinary
// machine's memory beside the screen pictures. When a newly read stencil does not fit, the
// stencils used longest ago make room; one larger than the whole budget serves its run and is
// not kept.

#include "imagelib/Imgdef.h"
#include "strategies/PictureLoader.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class StencilCache {
public:
    static constexpr std::int64_t DefaultBudgetBytes = std::int64_t(256) << 20;

    explicit StencilCache(std::int64_t budgetBytes = DefaultBudgetBytes);

    // The stencil read from fileName: the kept one, or read through load now. Null when the
    // file is gone or cannot be read; then nothing is kept, so it is tried again next time.
    std::shared_ptr<const TImageDef> Stencil(const std::string& fileName,
                                             const PictureLoader& load);

    // Pixel memory of the stencils kept now.
    std::int64_t KeptBytes() const { return keptBytes_; }
    bool Keeps(const std::string& fileName) const;

private:
    struct Entry {
        std::string fileName;
        std::shared_ptr<const TImageDef> picture;
        std::int64_t bytes;
    };

    std::int64_t budgetBytes_;
    std::int64_t keptBytes_ = 0;
    std::list<Entry> entries_; // the most recently used first
};
