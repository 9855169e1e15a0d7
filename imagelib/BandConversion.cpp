// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/BandConversion.h"

#include "imagelib/ColourConversion.h"
#include "imagelib/DecodedRows.h"
#include "platform/RowSplitter.h"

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
    const std::lock_guard lock(mutex_);
    decoded_ = rows;
    changed_.notify_all();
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
        changed_.wait(lock, [this] { return decoded_ > converted_ || finishing_; });
        if (decoded_ == converted_) return; // finishing, and nothing is left
        const int first = converted_, end = decoded_;
        lock.unlock();
        conversion_->ConvertRows(*picture_, first, end);
        if (followed_) followed_->Done(end);
        lock.lock();
        converted_ = end;
    }
}
