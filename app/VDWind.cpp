// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up and the title display, the session's host, painting, keys and the
// commands of its menus, closing.
#include "app/VDWind.h"

#include "app/ImgDlgs.h"
#include "app/InfoWindow.h"
#include "app/MainMenus.h"
#include "app/QtKeys.h"
#include "app/VDAbout.h"
#include "app/VDStart.h"
#include "app/VeldraCanvas.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/FolderList.h"
#include "resources/VeldraResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace {

constexpr int TitleShowMs = 4000;
constexpr std::uint32_t FullScreenNoticeMs = 3500;
constexpr int NoTitleShowMs = 200;

// Stands for the application's message hook: hands key and mouse presses to the window first.
class AppEventsFilter final : public QObject {
public:
    explicit AppEventsFilter(TVeldraWind* window) : QObject(window), window_(window) {}
    bool eventFilter(QObject* receiver, QEvent* event) override {
        return window_->AppEventsMessage(receiver, event);
    }

private:
    TVeldraWind* window_;
};

// Writes a resource into the user's temporary folder so it can be read like any picture; "" when
// it cannot be. The process number in its name keeps two runs at once from reading or deleting
// each other's file. The folder is the user's own and private, so a file of that name is a
// leftover of an earlier run of the same number: it goes (unlink removes a link, never what it
// points to), and the new file is made afresh, so that nothing planted there is written through.
std::string ResourceToTemporaryFile(const char* resource, const char* stem) {
    const std::string folder = TemporaryFolder();
    if (folder.empty()) return {};
    const std::string path = folder + stem + '-' + std::to_string(::getpid()) + ".jpg";
    QFile stream(QString::fromLatin1(resource));
    if (!stream.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = stream.readAll();
    DeleteFile(path);
    if (!WriteNewPrivateFile(path, bytes.constData(), std::size_t(bytes.size()))) return {};
    return path;
}

// A picture compiled into the program, read as any picture file is; null when it cannot be.
std::unique_ptr<TImageDef> ReadResourcePicture(TImageUtils& utils, const char* resource,
                                               const char* stem) {
    const std::string path = ResourceToTemporaryFile(resource, stem);
    if (path.empty()) return nullptr;
    TImageDef* picture = nullptr;
    int scaleDenom = 0;
    utils.LoadImageFile(path, picture, scaleDenom, 0, 0);
    DeleteFile(path);
    return std::unique_ptr<TImageDef>(picture);
}

// The stencils are listed once per run: the installed ones, then the user's own.
TStringList ListStencils(const TStringList& extensions) {
    TStringList stencils = ListPictureFolder(ProgramFolder() + "Stencils", extensions);
    for (const std::string& own : ListPictureFolder(UserStencilFolder(), extensions))
        stencils.push_back(own);
    return stencils;
}

QFont NoticeFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    return font;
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
    setAcceptDrops(true);

    FullScrMsg = new QFrame(Canvas);
    FullScrMsg->setObjectName(QStringLiteral("FullScrMsg"));
    FullScrMsg->setFixedSize(222, 74);
    FullScrMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FullScrMsg->setLineWidth(2);
    FullScrMsg->setStyleSheet(QStringLiteral("QFrame#FullScrMsg { background: black; }"
                                             "QLabel { color: rgb(249, 207, 120); }"));
    FullScrMsg->setFont(NoticeFont());
    FSM_a = new QLabel(QStringLiteral("Right Mouse Button for Menu"), FullScrMsg);
    FSM_a->setObjectName(QStringLiteral("FSM_a"));
    FSM_a->move(12, 16);
    FSM_b = new QLabel(QStringLiteral("Opening Full Screen Image..."), FullScrMsg);
    FSM_b->setObjectName(QStringLiteral("FSM_b"));
    FSM_b->move(11, 42);
    FullScrMsg->hide();
    Canvas->KeepCentred(FullScrMsg);

    VD_Menu = menuBar();
    VD_Menu->setObjectName(QStringLiteral("VD_Menu"));
    VD_PopUpMenu = new QMenu(this);
    VD_PopUpMenu->setObjectName(QStringLiteral("VD_PopUpMenu"));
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

    VD_AppEvents = new AppEventsFilter(this);
    VD_AppEvents->setObjectName(QStringLiteral("VD_AppEvents"));
    qApp->installEventFilter(VD_AppEvents);

    auto utils = std::make_unique<TImageUtils>("VELDRA");
    TStringList stencils = ListStencils(utils->Extensions);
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
    TitleTimer = nullptr;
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
    auto startTitleTimer = [this](int ms) {
        TitleTimer = new QTimer(this);
        TitleTimer->setObjectName(QStringLiteral("TitleTimer"));
        TitleTimer->setSingleShot(true);
        TitleTimer->setInterval(ms);
        // Queued: the title's end deletes the timer, which must not happen inside its own signal;
        // a key or a click may have ended the title before the call comes.
        connect(
            TitleTimer, &QTimer::timeout, this,
            [this] {
                if (TitleTimer) EndTitle(TitleTimer);
            },
            Qt::QueuedConnection);
        TitleTimer->start();
    };
    TitleImage = ReadResourcePicture(RunState->Utils(), TitleResource, "Title");
    if (TitleImage) startTitleTimer(TitleShowMs);
    FirstShow = false;
    if (!TitleTimer) startTitleTimer(NoTitleShowMs);
    Canvas->update();
}

