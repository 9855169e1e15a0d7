// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile files, failing saves and damaged settings: every load ends cleanly, every failed save
// leaves nothing behind, and no settings problem stops the image library.

#include "imagelib/HeifCodedSizes.h"
#include "imagelib/Imgutils.h"
#include "imagelib/JasperFormats.h"
#include "imagelib/JpegFile.h"
#include "support/FileBytes.h"
#include "support/GifBytes.h"
#include "support/JpegQuality.h"
#include "support/PeakMemory.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

const char* const WrittenExtensions[] = {".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".png",
                                         ".ppm", ".tga", ".j2k",  ".jp2", ".jpc",  ".ras"};

std::unique_ptr<TImageDef> Noise(int width, int height) {
    std::uint32_t state = 12345;
    return MakePicture(width, height, [&](int, int) {
        state = state * 1664525 + 1013904223;
        return Bgr{std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8)};
    });
}

std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// ---- inputs found by fuzzing ----

// A bitmap too short to hold its own header once made the general reader reserve gigabytes.
TEST(Regressions, ABitmapShorterThanItsHeaderIsRefused) {
    RecordingMessages messages;
    TempEnvironment env;
    TImageUtils utils;
    for (const char* name :
         {"oom-header-shorter-than-itself-1.bmp", "oom-header-shorter-than-itself-2.bmp"}) {
        const std::string copy = env.Folder().File("input.bmp");
        fs::copy_file(std::string(VELDRA_REGRESSION_DIR) + "/bmp/" + name, copy,
                      fs::copy_options::overwrite_existing);
        const std::unique_ptr<TImageDef> image = utils.LoadImageFile(copy).picture;
        EXPECT_FALSE(image) << name;
    }
}

// A HEIC file of 447 bytes whose item states 12 x 16 pixels while its stream declares
// 4104 x 32256: libheif decoded all of them (15 s, 800 MB) before the size was refused. The
// stream's size is now read from the file and refused before anything is decoded.
TEST(Regressions, AHeicStreamFarLargerThanItsItemIsRefusedBeforeDecoding) {
    RecordingMessages messages;
    TempEnvironment env;
    TImageUtils utils;
    const std::string copy = env.Folder().File("input.heic");
    fs::copy_file(std::string(VELDRA_REGRESSION_DIR) +
                      "/heif/slow-stream-of-4104x32256-in-an-item-of-12x16.heic",
                  copy);
    EXPECT_FALSE(HeifCodedSizesFit(ByteSource::FromFile(copy).Bytes()));
    const std::unique_ptr<TImageDef> image = utils.LoadImageFile(copy).picture;
    EXPECT_FALSE(image);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Image creation failure!"});
}

// Every file under data/regressions/<reader>/ loads through the front with its reader's
// extension: the load ends, with false or a whole picture within the limits.
TEST(Regressions, FuzzFindingsLoadCleanly) {
    RecordingMessages messages;
    TempEnvironment env;
    TImageUtils utils;
    const std::map<std::string, std::string> extensionOf = {
        {"jpeg", ".jpg"},       {"png", ".png"},    {"tiff", ".tif"},      {"bmp", ".bmp"},
        {"tga", ".tga"},        {"pnm", ".ppm"},    {"sunraster", ".ras"}, {"jp2", ".jp2"},
        {"codestream", ".jpc"}, {"detect", ".jpc"}, {"heif", ".heic"}};
    int loads = 0;
    for (const auto& folder : fs::directory_iterator(VELDRA_REGRESSION_DIR)) {
        const std::string reader = folder.path().filename().string();
        ASSERT_TRUE(extensionOf.count(reader)) << "no extension for " << reader;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            const std::string copy = env.Folder().File("input" + extensionOf.at(reader));
            fs::copy_file(file.path(), copy, fs::copy_options::overwrite_existing);
            const LoadResult load = utils.LoadImageFile(copy);
            if (load) {
                const TImageDef* image = load.picture.get();
                ASSERT_NE(image, nullptr);
                ASSERT_NE(image->Bits, nullptr);
                EXPECT_TRUE(PictureFitsLimits(image->Width, image->Height));
            }
            ++loads;
        }
    }
    EXPECT_GT(loads, 0);
}

// ---- size limits ----

