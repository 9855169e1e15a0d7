// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog's preview and the save dialog's options, driven without a person.

#include "app/ImageOptionsSettings.h"
#include "app/ImgDlgs.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/SettingsStore.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Drives the open and save picture dialogs with no person present. RunAndCancel installs an
// answerer that receives the running dialog, lets the test act on its controls and then cancels,
// so what a test sees afterwards in the options or the store got there despite the cancel. The
// tests share one image library object, whose options the dialogs read and change, and
// StoredOptionsBytes looks past it at the settings store itself. Members are built in the order
// declared, so env has to stay ahead of utils, whose initialiser already reads the settings.
class ImageDialogs : public ::testing::Test {
protected:
    void TearDown() override { SetFileDialogAnswerer({}); }

    // Runs a dialog whose user does what act does, then cancels.
    template <typename Dialog> void RunAndCancel(const std::function<void(Dialog&)>& act) {
        // The cast holds because the only dialog run while this answerer is installed is the one
        // built below, of type Dialog. The nullopt returned is the cancel, which Execute reports
        // as false.
        SetFileDialogAnswerer([&](QFileDialog& d) -> std::optional<std::string> {
            act(static_cast<Dialog&>(d));
            return std::nullopt;
        });
        Dialog dialog(nullptr, &utils, settings);
        EXPECT_FALSE(dialog.Execute());
    }

    // Gives an empty string when the key or the value is absent. A stored value always gives 36
    // characters, even if it holds zero bytes, because the string is built with an explicit
    // length.
    std::string StoredOptionsBytes() {
        SettingsStore store;
        if (!store.OpenKey("software/VELDRA", false) || !store.ValueExists("ImgOpts")) return "";
        char bytes[36];
        store.ReadBinaryData("ImgOpts", bytes, 36);
        return std::string(bytes, 36);
    }

    TempEnvironment env;
    RecordingMessages messages;
    const ImageOptionsSettings settings{"VELDRA"};
    TImageUtils utils{settings.Read()};
};

// The expected texts are those of the default options, and the last check shows that opening and
// cancelling the dialog writes nothing as long as no option was changed.
TEST_F(ImageDialogs, SaveDialogShowsTheDefaults) {
    RunAndCancel<TSaveImgDlg>([](TSaveImgDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Save Image File");
        EXPECT_TRUE(d.origFmt->isChecked());
        EXPECT_FALSE(d.defFmt->isChecked());
        EXPECT_EQ(d.defFormat->currentText(), "jpg");
        EXPECT_EQ(d.defFormat->count(), 12);
        EXPECT_EQ(d.jpgQuality->text(), "92");
        EXPECT_TRUE(d.j2kLossless->isChecked());
        EXPECT_EQ(d.tiffComp->currentText(), "None");
        EXPECT_EQ(d.title->text(), "Image Save Options");
    });
    EXPECT_EQ(StoredOptionsBytes(), "") << "nothing changed, nothing written";
}

