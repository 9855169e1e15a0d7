// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImgDlgs.h"

#include "app/ImageOptionsSettings.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "imagelib/TiffFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Runs Qt's file dialog with an extra panel, for opening with a preview and for saving with option
// fields. Execute is the common path: DialogShown prepares the panel, the answerer or the user
// picks a path, then DialogClosed compares the panel with the library's options and hands changes
// to ChangeOptions. The options held by TImageUtils are the shared state, and they are stored only
// when something differs. The answerer is one variable for both dialogs, so while it is set
// neither waits for a user.
FileDialogAnswerer answerer;

QString Tr(const char* text) {
    return QCoreApplication::translate("ImageDialogs", text);
}

// The library's filter ("description (.a,.b)|*.a;*.b") in the form Qt's dialog reads, its
// description in the user's language.
QString QtFilter(const std::string& filter) {
    // Only the description before the first " (" is translated; the patterns stay as they are.
    // "Images (.a,.b)|*.a;*.b" becomes "Images (.a,.b) (*.a *.b)", as Qt takes the patterns from
    // the last brackets, separated by spaces.
    const auto open = filter.find(" (");
    const QString text =
        open == std::string::npos
            ? QString::fromStdString(filter)
            : QCoreApplication::translate("Formats", filter.substr(0, open).c_str()) +
                  QString::fromStdString(filter.substr(open));
    const auto bar = text.indexOf('|');
    if (bar < 0) return text;
    QString patterns = text.mid(bar + 1);
    patterns.replace(';', ' ');
    return text.left(bar) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QFrame* MakePanel(QWidget* owner, QFrame::Shadow shadow) {
    auto* panel = new QFrame(owner);
    panel->setObjectName(QStringLiteral("ExtImgDlg"));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(1);
    // At least the designed width; wider where the font's real text needs it.
    panel->setMinimumWidth(165);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    // The controls keep their designed places and sizes, so they take the small font they were
    // laid out for.
    QFont font = panel->font();
    font.setPixelSize(11);
    panel->setFont(font);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);
    return panel;
}

template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Two controls side by side in a panel's column.
QHBoxLayout* Row(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(left);
    row->addWidget(right);
    return row;
}

QVBoxLayout* Column(QWidget* panel) {
    // The cast holds only for a panel from MakePanel, which installs a QVBoxLayout.
    return static_cast<QVBoxLayout*>(panel->layout());
}

// Line edits draw with Base and Text, closed combo boxes usually with Button and ButtonText, so
// setting both pairs lets one function serve both.
void SetColours(QWidget* widget, const QColor& base, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

} // namespace

// An empty function brings back the real dialog, since Execute tests the variable before it calls
// it.
void SetFileDialogAnswerer(FileDialogAnswerer fn) {
    answerer = std::move(fn);
}

TImageFileDialog::TImageFileDialog(QWidget* owner, TImageUtils* utils_,
                                   const ImageOptionsSettings& settings_, const QString& title)
    : QFileDialog(owner), utils(utils_), settings(settings_) {
    setWindowTitle(title);
    // AttachPanel needs Qt's own grid layout, and the open dialog looks up the name box among Qt's
    // widgets; a native dialog offers neither.
    setOption(QFileDialog::DontUseNativeDialog);
    // The designed size, or the screen's where that is smaller.
    QSize size(780, 460);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);
    setNameFilter(QtFilter(utils->FileFilter()));
}

void TImageFileDialog::AttachPanel(QFrame* panel) {
    // The panel takes a new column right of the last one and spans all the rows, so it stands
    // beside the whole dialog.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
}

void TImageFileDialog::ChangeOptions(const TImgOpts& options) {
    // Write is given what the library returns, so the library must have the new options first.
    utils->SetOptions(options);
    settings.Write(utils->LibraryOptions());
}

void TImageFileDialog::SetInitialDir(const std::string& folder) {
    if (!folder.empty()) setDirectory(QString::fromStdString(folder));
}

void TImageFileDialog::SetFileName(const std::string& name) {
    if (!name.empty()) selectFile(QString::fromStdString(name));
}

