// SPDX-License-Identifier: GPL-3.0-or-later
// The picture types the desktop entry and the metainfo declare, against the desktop's own
// shared-mime-info database: a file under every extension the readers read, made by the
// program's writers and by other programs, is one the front reads and one xdg-mime gives its
// row's type, and the built entry and metainfo declare exactly the table's types.
#include "imagelib/Imgutils.h"
#include "imagelib/PictureFormats.h"
#include "imagelib/PngFile.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The types of the table, once each, in the order of its rows.
std::vector<std::string> TableTypes() {
    std::vector<std::string> types;
    for (const PictureFormat& row : PictureFormats())
        for (const char* type : row.identity.mimeTypes)
            if (type && std::find(types.begin(), types.end(), type) == types.end())
                types.emplace_back(type);
    return types;
}

std::string FileText(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the command printed, its last line end dropped; "" when it failed.
std::string Output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pclose(pipe) != 0) return "";
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

bool Runs(const std::string& command) {
    return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

// The ways xdg-mime answers: outside any desktop session through mimetype (File::MimeInfo),
// and on GNOME through gio (GLib). Both read the shared-mime-info database; without mimetype
// xdg-mime would ask file(1), whose names are libmagic's, so it must be there.
const char* const Desktops[] = {"", "GNOME"};

// The type xdg-mime gives the file on that desktop, from the system's database alone: a
// database or a desktop setting of the user running the tests does not count.
std::string QueriedType(const std::string& path, const std::string& desktop,
                        const std::string& home) {
    return Output("env -i PATH=/usr/bin:/bin HOME=" + home + " XDG_DATA_HOME=" + home +
                  "/data XDG_CONFIG_HOME=" + home + "/config XDG_DATA_DIRS=/usr/share" +
                  (desktop.empty() ? "" : " XDG_CURRENT_DESKTOP=" + desktop) +
                  " xdg-mime query filetype " + path + " 2>/dev/null");
}

class DeclaredTypes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Runs("command -v xdg-mime")) << "xdg-mime (xdg-utils) is missing";
        ASSERT_TRUE(Runs("mimetype --version")) << "mimetype (libfile-mimeinfo-perl) is missing";
        ASSERT_TRUE(Runs("gio help info")) << "gio (libglib2.0-bin) is missing";
    }

    TempFolder folder;
    RecordingMessages messages;
};

// Other programs' files under each extension, made from the PNG {in} as {out}. A format the table
// does not have yet leaves its rows unused.
const std::multimap<std::string, std::string> OtherMakers = {
    {".jpg", "convert {in} JPEG:{out}"},
    {".jpeg", "convert {in} -interlace Plane JPEG:{out}"},
    {".jfif", "convert {in} JPEG:{out}"},
    {".jpe", "convert {in} -colorspace Gray JPEG:{out}"},
    {".tif", "convert {in} TIFF:{out}"},
    {".tiff", "pngtopnm {in} | pnmtotiff > {out}"},
    {".bmp", "convert {in} BMP3:{out}"},
    {".bmp", "pngtopnm {in} | ppmtobmp > {out}"},
    {".png", "convert {in} -colorspace Gray PNG:{out}"},
    {".ppm", "pngtopnm {in} > {out}"},
    {".pgm", "pngtopnm {in} | ppmtopgm > {out}"},
    {".pbm", "pngtopnm {in} | ppmtopgm | pgmtopbm > {out}"},
    {".pnm", "pngtopnm {in} > {out}"},
    {".pnm", "convert {in} -colorspace Gray PGM:{out}"},
    {".pam", "convert {in} PAM:{out}"},
    {".tga", "convert {in} TGA:{out}"},
    // The front reads a .j2k file as a JP2 file, as the program writes it.
    {".j2k", "convert {in} JP2:{out}"},
    {".jp2", "convert {in} JP2:{out}"},
    {".jpc", "convert {in} JPC:{out}"},
    {".ras", "convert {in} SUN:{out}"},
    {".ras", "pngtopnm {in} | pnmtorast > {out}"},
    {".webp", "cwebp -quiet {in} -o {out}"},
    {".heic", "heif-enc {in} -o {out}"},
    {".heif", "heif-enc {in} -o {out}"},
    {".avif", "heif-enc -A {in} -o {out}"},
    {".gif", "convert {in} GIF:{out}"},
    {".jxl", "cjxl {in} {out}"},
};

