// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TVeldraWind: the main window. It owns everything that lives for a run: the image library
// front, every picture buffer, the folder lists, the settings, the current strategy or
// animation, and the timers. Every command is a method that runs on the one UI thread.
// Commands are kept in files by concern; the declarations below stand under the file that
// implements them. Rules that need no widget live in small objects beside the window
// (SourceFolder, Countdown, DigitEntry, SpaceTap) and the canvas shows what it is handed.

#include "CTStrategy.h"
#include "Countdown.h"
#include "DigitEntry.h"
#include "Geometry.h"
#include "SpaceTap.h"
#include "VDTransition.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

class QEvent;
class QKeyEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QPainter;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class SourceFolder;
class TImageDef;
class TImageUtils;
class VeldraCanvas;
class WriteQueue;

using TStringList = std::vector<std::string>;

// The window's caption; a shown picture's file name follows it after " - ".
inline constexpr char VeldraCaption[] = "VELDRA Tessival Duvuzizov";

class TVeldraWind : public QMainWindow {
    Q_OBJECT
    friend class VeldraWindowTest; // tests look at the run's state

    // VDWind.cpp: start-up, the title display, closing and dropped files.
public:
    explicit TVeldraWind(QWidget* owner = nullptr);
    ~TVeldraWind() override;
    // Event handlers and commands keep the names the menus and the form refer to.
    void FormShow(QObject* sender);
    void EndTitle(QObject* sender);
    // A picture named on the command line: opened as "Open..." would once the title is over.
    void OpenAfterTitle(const std::string& fileName);
    void VeldraExit(QObject* sender);
    void VeldraTidy();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetFramed(bool framed);
    // The path of a single local file dragged onto the window; empty for anything else.
    static std::string DroppedPicture(const QMimeData& data);

