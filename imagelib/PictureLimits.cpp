// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PictureLimits.h"

#include <algorithm>
#include <atomic>

namespace {

// Holds the process-wide limits on picture size and applies them to sizes taken from files.
// CheckPictureLimits either passes the load's cost to the installed reservation function or
// refuses with a reason. Both settings are atomic, so one thread may change them while others
// load.
std::atomic<std::int64_t> pixelBudget{DefaultPicturePixelBudget};
std::atomic<PictureReservation> reservation{nullptr};

// "268435456 pixels (16384 x 16384)" where the budget is a square, else the bare count.
std::string BudgetText(std::int64_t pixels) {
    // Finds the largest side whose square fits the budget. For 10 it stops at 3, and as 9 is not
    // 10 only the count is shown. The clamp in SetPicturePixelBudget keeps this to at most 30000
    // steps.
    std::int64_t side = 1;
    while ((side + 1) * (side + 1) <= pixels)
        ++side;
    std::string text = std::to_string(pixels) + " pixels";
    if (side * side == pixels)
        text += " (" + std::to_string(side) + " x " + std::to_string(side) + ")";
    return text;
}

} // namespace

std::int64_t PicturePixelBudget() {
    // Relaxed order is enough because no other data is published along with the number.
    return pixelBudget.load(std::memory_order_relaxed);
}

void SetPicturePixelBudget(std::int64_t pixels) {
    pixelBudget.store(std::clamp<std::int64_t>(pixels, 1, LargestPicturePixelBudget),
                      std::memory_order_relaxed);
}

std::int64_t MaxPictureBytes() {
    // Three bytes a pixel, and at most three bytes of padding on each of the rows.
    return PicturePixelBudget() * 3 + 3 * MaxPictureSide;
}

std::int64_t MaxDecoderBytes() {
    return 4 * MaxPictureBytes();
}

std::int64_t PictureLoadBytes(std::int64_t width, std::int64_t height) {
    // Rounds the row up to a multiple of four bytes: width 5 needs 15 and takes 16, so 5 x 10
    // costs 5 * 16 * 10 = 800.
    const std::int64_t rowBytes = (width * 3 + 3) / 4 * 4;
    return 5 * rowBytes * height;
}

void SetPictureReservation(PictureReservation reserve) {
    reservation.store(reserve);
}

void ReservePictureMemory(std::int64_t bytes) {
    // Loaded once into a local, so that a concurrent reset to null cannot fall between the test
    // and the call.
    if (const PictureReservation reserve = reservation.load()) reserve(bytes);
}

bool PictureFitsLimits(std::int64_t width, std::int64_t height) {
    // The sides are tested before they are multiplied, which keeps the product at 900 million or
    // less and rules out overflow.
    return width >= 1 && height >= 1 && width <= MaxPictureSide && height <= MaxPictureSide &&
           width * height <= PicturePixelBudget();
}

bool CheckPictureLimits(std::int64_t width, std::int64_t height) {
    if (PictureFitsLimits(width, height)) {
        ReservePictureMemory(PictureLoadBytes(width, height));
        return true;
    }
    // The tests run from side to budget, so the last message is left for sizes such as 20000 x
    // 20000, whose sides pass but whose 400 million pixels exceed the default budget.
    if (width > MaxPictureSide || height > MaxPictureSide)
        return RefuseOversizedPicture("picture larger than " + std::to_string(MaxPictureSide) +
                                      " pixels a side");
    if (width < 1 || height < 1) return RefuseOversizedPicture("picture of no size");
    return RefuseOversizedPicture("picture of " + std::to_string(width) + " x " +
                                  std::to_string(height) + " pixels, over the budget of " +
                                  BudgetText(PicturePixelBudget()));
}

bool CheckDecoderBytes(std::int64_t bytes) {
    // The refusal runs only when the first test fails, and its false becomes the result.
    return bytes <= MaxDecoderBytes() ||
           RefuseOversizedPicture("picture needs more than " +
                                  std::to_string(MaxDecoderBytes() >> 20) + " MiB to decode");
}
