#pragma once
// The sections every help page of the batch tool shares.

#include <string>

// The extensions read and the extensions written.
std::string FormatsSection();
// The TIFF compression codes --tiff-compression takes.
std::string TiffCodesSection();
std::string ExitCodesSection();