TEST_F(ImageDialogs, SaveDialogStoresChangedOptionsAlsoOnCancel) {
    struct Case {
        const char* quality;
        int tiffIndex;
        int expectedQuality;
        int expectedTiff;
    };
    // Quality is held to 1 to 100: 150 becomes 100, while 0 and -5 become 1. Text that is no
    // number gives 92, and blanks around 75 are ignored. The second number is the row of the
    // compression list, the fourth the code it must store: row 0 gives 1, row 4 gives 32909.
    const Case cases[] = {{"150", 4, 100, 32909},
                          {"0", 1, 1, 32946},
                          {"-5", 3, 1, 32773},
                          {"abc", 2, 92, 7},
                          {" 75 ", 0, 75, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // Each case starts from the defaults. Without this the "abc" case would begin with the
        // quality of 1 left by "-5", not with 92.
        utils.SetOptions(DefaultImgOpts());
        RunAndCancel<TSaveImgDlg>([&](TSaveImgDlg& d) {
            d.jpgQuality->setText(QString::fromLatin1(c.quality));
            d.tiffComp->setCurrentIndex(c.tiffIndex);
            d.defFormat->setCurrentIndex(1); // jpeg
            d.defFmt->setChecked(true);
        });
        EXPECT_EQ(utils.Options().JpegQuality, c.expectedQuality);
        EXPECT_EQ(utils.Options().TiffCompression, c.expectedTiff);
        EXPECT_STREQ(utils.Options().DefFormat, "jpeg");
        EXPECT_EQ(utils.Options().UseDefFormat, 1);
        const std::string stored = StoredOptionsBytes();
        // The size has to be asserted before memcmp, which would otherwise read past the end of a
        // shorter string. The comparison then covers the whole options structure, so the stored
        // value is its exact bytes.
        ASSERT_EQ(stored.size(), 36u);
        EXPECT_EQ(std::memcmp(stored.data(), &utils.Options(), 36), 0);
    }
}

// The compression list has no row for code 8, so the dialog falls back to "None". Closing it
// replaces the 8 by the code of that row, 1, even though the user cancelled.
TEST_F(ImageDialogs, AnUnofferedTiffCodeShowsNoneAndIsStoredAsNone) {
    TImgOpts unoffered = DefaultImgOpts();
    unoffered.TiffCompression = 8;
    utils.SetOptions(unoffered);
    RunAndCancel<TSaveImgDlg>([](TSaveImgDlg& d) { EXPECT_EQ(d.tiffComp->currentText(), "None"); });
    EXPECT_EQ(utils.Options().TiffCompression, 1);
}

TEST_F(ImageDialogs, OpenDialogPreviewsTheSelectedPicture) {
    TempFolder dir;
    auto pic = MakePicture(640, 480, [](int x, int) { return Bgr{std::uint8_t(x), 50, 90}; });
    const std::string png = dir.File("wide.png");
    ASSERT_TRUE(utils.SaveImageFile(png, pic.get()));
    RunAndCancel<TOpenImgDlg>([&](TOpenImgDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Open Image File");
        // Called directly, in place of a click on a file in the list.
        d.SelectionChanged(QString::fromStdString(png));
        EXPECT_EQ(d.fileNameLabel->text(), "wide.png");
        EXPECT_EQ(d.dimensionsLabel->text(), "640x480");
        EXPECT_FALSE(d.previewBox->pixmap().isNull());
        // A folder (no extension) clears everything.
        d.SelectionChanged(QString::fromStdString(dir.Path()));
        EXPECT_TRUE(d.fileNameLabel->text().isEmpty());
        EXPECT_TRUE(d.previewBox->pixmap().isNull());
        // Without "Preview" nothing is shown.
        d.previewCheck->setChecked(false);
        d.SelectionChanged(QString::fromStdString(png));
        EXPECT_TRUE(d.dimensionsLabel->text().isEmpty());
    });
    EXPECT_EQ(utils.Options().ShowPreview, 0) << "the box's state is kept, also on cancel";
    EXPECT_FALSE(StoredOptionsBytes().empty());
}

TEST_F(ImageDialogs, ATypedNameIsPreviewedOnceItNamesAFile) {
    TempFolder dir;
    auto pic = MakePicture(64, 48, [](int x, int) { return Bgr{std::uint8_t(x), 50, 90}; });
    ASSERT_TRUE(utils.SaveImageFile(dir.File("typed.png"), pic.get()));
    RunAndCancel<TOpenImgDlg>([&](TOpenImgDlg& d) {
        // The typed name has no folder, so it can name the picture only once the dialog stands in
        // the folder that holds it.
        d.setDirectory(QString::fromStdString(dir.Path()));
        // This is the object name Qt gives the name box of its own file dialog, so the search
        // finds it only when Qt draws the dialog and not the desktop.
        auto* nameBox = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A failed ASSERT leaves only this lambda, so the answerer still cancels the dialog and
        // the test ends normally.
        ASSERT_NE(nameBox, nullptr);
        // The keys arrive one at a time, so eight incomplete names pass through the preview before
        // the last letter completes "typed.png".
        QTest::keyClicks(nameBox, QStringLiteral("typed.pn"));
        EXPECT_TRUE(d.dimensionsLabel->text().isEmpty()) << "no such file yet";
        QTest::keyClicks(nameBox, QStringLiteral("g"));
        EXPECT_EQ(d.dimensionsLabel->text(), "64x48");
        EXPECT_EQ(d.fileNameLabel->text(), "typed.png");
    });
}

TEST_F(ImageDialogs, EveryCaptionOfThePanelsFitsItsControl) {
    // Each text is measured in the font its control really has, at scale factors 1 and 2 alike
    // (the layout works in the same logical units at either).
    const auto expectFits = [](QWidget& dialog) {
        // Sizes are final only after the dialog has been shown and its pending layout events have
        // run; measured earlier, the widths below would mean nothing.
        dialog.show();
        QApplication::processEvents();
        const QWidget* panel = dialog.findChild<QFrame*>(QStringLiteral("ExtImgDlg"));
        ASSERT_NE(panel, nullptr);
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            // The contents rectangle leaves out frame and margins, so it is the room the text
            // really has.
            EXPECT_GE(label->contentsRect().width(),
                      label->fontMetrics().horizontalAdvance(label->text()))
                << label->objectName().toStdString();
        }
        for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
            // Both sides are in the parent's coordinates and right() is the last pixel inside: a
            // button at x 10 with width 50 ends at 59, which just fits a box whose contents are 60
            // wide from 0.
            EXPECT_LE(button->geometry().right(), button->parentWidget()->contentsRect().right())
                << button->objectName().toStdString() << " inside its box";
        }
        for (const QWidget* control : panel->findChildren<QWidget*>()) {
            if (!control->isVisible()) continue;
            // The mapped point lies one past the control's last pixel, so it is compared with the
            // panel's width: a control at x 10 with width 90 maps to 100 and just fits a panel of
            // 100.
            EXPECT_LE(control->mapTo(panel, QPoint(control->width(), 0)).x(), panel->width())
                << control->objectName().toStdString() << " inside the panel";
        }
    };
    RunAndCancel<TSaveImgDlg>([&](TSaveImgDlg& d) { expectFits(d); });
    TempFolder dir;
    auto pic = MakePicture(64, 48, [](int, int) { return Bgr{1, 2, 3}; });
    // A name of 84 characters with its extension. Whatever the label does to make it fit, the end
    // must remain, so that the user still sees the type.
    const std::string longName = dir.File(std::string(80, 'n') + ".png");
    ASSERT_TRUE(utils.SaveImageFile(longName, pic.get()));
    RunAndCancel<TOpenImgDlg>([&](TOpenImgDlg& d) {
        d.SelectionChanged(QString::fromStdString(longName));
        EXPECT_TRUE(d.fileNameLabel->text().endsWith(QStringLiteral(".png")));
        expectFits(d);
    });
}

