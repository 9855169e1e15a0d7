// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WebP reading and writing over libwebp: still pictures both ways, animations written whole.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <cstdint>
#include <memory>
#include <string>

// ".webp"; files are RIFF files of the form "WEBP".
extern const FormatIdentity WebpIdentity;

struct WebPAnimEncoder;

// Reads a WebP file, lossy or lossless, into image (the loader's new 1 x 1 picture): the colours
// as stored, alpha dropped; an animated file gives its first frame as shown on its canvas. A
// damaged or truncated file gives false without a message; a size beyond the picture limits
// shows "Image creation failure!".
ReadOutcome ReadWebpFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);

// How a WebP picture is coded: lossless (at one effort of the coder's own; quality is not used),
// or lossy at quality 1 to 100.
struct WebpCoding {
    bool lossless;
    int quality;
};

// Writes the picture as a still WebP file, lossless when settings.webpLossless is set, otherwise
// at settings.options.JpegQuality; false when it cannot be coded or written.
bool WriteWebpFile(const std::string& fileName, const TImageDef& image,
                   const WriteSettings& settings);

// An animated WebP built frame by frame in memory, each frame shown for the same time, and
// written whole at the end. Every frame has the size given at the start. A frame equal to the
// one before is merged into it, which then shows for twice the time; a lossless frame holds
// only the rectangle of pixels that changed.
class WebpAnimation {
public:
    WebpAnimation(int width, int height, int frameMs, WebpCoding coding);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // False when the frame has another size or the coder fails.
    bool AddFrame(const TImageDef& frame);
    // Writes the animation of the frames added so far, once, after the last frame; false when
    // there is none or the file cannot be written.
    bool Write(const std::string& fileName);

private:
    struct LosslessFrames;

    int width_;
    int height_;
    int frameMs_;
    WebpCoding coding_;
    int frames_ = 0;
    // Lossy frames go through libwebp's animation coder, lossless ones are assembled here.
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder_;
    std::unique_ptr<LosslessFrames> lossless_;
};
