// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reference pictures for tests: 24-bit BMP files holding a picture's rows exactly as they lie in
// memory, and the comparison that writes actual and expected pictures out when they differ.

#include "imagelib/Imgdef.h"

#include <memory>
#include <string>

bool WriteBmpFile(const std::string& fileName, const TImageDef& picture);
// Null when the file is missing or is not an uncompressed 24-bit bottom-up BMP.
std::unique_ptr<TImageDef> ReadBmpFile(const std::string& fileName);

// "" when actual matches the reference file referenceDir/name.bmp. Otherwise the reason,
// with the first differing pixel, after writing name.actual.bmp and name.expected.bmp into
// diffDir. With the environment variable VELDRA_RECORD_REFERENCES=1 the reference file is
// (re)written from actual instead, and the result is "".
std::string CompareWithReference(const TImageDef& actual, const std::string& referenceDir,
                                 const std::string& diffDir, const std::string& name);
