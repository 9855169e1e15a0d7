// The help page as the build writes it: it names every strategy as the strategy table does, and
// every picture it shows lies beside it.

#include "FileBytes.h"
#include "StrategyTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string Page() {
    std::ifstream file(VELDRA_HELP_PAGE);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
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

// Every picture exists as a JPEG beside the page, and has a size and a text, so the page reads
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
        const Bytes bytes = ReadFileBytes(file);
        ASSERT_GE(bytes.size(), 3u) << file;
        EXPECT_EQ(bytes[0], 0xFF) << file;
        EXPECT_EQ(bytes[1], 0xD8) << file;
    }
    std::size_t images = 0;
    for (std::size_t at = page.find("<img"); at != std::string::npos;
         at = page.find("<img", at + 1))
        ++images;
    EXPECT_EQ(std::size_t(pictures), images) << "every picture has its size and text";
    EXPECT_GE(std::size_t(pictures), StrategyRows().size());
}

} // namespace
