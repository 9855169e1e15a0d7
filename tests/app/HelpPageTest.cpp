// SPDX-License-Identifier: GPL-3.0-or-later
// The help page as the build writes it: it names every strategy as the strategy table does and
// every picture format as the format table does, the stencil folder the program reads, and every
// picture it shows lies beside it.

#include "imagelib/PictureFormats.h"
#include "platform/Files.h"
#include "strategies/StrategyTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Page() {
    return FileText(VELDRA_HELP_PAGE);
}

// Ampersands, angle brackets and quotes written as the page writes them.
std::string Escaped(std::string text) {
    for (const auto& [from, to] :
         {std::pair{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + std::strlen(to)))
            text.replace(at, std::strlen(from), to);
    }
    return text;
}

TEST(HelpPage, NamesEveryStrategyWithItsSentence) {
    const std::string page = Page();
    ASSERT_FALSE(page.empty()) << VELDRA_HELP_PAGE;
    EXPECT_EQ(page.find("<!-- strategy gallery -->"), std::string::npos);
    for (const StrategyRow& row : StrategyRows()) {
        EXPECT_NE(page.find(std::string("<b>") + row.caption + "</b>"), std::string::npos)
            << row.caption;
        EXPECT_NE(page.find(Escaped(row.does)), std::string::npos) << row.caption;
    }
}

TEST(HelpPage, NamesEveryPictureFormat) {
    const std::string page = Page();
    ASSERT_FALSE(page.empty()) << VELDRA_HELP_PAGE;
    EXPECT_EQ(page.find("<!-- picture formats -->"), std::string::npos);
    for (const PictureFormat& row : PictureFormats())
        EXPECT_NE(page.find(Escaped(row.name)), std::string::npos) << row.name;
}

// The page sends users' own stencils to the folder the program reads them from, the data home's
// (in its usual place when XDG_DATA_HOME is not set), not to the program's folder.
TEST(HelpPage, NamesTheStencilFolderTheProgramReads) {
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = home ? home : "", savedDataHome = dataHome ? dataHome : "";
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_DATA_HOME");
    const std::string folder = UserStencilFolder();
    setenv("HOME", savedHome.c_str(), 1);
    if (dataHome) setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    ASSERT_TRUE(folder.starts_with("/home/someone/")) << folder;
    const std::string page = Page();
    EXPECT_NE(page.find("<code>~" + folder.substr(13) + "/</code>"), std::string::npos) << folder;
    EXPECT_EQ(page.find("beside the program"), std::string::npos);
}

// Every picture exists beside the page, a JPEG for a still strategy and an animated WebP for an
// animation, and has a size and a text, so the page reads
// the same while its pictures are missing or still loading.
TEST(HelpPage, EveryPictureItShowsExists) {
    const std::string page = Page();
    const std::filesystem::path folder = std::filesystem::path(VELDRA_HELP_PAGE).parent_path();
    const std::regex image(R"re(<img src="([^"]+)" width="\d+" height="\d+" alt="[^"]+">)re");
    int pictures = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), image);
         it != std::sregex_iterator(); ++it) {
        ++pictures;
        const std::string file = (folder / (*it)[1].str()).string();
        const std::string bytes = FileText(file);
        if (file.ends_with(".webp")) {
            // An animation: a WebP file with its animation chunk.
            EXPECT_TRUE(bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") << file;
            EXPECT_NE(bytes.find("ANIM"), std::string::npos) << file;
        } else {
            EXPECT_TRUE(bytes.starts_with("\xFF\xD8\xFF")) << file;
        }
    }
    std::size_t images = 0;
    for (std::size_t at = page.find("<img"); at != std::string::npos;
         at = page.find("<img", at + 1))
        ++images;
    EXPECT_EQ(std::size_t(pictures), images) << "every picture has its size and text";
    EXPECT_GE(std::size_t(pictures), StrategyRows().size());
}

} // namespace
