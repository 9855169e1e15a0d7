#include "SoftFade.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FadeFrames = 20;
constexpr int ShortenedAtStepNo = 10;

// The blend of frame k is out = trunc(T * t + F * u + 0.5) for the bytes T (ending picture)
// and F (starting picture), with t = k / 20 and u = 1 - t each rounded to single precision.
// Times 20 that is n + 20 e, where n = k T + (20 - k) F + 10 is a whole number and
// e = T (t - k/20) + F (u - (20-k)/20) is the share of the rounding, far below 1/20. So
// out = n / 20 in integers, except that a multiple of 20 with a negative e lies just below
// that whole number: out = (n - (e < 0)) / 20 covers both, and never exceeds 255. Every
// weight of the fade is 0 or at least 1/20, so its rounding error is a whole multiple of
// 2^-28; scaled by 20 * 2^28 the errors are integers of at most 128, and the whole blend runs
// in 16-bit integers, which the compiler vectorises.
struct FadeWeights {
    int to;       // k
    int from;     // 20 - k
    int toSlip;   // (20 t - k) * 2^28
    int fromSlip; // (20 u - (20 - k)) * 2^28
};

FadeWeights WeightsOf(int frameNo) {
    const float t = float(double(frameNo) / FadeFrames);
    const float u = 1.0f - t;
    const double scale = std::ldexp(1.0, 28);
    return {frameNo, FadeFrames - frameNo, int((double(t) * FadeFrames - frameNo) * scale),
            int((double(u) * FadeFrames - (FadeFrames - frameNo)) * scale)};
}

} // namespace

void SoftFade::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                     int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    FrameCount = FromCopy && ToCopy ? FadeFrames : 0;
    if (RandomForm && autoStepNo == ShortenedAtStepNo) {
        Randomize();
        StopAt = RandomBelow(15) + 6;
    } else {
        StopAt = FrameCount;
    }
}

bool SoftFade::Step(TImageDef* target, TRect) {
    if (!FromCopy || FrameCount == 0) return false;
    ++FrameNo;
    if (!target || !target->Bits || !FromBits || !ToBits) return false;

    // A step after the last one draws the last frame again.
    const FadeWeights w = WeightsOf(std::min(FrameNo, FadeFrames));
    const std::int16_t toWeight = std::int16_t(w.to), fromWeight = std::int16_t(w.from);
    const std::int16_t toSlip = std::int16_t(w.toSlip), fromSlip = std::int16_t(-w.fromSlip);
    const int cols = std::min({target->Width, FromWidth, ToWidth});
    const int rows = std::min({target->Height, FromHeight, ToHeight});
    const std::size_t rowBytes = cols > 0 ? std::size_t(cols) * 3 : 0;
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* out = target->Row(y);
        const std::uint8_t* to = ToRow(y);
        const std::uint8_t* from = FromRow(y);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const std::int16_t T = to[i], F = from[i];
            const std::int16_t n = std::int16_t(T * toWeight + F * fromWeight + FadeFrames / 2);
            const std::int16_t below = std::int16_t(T * toSlip) < std::int16_t(F * fromSlip);
            out[i] = std::uint8_t(std::uint16_t(n - below) / FadeFrames);
        }
    }
    return FrameNo < FrameCount && FrameNo < StopAt;
}
