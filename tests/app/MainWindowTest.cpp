// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in-process, on Qt's offscreen platform, with the fake clock, recorded message
// boxes, a temporary settings file and a temporary program folder.

#include "MainWindowFixture.h"
#include "app/ImageOptionsSettings.h"
#include "imagelib/PictureFit.h"
#include "platform/Files.h"
#include "strategies/StrategyTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The file a run writes its title picture into before loading it.
std::string TitleFile(const TempEnvironment& env) {
    return env.TemporaryDir() + "Title-" + std::to_string(::getpid()) + ".jpg";
}

// A menu item's text as it reads, its mnemonic's mark taken out.
QString WithoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

QAction* Item(QWidget& w, const char* name) {
    return w.findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

TEST_F(VeldraWindowTest, TitlePictureShowsForFourSecondsAndItsFileIsDeleted) {
    StoreSettings(false);
    auto w = MakeWindow();
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov");
    w->show();
    ASSERT_NE(TitleTimer(*w), nullptr);
    EXPECT_EQ(TitleTimer(*w)->interval(), 4000);
    ASSERT_NE(Title(*w), nullptr);
    EXPECT_EQ(Title(*w)->Width, 1024);
    EXPECT_EQ(Title(*w)->Height, 768);
    EXPECT_TRUE(fs::is_empty(env.TemporaryDir())) << "the title's file is deleted";
    EXPECT_EQ(fs::status(env.TemporaryDir()).permissions(), fs::perms::owner_all)
        << "the temporary folder the run made is its user's alone";
    EXPECT_FALSE(fs::exists(env.ProgramDir() + "Includes"))
        << "nothing written where it is installed";
    EXPECT_FALSE(w->menuBar()->isVisible()) << "no menu during the title display";

    // The timer's tick ends the title display.
    w->EndTitle(TitleTimer(*w));
    EXPECT_EQ(TitleTimer(*w), nullptr);
    EXPECT_EQ(Title(*w), nullptr);
    EXPECT_EQ(Orig(*w), nullptr) << "no picture is open afterwards";
    EXPECT_TRUE(w->menuBar()->isVisible());
    // Showing the window again never brings the title back.
    w->hide();
    w->show();
    EXPECT_EQ(TitleTimer(*w), nullptr);
}

TEST_F(VeldraWindowTest, WithoutATemporaryFolderTheTitleIsBlackForTwoHundredMilliseconds) {
    StoreSettings(false);
    // A file where the folder would be: it cannot be made.
    std::ofstream(env.Folder().File("taken")) << "a file";
    SetTemporaryFolder(env.Folder().File("taken/veldra"));
    auto w = MakeWindow();
    w->show();
    ASSERT_NE(TitleTimer(*w), nullptr);
    EXPECT_EQ(TitleTimer(*w)->interval(), 200);
    EXPECT_EQ(Title(*w), nullptr);
}

// A link planted at the title file's name, as another user could in a shared folder, is removed,
// never written through: the file it points to stays as it was, and the title shows.
TEST_F(VeldraWindowTest, ALinkPlantedForTheTitleFileIsNeverWrittenThrough) {
    StoreSettings(false);
    const std::string victim = env.Folder().File("victim");
    std::ofstream(victim) << "the victim's own bytes";
    ::chmod(victim.c_str(), 0600);
    fs::create_directories(env.TemporaryDir());
    fs::create_symlink(victim, TitleFile(env));
    auto w = MakeWindow();
    w->show();
    ASSERT_NE(Title(*w), nullptr);
    EXPECT_EQ(TitleTimer(*w)->interval(), 4000);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the victim's own bytes");
    EXPECT_FALSE(fs::exists(fs::symlink_status(TitleFile(env))));
}

// A temporary folder that is a link (to a folder of the user's own, here) is refused: the title
// is black for its 200 ms and nothing is written where the link points.
TEST_F(VeldraWindowTest, ATemporaryFolderThatIsALinkIsRefused) {
    StoreSettings(false);
    const std::string elsewhere = env.Folder().File("elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere,
                                 env.TemporaryDir().substr(0, env.TemporaryDir().size() - 1));
    auto w = MakeWindow();
    w->show();
    ASSERT_NE(TitleTimer(*w), nullptr);
    EXPECT_EQ(TitleTimer(*w)->interval(), 200);
    EXPECT_EQ(Title(*w), nullptr);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(VeldraWindowTest, ALeftOverTitleFileIsReplacedByTheBuiltInPictureAndDeleted) {
    StoreSettings(false);
    fs::create_directories(env.TemporaryDir());
    std::ofstream(TitleFile(env)) << "not a picture";
    auto w = MakeWindow();
    w->show();
    ASSERT_NE(Title(*w), nullptr);
    EXPECT_EQ(Title(*w)->Width, 1024);
    EXPECT_EQ(TitleTimer(*w)->interval(), 4000);
    EXPECT_FALSE(fs::exists(TitleFile(env)));
}

TEST_F(VeldraWindowTest, AKeyEndsTheTitleAndIsThenCarriedOut) {
    StoreSettings(false);
    auto w = MakeWindow();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    ASSERT_NE(TitleTimer(*w), nullptr);
    SendKey(*w, Qt::Key_Escape);
    EXPECT_EQ(TitleTimer(*w), nullptr);
    EXPECT_EQ(Orig(*w), nullptr);
    EXPECT_TRUE(FullScreen(*w)) << "Esc was handled after the title ended";
}

TEST_F(VeldraWindowTest, ALeftClickEndsTheTitle) {
    StoreSettings(false);
    auto w = MakeWindow();
    w->show();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(w->AppEventsMessage(w.get(), &click)) << "the click is then processed as usual";
    EXPECT_EQ(TitleTimer(*w), nullptr);
}

TEST_F(VeldraWindowTest, StencilsAreTheInstalledOnesThenTheUsersOwn) {
    const std::string installed = env.ProgramDir() + "Stencils/";
    const std::string own = env.DataHome() + "/veldra/Stencils/";
    for (const std::string& file :
         {installed + "b.jpg", installed + "a.png", own + "mine.bmp", own + "notes.txt"}) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << "listed by name only";
    }
    auto w = ReadyWindow();
    ASSERT_NE(StencilList(*w), nullptr);
    EXPECT_EQ(*StencilList(*w),
              (TStringList{installed + "a.png", installed + "b.jpg", own + "mine.bmp"}));
}

TEST_F(VeldraWindowTest, ClosingReleasesEveryPictureAndStoresTheSettings) {
    auto w = ReadyWindow();
    // A picture from the folder the open dialog starts in, which the settings then keep.
    const std::string path = Home() + "/picture.png";
    auto picture = MakePicture(50, 40, [](int, int) { return Bgr{1, 2, 3}; });
    ASSERT_TRUE(Utils(*w).SaveImageFile(path, picture.get()));
    Run(*w).Open(path, false);
    ASSERT_NE(Work(*w), nullptr);
    w->VeldraTidy();
    EXPECT_EQ(Work(*w), nullptr);
    EXPECT_EQ(Shown(*w), nullptr);
    EXPECT_EQ(StencilList(*w), nullptr);
    // A tick or paint that arrives after closing finds nothing to touch.
    w->FormPaint(nullptr);
    w->TimerAction(nullptr);
    EXPECT_EQ(Work(*w), nullptr);

    SettingsStore store;
    ASSERT_TRUE(store.OpenKey("software/VELDRA", false));
    EXPECT_EQ(store.ReadString("OpenDir"), Home());
    EXPECT_EQ(store.ReadInteger("ShowOuts"), 1);
}

TEST_F(VeldraWindowTest, PlacementOfPicturesInTheClientArea) {
    struct Case {
        int cw, ch, sw, sh;
        TRect rect;
        bool scaled;
    };
    const Case cases[] = {
        {1280, 1024, 1024, 768, {128, 128, 1152, 896}, false},
        {1000, 700, 2000, 1000, {0, 100, 1000, 600}, true},
        {1000, 700, 800, 1600, {325, 0, 675, 700}, true},
        {1000, 700, 1200, 300, {0, 225, 1000, 475}, true},
        {640, 480, 640, 480, {0, 0, 640, 480}, false},
        {640, 480, 100, 480, {270, 0, 370, 480}, false},
    };
    for (const Case& c : cases) {
        const PicturePlacement p = PlacePicture(c.cw, c.ch, c.sw, c.sh);
        EXPECT_EQ(p.rect, c.rect) << c.sw << "x" << c.sh << " in " << c.cw << "x" << c.ch;
        EXPECT_EQ(p.scaled, c.scaled);
    }
}

TEST_F(VeldraWindowTest, PaintFitsTheShownPictureOnBlackAndRebuildsOnlyWhenAsked) {
    auto w = ReadyWindow();
    const int cw = w->ClientWidth(), ch = w->ClientHeight();
    ASSERT_GT(cw, 0);
    w->FormPaint(nullptr);
    ASSERT_NE(Work(*w), nullptr);
    EXPECT_EQ(WorkRect(*w), (TRect{0, 0, cw, ch})) << "no picture: the whole client area";

    const std::string path = env.Folder().File("plain.bmp");
    auto plain = MakePicture(20, 10, [](int, int) { return Bgr{200, 100, 50}; });
    ASSERT_TRUE(Utils(*w).SaveImageFile(path, plain.get()));
    Run(*w).Open(path, false);
    const TRect r = WorkRect(*w);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 10);
    EXPECT_EQ(PixelAt(*Work(*w), r.left, r.top), (Bgr{200, 100, 50}));
    EXPECT_EQ(PixelAt(*Work(*w), 0, 0), (Bgr{0, 0, 0}));

    // Without NeedRepaint the composed picture is left alone.
    SetPixel(*WorkToChange(*w), 0, 0, {9, 9, 9});
    w->FormPaint(nullptr);
    EXPECT_EQ(PixelAt(*Work(*w), 0, 0), (Bgr{9, 9, 9}));
}

