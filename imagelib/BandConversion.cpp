// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/BandConversion.h"

#include "imagelib/ColourConversion.h"
#include "imagelib/DecodedRows.h"
#include "imagelib/Imgdef.h"
#include "platform/RowSplitter.h"

#include <algorithm>

namespace {
// Bands decoded but not converted before the reader starts converting its newest itself: enough
// that the thread, as fast as the decoder, keeps pace alone when it has a core of its own.
constexpr std::size_t MostBehind = 4;
} // namespace

BandConversion::~BandConversion() {
    Finish();
}

void BandConversion::Begin(const ColourConversion& conversion, TImageDef& picture,
                           DecodedRows* followed) {
    conversion_ = &conversion;
    picture_ = &picture;
    followed_ = followed;
}

void BandConversion::Decoded(int rows) {
    if (!conversion_) return;
    if (!*conversion_) {
        if (followed_) followed_->Done(rows);
        return;
    }
    if (!thread_.joinable()) {
        // The thread works for whoever the reader works for, as the row splitter's helpers do.
        WorkOwner* const owner = CurrentWorkOwner();
        thread_ = std::thread([this, owner] {
            SetWorkOwner(owner);
            Convert();
        });
    }
    std::unique_lock lock(mutex_);
    const std::size_t count = std::size_t(rows + DecodedRows::Band - 1) / DecodedRows::Band;
    bands_.resize(std::max(bands_.size(), count), Band::Decoded);
    changed_.notify_all();
    const std::size_t newest = bands_.size() - 1;
    if (newest >= next_ + MostBehind && bands_[newest] == Band::Decoded) {
        bands_[newest] = Band::Taken;
        ConvertBands(newest, newest + 1, lock);
    }
}

void BandConversion::Finish() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

void BandConversion::Convert() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return next_ < bands_.size() || finishing_; });
        if (next_ == bands_.size()) return; // finishing, and every band is taken
        // Every band waiting at once, up to one the reader took: shared out among the cores
        // that are free when the thread has fallen behind.
        const std::size_t first = next_;
        while (next_ < bands_.size() && bands_[next_] == Band::Decoded)
            bands_[next_++] = Band::Taken;
        if (next_ == first) {
            ++next_; // the reader's
            continue;
        }
        ConvertBands(first, next_, lock);
    }
}

void BandConversion::ConvertBands(std::size_t first, std::size_t end,
                                  std::unique_lock<std::mutex>& lock) {
    const int top = int(first) * DecodedRows::Band;
    const int bottom = std::min(picture_->Height, int(end) * DecodedRows::Band);
    lock.unlock();
    conversion_->ConvertRows(*picture_, top, bottom);
    lock.lock();
    std::fill(bands_.begin() + std::ptrdiff_t(first), bands_.begin() + std::ptrdiff_t(end),
              Band::Converted);
    const std::size_t before = converted_;
    while (converted_ < bands_.size() && bands_[converted_] == Band::Converted)
        ++converted_;
    // Told under the lock, so the follower hears the counts in order.
    if (followed_ && converted_ > before)
        followed_->Done(std::min(picture_->Height, int(converted_) * DecodedRows::Band));
}
