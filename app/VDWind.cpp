// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the end of the title display, the session's host, painting, the
// commands of its menus, closing. Its other parts are classes of their own (see VDWind.h).
#include "app/VDWind.h"

#include "app/FullScreenNotice.h"
#include "app/ImgDlgs.h"
#include "app/InfoWindow.h"
#include "app/KeyboardRouting.h"
#include "app/MainMenus.h"
#include "app/ResourcePictures.h"
#include "app/TitleDisplay.h"
#include "app/VDAbout.h"
#include "app/VDStart.h"
#include "app/VeldraCanvas.h"
#include "app/WindowAccessible.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/FolderList.h"
#include "resources/VeldraResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t FullScreenNoticeMs = 3500;

// The stencils are listed once per run: the installed ones, then the user's own.
TStringList ListStencils(const TStringList& extensions) {
    TStringList stencils = ListPictureFolder(ProgramFolder() + "Stencils", extensions);
    for (const std::string& own : ListPictureFolder(UserStencilFolder(), extensions))
        stencils.push_back(own);
    return stencils;
}

} // namespace

TVeldraWind::TVeldraWind(QWidget* owner) : QMainWindow(owner) {
    InitVeldraResources();
    // The form and its components.
    setObjectName(QStringLiteral("VeldraWind"));
    setWindowTitle(QString::fromUtf8(VeldraCaption));
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    resize(696, 480);
    move(172, 152);
    Canvas = new VeldraCanvas(this, [this](QPainter& painter) { PaintClient(painter); });
    setCentralWidget(Canvas);
    Canvas->setAccessibleName(QString::fromUtf8(VeldraCaption));
    setAcceptDrops(true);

    FullScrMsg = new FullScreenNotice(Canvas);
    Canvas->KeepCentred(FullScrMsg);
    Title = new TitleDisplay(*this, [this] { EndTitle(this); });

    VD_Menu = menuBar();
    VD_Menu->setObjectName(QStringLiteral("VD_Menu"));
    VD_PopUpMenu = new QMenu(this);
    VD_PopUpMenu->setObjectName(QStringLiteral("VD_PopUpMenu"));
    VD_Menu->setAccessibleName(tr("Menu bar"));
    VD_PopUpMenu->setAccessibleName(tr("Menu"));
    ListPopupsAsChildren(*this);
    Menus = new MainMenus(
        *VD_Menu, *VD_PopUpMenu, [this](const KeyAction& action) { CarryOut(action); },
        [this] {
            return MainMenus::RunState{RunState && RunState->Opened(),
                                       RunState && RunState->UndoPicture(),
                                       RunState && !RunState->Saves().Saved().empty()};
        });

    VD_Timer = new QTimer(this);
    VD_Timer->setObjectName(QStringLiteral("VD_Timer"));
    VD_Timer->setInterval(50);
    connect(VD_Timer, &QTimer::timeout, this, [this] { TimerAction(VD_Timer); });

    VD_AppEvents = new KeyboardRouting(
        *this, *VD_Menu,
        {[this] { return RunState != nullptr; },
         [this] {
             if (Title->Showing()) EndTitle(this);
         },
         [this](const KeyAction& action, bool autoRepeat) { CarryOut(action, autoRepeat); }});
    qApp->installEventFilter(VD_AppEvents);

    auto utils = std::make_unique<TImageUtils>(ImageSettings.Read());
    TStringList stencils = ListStencils(utils->Extensions());
    RunState = std::make_unique<Session>(static_cast<SessionHost&>(*this), std::move(utils),
                                         std::move(stencils));
    StoredSettings = WindowSettings::Read();
    const std::string& openDir = StoredSettings.OpenDir;
    RunState->SetOpenDir(!openDir.empty() && DirectoryExists(openDir) ? openDir
                                                                      : FirstOpenFolder());
    RunState->SetSwitches(StoredSettings.Switches);
    ShowStart = StoredSettings.ShowStart;

    // The title display covers the whole screen without frame or menu.
    SetFramed(false);
    FirstShow = true;
}

