// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, reverting, undo and saving, with the seal stamped into saved copies.

#include "VDWind.h"

#include "Clock.h"
#include "Files.h"
#include "ImgDlgs.h"
#include "Imgdef.h"
#include "Imgutils.h"
#include "Messages.h"
#include "PictureFit.h"
#include "SourceFolder.h"
#include "WriteQueue.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

constexpr int SealMargin = 30;

int TagOf(QObject* sender) {
    return sender ? sender->property("Tag").toInt() : 0;
}

// Writes a resource into the user's temporary folder so it can be read like any picture. The
// process number in its name keeps two runs at once from reading or deleting each other's file.
std::string ResourceToTemporaryFile(const char* resource, const char* stem) {
    const std::string folder = TemporaryFolder();
    if (folder.empty()) return {};
    const std::string path = folder + stem + '-' + std::to_string(::getpid()) + ".jpg";
    QFile stream(QString::fromLatin1(resource));
    if (stream.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = stream.readAll();
        WriteWholeFile(path, bytes.constData(), std::size_t(bytes.size()));
    }
    return path;
}

} // namespace

void TVeldraWind::ReadImage(const std::string& fileName, TImageDef*& slot) {
    int scaleDenom = 0;
    ImgUtils->LoadImageFile(fileName, slot, scaleDenom, 0, 0);
}

std::string TVeldraWind::ExtractTitleFile() {
    return ResourceToTemporaryFile(":/VDTITLE", "Title");
}

void TVeldraWind::SetPictureCaption(const std::string& path) {
    setWindowTitle(QString::fromUtf8(VeldraCaption) + QStringLiteral(" - ") +
                   QString::fromStdString(ExtractFileName(path)));
}

void TVeldraWind::StopAll() {
    SettleShownImage();
    VD_Timer->stop();
    TransRunning = false;
    ScrollDir = ' ';
    CurTransition.reset();
    Paused = false;
    if (AutoMode.Running()) AutoModeToggle(nullptr);
    if (QuickMode.Running()) QuickModeToggle();
    if (SlideShow.Running()) SlidesSaved(nullptr);
}

void TVeldraWind::OpenImage(QObject* sender) {
    StopAll();
    std::string chosen;
    {
        TOpenImgDlg dialog(this, ImgUtils);
        dialog.SetInitialDir(OpenDir);
        dialog.SetFileName(ImageFileName);
        if (!dialog.Execute()) return;
        chosen = dialog.FileName();
    }
    OpenPictureFile(chosen, TagOf(sender) == 2);
}

void TVeldraWind::OpenPictureFile(const std::string& fileName, bool withTransition) {
    StopAll();
    // A file that cannot be read leaves everything of the opened picture as it was: the
    // picture, its name in the caption, Revert and what Save As proposes. The loader's stand-in
    // picture of a damaged file is never shown as opened.
    TImageDef* loaded = nullptr;
    const unsigned messagesBefore = MessagesShown();
    // The picture is placed for the client area while it loads (a JPEG on a second core while
    // it decodes), instead of after.
    TImageDef placed;
    TRect placedRect;
    const bool placing =
        ClientWidth() > 0 && ClientHeight() > 0 && placed.SetSize(ClientWidth(), ClientHeight());
    int scaleDenom = 0;
    if (placing ? !ImgUtils->LoadPlacedImageFile(fileName, loaded, placed, placedRect)
                : !ImgUtils->LoadImageFile(fileName, loaded, scaleDenom, 0, 0)) {
        delete loaded;
        if (MessagesShown() == messagesBefore)
            ShowMessage("The picture could not be opened: " + fileName);
        return;
    }
    delete OrigImage;
    OrigImage = loaded;
    ImageFileName = fileName;
    OpenDir = ExtractFileDir(ImageFileName);
    // The save folder, once there is one, stays the source folder while it is asked for.
    if (LastSaveDir.empty() || !UseSaveDir) Sources->Follow(OpenDir);
    ShowFullScreenNotice(*OrigImage);
    if (!ShownImage) ShownImage = new TImageDef;
    const bool stillPlaced =
        placing && placed.Width == ClientWidth() && placed.Height == ClientHeight();
    if (withTransition) {
        if (stillPlaced) {
            if (!TransImage) TransImage = new TImageDef;
            TransImage->Assign(&placed);
            StartTransition(true);
        } else {
            FadeInOrigImage();
        }
    } else {
        ShownImage->Assign(OrigImage);
        if (stillPlaced) {
            if (!WorkImage) WorkImage = new TImageDef;
            WorkImage->Assign(&placed);
            WorkRect = placedRect;
            NeedRepaint = false;
            FormPaint(nullptr);
        } else {
            ShowNow();
        }
    }
    SetPictureCaption(ImageFileName);
}

