// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GIF files built byte by byte, for what no tool writes: colour tables shorter than the indices,
// frames beyond their screen, code streams that fill or overrun the code table, files cut short.
// The pixels are coded as one code each, without clear codes after the first, so that a stream
// of a few thousand pixels fills the table of 4096 codes.

#include "support/FileBytes.h"

#include <vector>

struct GifScreen {
    int width = 0;
    int height = 0;
    Bytes table; // red, green, blue of 2, 4, ... 256 colours; none for a file without one
    int background = 0;
};

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Bytes table; // the frame's own colour table, as above
    bool interlaced = false;
    Bytes data; // the code size and the coded blocks, as GifCodes makes them
};

// The code size and the blocks of data of the codes as given, each in as many bits as a decoder
// reads it in (a code too large for them keeps its low bits): a clear code starts the table again,
// every other code after the first adds an entry until there are 4096.
Bytes GifCodes(int codeSize, const std::vector<int>& codes);
// The indices as one code each, between a clear code and the end code.
Bytes GifPixels(int codeSize, const std::vector<int>& indices);
// A GIF89a file of the screen and its frames, with the closing byte; extensions are whole
// extension blocks written before the first frame.
Bytes GifBytes(const GifScreen& screen, const std::vector<GifFrame>& frames,
               const Bytes& extensions = {});
