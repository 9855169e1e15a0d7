// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/SafeWrite.h"
#include "platform/Shell.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Checks the small services under the program: clock, random numbers, path and folder helpers,
// safe writing and opening through the shell. Most tests work on real files in a folder of their
// own and look at the outcome through the file system: modes, names left in the folder, contents.
// The overrides for the program folder, the temporary folder and the opener outlast the call that
// sets them, so a test that sets one also resets it before it ends. Where a check needs another
// process or another user, the test forks a child.
TEST(ClockService, SystemTimeStampHasFourteenDigits) {
    // This runs before the fake clock exists, so the stamp comes from the system's clock.
    // regex_match has to match the whole text, so a longer stamp fails too.
    EXPECT_TRUE(std::regex_match(CurrentClock().LocalTimeStamp(), std::regex("[0-9]{14}")));
    FakeClock fake;
    // 0xFFFFFFF0 + 0x20 is 0x100000010, and the low 32 bits of that are 0x10.
    fake.ticks = 0xFFFFFFF0u;
    fake.Advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u) << "ticks wrap like an unsigned 32-bit count";
}

TEST(RandomService, ReseedsWithinOneSecondRepeatTheSequence) {
    // The fake clock's seconds stand still until the test moves them. With the real clock a second
    // could pass between the two Randomize calls and the equal sequences would differ.
    FakeClock clock;
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(RandomBelow(1000));
        return v;
    };
    Randomize();
    const auto first = draw();
    Randomize();
    EXPECT_EQ(draw(), first);
    clock.seconds += 1;
    Randomize();
    EXPECT_NE(draw(), first);
}

TEST(RandomService, ValuesStayBelowTheBoundAndZeroGivesZero) {
    // The fixed seed gives the same 500 draws on each run, so the count check at the end can't
    // fail by chance on one run and pass on the next.
    SetRandomSeed(7);
    EXPECT_EQ(RandomBelow(0), 0);
    std::vector<int> seen(5);
    for (int i = 0; i < 500; ++i) {
        const int v = RandomBelow(5);
        // These have to be ASSERTs: v is used as an index just below, and an EXPECT would go on
        // and write outside seen.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[std::size_t(v)];
    }
    // 500 draws over 5 values average 100 for each value. More than 50 is asked of each, which
    // leaves room for an uneven spread but catches a value that is missing or rare.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n > 50; }));
}

// Workers each hold a generator of their own: with the same fixed seed they draw the same
// sequence side by side, undisturbed by each other and by the reseeds of the main thread.
TEST(RandomService, EachThreadHasItsOwnGenerator) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 2000; ++i) {
            // Randomize runs 20 times in the 2000 draws. The sequences can only agree between
            // threads if a fixed seed also holds against these calls, whatever second the clock
            // shows.
            if (i % 100 == 0) Randomize();
            v.push_back(RandomBelow(1 << 30));
        }
        return v;
    };
    FixRandomSeed(99);
    // The reference sequence, drawn while no other thread of this test runs.
    const std::vector<int> alone = draw();
    FixRandomSeed(std::nullopt);
    std::vector<int> first, second;
    std::thread a([&] {
        // The seed is fixed inside the worker because the setting belongs to the thread that makes
        // it. Fixing it in the main thread would not reach the workers.
        FixRandomSeed(99);
        first = draw();
    });
    std::thread b([&] {
        FixRandomSeed(99);
        second = draw();
    });
    // The main thread reseeds and draws while the workers may be running. With one generator
    // shared by all, this would shift their sequences.
    SetRandomSeed(1);
    for (int i = 0; i < 2000; ++i)
        RandomBelow(7);
    // Each worker writes its own vector, and only the join makes it sound to read that vector
    // here.
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

TEST(FileHelpers, PathPieces) {
    // The path keeps its last separator and the directory drops it.
    EXPECT_EQ(ExtractFilePath("/a/b/c.jpg"), "/a/b/");
    EXPECT_EQ(ExtractFileDir("/a/b/c.jpg"), "/a/b");
    EXPECT_EQ(ExtractFileName("/a/b/c.jpg"), "c.jpg");
    // Only the part from the last dot counts, with the dot and the case kept: c.d.JPG gives .JPG.
    EXPECT_EQ(ExtractFileExt("/a/b/c.d.JPG"), ".JPG");
    // The dot belongs to a folder here, so the file c has no extension.
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    EXPECT_EQ(IncludeTrailingDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingDelimiter("/a/"), "/a/");
}