TEST_F(VeldraWindowTest, FirstRunUsesDefaultsAndAnUnchangedRunWritesNothing) {
    {
        auto w = MakeWindow();
        w->SetShowsQuickStart(false); // keep the quick start away; this counts as a change
        EXPECT_FALSE(UseTrans(*w));
        EXPECT_TRUE(ShowOutlines(*w));
        EXPECT_EQ(OpenDir(*w), Home()) << "the program folder is no place for pictures";
        EXPECT_TRUE(Item(*w, "VD_ViewLines")->isChecked());
        EXPECT_FALSE(Item(*w, "VDPU_ViewTrans")->isChecked());
        w->VeldraTidy();
    }
    const auto written = fs::last_write_time(env.SettingsFile());
    std::string before;
    std::getline(std::ifstream(env.SettingsFile()), before, '\0');
    {
        auto w = MakeWindow();
        EXPECT_FALSE(w->ShowsQuickStart());
        w->VeldraTidy();
    }
    std::string after;
    std::getline(std::ifstream(env.SettingsFile()), after, '\0');
    EXPECT_EQ(after, before);
    EXPECT_EQ(fs::last_write_time(env.SettingsFile()), written);
}

TEST_F(VeldraWindowTest, AVanishedOpenFolderFallsBackToThePicturesFolder) {
    StoreSettings(false, env.Folder().File("gone"));
    fs::create_directories(Home() + "/Pictures");
    auto w = MakeWindow();
    EXPECT_EQ(OpenDir(*w), Home() + "/Pictures");
}