bool TImageFileDialog::Execute() {
    DialogShown();
    bool chosen = false;
    if (answerer) {
        const std::optional<std::string> path = answerer(*this);
        // An empty string still counts as a choice; only an empty optional means Cancel.
        chosen = path.has_value();
        answer_ = path.value_or(std::string());
    } else {
        chosen = exec() == QDialog::Accepted;
        answer_ = chosen && !selectedFiles().isEmpty() ? selectedFiles().first().toStdString()
                                                       : std::string();
        // Enter on a typed name accepts the dialog but leaves the name box's completion list
        // open. Closed only with the dialog, after the caller has gone on (to full screen, say),
        // it would take the window's activation with it and leave every key unheard.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Runs after Cancel too, so a changed option is kept even when no file was chosen.
    DialogClosed();
    return chosen;
}

std::string TImageFileDialog::FileName() const {
    return answer_;
}

TOpenImgDlg::TOpenImgDlg(QWidget* owner, TImageUtils* utils_, const ImageOptionsSettings& settings_)
    : TImageFileDialog(owner, utils_, settings_,
                       Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Open Image File"))) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // The designed filter first; then every type the library reads, written or not.
    setNameFilters({QtFilter(utils->FileFilter()), QtFilter(utils->ReadFilter())});
    panel = MakePanel(this, QFrame::Sunken);
    fileNameLabel = Named(new QLabel(panel), "EI_FileName");
    fileNameLabel->setAlignment(Qt::AlignCenter);
    previewBox = Named(new QLabel(panel), "EI_ImgBox");
    previewBox->setFixedSize(161, 166);
    previewBox->setAutoFillBackground(true);
    previewBox->setPalette(QPalette(Qt::black));
    previewBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    previewCheck =
        Named(new QCheckBox(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Preview")), panel), "EI_Preview");
    // Any nonzero value shows as checked. DialogClosed compares with 1, so a stored 2 is rewritten
    // as 1 when the dialog closes with the box checked.
    previewCheck->setChecked(utils->Options().ShowPreview != 0);
    dimensionsLabel = Named(new QLabel(panel), "EI_ImgDims");
    dimensionsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QVBoxLayout* column = Column(panel);
    column->addWidget(fileNameLabel);
    column->addWidget(previewBox, 0, Qt::AlignHCenter);
    column->addLayout(Row(previewCheck, dimensionsLabel));
    column->addStretch();
    // Screen readers name the controls by what they show; the labels' texts are their values.
    panel->setAccessibleName(tr("Preview"));
    fileNameLabel->setAccessibleName(tr("Previewed file"));
    previewBox->setAccessibleName(tr("Preview picture"));
    dimensionsLabel->setAccessibleName(tr("Picture size"));
    AttachPanel(panel);
    connect(this, &QFileDialog::currentChanged, this, &TOpenImgDlg::SelectionChanged);
    connect(this, &QFileDialog::directoryEntered, this, [this] { FolderChanged(); });
    // A name typed into the name box is previewed as soon as it names a file.
    if (auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(nameBox, &QLineEdit::textEdited, this, [this](const QString& text) {
            // Resolves a bare name against the folder shown; an absolute path stands by itself.
            // textEdited reports only the user's typing, so a name the dialog puts into the box
            // itself is not loaded a second time. While the text names no file, the last preview
            // stays.
            const QFileInfo typed(directory(), text);
            if (typed.isFile()) SelectionChanged(typed.absoluteFilePath());
        });
}

TOpenImgDlg::~TOpenImgDlg() = default;

void TOpenImgDlg::ClearPreview() {
    previewBox->setPixmap(QPixmap());
}

void TOpenImgDlg::DialogShown() {
    fileNameLabel->clear();
    dimensionsLabel->clear();
    ClearPreview();
}

void TOpenImgDlg::SelectionChanged(const QString& path) {
    dimensionsLabel->clear();
    const std::string name = path.toStdString();
    // Only the last part of the path is searched for a dot: in /pics.old/photo the dot belongs to
    // the folder, so photo gets no preview.
    const auto slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.find('.') == std::string::npos || !previewCheck->isChecked()) {
        fileNameLabel->clear();
        ClearPreview();
        return;
    }
    // A long name is shortened in its middle to the preview's width rather than widen the panel.
    fileNameLabel->setText(fileNameLabel->fontMetrics().elidedText(
        QString::fromStdString(base), Qt::ElideMiddle, previewBox->width()));
    const int boxW = previewBox->width(), boxH = previewBox->height();
    const LoadResult load = utils->LoadImageFile(name, {boxW, boxH});
    // Cleared whether or not the load worked, so a file that gives no picture leaves its name
    // above an empty box and no size.
    ClearPreview();
    TImageDef* const preview = load.picture.get();
    if (!preview) return;

    // The preview is fitted and centred on the black box.
    TImageDef box;
    if (box.SetSize(boxW, boxH)) {
        // The fill comes before the picture, because a picture of another shape than the box
        // leaves borders that nothing else paints.
        box.SetBrush(0);
        PatBlt(box.MemDC, 0, 0, boxW, boxH, PATCOPY);
        TRect area{0, 0, boxW, boxH};
        utils->PaintImageDC(box.MemDC, preview, area, true, true, false, false);
        QImage image(boxW, boxH, QImage::Format_RGB888);
        for (int y = 0; y < boxH; ++y) {
            // box holds its pixels as blue, green, red and the QImage wants red, green, blue, so
            // bytes 10, 20, 30 become 30, 20, 10. Both sides are addressed row by row since rows
            // can be padded: 161 pixels take 483 bytes, which QImage rounds up to 484.
            const std::uint8_t* in = box.Row(y);
            std::uint8_t* out = image.scanLine(y);
            for (int x = 0; x < boxW; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        previewBox->setPixmap(QPixmap::fromImage(image));
    }
    // A picture loaded at reduced size is scaled back up for the label: 500x375 with a scaleDenom
    // of 8 shows as 4000x3000. A scaleDenom of 0 or 1 leaves the size alone.
    const int factor = load.scaleDenom > 1 ? load.scaleDenom : 1;
    dimensionsLabel->setText(
        QStringLiteral("%1x%2").arg(preview->Width * factor).arg(preview->Height * factor));
}

void TOpenImgDlg::FolderChanged() {
    fileNameLabel->clear();
    dimensionsLabel->clear();
    ClearPreview();
}

void TOpenImgDlg::DialogClosed() {
    const std::uint8_t shown = previewCheck->isChecked() ? 1 : 0;
    if (shown != utils->Options().ShowPreview) {
        // A copy of all the options, so the fields this dialog does not show pass through
        // unchanged.
        TImgOpts options = utils->Options();
        options.ShowPreview = shown;
        ChangeOptions(options);
    }
}

TSaveImgDlg::TSaveImgDlg(QWidget* owner, TImageUtils* utils_, const ImageOptionsSettings& settings_)
    : TImageFileDialog(owner, utils_, settings_,
                       Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Save Image File"))) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    panel = MakePanel(this, QFrame::Raised);
    title = Named(new QLabel(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Image Save Options")), panel),
                  "EI_Title");
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: navy;"));

    defFmtBox =
        Named(new QGroupBox(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Default Image Format")), panel),
              "EI_DefFmtBox");
    defFmtBox->setFont(bold);
    // Child widgets inherit the group box's bold font, so each control inside gets the plain one
    // explicitly.
    QFont plain = bold;
    plain.setBold(false);
    origFmt = Named(
        new QRadioButton(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Use Orig Image Format")), defFmtBox),
        "EI_OrigFmt");
    origFmt->setFont(plain);
    origFmt->setChecked(true);
    // The two buttons share defFmtBox as parent, which makes them exclusive: checking one clears
    // the other.
    defFmt =
        Named(new QRadioButton(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Use Format:")), defFmtBox),
              "EI_DefFmt");
    defFmt->setFont(plain);
    defFormat = Named(new QComboBox(defFmtBox), "EI_DefFormat");
    defFormat->setFont(plain);
    // The list is still empty here; the box adapts its width once DialogShown has added the
    // formats.
    defFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetColours(defFormat, QColor(192, 192, 192), Qt::black);
    auto* formats = new QVBoxLayout(defFmtBox);
    formats->setContentsMargins(6, 4, 6, 4);
    formats->setSpacing(3);
    formats->addWidget(origFmt);
    formats->addLayout(Row(defFmt, defFormat));

    jpgQualLab =
        Named(new QLabel(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "JPEG Quality (1 - 100)")), panel),
              "EI_JpgQualLab");
    jpgQuality = Named(new QLineEdit(panel), "EI_JpgQuality");
    // Room for three digits in the font the panel uses.
    jpgQuality->setFixedWidth(jpgQuality->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                              12);
    SetColours(jpgQuality, QColor(192, 192, 192), Qt::black);
    j2kLossless = Named(
        new QCheckBox(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "Lossless JPEG2000 (j2k/jp2)")), panel),
        "EI_J2kLossless");
    j2kLossless->setChecked(true);
    tiffCompLab =
        Named(new QLabel(Tr(QT_TRANSLATE_NOOP("ImageDialogs", "TIFF Compression Type")), panel),
              "EI_TiffCompLab");
    tiffCompLab->setAlignment(Qt::AlignCenter);
    tiffComp = Named(new QComboBox(panel), "EI_TiffComp");
    SetColours(tiffComp, QColor(192, 192, 192), Qt::black);

    QVBoxLayout* column = Column(panel);
    column->addWidget(title);
    column->addWidget(defFmtBox);
    column->addSpacing(8);
    column->addLayout(Row(jpgQualLab, jpgQuality));
    column->addWidget(j2kLossless);
    column->addSpacing(4);
    column->addWidget(tiffCompLab);
    column->addWidget(tiffComp);
    column->addStretch();
    // Screen readers name the boxes by the captions beside them.
    panel->setAccessibleName(title->text());
    defFormat->setAccessibleName(tr("Default image format"));
    jpgQuality->setAccessibleName(jpgQualLab->text());
    tiffComp->setAccessibleName(tiffCompLab->text());
    AttachPanel(panel);
}

void TSaveImgDlg::SetDefaultExt(const std::string& ext) {
    setDefaultSuffix(QString::fromStdString(ext));
}

void TSaveImgDlg::DialogShown() {
    const TImgOpts& o = utils->Options();
    origFmt->setChecked(o.UseDefFormat == 0);
    defFmt->setChecked(o.UseDefFormat == 1);
    // Emptied first, since each run of the same dialog fills the list again and would otherwise
    // double it.
    defFormat->clear();
    // strnlen keeps the read inside the field even if no terminator is there.
    const std::string current(o.DefFormat, strnlen(o.DefFormat, sizeof o.DefFormat));
    int selected = -1;
    // The formats written come first in Extensions, so the list's indexes are theirs.
    for (const std::string& ext : utils->Extensions()) {
        if (!utils->CanWrite(ext)) break;
        // Drops the dot and keeps at most four characters: .jpeg gives jpeg. DialogClosed cuts the
        // same way, so the two texts can be compared.
        const std::string bare = ext.substr(1, 4);
        if (bare == current && selected < 0) selected = defFormat->count();
        defFormat->addItem(QString::fromStdString(bare));
    }
    // Needed even for -1: a combo box selects its first item by itself when it is filled, and that
    // would look like the user's choice and be stored on closing.
    defFormat->setCurrentIndex(selected);
    jpgQuality->setText(QString::number(o.JpegQuality));
    j2kLossless->setChecked(o.J2kLossless != 0);
    tiffComp->clear();
    int tiffIndex = 0;
    for (int i = 0; i < int(std::size(TiffCompressions)); ++i) {
        tiffComp->addItem(QCoreApplication::translate("Formats", TiffCompressions[i].name));
        if (TiffCompressions[i].code == o.TiffCompression) tiffIndex = i;
    }
    tiffComp->setCurrentIndex(tiffIndex);
}

void TSaveImgDlg::DialogClosed() {
    // Each field is compared by itself and the edits gather in this copy, so one ChangeOptions
    // call at the end stores them together, and none is made if nothing differs.
    TImgOpts o = utils->Options();
    bool changed = false;
    const std::uint8_t useDef = defFmt->isChecked() ? 1 : 0;
    if (useDef != o.UseDefFormat) {
        o.UseDefFormat = useDef;
        changed = true;
    }
    const int index = defFormat->currentIndex();
    const std::vector<std::string>& extensions = utils->Extensions();
    // An index of -1, no format selected, leaves DefFormat as it was. Other indexes fit Extensions
    // because DialogShown added its entries from the start without gaps.
    if (index >= 0 && index < int(extensions.size())) {
        const std::string chosen = extensions[std::size_t(index)].substr(1, 4);
        if (chosen != std::string(o.DefFormat, strnlen(o.DefFormat, sizeof o.DefFormat))) {
            // Clearing the whole field removes the old tail: jpg written over jpeg would otherwise
            // read as jpgg. The items have at most four characters, so the limit of 6 below does
            // not shorten them.
            std::memset(o.DefFormat, 0, sizeof o.DefFormat);
            const std::string text = defFormat->currentText().toStdString().substr(0, 6);
            std::memcpy(o.DefFormat, text.data(), text.size());
            changed = true;
        }
    }
    bool isNumber = false;
    int quality = jpgQuality->text().trimmed().toInt(&isNumber);
    // Text that is no number keeps the former quality. The clamp comes after, so it also covers a
    // stored value out of range: 150 becomes 100, 0 becomes 1.
    if (!isNumber) quality = o.JpegQuality;
    quality = std::clamp(quality, 1, 100);
    if (quality != o.JpegQuality) {
        o.JpegQuality = quality;
        changed = true;
    }
    const std::uint8_t lossless = j2kLossless->isChecked() ? 1 : 0;
    if (lossless != o.J2kLossless) {
        o.J2kLossless = lossless;
        changed = true;
    }
    const int tiffIndex = tiffComp->currentIndex();
    // The first entry, no selection and an index out of range all give code 1. As DialogShown
    // shows an unknown code as the first entry, closing the dialog replaces that code with 1
    // unless another entry is picked.
    const int code = tiffIndex > 0 && tiffIndex < int(std::size(TiffCompressions))
                         ? TiffCompressions[tiffIndex].code
                         : 1;
    if (code != o.TiffCompression) {
        o.TiffCompression = code;
        changed = true;
    }
    if (changed) ChangeOptions(o);
}