Bytes HugePng() {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
               0,    0,   0,   0,   0,    0,    0,    8,    2, 0, 0, 0,  0,   0,   0,   0};
    PutBigEndian(b, 16, 20000, 4);
    PutBigEndian(b, 20, 20000, 4);
    PutBigEndian(b, 29, std::uint32_t(crc32(0, b.data() + 12, 17)), 4);
    // Some image data, so the header is read through to its end.
    Bytes data(1000, 0);
    uLongf packedSize = compressBound(uLong(data.size()));
    Bytes chunk(8 + packedSize, 0);
    compress(chunk.data() + 8, &packedSize, data.data(), uLong(data.size()));
    chunk.resize(8 + packedSize);
    PutBigEndian(chunk, 0, std::uint32_t(packedSize), 4);
    chunk[4] = 'I', chunk[5] = 'D', chunk[6] = 'A', chunk[7] = 'T';
    chunk.resize(chunk.size() + 4);
    PutBigEndian(chunk, 8 + packedSize,
                 std::uint32_t(crc32(0, chunk.data() + 4, uInt(packedSize + 4))), 4);
    b.insert(b.end(), chunk.begin(), chunk.end());
    return b;
}

Bytes HugeBmp() {
    Bytes b(54 + 96, 0);
    b[0] = 'B', b[1] = 'M';
    b[10] = 54, b[14] = 40;
    b[18] = 0x20, b[19] = 0x4e; // 20000 wide
    b[22] = 0x20, b[23] = 0x4e; // 20000 high
    b[26] = 1, b[28] = 24;
    return b;
}

Bytes HugeTga() {
    Bytes b(18 + 12, 0);
    b[2] = 2;                   // true colour
    b[12] = 0x20, b[13] = 0x4e; // 20000 wide
    b[14] = 0x20, b[15] = 0x4e; // 20000 high
    b[16] = 24;
    return b;
}

Bytes HugeSunRaster() {
    Bytes b(32 + 12, 0);
    PutBigEndian(b, 0, 0x59a66a95, 4);
    PutBigEndian(b, 4, 20000, 4);
    PutBigEndian(b, 8, 20000, 4);
    PutBigEndian(b, 12, 24, 4);
    PutBigEndian(b, 20, 1, 4);
    return b;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A small JPEG whose frame header is changed to claim 20000 x 20000.
Bytes HugeJpeg(const std::string& scratch) {
    auto picture = Noise(16, 16);
    EXPECT_TRUE(WriteJpegFile(scratch, *picture, JpegAt(90)));
    Bytes b = ReadFileBytes(scratch);
    for (std::size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xff && b[i + 1] == 0xc0) {
            PutBigEndian(b, i + 5, 20000, 2);
            PutBigEndian(b, i + 7, 20000, 2);
            break;
        }
    return b;
}

// A TIFF that claims 20000 x 20000 with a single strip of one row.
Bytes HugeTiff(const std::string& scratch) {
    TIFF* tif = TIFFOpen(scratch.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 20000);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20000);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 20000);
    Bytes row(20000 * 3, 0);
    TIFFWriteScanline(tif, row.data(), 0, 0);
    TIFFClose(tif);
    return ReadFileBytes(scratch);
}

// Our own code stream with its sizes changed to claim width x height in one tile.
Bytes HugeCodeStream(const std::string& scratch, std::uint32_t width, std::uint32_t height) {
    auto picture = Noise(16, 12);
    TImgOpts options = DefaultImgOpts();
    EXPECT_TRUE(SaveJasPer(scratch, picture.get(), 8, options));
    Bytes b = ReadFileBytes(scratch);
    enum { Xsiz = 8, Ysiz = 12, XTsiz = 24, YTsiz = 28 };
    PutBigEndian(b, Xsiz, width, 4);
    PutBigEndian(b, Ysiz, height, 4);
    PutBigEndian(b, XTsiz, width, 4);
    PutBigEndian(b, YTsiz, height, 4);
    return b;
}

