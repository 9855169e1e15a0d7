// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TVeldraWind: the main window. It shows a Session and turns the toolkit's events into the
// session's commands; the session asks it, as its SessionHost, for what only a window can do:
// painting, the tick's timer, dialogs, full screen. Its title display (TitleDisplay), the
// keyboard's routing (KeyboardRouting), the full-screen notice (FullScreenNotice), its menus
// (MainMenus) and its settings (WindowSettings) are parts of their own.

#include "app/ImageOptionsSettings.h"
#include "app/WindowSettings.h"
#include "session/Session.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QEvent;
class QKeyEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QPainter;
class QMenu;
class QMenuBar;
class QTimer;
class FullScreenNotice;
class KeyboardRouting;
class MainMenus;
class TitleDisplay;
class VeldraCanvas;

// The window's caption; a shown picture's file name follows it after " - ".
inline constexpr char VeldraCaption[] = "VELDRA Tessival Duvuzizov";

class TVeldraWind : public QMainWindow, private SessionHost {
    Q_OBJECT

public:
    explicit TVeldraWind(QWidget* owner = nullptr);
    ~TVeldraWind() override;
    // Event handlers and commands keep the names the form refers to.
    void FormShow(QObject* sender);
    void EndTitle(QObject* sender);
    // A picture named on the command line: opened as "Open..." would once the title is over.
    void OpenAfterTitle(const std::string& fileName);
    void VeldraExit(QObject* sender);
    void VeldraTidy();
    void FormPaint(QObject* sender);
    // The 50 ms timer's tick.
    void TimerAction(QObject* sender);
    // The one way to carry out a command, from a key or a menu item: the window's own (its
    // information windows) here, every other by the session.
    void CarryOut(const KeyAction& action, bool autoRepeat = false);
    // The application-wide filter standing for the message hook: sees key and mouse presses
    // before anything else, with the object they are delivered to. Returns true when the event
    // was handled.
    bool AppEventsMessage(QObject* receiver, QEvent* event);

    // The run below the window; null once the window has closed.
    Session* RunSession() { return RunState.get(); }
    // The title picture while the title display lasts; null before and after.
    const TImageDef* TitlePicture() const;
    // Whether the quick-start window opens after the title display.
    bool ShowsQuickStart() const { return ShowStart; }
    void SetShowsQuickStart(bool show) { ShowStart = show; }

    // The session's host.
    // Client-area size in device pixels: the size of the screen picture.
    int ClientWidth() const override;
    int ClientHeight() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Paint() override;
    void SetTicking(bool on) override;
    bool Ticking() const override;
    void ShowCaption(const std::string& path) override;
    void SetFullScreen(bool fullScreen) override;
    void ShowFullScreenNotice() override;
    void Minimise() override;
    void Close() override;
    void SwitchesChanged() override;
    std::optional<std::string> AskOpenFile(const std::string& folder,
                                           const std::string& fileName) override;
    std::optional<std::string> AskSaveFile(const std::string& folder, const std::string& fileName,
                                           const std::string& defaultExt) override;
    std::unique_ptr<TImageDef> LoadSeal() override;
    void Post(std::function<void()> job) override;

    void SetFramed(bool framed);
    // The path of a single local file dragged onto the window; empty for anything else.
    static std::string DroppedPicture(const QMimeData& data);
    void PaintClient(QPainter& painter);
    // Holds the window for ms: the window system's own events (focus, exposure, the window
    // manager's resizes) are handled meanwhile, keys and clicks wait until it is over and a close
    // request is carried out only once the command that waits has finished.
    void HoldWindow(std::uint32_t ms);
    void ShowQuickStart();

    std::unique_ptr<Session> RunState;
    bool FirstShow = false;
    std::string PictureToOpen;   // from the command line, until the title is over
    bool Holding = false;        // inside HoldWindow
    bool CloseRequested = false; // a close came while holding
    // The settings as the run found them: written at close only when they changed.
    WindowSettings StoredSettings;
    bool ShowStart = true;
    // Where the image library's options are kept: read at start, written by the dialogs.
    const ImageOptionsSettings ImageSettings{"VELDRA"};

    // Components of the form.
    FullScreenNotice* FullScrMsg = nullptr;
    TitleDisplay* Title = nullptr;
    QMenuBar* VD_Menu = nullptr;
    QMenu* VD_PopUpMenu = nullptr;
    MainMenus* Menus = nullptr;
    KeyboardRouting* VD_AppEvents = nullptr;
    QTimer* VD_Timer = nullptr;
    VeldraCanvas* Canvas = nullptr;
};
