// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BatchToolRun.h"

#include "imagelib/BmpFile.h"
#include "imagelib/ByteSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string FileText(const std::string& fileName) {
    std::ifstream in(fileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun RunTool(const TempFolder& folder, const std::string& arguments, const std::string& runner) {
    const std::string errorFile = folder.File("stderr.txt"), outputFile = folder.File("stdout.txt");
    const std::string command = "XDG_CONFIG_HOME=" + folder.File("config") + " " + runner +
                                VELDRA_BATCH_TOOL + " " + arguments + " 2>" + errorFile + " >" +
                                outputFile;
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(errorFile), FileText(outputFile)};
}

std::string AsOrdinaryUser() {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

std::unique_ptr<TImageDef> ReadBmp(const std::string& fileName) {
    auto picture = std::make_unique<TImageDef>();
    EXPECT_TRUE(ReadBmpFile(ByteSource::FromFile(fileName), *picture, {})) << fileName;
    return picture;
}
