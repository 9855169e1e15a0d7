// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libjxl, loaded the first time a JPEG XL file is read or written rather than when the program
// starts: linked at start it took about 6 ms of every start of the batch tool, more than all the
// rest of its start-up.

#include <jxl/decode.h>
#include <jxl/encode.h>

// The functions the reader and the writer call.
struct JxlLibrary {
    decltype(&JxlDecoderCreate) DecoderCreate;
    decltype(&JxlDecoderDestroy) DecoderDestroy;
    decltype(&JxlDecoderSubscribeEvents) DecoderSubscribeEvents;
    decltype(&JxlDecoderSetParallelRunner) DecoderSetParallelRunner;
    decltype(&JxlDecoderSetUnpremultiplyAlpha) DecoderSetUnpremultiplyAlpha;
    decltype(&JxlDecoderSetInput) DecoderSetInput;
    decltype(&JxlDecoderCloseInput) DecoderCloseInput;
    decltype(&JxlDecoderProcessInput) DecoderProcessInput;
    decltype(&JxlDecoderGetBasicInfo) DecoderGetBasicInfo;
    decltype(&JxlDecoderGetColorAsEncodedProfile) DecoderGetColorAsEncodedProfile;
    decltype(&JxlDecoderGetICCProfileSize) DecoderGetICCProfileSize;
    decltype(&JxlDecoderGetColorAsICCProfile) DecoderGetColorAsICCProfile;
    decltype(&JxlDecoderSetImageOutCallback) DecoderSetImageOutCallback;
    decltype(&JxlDecoderFlushImage) DecoderFlushImage;

    decltype(&JxlEncoderCreate) EncoderCreate;
    decltype(&JxlEncoderDestroy) EncoderDestroy;
    decltype(&JxlEncoderSetParallelRunner) EncoderSetParallelRunner;
    decltype(&JxlEncoderInitBasicInfo) EncoderInitBasicInfo;
    decltype(&JxlEncoderSetBasicInfo) EncoderSetBasicInfo;
    decltype(&JxlColorEncodingSetToSRGB) ColorEncodingSetToSRGB;
    decltype(&JxlEncoderSetColorEncoding) EncoderSetColorEncoding;
    decltype(&JxlEncoderFrameSettingsCreate) EncoderFrameSettingsCreate;
    decltype(&JxlEncoderSetFrameLossless) EncoderSetFrameLossless;
    decltype(&JxlEncoderSetFrameDistance) EncoderSetFrameDistance;
    decltype(&JxlEncoderFrameSettingsSetOption) EncoderFrameSettingsSetOption;
    decltype(&JxlEncoderAddImageFrame) EncoderAddImageFrame;
    decltype(&JxlEncoderCloseInput) EncoderCloseInput;
    decltype(&JxlEncoderProcessOutput) EncoderProcessOutput;
};

// The library, loaded on the first call (from any thread); null when it is not installed or
// lacks a function, and then no file is read or written as JPEG XL.
const JxlLibrary* Jxl();
