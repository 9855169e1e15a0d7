// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch tool run as a separate process, and the folders of pictures its tests run it on;
// built into those tests alone, which name the tool's executable.

#include "imagelib/Imgdef.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"

#include <memory>
#include <string>
#include <vector>

struct ToolRun {
    int status;
    std::string errors; // what the tool wrote to stderr
    std::string output; // and to stdout
};

// Runs the batch tool with its settings kept inside the test's folder, through runner (a command
// that runs the one after it) when one is given.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments,
                const std::string& runner = "");

// The runner that gives up root for nobody, so that a folder's permissions hold; "" for an
// ordinary user.
std::string AsOrdinaryUser();

// A sanitized tool's memory is mostly the sanitizer's own, so its peaks tell nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// The most memory the tool took (kB) running arguments under /usr/bin/time, or -1 when it
// failed.
long PeakKilobytes(const TempFolder& folder, const std::string& arguments);

// Makes a file with a tool other than ours; the command's words end with the output's name.
void MakeWith(const std::string& command);

// The picture of a BMP file; a failed expectation when it cannot be read.
std::unique_ptr<TImageDef> ReadBmp(const std::string& fileName);

std::unique_ptr<TImageDef> Colourful(int width, int height);
// Bright and dark patches in blue, which is all a stencil is read by.
std::unique_ptr<TImageDef> Stencil(int width, int height, int patch);

// "f" and the frame number in four digits.
std::string FrameFile(int frame);

// The chunk of lossy coded pixels; lossless ones are "VP8L".
inline const std::string LossyChunk = "VP8 ";

// A folder with an input picture that fills the 48 x 36 screen exactly, a second picture and
// two stencil folders of different patterns.
class StrategyFolder {
public:
    static constexpr int Width = 48;
    static constexpr int Height = 36;

    StrategyFolder();

    std::string In() const { return folder.File("in.bmp"); }
    const TImageDef& Input() const { return *input_; }
    // apply with the fixed screen; extra follows the files.
    ToolRun Apply(int number, const std::string& out, const std::string& extra) const;

    TempFolder folder;

private:
    std::unique_ptr<TImageDef> input_;
};

// Pictures for the several-inputs form: each different, and two alike under different names.
class ManyPictures {
public:
    ManyPictures();

    std::string Inputs() const;
    // Makes the folder and gives its path.
    std::string OutDir(const std::string& name) const;

    TempFolder folder;
    std::vector<std::string> inputs;
};