TEST(FileHelpers, FolderTestAndListing) {
    TempFolder dir;
    std::ofstream(dir.File("a.jpg")) << "x";
    std::ofstream(dir.File(".hidden.png")) << "x";
    ::mkdir(dir.File("sub").c_str(), 0755);
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir.File("a.jpg")));
    EXPECT_FALSE(DirectoryExists(dir.File("missing")));
    EXPECT_TRUE(FileExists(dir.File("a.jpg")));
    EXPECT_FALSE(FileExists(dir.File("sub")));
    auto names = ListFolderEntries(dir.Path());
    // The entries of a folder come in no promised order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    // Hidden files and subfolders are listed, while the . and .. entries are not.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.png", "a.jpg", "sub"}));
    EXPECT_TRUE(ListFolderEntries(dir.File("missing")).empty());
    EXPECT_TRUE(DeleteFile(dir.File("a.jpg")));
    EXPECT_FALSE(FileExists(dir.File("a.jpg")));
}

TEST(FileHelpers, ProgramFolderEndsWithSeparatorAndCanBeRedirected) {
    const std::string real = ProgramFolder();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    EXPECT_TRUE(DirectoryExists(real));
    SetProgramFolder("/tmp/elsewhere");
    // The folder was given without a separator at its end and comes back with one, so callers can
    // append a file name directly.
    EXPECT_EQ(ProgramFolder(), "/tmp/elsewhere/");
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), real);
}

// The XDG base folders as a desktop session sets them: absolute paths count, relative or
// missing ones give the folders below the home folder.
struct XdgCase {
    const char* runtime; // $XDG_RUNTIME_DIR, or null for unset; "@" stands for the test folder
    const char* cache;
    const char* data;
    const char* temporary; // below the test folder
    // Below the test folder as well, but without a separator at the end, unlike temporary.
    const char* stencils;
};

