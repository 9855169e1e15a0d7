#pragma once
// JPEG-2000, PNM and Sun raster reading and writing, by format code.

#include "ImgOpts.h"
#include "Imgdef.h"

#include <string>

bool LoadJasPer(const std::string& fileName, TImageDef* image, int code);
bool SaveJasPer(const std::string& fileName, TImageDef* image, int code, const TImgOpts& options);
