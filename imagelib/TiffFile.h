#pragma once
// TIFF reading and writing over libtiff.
//
// ReadTiffFile loads the first image of the file through the library's RGBA reader, so every
// photometric interpretation and layout it understands loads; alpha is ignored and the colours
// stay as stored, associated (premultiplied) or not. The picture arrives upright: all eight
// values of the orientation tag are applied. An unreadable file gives false without a message;
// a size beyond the picture limits shows "Image creation failure!".
//
// WriteTiffFile writes one 8-bit RGB image, contiguous, top row first, eight rows per strip,
// compressed with options.TiffCompression (1 none, 32946 Deflate, 7 JPEG at options.JpegQuality,
// 32773 PackBits, 32909 PixarLog). False when the file cannot be created or written.

#include "FormatIdentity.h"
#include "ImgOpts.h"
#include "Imgdef.h"

#include <string>

// ".tif" and ".tiff"; files start "II*\0" (little-endian) or "MM\0*" (big-endian).
extern const FormatIdentity TiffIdentity;

// Discards libtiff's warnings and errors for the whole process.
void SilenceTiffLibrary();

bool ReadTiffFile(const std::string& fileName, TImageDef* image);
bool WriteTiffFile(const std::string& fileName, TImageDef* image, const TImgOpts& options);