std::string Replaced(std::string text, const std::string& field, const std::string& value) {
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
    return text;
}

// Each extension's files: the program's own when it writes the extension, and the other
// programs'. Each is one the front reads, and xdg-mime gives it the type its row names for the
// extension; where the row names none, the database knows no picture type for it. The open
// dialog's entry of every picture read shows the extension, so a file the desktop hands the
// program can be opened again from the dialog.
TEST_F(DeclaredTypes, EveryReadExtensionsFilesGetItsRowsType) {
    const auto picture = MakePicture(24, 16, [](int x, int y) {
        return Bgr{std::uint8_t(10 * x), std::uint8_t(15 * y), std::uint8_t(5 * (x + y))};
    });
    const std::string png = folder.File("source.png");
    ASSERT_TRUE(WritePngFile(png, *picture, {}));
    const TImageUtils utils({.writeWebp = true});
    const std::string filter = utils.ReadFilter();
    std::set<std::string> patterns;
    std::istringstream patternList(filter.substr(filter.find('|') + 1));
    for (std::string pattern; std::getline(patternList, pattern, ';');)
        patterns.insert(pattern);
    for (const PictureFormat& row : PictureFormats()) {
        const FormatIdentity& identity = row.identity;
        std::vector<std::string> names(identity.extensions.begin(), identity.extensions.end());
        names.insert(names.end(), identity.alsoRead.begin(), identity.alsoRead.end());
        ASSERT_EQ(identity.mimeTypes.size(), names.size()) << row.name << ": a type per extension";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& extension = names[i];
            SCOPED_TRACE(extension);
            EXPECT_EQ(patterns.count("*" + extension), 1u) << filter;
            std::vector<std::string> files;
            if (utils.CanWrite("a" + extension)) {
                files.push_back(folder.File("written" + extension));
                ASSERT_TRUE(utils.SaveImageFile(files.back(), picture.get()));
            }
            const auto [first, last] = OtherMakers.equal_range(extension);
            for (auto maker = first; maker != last; ++maker) {
                files.push_back(folder.File("made" + std::to_string(files.size()) + extension));
                const std::string command =
                    Replaced(Replaced(maker->second, "{in}", png), "{out}", files.back());
                ASSERT_TRUE(Runs(command)) << command;
            }
            ASSERT_FALSE(files.empty()) << "no file is made under " << extension;
            for (const std::string& file : files) {
                SCOPED_TRACE(file);
                EXPECT_TRUE(utils.LoadImageFile(file).picture) << "the front does not read it";
                for (const std::string desktop : Desktops) {
                    const std::string type = QueriedType(file, desktop, folder.Path());
                    if (identity.mimeTypes[i])
                        EXPECT_EQ(type, identity.mimeTypes[i]) << "on desktop '" << desktop << "'";
                    else
                        EXPECT_FALSE(type.starts_with("image/"))
                            << "the database knows " << type << ": declare it";
                }
            }
        }
    }
}

// The built desktop entry and metainfo declare the types of the table and no other, each once.
TEST_F(DeclaredTypes, TheEntryAndTheMetainfoDeclareTheTablesTypes) {
    const std::string entry = FileText(VELDRA_DESKTOP_ENTRY);
    std::smatch line;
    ASSERT_TRUE(std::regex_search(entry, line, std::regex("\nMimeType=([^\n]*)\n")));
    std::vector<std::string> entryTypes;
    std::istringstream list(line[1].str());
    for (std::string type; std::getline(list, type, ';');)
        entryTypes.push_back(type);
    EXPECT_EQ(entryTypes, TableTypes());

    const std::string metainfo = FileText(VELDRA_METAINFO);
    const std::regex mediatype("<mediatype>([^<]*)</mediatype>");
    std::vector<std::string> metainfoTypes;
    for (auto it = std::sregex_iterator(metainfo.begin(), metainfo.end(), mediatype);
         it != std::sregex_iterator(); ++it)
        metainfoTypes.push_back((*it)[1].str());
    EXPECT_EQ(metainfoTypes, TableTypes());
}

} // namespace