TVeldraWind::~TVeldraWind() {
    // Everything was released by VeldraTidy when the window closed; a window destroyed without
    // closing (tests, a failed start) releases what is left here.
    if (RunState) VeldraTidy();
    qApp->removeEventFilter(VD_AppEvents);
}

void TVeldraWind::SetFramed(bool framed) {
    // Full screen is the window system's own frameless state; framed is maximised with menus.
    const Qt::WindowStates others = windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized);
    if (framed) {
        VD_Menu->show();
        setWindowState(others | Qt::WindowMaximized);
    } else {
        VD_Menu->hide();
        setWindowState(others | Qt::WindowFullScreen);
    }
}

void TVeldraWind::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow(this);
}

void TVeldraWind::FormShow(QObject*) {
    if (!FirstShow) return;
    Title->Start(ReadResourcePicture(RunState->Utils(), TitleResource, "Title"));
    FirstShow = false;
    Canvas->update();
}

void TVeldraWind::EndTitle(QObject*) {
    Title->End();
    SetFramed(true);
    Canvas->update();
    if (ShowStart) ShowQuickStart();
    if (!PictureToOpen.empty()) RunState->Open(std::exchange(PictureToOpen, {}), false);
}

const TImageDef* TVeldraWind::TitlePicture() const {
    return Title->Picture();
}

void TVeldraWind::OpenAfterTitle(const std::string& fileName) {
    PictureToOpen = fileName;
}

void TVeldraWind::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPicture(*event->mimeData()).empty()) event->acceptProposedAction();
}

void TVeldraWind::dragMoveEvent(QDragMoveEvent* event) {
    // Each move is answered anew; one left unanswered makes the source cancel the drop.
    if (!DroppedPicture(*event->mimeData()).empty()) event->acceptProposedAction();
}

void TVeldraWind::dropEvent(QDropEvent* event) {
    const std::string path = DroppedPicture(*event->mimeData());
    // Not during the title, nor while a picture is being opened.
    if (path.empty() || Title->Showing() || Holding) return;
    event->acceptProposedAction();
    RunState->Open(path, RunState->UseTrans());
}

std::string TVeldraWind::DroppedPicture(const QMimeData& data) {
    // One local file is a picture to open; anything else is not taken.
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile().toStdString();
}

void TVeldraWind::VeldraExit(QObject*) {
    close();
}

void TVeldraWind::closeEvent(QCloseEvent* event) {
    if (Holding) {
        // The command holding the window still uses its pictures; it closes it when done.
        CloseRequested = true;
        event->ignore();
        return;
    }
    VeldraTidy();
    event->accept();
    // Being the main window, its closing ends the application.
    deleteLater();
}

void TVeldraWind::VeldraTidy() {
    if (!RunState) return;
    // Closing waits for the saves still being written: their files are whole when it ends.
    RunState->FinishSaves();
    const WindowSettings now{RunState->OpenDir(), RunState->CurrentSwitches(), ShowStart};
    if (!(now == StoredSettings)) now.Write();
    VD_Timer->stop();
    Title->End();
    RunState.reset();
    setWindowState(windowState() | Qt::WindowMinimized);
}

int TVeldraWind::ClientWidth() const {
    return Canvas->DeviceWidth();
}

int TVeldraWind::ClientHeight() const {
    return Canvas->DeviceHeight();
}

void TVeldraWind::SetTicking(bool on) {
    if (on)
        VD_Timer->start();
    else
        VD_Timer->stop();
}

bool TVeldraWind::Ticking() const {
    return VD_Timer->isActive();
}

void TVeldraWind::ShowCaption(const std::string& path) {
    setWindowTitle(QString::fromUtf8(VeldraCaption) + QStringLiteral(" - ") +
                   QString::fromStdString(ExtractFileName(path)));
    // A screen reader names the picture area by the picture it shows.
    Canvas->setAccessibleName(windowTitle());
}

void TVeldraWind::SetFullScreen(bool fullScreen) {
    SetFramed(!fullScreen);
}

void TVeldraWind::Minimise() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TVeldraWind::Close() {
    VeldraExit(this);
}

void TVeldraWind::SwitchesChanged() {
    Menus->ShowSwitches(RunState->CurrentSwitches());
}