// Every reader refuses a header beyond the picture limits with the sizing message, and does so
// before it touches memory that grows with the claimed size.
TEST(SizeLimits, EveryReaderRefusesHugeHeadersBeforeAllocating) {
    RecordingMessages messages;
    TempEnvironment env;
    TImageUtils utils;
    const std::string scratch = env.Folder().File("scratch");
    const struct {
        const char* name;
        const char* file;
        Bytes content;
    } cases[] = {
        {"JPEG", "huge.jpg", HugeJpeg(scratch + ".jpg")},
        {"PNG", "huge.png", HugePng()},
        {"TIFF", "huge.tif", HugeTiff(scratch + ".tif")},
        {"BMP", "huge.bmp", HugeBmp()},
        {"Targa", "huge.tga", HugeTga()},
        {"PNM", "huge.ppm", Text("P6\n20000 20000\n255\n")},
        {"Sun raster", "huge.ras", HugeSunRaster()},
        {"GIF", "huge.gif",
         GifBytes({20000, 20000, {0, 0, 0, 255, 255, 255}, 0},
                  {{0, 0, 20000, 20000, {}, false, GifPixels(2, {1})}})},
        {"code stream", "huge.jpc", HugeCodeStream(scratch + ".jpc", 20000, 20000)},
        {"code stream found by content", "huge.ras", HugeCodeStream(scratch + ".jpc", 30001, 1)},
    };
    const long before = PeakMemoryMiB();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        ASSERT_TRUE(WriteFileBytes(env.Folder().File(c.file), c.content));
        const std::unique_ptr<TImageDef> image =
            utils.LoadImageFile(env.Folder().File(c.file)).picture;
        EXPECT_FALSE(image);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Image creation failure!"});
    }
    // A picture of 20000 x 20000 would take over 1 GiB.
    EXPECT_LT(PeakMemoryMiB() - before, 100);
}

// ---- JPEG 2000 in bands ----

// A picture of one tile wider than one band's working memory holds comes out whole and exact.
TEST(Jpeg2000Bands, OneTileWiderThanABandDecodesExactly) {
    RecordingMessages messages;
    TempFolder folder;
    auto picture = MakePicture(5600, 1600, [](int x, int y) {
        return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)};
    });
    ASSERT_TRUE(SaveJasPer(folder.File("wide.jpc"), picture.get(), 8, DefaultImgOpts()));
    TImageDef loaded;
    ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(folder.File("wide.jpc")), &loaded, 8));
    EXPECT_EQ(FirstDifference(loaded, *picture), "");
    EXPECT_TRUE(messages.shown.empty());
}

// ---- failing saves ----

// Writes past the given size fail as on a full disk (EFBIG instead of ENOSPC).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

class FailingSaves : public ::testing::Test {
protected:
    RecordingMessages messages;
    TempEnvironment env;
    TImageUtils utils;
    std::unique_ptr<TImageDef> picture = Noise(64, 48);
};

TEST_F(FailingSaves, FullDiskLeavesTheOldFileAndNoTemporary) {
    const Bytes old = Text("the file that was there");
    for (const char* extension : WrittenExtensions) {
        SCOPED_TRACE(extension);
        const std::string folder = env.Folder().File(std::string("full") + extension);
        fs::create_directories(folder);
        const std::string target = folder + "/picture" + extension;
        ASSERT_TRUE(WriteFileBytes(target, old));
        {
            FileSizeLimit full(600);
            EXPECT_FALSE(utils.SaveImageFile(target, picture.get()));
        }
        EXPECT_EQ(ReadFileBytes(target), old);
        EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"picture" + std::string(extension)});
    }
}

TEST_F(FailingSaves, FullDeviceFailsEveryWriter) {
    const std::size_t entriesBefore = FolderEntries(env.Folder().Path()).size();
    for (const char* extension : WrittenExtensions) {
        SCOPED_TRACE(extension);
        const std::string link = env.Folder().File(std::string("full") + extension);
        fs::create_symlink("/dev/full", link);
        EXPECT_FALSE(utils.SaveImageFile(link, picture.get()));
        EXPECT_TRUE(fs::is_symlink(link)) << "the device is written through, not replaced";
    }
    // The links and nothing else: no temporary is left behind.
    EXPECT_EQ(FolderEntries(env.Folder().Path()).size(),
              entriesBefore + std::size(WrittenExtensions));
}

TEST_F(FailingSaves, FolderThatCannotTakeFilesFails) {
    ASSERT_TRUE(WriteFileBytes(env.Folder().File("plain"), Text("not a folder")));
    for (const char* extension : WrittenExtensions) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(utils.SaveImageFile(env.Folder().File(std::string("plain/x") + extension),
                                         picture.get()));
        EXPECT_FALSE(utils.SaveImageFile(env.Folder().File(std::string("none/x") + extension),
                                         picture.get()));
    }
}

