#include "BatchHelp.h"

#include "BatchPictures.h"

std::string FormatsSection() {
    const BatchLibrary utils;
    return "Picture formats, chosen by the file name's extension:\n  read:    " +
           ReadExtensions(utils) + "\n  written: " + WrittenExtensions(utils) + "\n";
}

std::string TiffCodesSection() {
    return "TIFF compression codes: 1 none, 32946 Deflate, 7 JPEG, 32773 PackBits, "
           "32909 PixarLog\n";
}

std::string ExitCodesSection() {
    return "Exit status: 0 done, 1 the work failed (with several inputs: any picture failed),\n"
           "2 the command line was wrong. Messages go to stderr.\n";
}
