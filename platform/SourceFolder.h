// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder whose pictures the strategies take as second pictures, with its sorted list of
// picture files. The list is read when a folder is first followed and kept up to date by the
// program's own saves; following the folder already followed reads nothing again.

#include <string>
#include <vector>

class SourceFolder {
public:
    // extensions: lower-case, with their dots, as the image library lists them.
    explicit SourceFolder(std::vector<std::string> extensions);

    // Lists folder's pictures, unless it is the folder followed already.
    void Follow(const std::string& folder);
    // A picture just saved: it takes its place in the list when it lies in the followed
    // folder; a save into another folder makes that folder the followed one.
    void AddSaved(const std::string& path);

    // Empty until a folder is followed.
    const std::string& Folder() const { return folder_; }
    // Full paths, sorted as FolderList sorts them.
    const std::vector<std::string>& Pictures() const { return pictures_; }

private:
    std::vector<std::string> extensions_;
    std::string folder_;
    std::vector<std::string> pictures_;
};
