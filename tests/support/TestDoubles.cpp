// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestDoubles.h"

#include "platform/Files.h"
#include "platform/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Gives a test a folder of its own and points the program's paths into it for as long as an object
// lives. TempEnvironment holds a TempFolder as a member, so the folder exists before its
// constructor body runs and is removed only after its destructor body has reset the paths.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldra-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The calls below report into ec instead of throwing, since an exception leaving a destructor
    // would end the process.
    std::error_code ec;
    // Tests may have taken write rights away; give them back so everything can go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

TempEnvironment::TempEnvironment() {
    std::filesystem::create_directories(ProgramDir());
    SettingsStore::SetFilePath(SettingsFile());
    SetProgramFolder(ProgramDir());
    SetTemporaryFolder(TemporaryDir());
    if (const char* dataHome = std::getenv("XDG_DATA_HOME")) {
        // The flag tells a variable that was unset from one set to an empty string.
        hadDataHome_ = true;
        savedDataHome_ = dataHome;
    }
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
}

TempEnvironment::~TempEnvironment() {
    SettingsStore::SetFilePath("");
    SetProgramFolder("");
    SetTemporaryFolder("");
    if (hadDataHome_)
        setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
