// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/VDTransition.h"

VDTransition::VDTransition(int id, bool randomize) : Id(id), RandomForm(randomize) {}

VDTransition::~VDTransition() = default;

namespace {

// A private copy of picture, or null when none was given.
std::unique_ptr<TImageDef> CopyOf(const TImageDef* picture) {
    if (!picture) return nullptr;
    auto copy = std::make_unique<TImageDef>();
    copy->Assign(picture);
    return copy;
}

} // namespace

void VDTransition::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect, int) {
    FromCopy = CopyOf(fromImage);
    ToCopy = CopyOf(toImage);
    if (FromCopy) {
        FromWidth = FromCopy->Width;
        FromHeight = FromCopy->Height;
        FromRowBytes = FromCopy->RowBytes;
    }
    if (ToCopy) {
        ToWidth = ToCopy->Width;
        ToHeight = ToCopy->Height;
        ToRowBytes = ToCopy->RowBytes;
    }
    // A copy whose sizing failed has no pixel memory; the effects refuse to step then.
    FromBits = FromCopy ? FromCopy->Bits : nullptr;
    ToBits = ToCopy ? ToCopy->Bits : nullptr;
}

bool VDTransition::Step(TImageDef*, TRect) {
    return false;
}