// Runs each case with its own values for the four variables that decide the folders. SetUp saves
// the variables that exist. TearDown removes all four and sets the saved ones again, so a variable
// that was unset before is unset afterwards.
class XdgFolders : public testing::TestWithParam<XdgCase> {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    }
    void TearDown() override {
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            unsetenv(name);
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    void Set(const char* name, const char* value) {
        if (!value)
            unsetenv(name);
        else if (*value == '@')
            setenv(name, (dir.Path() + (value + 1)).c_str(), 1);
        else
            setenv(name, value, 1);
    }

    TempFolder dir;
    // Names and values are held as copies, since the test changes the environment before TearDown
    // reads them.
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_P(XdgFolders, TemporaryFilesAndOwnStencilsGoWhereTheSessionSays) {
    const XdgCase& c = GetParam();
    // The test does not create this home folder. In the cases that fall back to it, the parents of
    // the temporary folder have to be made as well.
    setenv("HOME", (dir.Path() + "/home").c_str(), 1);
    Set("XDG_RUNTIME_DIR", c.runtime);
    Set("XDG_CACHE_HOME", c.cache);
    Set("XDG_DATA_HOME", c.data);
    const std::string temporary = TemporaryFolder();
    EXPECT_EQ(temporary, dir.Path() + c.temporary);
    struct stat st {};
    ASSERT_EQ(::stat(temporary.c_str(), &st), 0) << "made on demand";
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "its user's alone";
    // The second call meets the folder that the first one made, so it goes through the check of an
    // existing folder.
    EXPECT_EQ(TemporaryFolder(), temporary) << "found again once made";
    EXPECT_EQ(UserStencilFolder(), dir.Path() + c.stencils);
}

// The first case sets all three folders, and the runtime folder wins over the cache. The second
// has no runtime folder and uses the cache. The third gives relative paths, which are passed over,
// so it ends in the same folders below home as the fourth, where nothing is set.
INSTANTIATE_TEST_SUITE_P(Session, XdgFolders,
                         testing::Values(XdgCase{"@/run", "@/cache", "@/data", "/run/veldra/",
                                                 "/data/veldra/Stencils"},
                                         XdgCase{nullptr, "@/cache", "@/data", "/cache/veldra/",
                                                 "/data/veldra/Stencils"},
                                         XdgCase{"run", "cache", "data", "/home/.cache/veldra/",
                                                 "/home/.local/share/veldra/Stencils"},
                                         XdgCase{nullptr, nullptr, nullptr, "/home/.cache/veldra/",
                                                 "/home/.local/share/veldra/Stencils"}));

TEST(FileHelpers, TemporaryFolderThatCannotBeMadeIsEmpty) {
    TempFolder dir;
    // A regular file stands where a parent folder is needed. That makes creation fail for root
    // too, which missing permissions would not.
    std::ofstream(dir.File("file")) << "in the way";
    SetTemporaryFolder(dir.File("file/veldra"));
    EXPECT_EQ(TemporaryFolder(), "");
    SetTemporaryFolder("");
}

// An existing temporary folder is used only when nobody but its user can put a file or a link
// into it or swap it for another; a folder of the user's own with a looser mode is made private.
TEST(FileHelpers, AnExistingTemporaryFolderIsUsedOnlyWhenItIsTheUsersOwnAndPrivate) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        // Puts something at the path folder, or changes the folder around it. The second argument
        // is a private folder for the case that needs the target of a link.
        std::function<void(const std::string& folder, const std::string& elsewhere)> make;
        bool used;
    } cases[] = {
        {"a private folder of the user's own", [](auto& f, auto&) { fs::create_directory(f); },
         true},
        {"a folder of the user's own open to everyone is made private",
         [](auto& f, auto&) {
             fs::create_directory(f);
             fs::permissions(f, fs::perms::all);
         },
         true},
        {"a link to a private folder of the user's own",
         [](auto& f, auto& elsewhere) { fs::create_directory_symlink(elsewhere, f); }, false},
        {"a file", [](auto& f, auto&) { std::ofstream(f) << "a file"; }, false},
        {"in a folder anyone may rename things in",
         [](auto& f, auto&) {
             fs::permissions(ExtractFileDir(f), fs::perms::all);
             fs::create_directory(f);
         },
         false},
        {"in a folder anyone may add to but only owners rename in (sticky, as /tmp)",
         [](auto& f, auto&) {
             // In a sticky folder an entry can be renamed or removed only by its owner, the
             // folder's owner or root. Others may add files but can't swap this folder for
             // another, so it is used, unlike in the case before.
             fs::permissions(ExtractFileDir(f), fs::perms::all | fs::perms::sticky_bit);
             fs::create_directory(f);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // Each case gets a new run folder, because two of them change its mode.
        fs::create_directory(dir.File("run"));
        fs::create_directory(dir.File("elsewhere"));
        ::chmod(dir.File("elsewhere").c_str(), 0700);
        const std::string folder = dir.File("run/veldra");
        c.make(folder, dir.File("elsewhere"));
        SetTemporaryFolder(folder + "/");
        EXPECT_EQ(TemporaryFolder(), c.used ? folder + "/" : "");
        SetTemporaryFolder("");
        struct stat st {};
        // lstat looks at the link itself and does not follow it. It also shows that a refused
        // entry is still there and was not removed.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        if (c.used) {
            // The mask takes in the sticky and set-id bits too. In the second case the mode goes
            // from 0777 to 0700.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
        // In the link case, anything made through the link would show up here.
        EXPECT_TRUE(ListFolderEntries(dir.File("elsewhere")).empty());
    }
}

// After `sudo -E` root finds its user's folders: a temporary folder another user owns, or one
// in a folder another user may rename things in, is refused.
TEST(FileHelpers, ATemporaryFolderAnotherUserCouldChangeIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a folder to another user";
    constexpr uid_t nobody = 65534;
    // The first case gives away the folder itself. The second gives away only its parent: the
    // folder is still root's with mode 0700, but the owner of the parent could rename it and put
    // another in its place.
    for (const char* owned : {"run/veldra", "run"}) {
        SCOPED_TRACE(std::string("owned by nobody: ") + owned);
        TempFolder dir;
        const std::string folder = dir.File("run/veldra");
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        ASSERT_EQ(::chown(dir.File(owned).c_str(), nobody, nobody), 0);
        SetTemporaryFolder(folder);
        EXPECT_EQ(TemporaryFolder(), "");
        SetTemporaryFolder("");
    }
}

namespace {
std::string TextOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// A private file is made new: a link or a file already at the name makes it fail, and what the
// link points to is not touched.
TEST(FileHelpers, ANewPrivateFileIsNeverWrittenThroughWhatHasItsName) {
    namespace fs = std::filesystem;
    TempFolder dir;
    const std::string victim = dir.File("victim"), link = dir.File("link"), old = dir.File("old"),
                      fresh = dir.File("fresh");
    std::ofstream(victim) << "kept";
    ::chmod(victim.c_str(), 0600);
    fs::create_symlink(victim, link);
    // The target does not exist. Opening such a link for writing in the ordinary way would create
    // the target, which is what the check on that name rules out.
    fs::create_symlink(dir.File("nothing"), dir.File("dangling"));
    std::ofstream(old) << "old";
    const std::string bytes = "new bytes";
    EXPECT_FALSE(WriteNewPrivateFile(link, bytes.data(), bytes.size()));
    EXPECT_FALSE(WriteNewPrivateFile(dir.File("dangling"), bytes.data(), bytes.size()));
    EXPECT_FALSE(fs::exists(dir.File("nothing"))) << "a dangling link makes no file";
    EXPECT_FALSE(WriteNewPrivateFile(old, bytes.data(), bytes.size()));
    EXPECT_EQ(TextOf(victim), "kept");
    EXPECT_EQ(TextOf(old), "old");
    ASSERT_TRUE(WriteNewPrivateFile(fresh, bytes.data(), bytes.size()));
    EXPECT_EQ(TextOf(fresh), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // The mask covers all the mode bits, so the file is readable and writable by its owner and has
    // nothing else set.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(SafeWrite, TemporaryNamesAreTheProgramsOwnPattern) {
    // The form is a dot, a base name, .tmp, digits, a hyphen and digits, then perhaps an
    // extension. The base name and the extension may hold dots themselves, as in
    // .a.b.tmp9-3.tar.gz. Without a base name, as in .tmp12-0, the name does not count.
    const std::pair<const char*, bool> names[] = {
        {".holiday.tmp1234-0.png", true},
        {".holiday.tmp1234-17", true},
        {".a.b.tmp9-3.tar.gz", true},
        {"holiday.tmp1234-0.png", false},
        {".holiday.png", false},
        {".holiday.tmp-0.png", false},
        {".holiday.tmp12.png", false},
        {".holiday.tmp12-x.png", false},
        {".tmp12-0", false},
    };
    for (const auto& [name, temporary] : names)
        EXPECT_EQ(IsTemporaryName(name), temporary) << name;
}

// What a write killed between naming its file and renaming it left behind is removed by the next
// write into the folder once its writer is gone and it has lain still for a while; the
// temporary files of a living writer, and fresh ones, stay.
TEST(SafeWrite, TheNextWriteRemovesStaleTemporaryFiles) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const pid_t gone = fork();
    // _exit ends the child without the exit handlers and buffered output it copied from the test
    // program.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process number and would look like an
    // existing process.
    waitpid(gone, nullptr, 0);
    // The parent of the test program serves as a living writer that is not this process.
    const std::string dead = std::to_string(gone), living = std::to_string(getppid());
    // Apart from the first, each name lacks one condition for removal: the second is fresh, the
    // third has a living writer, and the fourth does not follow the pattern of temporary names.
    const std::string staleName = ".a.tmp" + dead + "-0.png",
                      freshName = ".b.tmp" + dead + "-1.png",
                      livingName = ".c.tmp" + living + "-0.png", otherName = ".d.png";
    for (const std::string& name : {staleName, freshName, livingName, otherName}) {
        std::ofstream(folder.File(name)) << "left behind";
        // All but the fresh file are dated two hours back, so the age alone separates the first
        // two names.
        if (name != freshName)
            fs::last_write_time(folder.File(name),
                                fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    EXPECT_TRUE(WriteSafely(folder.File("new.txt"), [](const std::string& name) {
        return bool(std::ofstream(name) << "whole");
    }));
    auto names = ListFolderEntries(folder.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{freshName, livingName, otherName, "new.txt"}));
}

// A new file and a replaced one are whole when the write succeeded and untouched when it failed;
// the replaced one keeps its mode, and no other file appears.
TEST(SafeWrite, TheTargetIsWholeOrAsItWas) {
    TempFolder folder;
    const std::string target = folder.File("target.txt");
    // Makes a writer that puts the text in the file it is given and then reports the result asked
    // for. With false the bytes are on disk all the same, as after a write that broke off halfway.
    const auto writeText = [](const std::string& text, bool succeed) {
        return [text, succeed](const std::string& name) {
            std::ofstream(name) << text;
            return succeed;
        };
    };
    const auto text = [](const std::string& name) {
        std::ifstream in(name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_FALSE(WriteSafely(target, writeText("half", false)));
    EXPECT_FALSE(FileExists(target));
    EXPECT_TRUE(WriteSafely(target, writeText("first", true)));
    EXPECT_EQ(text(target), "first");
    ::chmod(target.c_str(), 0640);
    EXPECT_FALSE(WriteSafely(target, writeText("half", false)));
    EXPECT_EQ(text(target), "first");
    EXPECT_TRUE(WriteSafely(target, writeText("second", true)));
    EXPECT_EQ(text(target), "second");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The second write replaced the file, yet the 0640 set before it is still there.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // Two of the four writes failed, and neither left a temporary file behind.
    EXPECT_EQ(ListFolderEntries(folder.Path()), std::vector<std::string>{"target.txt"});
}

// Only a file the user may write in a folder that takes no new files is refused for a reason
// of its own, and the writer is never run on it; a device is still written in place. Root adds
// files to any folder, so as root the checks run in a child that gave up root for nobody.
TEST(SafeWrite, AFileThatCouldOnlyBeRewrittenInPlaceIsRefusedWithItsReason) {
    TempFolder folder;
    const std::string locked = folder.File("locked");
    std::filesystem::create_directory(locked);
    for (const char* name : {"writable", "read-only"})
        std::ofstream(locked + "/" + name) << "old";
    ::chmod((locked + "/writable").c_str(), 0666);
    ::chmod((locked + "/read-only").c_str(), 0444);
    ::chmod(locked.c_str(), 0555);
    ::chmod(folder.Path().c_str(), 0755);
    const std::string refusal =
        "the folder " + locked + " takes no new files, so the file cannot be replaced safely";
    // Returns the number of failed checks instead of using EXPECT, because a failure recorded in a
    // forked child would not reach the parent's test result. The count is at most 6, so it can't
    // be taken for the exit status 100.
    const auto checks = [&] {
        int wrong = 0;
        bool ran = false;
        const auto writer = [&ran](const std::string& name) {
            ran = true;
            return bool(std::ofstream(name) << "new");
        };
        // Wrong if the write reports success or if the writer was run at all. The flag is read
        // here, before the write to /dev/null at the end, which does run the writer.
        wrong += WriteSafely(locked + "/writable", writer) || ran;
        wrong += RefusalOf(locked + "/writable") != refusal;
        wrong += RefusalOf(locked + "/read-only") != "";
        wrong += RefusalOf(locked + "/missing") != "";
        wrong += RefusalOf("/dev/null") != "";
        wrong += !WriteSafely("/dev/null", writer);
        return wrong;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(checks(), 0);
    } else {
        const pid_t child = fork();
        if (child == 0) {
            // The group goes first: once the user is no longer root, the process may not change
            // its group any more.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            _exit(checks());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit status means something only if the child ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed (100: could not give up root)";
    }
    // Read in the parent after the checks, so it also covers what the child did to the file.
    std::ifstream in(locked + "/writable");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST(ShellService, OpenGoesThroughTheInstalledOpener) {
    std::string opened;
    SetShellOpener([&](const std::string& target) {
        opened = target;
        return true;
    });
    EXPECT_TRUE(ShellOpen("/x/help.html"));
    EXPECT_EQ(opened, "/x/help.html");
    // The opener refers to the local variable opened, so it has to be taken out before the test
    // returns.
    SetShellOpener({});
}
