// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoModule.h"

#include "batch/BatchArguments.h"
#include "batch/BatchConsole.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

const char* const ModuleName = "veldra-video.so";

decltype(&VeldraMakeVideoSink) makeSink = nullptr;

void PrintLibraryLine(const char* line) {
    PrintVerbose(line);
}

// Installed, the module lies in lib/veldra beside the bin folder of the tool; in the build
// folder, beside the tool itself.
std::string ModulePath() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path tool = fs::read_symlink("/proc/self/exe", error).parent_path();
    const fs::path installed = tool.parent_path() / "lib" / "veldra" / ModuleName;
    return (fs::exists(installed, error) ? installed : tool / ModuleName).string();
}

} // namespace

void LoadVideoModule() {
    if (makeSink) return;
    const std::string path = ModulePath();
    // Loaded for good: the writers' code must stay while any of them lives.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* problem = module ? nullptr : dlerror();
    auto prepare =
        module
            ? reinterpret_cast<decltype(&VeldraPrepareVideo)>(dlsym(module, "VeldraPrepareVideo"))
            : nullptr;
    auto make =
        module
            ? reinterpret_cast<decltype(&VeldraMakeVideoSink)>(dlsym(module, "VeldraMakeVideoSink"))
            : nullptr;
    if (!prepare || !make)
        throw WorkFailed("cannot load the video writers (" + path +
                         "): " + (problem ? problem : "it lacks their entry points"));
    prepare(CurrentReporting().verbose ? PrintLibraryLine : nullptr);
    makeSink = make;
}

std::unique_ptr<FrameSink> MakeVideoSink(const VideoSinkRequest& request) {
    return std::unique_ptr<FrameSink>(makeSink(&request));
}
