// SPDX-License-Identifier: GPL-3.0-or-later
#include "VDWind.h"

#include "Files.h"
#include "FolderList.h"
#include "Imgdef.h"
#include "Imgutils.h"
#include "SourceFolder.h"
#include "VeldraCanvas.h"
#include "VeldraResources.h"
#include "WriteQueue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

constexpr int TitleShowMs = 4000;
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
    BuildMenus();

    VD_Timer = new QTimer(this);
    VD_Timer->setObjectName(QStringLiteral("VD_Timer"));
    VD_Timer->setInterval(50);
    connect(VD_Timer, &QTimer::timeout, this, [this] { TimerAction(VD_Timer); });

    VD_AppEvents = new AppEventsFilter(this);
    VD_AppEvents->setObjectName(QStringLiteral("VD_AppEvents"));
    qApp->installEventFilter(VD_AppEvents);

    // The run's state.
    ImgUtils = new TImageUtils("VELDRA");
    NeedRepaint = true;
    ChopOn = true;
    ShowStart = true;
    SlideRandom = true;
    ScrollDir = ' ';
    SavedList = std::make_unique<TStringList>();
    // The writing thread tells the window through its event queue that a save is done.
    Saves = std::make_unique<WriteQueue>([this] {
        QMetaObject::invokeMethod(
            this, [this] { TakeSaveOutcomes(); }, Qt::QueuedConnection);
    });
    Sources = std::make_unique<SourceFolder>(ImgUtils->Extensions);
    // The stencils are listed once per run: the installed ones, then the user's own.
    StencilList = std::make_unique<TStringList>(
        ListPictureFolder(ProgramFolder() + "Stencils", ImgUtils->Extensions));
    for (const std::string& own : ListPictureFolder(UserStencilFolder(), ImgUtils->Extensions))
        StencilList->push_back(own);
    StencilCache = std::make_unique<StencilPictures>();
    LoadSettings();

    // The title display covers the whole screen without frame or menu.
    SetFramed(false);
    FirstShow = true;
    TitleTimer = nullptr;
}

TVeldraWind::~TVeldraWind() {
    // Everything was released by VeldraTidy when the window closed; a window destroyed without
    // closing (tests, a failed start) releases what is left here.
    if (ImgUtils) VeldraTidy();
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
    const std::string titleFile = ExtractTitleFile();
    auto startTitleTimer = [this](int ms) {
        TitleTimer = new QTimer(this);
        TitleTimer->setObjectName(QStringLiteral("TitleTimer"));
        TitleTimer->setSingleShot(true);
        TitleTimer->setInterval(ms);
        connect(TitleTimer, &QTimer::timeout, this, [this] { EndTitle(TitleTimer); });
        TitleTimer->start();
    };
    if (FileExists(titleFile)) {
        ReadImage(titleFile, OrigImage);
        if (OrigImage) startTitleTimer(TitleShowMs);
        DeleteFile(titleFile);
    }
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
    delete OrigImage;
    OrigImage = nullptr;
    SetFramed(true);
    Canvas->update();
    if (ShowStart) ShowQuickStart(this);
    if (!PictureToOpen.empty()) OpenPictureFile(std::exchange(PictureToOpen, {}), false);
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
    OpenPictureFile(path, UseTrans);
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
    if (!ImgUtils) return;
    // Closing waits for the saves still being written: their files are whole when it ends.
    FinishSaves();
    Saves.reset();
    SpareSaveCopy.reset();
    PreparedSaveCopy = {};
    SaveSettings();
    VD_Timer->stop();
    if (TitleTimer) {
        TitleTimer->stop();
        delete TitleTimer;
        TitleTimer = nullptr;
    }
    for (TImageDef** slot :
         {&OrigImage, &WorkImage, &ShownImage, &UndoImage, &TransImage, &ChopImage}) {
        delete *slot;
        *slot = nullptr;
    }
    CurStrategy.reset();
    CurTransition.reset();
    SavedList.reset();
    Sources.reset();
    StencilList.reset();
    StencilCache.reset();
    delete ImgUtils;
    ImgUtils = nullptr;
    setWindowState(windowState() | Qt::WindowMinimized);
}
