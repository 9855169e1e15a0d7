// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchHelp.h"

#include "BatchPictures.h"

#include "StrategyTable.h"
#include "TiffFile.h"

std::string FormatsSection() {
    const BatchLibrary utils;
    return "Picture formats, chosen by the file name's extension:\n  read:    " +
           ReadExtensions(utils) + "\n  written: " + WrittenExtensions(utils) + "\n";
}

std::string TiffCodes() {
    std::string codes;
    for (const TiffCompression& compression : TiffCompressions)
        codes +=
            (codes.empty() ? "" : ", ") + std::to_string(compression.code) + " " + compression.name;
    return codes;
}

std::string TiffCodesSection() {
    return "TIFF compression codes: " + TiffCodes() + "\n";
}

std::string ExitCodesSection() {
    return "Exit status: 0 done, 1 the work failed (with several inputs: any picture failed),\n"
           "2 the command line was wrong. Messages go to stderr.\n";
}

std::string StrategiesSection(bool animated) {
    std::string section = animated ? "Animated strategies:\n" : "Still strategies:\n";
    for (const StrategyRow& row : StrategyRows())
        if ((row.makeAnimation != nullptr) == animated)
            section += "  " + std::string(row.caption) + "\n";
    return section;
}
