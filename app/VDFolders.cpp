// The picture-folder lists: the stencils beside the program and the source pictures.

#include "VDWind.h"

#include "FolderList.h"

void TVeldraWind::ScanImageFolder(const std::string& folder, const TStringList& extensions,
                                  std::unique_ptr<TStringList>& list) {
    if (!list) list = std::make_unique<TStringList>();
    *list = ListPictureFolder(folder, extensions);
}

void TVeldraWind::AddToSourceList(const std::string& path) {
    if (SourceList) InsertSortedPath(*SourceList, path);
}
