#pragma once
// TIFF reading and writing.

#include "ImgOpts.h"
#include "Imgdef.h"

#include <string>

void SilenceTiffLibrary();
bool ReadTiffFile(const std::string& fileName, TImageDef* image);
bool WriteTiffFile(const std::string& fileName, TImageDef* image, const TImgOpts& options);