TEST_F(VeldraWindowTest, AWrongTypeStopsReadingAndShowsTheMessage) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey("software/VELDRA", true));
        store.WriteInteger("ShowStart", 0);
        store.WriteString("UseTrans", "yes");
        store.WriteInteger("ShowOuts", 0);
    }
    auto w = MakeWindow();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "Invalid data type for 'UseTrans'");
    EXPECT_TRUE(ShowOutlines(*w)) << "values after the bad one keep their defaults";
    w->SetShowsQuickStart(false);
}

TEST_F(VeldraWindowTest, MenusHoldTheSameItemsAndEnableByState) {
    auto w = ReadyWindow();
    for (const char* name :
         {"VD_FileRevert", "VD_FileSave", "VD_FileSaveAs", "VDPU_FileRevert", "VDPU_FileSave",
          "VDPU_FileSaveAs", "VD_ViewUndo", "VD_ViewSldSeq", "VDPU_ViewSldRnd"}) {
        ASSERT_NE(Item(*w, name), nullptr) << name;
        EXPECT_FALSE(Item(*w, name)->isEnabled()) << name;
    }
    EXPECT_FALSE(Item(*w, "VD_StratFrag")->isVisible());
    EXPECT_FALSE(Item(*w, "VDPU_StratFrag")->isVisible());
    EXPECT_EQ(WithoutMnemonic(Item(*w, "VDPU_StratDisquise")->text()), "10 Disguise");
    EXPECT_EQ(Item(*w, "VD_StratTrnmut")->property("Tag").toInt(), 4);
    EXPECT_EQ(Item(*w, "VDPU_ViewSldRnd")->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(WithoutMnemonic(Item(*w, "VDPU_Minimize")->text()), "Minimize");
    EXPECT_FALSE(Item(*w, "VD_FileOpen")->icon().isNull()) << "menu bar items carry glyphs";
    EXPECT_TRUE(Item(*w, "VDPU_FileOpen")->icon().isNull()) << "the pop-up's carry none";

    // The File menu sets its items as it opens.
    emit w->findChild<QMenu*>(QStringLiteral("VD_FileMenu"))->aboutToShow();
    EXPECT_FALSE(Item(*w, "VD_FileSave")->isEnabled());
}

// Both strategy menus hold one item per row of the strategy table, in its order, with its
// caption, its number as Tag and its visibility.
TEST_F(VeldraWindowTest, StrategyMenusFollowTheStrategyTable) {
    auto w = ReadyWindow();
    for (const char* menuName : {"VD_StratMenu", "VDPU_StratMenu"}) {
        SCOPED_TRACE(menuName);
        const auto* menu = w->findChild<QMenu*>(QString::fromLatin1(menuName));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        const auto rows = StrategyRows();
        ASSERT_EQ(std::size_t(items.size()), rows.size());
        const bool popup = menuName[2] == 'P';
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const StrategyRow& row = rows[i];
            const QAction* item = items[qsizetype(i)];
            EXPECT_EQ(item->objectName(), popup ? row.popupItem : row.menuItem);
            EXPECT_EQ(WithoutMnemonic(item->text()), row.caption);
            EXPECT_EQ(item->property("Tag").toInt(), row.number);
            EXPECT_EQ(item->isVisible(), !row.hiddenInMenus) << row.caption;
        }
    }
}

