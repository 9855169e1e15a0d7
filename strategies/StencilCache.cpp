// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/StencilCache.h"

#include <algorithm>

// Keeps loaded pictures in a list ordered by use, with a running byte total that is held within
// the budget. A hit moves its entry to the front, and a miss loads the picture and drops entries
// from the back until it fits.
StencilCache::StencilCache(std::int64_t budgetBytes) : budgetBytes_(budgetBytes) {}

bool StencilCache::Keeps(const std::string& fileName) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.fileName == fileName; });
}

std::shared_ptr<const TImageDef> StencilCache::Stencil(const std::string& fileName,
                                                       const PictureLoader& load) {
    const auto kept = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.fileName == fileName; });
    if (kept != entries_.end()) {
        // Relinks the node without copying it, so kept stays valid for the return.
        entries_.splice(entries_.begin(), entries_, kept);
        return kept->picture;
    }

    const std::shared_ptr<const TImageDef> picture = load(fileName);
    if (!picture) return nullptr;

    const std::int64_t bytes = std::int64_t(picture->RowBytes) * picture->Height;
    // This test also guarantees that the loop below ends: with the list empty the total is 0 and
    // the picture fits.
    if (bytes > budgetBytes_) return picture;
    while (keptBytes_ + bytes > budgetBytes_) {
        keptBytes_ -= entries_.back().bytes;
        // A caller still holding the shared pointer keeps the dropped picture alive.
        entries_.pop_back();
    }
    entries_.push_front({fileName, picture, bytes});
    keptBytes_ += bytes;
    return picture;
}