    // VDDisplay.cpp: the client-sized WorkImage, painting, full screen and minimising.
public:
    // Client-area size in device pixels: the size of WorkImage.
    int ClientWidth() const;
    int ClientHeight() const;
    void FormPaint(QObject* sender);
    void FormResize(QObject* sender);
    void FullScrMode(QObject* sender);
    void MinimApp(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rebuilds WorkImage from ShownImage and paints it at once.
    void ShowNow();
    void PaintClient(QPainter& painter);
    void RebuildWorkImage();
    // The notice shown while a 4:3 picture is opened in a framed window: full screen first.
    void ShowFullScreenNotice(const TImageDef& picture);
    // Holds the window for ms: the window system's own events (focus, exposure, the window
    // manager's resizes) are handled meanwhile, keys and clicks wait until it is over and a close
    // request is carried out only once the command that waits has finished.
    void HoldWindow(std::uint32_t ms);

    // VDFileCommands.cpp: opening, reverting, undo, the three switches, saving with the seal.
public:
    void StopAll();
    void OpenImage(QObject* sender);
    void RevertImage(QObject* sender);
    void UndoAction(QObject* sender);
    void UseTransToggle(QObject* sender);
    void OutlinesToggle(QObject* sender);
    void UseSaveToggle(QObject* sender);
    void ImageSave(QObject* sender);
    void ImageSaveAs(QObject* sender);
    // Waits for the saves still being written and takes their outcomes; closing calls it.
    void FinishSaves();

private:
    void ReadImage(const std::string& fileName, TImageDef*& slot);
    // Writes the title picture into the user's temporary folder and returns where it went.
    std::string ExtractTitleFile();
    // Caption naming the file of the picture shown (its name without the folder).
    void SetPictureCaption(const std::string& path);
    // Opens a picture file as "Open..." does once its dialog is answered (faded in when asked).
    void OpenPictureFile(const std::string& fileName, bool withTransition);
    // Draws OrigImage fitted on black into a client-sized TransImage.
    void PaintOrigIntoTransImage();
    // Copies what the window shows, and where the picture lies in it, as the one level of undo.
    void TakeUndo();
    // The extension Save As proposes: the save options' format, or the opened picture's when
    // the program writes it.
    std::string ProposedSaveExt() const;
    // Starts writing what the window shows, the seal stamped in when it is on, to name on the
    // writing thread: the window goes on meanwhile, a later save waits its turn. False, with a
    // message, when there is nothing to write.
    bool WriteImage(const std::string& name);
    // Takes the outcomes of the saves written since last time: a whole file joins the saved list
    // (and the source folder's when that is the save folder); each failure says so once.
    void TakeSaveOutcomes();
    void LoadChopImage();

    // VDSettings.cpp: the six settings that outlive a run.
private:
    void LoadSettings();
    // Where the open dialog starts when no folder is stored: the pictures folder, else home.
    static std::string FirstOpenFolder();
    void SaveSettings();

    // VDMenus.cpp: the menu bar and the pop-up from one table, and the Help commands.
public:
    void FileMenuSets(QObject* sender);
    void ViewMenuSets(QObject* sender);
    void ShowQuickStart(QObject* sender);
    void HelpHTML(QObject* sender);
    void AboutVD(QObject* sender);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenus();
    void SetMenuChecks(const char* mainItem, const char* popupItem, bool checked);
    void SetMenuEnabled(const char* mainItem, const char* popupItem, bool enabled);

    // VDEvents.cpp: key and mouse presses, carried out through the key table.
public:
    // The application-wide filter standing for the message hook: sees key and mouse presses
    // before anything else, with the object they are delivered to. Returns true when the event
    // was handled.
    bool AppEventsMessage(QObject* receiver, QEvent* event);

private:
    // Whether keys delivered to receiver are the window's to carry out.
    bool KeysAreForTheWindow(QObject* receiver) const;
    // Notes a window of the program that has just been shown, to ask the window system for the
    // keyboard for it once it is on screen.
    void AwaitKeyboardFor(QObject* shown);
    void CarryOutKey(const QKeyEvent& key);
    void SlideshowRandomShortcut();
    void SpaceBarTap();
    void PauseSwitch();
    void SealSwitch();

    // VDStrategyRunner.cpp: a numbered strategy turns the picture on screen into a new one.
public:
    void DoCTStrat(QObject* sender);

private:
    TRect ClientRect() const;
    void RunStrategy(bool automatic);
    void SetShownImage(TImageDef* picture);
    // The second picture of the strategies that show one, at its own size: a random picture
    // of the source folder, else a copy of the opened picture; null when there is neither.
    std::unique_ptr<TImageDef> PickSourcePicture();

    // VDAnimation.cpp: fades, mirror scrolls and the 50 ms animation tick.
public:
    void TimerAction(QObject* sender);

private:
    void StartTransition(bool commitLastFrame);
    void StartScroll(char direction);
    // Fades from what the window shows to the opened picture.
    void FadeInOrigImage();
    // Gives ShownImage the frame it is owed (see ShownOwesFrame); every use of ShownImage
    // outside the tick calls it first.
    void SettleShownImage();

    // VDModes.cpp: automatic composition, quick repeat and the slideshow.
public:
    void SlidesSaved(QObject* sender);
    void AutoModeToggle(QObject* sender);
    void QuickModeToggle();

private:
    void AutoStep();
    void NextSlide();

    // The run's state, shared by the files above, in declaration order.
private:
    TImageUtils* ImgUtils = nullptr;
    std::string ImageFileName;
    TImageDef* OrigImage = nullptr;
    TImageDef* WorkImage = nullptr;
    TRect WorkRect;
    TImageDef* ShownImage = nullptr;
    // While an animation runs the current picture is its latest frame, which WorkImage holds:
    // ShownImage takes a copy only when something reads or replaces it, not on every tick.
    bool ShownOwesFrame = false;
    TImageDef* UndoImage = nullptr;
    TRect UndoRect;
    TImageDef* TransImage = nullptr;
    TImageDef* ChopImage = nullptr;
    bool FirstShow = false;
    std::string PictureToOpen;   // from the command line, until the title is over
    bool Holding = false;        // inside HoldWindow
    bool CloseRequested = false; // a close came while holding
    QTimer* TitleTimer = nullptr;
    std::string RegOpenDir;
    bool RegUseTrans = false, RegShowOuts = false, RegUseSaveDir = false, RegChopOn = false,
         RegShowStart = false;
    std::string OpenDir;
    std::string LastSaveDir;
    std::string SaveExt;
    std::unique_ptr<TStringList> SavedList;
    std::unique_ptr<WriteQueue> Saves;
    // The pictures the saves in the queue write, oldest first, and one whose save is done, kept
    // for the next save: its memory is already there, so the copy costs no page faults.
    std::deque<std::shared_ptr<TImageDef>> SaveCopies;
    std::shared_ptr<TImageDef> SpareSaveCopy;
    // Made ready on another core while the first Save As dialog is open.
    std::future<std::shared_ptr<TImageDef>> PreparedSaveCopy;
    // What a Save As set for quick saves before its file was written: put back when the write
    // fails and nothing has changed it since.
    struct SaveAsChange {
        std::string name, dir, ext, previousDir, previousExt;
    };
    std::vector<SaveAsChange> SaveAsChanges;
    bool UseSaveDir = false;
    std::unique_ptr<SourceFolder> Sources; // SourceDir and SourceList
    bool NeedRepaint = false;
    bool FullScreen = false;
    bool ShowOutlines = false;
    bool ChopOn = false;
    bool ShowStart = false;
    std::unique_ptr<CTStrategy> CurStrategy;
    int StrategyNo = 0;
    DigitEntry Digits; // FirstDigit and FirstDigitTick of a typed strategy number
    std::unique_ptr<VDTransition> CurTransition;
    bool UseTrans = false;
    bool TransRunning = false;
    bool CommitTransImage = false;
    char ScrollDir = ' ';
    std::unique_ptr<TStringList> StencilList;
    std::unique_ptr<StencilPictures> StencilCache;
    bool Paused = false;
    SpaceTap Space;      // SpaceOnce and SpaceTick of the Space bar's tap
    Countdown QuickMode; // QuickMode, QuickInterval and QuickElapsed
    Countdown AutoMode;  // AutoMode, AutoInterval and AutoElapsed
    int AutoStepNo = 0;
    bool AutoSavedUseTrans = false;
    Countdown SlideShow; // SlideShowOn, SlideInterval and SlideElapsed
    bool SlideRandom = false;
    int SlideIndex = 0;

    // Components of the form.
    QFrame* FullScrMsg = nullptr;
    QLabel* FSM_a = nullptr;
    QLabel* FSM_b = nullptr;
    QMenuBar* VD_Menu = nullptr;
    QMenu* VD_PopUpMenu = nullptr;
    QObject* VD_AppEvents = nullptr;
    QTimer* VD_Timer = nullptr;
    VeldraCanvas* Canvas = nullptr;
    QPointer<QWidget> AwaitingKeyboard; // shown, not yet on screen
};