void TVeldraWind::EndTitle(QObject*) {
    if (TitleTimer) {
        TitleTimer->stop();
        delete TitleTimer;
        TitleTimer = nullptr;
    }
    TitleImage.reset();
    SetFramed(true);
    Canvas->update();
    if (ShowStart) ShowQuickStart();
    if (!PictureToOpen.empty()) RunState->Open(std::exchange(PictureToOpen, {}), false);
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
    if (path.empty() || TitleTimer || Holding) return;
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
    if (TitleTimer) {
        TitleTimer->stop();
        delete TitleTimer;
        TitleTimer = nullptr;
    }
    TitleImage.reset();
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
    TOpenImgDlg dialog(this, &RunState->Utils());
    dialog.SetInitialDir(folder);
    dialog.SetFileName(fileName);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FileName();
}

std::optional<std::string> TVeldraWind::AskSaveFile(const std::string& folder,
                                                    const std::string& fileName,
                                                    const std::string& defaultExt) {
    TSaveImgDlg dialog(this, &RunState->Utils());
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
    if (!TitleTimer) RunState->RebuildScreen();
    Canvas->repaint();
}

void TVeldraWind::TimerAction(QObject*) {
    if (RunState) RunState->Tick(CurrentClock().TickCount());
}

void TVeldraWind::PaintClient(QPainter& painter) {
    const int cw = ClientWidth(), ch = ClientHeight();
    if (cw <= 0 || ch <= 0 || !RunState) return;
    if (TitleTimer) {
        // The title picture at its natural size, centred on the window's black canvas; the
        // screen picture stays untouched.
        TImageDef screen;
        if (!screen.SetSize(cw, ch)) return;
        TCanvas canvas(screen.MemDC);
        canvas.SetBrushColor(0);
        TRect area{0, 0, cw, ch};
        TImageUtils::PaintImage(&canvas, TitleImage.get(), area, true, false, false, true);
        Canvas->Present(screen, painter);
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
    FullScrMsg->show();
    FullScrMsg->raise();
    FullScrMsg->repaint();
    HoldWindow(FullScreenNoticeMs);
    FullScrMsg->hide();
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
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Menu short cuts show their keys, but the keys are carried out here, in the framed and
        // the full-screen state alike.
        if (!KeysAreForTheWindow(receiver)) return false;
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!RunState || !KeysAreForTheWindow(receiver)) return false;
        if (TitleTimer) EndTitle(this);
        CarryOut(CommandForKey(KeyEventOf(*key)), key->isAutoRepeat());
        return true;
    }
    case QEvent::MouseButtonPress:
        if (TitleTimer && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            EndTitle(this);
        return false;
    case QEvent::Show:
        AwaitKeyboardFor(receiver);
        return false;
    case QEvent::Expose:
        if (!AwaitingKeyboard.isNull() && receiver == AwaitingKeyboard->windowHandle() &&
            AwaitingKeyboard->windowHandle()->isExposed())
            std::exchange(AwaitingKeyboard, nullptr)->activateWindow();
        return false;
    default:
        return false;
    }
}

void TVeldraWind::AwaitKeyboardFor(QObject* shown) {
    // A dialog, message box or small window of the program asks for the keyboard once it is on
    // screen: a Wayland compositor gives a new window none over a full-screen one by itself, and
    // hands it over when asked through its activation protocol, for a window it already shows.
    auto* widget = qobject_cast<QWidget*>(shown);
    if (!widget || widget == this || !widget->isWindow()) return;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Dialog || type == Qt::Window) AwaitingKeyboard = widget;
}

bool TVeldraWind::KeysAreForTheWindow(QObject* receiver) const {
    // Keys the window system delivers to this window are for it, whatever the toolkit believes
    // about activation: not every window manager hands activation back when a dialog closes.
    // Only an open menu or pop-up, a modal window, or the menu bar still stepping through its
    // titles after Esc closed a menu, keeps the keys.
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    const bool delivered =
        (receiver && receiver == windowHandle()) || (widget && widget->window() == this);
    return delivered && !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
           !VD_Menu->hasFocus();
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