// The designed filter comes first; the second takes every type read, and a WebP previews.
TEST_F(ImageDialogs, OpenDialogOffersEveryReadTypeSecond) {
    TempFolder dir;
    const std::string png = dir.File("p.png"), webp = dir.File("p.webp");
    // The temporary picture lives until the end of the whole expression, so the pointer from get()
    // stays valid throughout the save.
    ASSERT_TRUE(utils.SaveImageFile(png, MakePicture(30, 20, [](int x, int) {
                                             return Bgr{std::uint8_t(x), 50, 90};
                                         }).get()));
    // The WebP comes from the cwebp command, which must be installed where the test runs; any
    // status but 0 stops the test before the dialog opens.
    ASSERT_EQ(std::system(("cwebp -quiet -lossless " + png + " -o " + webp).c_str()), 0);
    RunAndCancel<TOpenImgDlg>([&](TOpenImgDlg& d) {
        const QStringList filters = d.nameFilters();
        ASSERT_EQ(filters.size(), 2);
        EXPECT_TRUE(filters[0].startsWith("Image Files (.jpg,")) << filters[0].toStdString();
        EXPECT_FALSE(filters[0].contains("webp"));
        for (const char* pattern :
             {"*.jpg", "*.ras", "*.webp", "*.heic", "*.heif", "*.avif", "*.gif"})
            EXPECT_TRUE(filters[1].contains(pattern)) << pattern;
        d.SelectionChanged(QString::fromStdString(webp));
        EXPECT_EQ(d.dimensionsLabel->text(), "30x20");
        EXPECT_FALSE(d.previewBox->pixmap().isNull());
    });
    // The save dialog has a single filter and must not offer WebP, although the open dialog reads
    // it.
    RunAndCancel<TSaveImgDlg>([](TSaveImgDlg& d) {
        EXPECT_EQ(d.nameFilters().size(), 1);
        EXPECT_FALSE(d.nameFilters()[0].contains("webp"));
    });
}

// The label has to give the size of the file, not of the pixels decoded for the preview: a JPEG
// decoded at half scale would have only 800x600.
TEST_F(ImageDialogs, AReducedJpegPreviewReportsTheFullSize) {
    TempFolder dir;
    auto pic = MakePicture(1600, 1200, [](int x, int y) {
        return Bgr{std::uint8_t(x), std::uint8_t(y), 0};
    });
    const std::string jpg = dir.File("big.jpg");
    ASSERT_TRUE(utils.SaveImageFile(jpg, pic.get()));
    RunAndCancel<TOpenImgDlg>([&](TOpenImgDlg& d) {
        d.SelectionChanged(QString::fromStdString(jpg));
        EXPECT_EQ(d.dimensionsLabel->text(), "1600x1200");
    });
}

} // namespace

namespace {

// Every control of a panel, the panel too, has a name a screen reader says.
void ExpectEveryControlNamed(QFrame* panel) {
    // findChildren returns descendants at every depth but not the panel itself, which is therefore
    // added by hand.
    QList<QWidget*> controls = panel->findChildren<QWidget*>();
    controls.append(panel);
    for (QWidget* control : controls) {
        // Qt's own parts of a control, and a combo box's list while closed, are Qt's to name.
        if (control->objectName().startsWith(QStringLiteral("qt_")) || !control->isVisibleTo(panel))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        // Scroll bars and lists are passed over by role, as they may carry no object name that
        // tells them apart.
        if (face->role() == QAccessible::ScrollBar || face->role() == QAccessible::List) continue;
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty())
            << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
}

} // namespace

TEST_F(ImageDialogs, EveryControlOfBothPanelsHasAnAccessibleName) {
    RunAndCancel<TOpenImgDlg>([](TOpenImgDlg& d) {
        ExpectEveryControlNamed(d.panel);
        // No file is selected, so this label is empty and its text could not serve as a name. It
        // needs a fixed one, just as the quality box below must be named by its caption and not by
        // the number in it.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d.dimensionsLabel)->text(QAccessible::Name),
                  QStringLiteral("Picture size"));
    });
    RunAndCancel<TSaveImgDlg>([](TSaveImgDlg& d) {
        ExpectEveryControlNamed(d.panel);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d.jpgQuality)->text(QAccessible::Name),
                  QStringLiteral("JPEG Quality (1 - 100)"));
    });
}
