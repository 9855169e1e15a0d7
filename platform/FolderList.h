// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lists of picture files as the program keeps them: full paths sorted case-insensitively in the
// user's locale, exact names breaking ties, each path once.

#include <string>
#include <vector>

// Adds path at its place, unless that very path is already there.
void InsertSortedPath(std::vector<std::string>& list, const std::string& path);

// The entries of folder (files and sub-folders, hidden ones too, sub-folders not entered) whose
// extension, lower-cased, is one of extensions; empty when the folder is missing.
std::vector<std::string> ListPictureFolder(const std::string& folder,
                                           const std::vector<std::string>& extensions);