void TVeldraWind::PaintOrigIntoTransImage() {
    if (!TransImage) TransImage = new TImageDef;
    if (TransImage->SetSize(ClientWidth(), ClientHeight()))
        DrawPlacedPicture(*OrigImage, *TransImage);
}

void TVeldraWind::RevertImage(QObject*) {
    if (!OrigImage) return;
    StopAll();
    TakeUndo();
    if (UseTrans) {
        FadeInOrigImage();
    } else {
        ShownImage->Assign(OrigImage);
        NeedRepaint = true;
    }
    SetPictureCaption(ImageFileName);
    FormPaint(nullptr);
}

void TVeldraWind::TakeUndo() {
    if (!UndoImage) UndoImage = new TImageDef;
    if (WorkImage) UndoImage->Assign(WorkImage);
    UndoRect = WorkRect;
}

void TVeldraWind::UndoAction(QObject*) {
    if (!UndoImage) return;
    StopAll();
    if (!ShownImage) ShownImage = new TImageDef;
    ShownImage->Assign(UndoImage);
    delete UndoImage;
    UndoImage = nullptr;
    ShowNow();
    WorkRect = UndoRect;
}

void TVeldraWind::UseTransToggle(QObject*) {
    UseTrans = !UseTrans;
    SetMenuChecks("VD_ViewTrans", "VDPU_ViewTrans", UseTrans);
}

void TVeldraWind::OutlinesToggle(QObject*) {
    ShowOutlines = !ShowOutlines;
    SetMenuChecks("VD_ViewLines", "VDPU_ViewLines", ShowOutlines);
}

void TVeldraWind::UseSaveToggle(QObject*) {
    UseSaveDir = !UseSaveDir;
    SetMenuChecks("VD_FileUseSave", "VDPU_FileUseSave", UseSaveDir);
    const std::string& folder = UseSaveDir ? LastSaveDir : OpenDir;
    if (!folder.empty()) Sources->Follow(folder);
}

void TVeldraWind::ImageSave(QObject* sender) {
    if (!WorkImage) return;
    if (LastSaveDir.empty() || SaveExt.empty()) {
        ImageSaveAs(sender);
        return;
    }
    // Two saves within one second get the same time stamp; the later one takes a free name so
    // the earlier result is never replaced, also while it is still being written.
    const std::string stem = LastSaveDir + PathDelim + "VD" + CurrentClock().LocalTimeStamp();
    WriteImage(FreeFileName(stem, SaveExt,
                            [this](const std::string& name) { return Saves->Pending(name); }));
}

std::string TVeldraWind::ProposedSaveExt() const {
    const TImgOpts& options = ImgUtils->Options;
    std::string optionsExt = ".";
    optionsExt.append(options.DefFormat, strnlen(options.DefFormat, sizeof options.DefFormat));
    std::string ext = ".jpg";
    if (options.UseDefFormat)
        ext = optionsExt;
    else if (OrigImage)
        ext = ExtractFileExt(ImageFileName);
    // A picture the program reads but cannot write proposes the format the options name.
    if (!ImgUtils->CanWrite(ext)) ext = ImgUtils->CanWrite(optionsExt) ? optionsExt : ".jpg";
    return ext;
}