// A settings file far larger than the program's own is set aside with one message at start,
// the defaults hold, and closing writes a fresh file of the program's own size.
TEST_F(VeldraWindowTest, ASettingsFileTooLargeIsSetAsideAndTheCloseWritesAFreshOne) {
    fs::create_directories(fs::path(env.SettingsFile()).parent_path());
    std::string large = "[software]\nVELDRA\\UseTrans=dword:00000001\n";
    while (large.size() <= std::size_t(SettingsStore::MaxFileBytes))
        large += "VELDRA\\Filler" + std::to_string(large.size()) + "=sz:some words\n";
    std::ofstream(env.SettingsFile(), std::ios::binary) << large;
    {
        auto w = MakeWindow();
        w->SetShowsQuickStart(false);
        EXPECT_FALSE(UseTrans(*w));
        EXPECT_EQ(OpenDir(*w), Home());
        w->VeldraTidy();
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("set aside as " + env.SettingsFile() + ".too-large"),
              std::string::npos)
        << messages.shown[0];
    EXPECT_EQ(fs::file_size(env.SettingsFile() + ".too-large"), large.size());
    EXPECT_LT(fs::file_size(env.SettingsFile()), 1024u);
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey("software/VELDRA", false));
    EXPECT_EQ(store.ReadInteger("UseTrans"), 0);
}

TEST_F(VeldraWindowTest, ADamagedSettingsFileGivesTheDefaults) {
    fs::create_directories(fs::path(env.SettingsFile()).parent_path());
    const char raw[] = "\x00\xff[software\n\x01\x02=\x80\x81\nVELDRA\\UseTrans";
    const std::string garbage(raw, sizeof raw - 1);
    std::ofstream(env.SettingsFile(), std::ios::binary) << garbage;
    {
        auto w = MakeWindow();
        w->SetShowsQuickStart(false);
        EXPECT_FALSE(UseTrans(*w));
        EXPECT_TRUE(ShowOutlines(*w));
        EXPECT_EQ(OpenDir(*w), Home());
        w->VeldraTidy();
    }
    // Whatever could be read of it is judged like any stored value; nothing else is said.
    for (const std::string& text : messages.shown)
        EXPECT_EQ(text.find("Invalid data type for '"), 0u) << text;
}

// The window's library starts from the stored image options, and a dialog that changes one
// stores it beside the others as they were read.
TEST_F(VeldraWindowTest, ImageOptionsAreReadAtStartAndStoredByTheDialogs) {
    TImgOpts stored = DefaultImgOpts();
    stored.UseDefFormat = 1;
    std::strcpy(stored.DefFormat, "png");
    stored.JpegQuality = 40;
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey("software/VELDRA", true));
        store.WriteBinaryData("ImgOpts", &stored, sizeof stored);
        store.WriteString("SaveDir", "/kept/folder");
        store.WriteString("SavePrfx", "Kept");
    }
    auto w = ReadyWindow();
    EXPECT_EQ(std::memcmp(&Utils(*w).Options(), &stored, sizeof stored), 0);

    SetFileDialogAnswerer([](QFileDialog& d) -> std::optional<std::string> {
        static_cast<TOpenImgDlg&>(d).previewCheck->setChecked(false);
        return std::nullopt;
    });
    w->CarryOut(Runs(Command::OpenImage));
    SetFileDialogAnswerer({});
    stored.ShowPreview = 0;
    const ImageLibraryOptions read = ImageOptionsSettings("VELDRA").Read();
    EXPECT_EQ(std::memcmp(&read.imgOpts, &stored, sizeof stored), 0);
    EXPECT_EQ(read.saveDir, "/kept/folder");
    EXPECT_EQ(read.savePrfx, "Kept");
    EXPECT_TRUE(messages.shown.empty());
}