std::optional<std::string> TVeldraWind::AskOpenFile(const std::string& folder,
                                                    const std::string& fileName) {
    TOpenImgDlg dialog(this, &RunState->Utils(), ImageSettings);
    dialog.SetInitialDir(folder);
    dialog.SetFileName(fileName);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FileName();
}

std::optional<std::string> TVeldraWind::AskSaveFile(const std::string& folder,
                                                    const std::string& fileName,
                                                    const std::string& defaultExt) {
    TSaveImgDlg dialog(this, &RunState->Utils(), ImageSettings);
    dialog.SetFileName(fileName);
    dialog.SetDefaultExt(defaultExt);
    if (!folder.empty()) dialog.SetInitialDir(folder);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FileName();
}

std::unique_ptr<TImageDef> TVeldraWind::LoadSeal() {
    return ReadResourcePicture(RunState->Utils(), SealResource, "ChopImg");
}

void TVeldraWind::Post(std::function<void()> job) {
    // The session may be gone by the time the job's turn comes.
    QMetaObject::invokeMethod(
        this,
        [this, job = std::move(job)] {
            if (RunState) job();
        },
        Qt::QueuedConnection);
}

// ---- painting, resizing, the tick and the notice

void TVeldraWind::FormPaint(QObject*) {
    Paint();
}

void TVeldraWind::Paint() {
    if (!RunState) return; // the window has closed
    if (!Title->Showing()) RunState->RebuildScreen();
    Canvas->repaint();
}

void TVeldraWind::TimerAction(QObject*) {
    if (RunState) RunState->Tick(CurrentClock().TickCount());
}

void TVeldraWind::PaintClient(QPainter& painter) {
    const int cw = ClientWidth(), ch = ClientHeight();
    if (cw <= 0 || ch <= 0 || !RunState) return;
    if (Title->Showing()) {
        // The title on a screen of its own: the screen picture stays untouched.
        TImageDef screen;
        if (Title->Draw(screen, cw, ch)) Canvas->Present(screen, painter);
        return;
    }
    RunState->RebuildScreen();
    if (const TImageDef* screen = RunState->Screen()) Canvas->Present(*screen, painter);
}

void TVeldraWind::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!RunState) return;
    // The window manager may confirm a size after the command that asked for it has already
    // laid the picture out for it (and started a fade on it): that changes nothing.
    const TImageDef* screen = RunState->Screen();
    if (screen && screen->Width == ClientWidth() && screen->Height == ClientHeight()) return;
    RunState->Resized();
    Canvas->update();
}

void TVeldraWind::ShowFullScreenNotice() {
    FullScrMsg->ShowDuring([this] { HoldWindow(FullScreenNoticeMs); });
}

void TVeldraWind::HoldWindow(std::uint32_t ms) {
    // Sleeping through the whole time would leave the window manager's focus and state changes
    // unread until afterwards, and Qt would then take the window for inactive.
    constexpr std::uint32_t Slice = 10;
    Holding = true;
    const std::uint32_t start = GetTickCount();
    for (std::uint32_t waited = 0; waited < ms; waited = GetTickCount() - start) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        CurrentClock().Sleep(std::min(Slice, ms - waited));
    }
    Holding = false;
    if (CloseRequested) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---- keys and menus

void TVeldraWind::contextMenuEvent(QContextMenuEvent* event) {
    VD_PopUpMenu->popup(event->globalPos());
}

bool TVeldraWind::AppEventsMessage(QObject* receiver, QEvent* event) {
    return VD_AppEvents->eventFilter(receiver, event);
}

void TVeldraWind::CarryOut(const KeyAction& action, bool autoRepeat) {
    switch (action.Command) {
    case Command::QuickStartInfo:
        ShowQuickStart();
        break;
    case Command::HelpPage:
        OpenHelpFile();
        break;
    case Command::AboutBox: {
        TAboutVeldra about(this);
        about.exec();
        break;
    }
    default:
        if (RunState) RunState->CarryOut(action, autoRepeat);
        break;
    }
}

void TVeldraWind::ShowQuickStart() {
    TVDStartInfo info(this, ShowStart);
    info.exec();
}
