// Replaced when the PNG, TIFF and JPEG-2000 adapters land.
#include "JasperFormats.h"
#include "PngFile.h"
#include "TiffFile.h"

// Every reader and writer here returns false at once without looking at its arguments, so no file
// is opened and the caller's picture stays as it was; SilenceTiffLibrary has no effect.
bool ReadPngFile(const std::string&, TImageDef*) {
    return false;
}
bool WritePngFile(const std::string&, TImageDef*) {
    return false;
}

void SilenceTiffLibrary() {}
bool ReadTiffFile(const std::string&, TImageDef*) {
    return false;
}
bool WriteTiffFile(const std::string&, TImageDef*, const TImgOpts&) {
    return false;
}

bool LoadJasPer(const std::string&, TImageDef*, int) {
    return false;
}
bool SaveJasPer(const std::string&, TImageDef*, int, const TImgOpts&) {
    return false;
}
