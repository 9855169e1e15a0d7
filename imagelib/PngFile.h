#pragma once
// PNG reading and writing.

#include "Imgdef.h"

#include <string>

bool ReadPngFile(const std::string& fileName, TImageDef* image);
bool WritePngFile(const std::string& fileName, TImageDef* image);