// Saves into a folder that became read-only all fail and leave it empty. Root writes into any
// folder, so as root the saves run in a child process that has given up root for nobody.
TEST_F(FailingSaves, ReadOnlyFolderFailsAndStaysEmpty) {
    const std::string locked = env.Folder().File("locked");
    fs::create_directories(locked);
    constexpr fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(locked, readAndEnter);
    fs::permissions(env.Folder().Path(), fs::perms::others_exec, fs::perm_options::add);
    const bool asRoot = geteuid() == 0;
    const pid_t child = asRoot ? fork() : 0;
    if (child == 0) {
        if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        int saved = 0;
        for (const char* extension : WrittenExtensions)
            saved += utils.SaveImageFile(locked + "/x" + extension, picture.get()) ? 1 : 0;
        if (asRoot) _exit(saved);
        EXPECT_EQ(saved, 0);
    } else {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that succeeded (100: could not give up root)";
    }
    EXPECT_TRUE(FolderEntries(locked).empty());
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(FailingSaves, SuccessfulSavesLeaveOnlyTheTargetsWithTheirModes) {
    const std::string kept = env.Folder().File("saved/kept.png");
    fs::create_directories(env.Folder().File("saved"));
    ASSERT_TRUE(WriteFileBytes(kept, Text("old")));
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::set<std::string> expected;
    for (const char* extension : WrittenExtensions) {
        const std::string name = std::string("picture") + extension;
        EXPECT_TRUE(utils.SaveImageFile(env.Folder().File("saved/" + name), picture.get()))
            << extension;
        expected.insert(name);
    }
    EXPECT_TRUE(utils.SaveImageFile(kept, picture.get()));
    expected.insert("kept.png");
    EXPECT_EQ(FolderEntries(env.Folder().File("saved")), expected);
    EXPECT_EQ(fs::status(kept).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::unique_ptr<TImageDef> loaded = utils.LoadImageFile(kept).picture;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(FirstDifference(*loaded, *picture), "");
}

// Runs save as an ordinary user would: as root (who may write anything, and whom CI runs as) in a
// child process that gave up root for nobody. Returns its result.
bool AsOrdinaryUser(const std::function<bool()>& save) {
    if (geteuid() != 0) return save();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        _exit(save() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 100) << "could not give up root";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save never overrides what the file system forbids, and saves what it allows.
TEST_F(FailingSaves, SavesFollowTheFileAndFolderPermissions) {
    using P = fs::perms;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    const P readAndEnter = readOnly | P::owner_exec | P::group_exec | P::others_exec;
    const P everyone = P::all;
    const P writable = readOnly | P::owner_write | P::group_write | P::others_write;
    const struct {
        const char* name;
        P folderMode, targetMode;
        bool saved;
    } cases[] = {
        {"read-only file in a writable folder is refused", everyone, readOnly, false},
        {"read-only file in a read-only folder is refused", readAndEnter, readOnly, false},
        {"writable file in a read-only folder is refused, not cut short", readAndEnter, writable,
         false},
        {"writable file in a writable folder is replaced", everyone, writable, true},
    };
    fs::permissions(env.Folder().Path(), P::others_exec, fs::perm_options::add);
    const Bytes old = Text("the file that was there");
    for (const auto& c : cases) {
        for (const char* extension : {".png", ".jpg", ".tif"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + extension);
            const std::string folder = env.Folder().File("f");
            fs::create_directories(folder);
            fs::permissions(folder, P::owner_all);
            const std::string target = folder + "/picture" + extension;
            ASSERT_TRUE(WriteFileBytes(target, old));
            fs::permissions(target, c.targetMode);
            fs::permissions(folder, c.folderMode);

            EXPECT_EQ(AsOrdinaryUser([&] { return utils.SaveImageFile(target, picture.get()); }),
                      c.saved);
            fs::permissions(folder, P::owner_all);
            EXPECT_EQ(FolderEntries(folder),
                      std::set<std::string>{"picture" + std::string(extension)});
            EXPECT_EQ(fs::status(target).permissions(), c.targetMode);
            if (c.saved) {
                const std::unique_ptr<TImageDef> loaded = utils.LoadImageFile(target).picture;
                EXPECT_TRUE(loaded);
            } else {
                EXPECT_EQ(ReadFileBytes(target), old);
            }
            fs::remove_all(folder);
        }
    }
}

// The new file takes the old one's owner and group where the user may give them: root may.
TEST_F(FailingSaves, ReplacedFilesKeepTheirOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const std::string target = env.Folder().File("theirs.png");
    ASSERT_TRUE(WriteFileBytes(target, Text("old")));
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::set_gid);
    ASSERT_TRUE(utils.SaveImageFile(target, picture.get()));
    struct stat saved {};
    ASSERT_EQ(stat(target.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, 65534u);
    EXPECT_EQ(saved.st_gid, 65534u);
    EXPECT_EQ(saved.st_mode & 07777, unsigned(S_IRUSR | S_IWUSR | S_ISGID));
}

} // namespace