void TVeldraWind::ImageSaveAs(QObject*) {
    if (!WorkImage) return;
    const bool timerWasOn = VD_Timer->isActive();
    VD_Timer->stop();

    // While the user names the file, the picture the first save copies into gets its memory on
    // another core, so the copy does not pay for fresh pages.
    if (!SpareSaveCopy && !PreparedSaveCopy.valid()) {
        PreparedSaveCopy =
            std::async(std::launch::async, [w = WorkImage->Width, h = WorkImage->Height] {
                auto picture = std::make_shared<TImageDef>();
                if (picture->SetSize(w, h))
                    std::memset(picture->Bits, 0, std::size_t(picture->RowBytes) * std::size_t(h));
                return picture;
            });
    }

    TSaveImgDlg dialog(this, ImgUtils);
    const std::string ext = ProposedSaveExt();
    dialog.SetFileName("VD" + CurrentClock().LocalTimeStamp() + ext);
    // The whole extension: "jpe" or "tif" cut from ".jpeg" or ".tiff" would name another file.
    dialog.SetDefaultExt(ext.substr(1));
    if (!LastSaveDir.empty())
        dialog.SetInitialDir(LastSaveDir);
    else if (OrigImage)
        dialog.SetInitialDir(ExtractFileDir(ImageFileName));
    if (dialog.Execute()) {
        const std::string chosen = dialog.FileName();
        // Only an extension that was really written stays the one quick saves use: a quick save
        // asked for while this one is written goes to the same place, and a failure puts back
        // what was there before.
        if (!ImgUtils->CanWrite(chosen)) {
            ShowMessage("The picture could not be saved as " + chosen + ": the program writes " +
                        "no \"" + ExtractFileExt(chosen) + "\" files");
        } else {
            SaveAsChanges.push_back(
                {chosen, ExtractFileDir(chosen), ExtractFileExt(chosen), LastSaveDir, SaveExt});
            LastSaveDir = SaveAsChanges.back().dir;
            SaveExt = SaveAsChanges.back().ext;
            if (!WriteImage(chosen)) {
                LastSaveDir = SaveAsChanges.back().previousDir;
                SaveExt = SaveAsChanges.back().previousExt;
                SaveAsChanges.pop_back();
            }
        }
    }
    if (timerWasOn) VD_Timer->start();
}

bool TVeldraWind::WriteImage(const std::string& name) {
    // The write takes a copy, so the window can go on drawing while it runs.
    if (!SpareSaveCopy && PreparedSaveCopy.valid()) SpareSaveCopy = PreparedSaveCopy.get();
    std::shared_ptr<TImageDef> picture = std::exchange(SpareSaveCopy, nullptr);
    if (!picture) picture = std::make_shared<TImageDef>();
    picture->Assign(WorkImage);
    if (ChopOn) {
        if (!ChopImage) LoadChopImage();
        if (ChopImage)
            BitBlt(picture->MemDC, picture->Width - ChopImage->Width - SealMargin,
                   picture->Height - ChopImage->Height - SealMargin, ChopImage->Width,
                   ChopImage->Height, ChopImage->MemDC, 0, 0, SRCCOPY);
    }
    WriteQueue::Write write = ImgUtils->PrepareSave(name, picture);
    if (!write) {
        ShowMessage("The picture could not be saved as " + name);
        return false;
    }
    SaveCopies.push_back(std::move(picture));
    Saves->Add(name, std::move(write));
    return true;
}

void TVeldraWind::FinishSaves() {
    if (!Saves) return;
    Saves->WaitForAll();
    TakeSaveOutcomes();
}

void TVeldraWind::TakeSaveOutcomes() {
    if (!Saves) return;
    // Every outcome is taken in before a message is shown: a message box runs the event loop,
    // which may bring the next outcomes.
    std::vector<CapturedMessage> toShow;
    for (WriteQueue::Outcome& outcome : Saves->TakeOutcomes()) {
        // The writing thread let go of the picture before it handed over the outcome.
        SpareSaveCopy = std::move(SaveCopies.front());
        SaveCopies.pop_front();
        const std::string& name = outcome.name;
        const auto change = std::find_if(SaveAsChanges.begin(), SaveAsChanges.end(),
                                         [&](const SaveAsChange& c) { return c.name == name; });
        if (outcome.written) {
            LastSaveDir = ExtractFileDir(name);
            if (UseSaveDir) Sources->AddSaved(name);
            SavedList->push_back(name);
        } else if (change != SaveAsChanges.end() && LastSaveDir == change->dir &&
                   SaveExt == change->ext) {
            LastSaveDir = change->previousDir;
            SaveExt = change->previousExt;
        }
        if (change != SaveAsChanges.end()) SaveAsChanges.erase(change);
        // One message for a failure: the codec's own when it gave one.
        if (!outcome.messages.empty())
            toShow.push_back(std::move(outcome.messages.front()));
        else if (!outcome.written)
            toShow.push_back({{}, "The picture could not be saved as " + name});
    }
    for (const CapturedMessage& message : toShow)
        ShowCaptured(message);
}

void TVeldraWind::LoadChopImage() {
    const std::string path = ResourceToTemporaryFile(":/VDCHOP", "ChopImg");
    if (FileExists(path)) {
        ReadImage(path, ChopImage);
        DeleteFile(path);
    }
}
