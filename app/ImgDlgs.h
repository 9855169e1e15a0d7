// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open and save dialogs of the image library: Qt's own file dialog with a panel at its
// right. The open dialog previews the selected picture; the save dialog edits the image options.
// A dialog that closes with an option changed gives it to the library and stores the options.
//
// Tests answer the dialogs without a person through SetFileDialogAnswerer: Execute() then runs
// the dialog's own show and close handling around the answerer instead of waiting for a user.

#include "imagelib/ImgOpts.h"

#include <QFileDialog>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class ImageOptionsSettings;
class TImageUtils;

// Given the dialog after it was set up, returns the chosen path or nothing for Cancel.
using FileDialogAnswerer = std::function<std::optional<std::string>(QFileDialog& dialog)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);

// Shared by both dialogs: start folder, file name and the run itself.
class TImageFileDialog : public QFileDialog {
    Q_OBJECT
public:
    TImageFileDialog(QWidget* owner, TImageUtils* utils, const ImageOptionsSettings& settings,
                     const QString& title);

    void SetInitialDir(const std::string& folder);
    void SetFileName(const std::string& name);
    // Runs the dialog; true when the user chose a file.
    bool Execute();
    std::string FileName() const;

protected:
    virtual void DialogShown() = 0;
    virtual void DialogClosed() = 0;
    void AttachPanel(QFrame* panel);
    // Gives the library the changed options and stores them.
    void ChangeOptions(const TImgOpts& options);

    TImageUtils* utils;
    const ImageOptionsSettings& settings;

private:
    std::string answer_;
};

class TOpenImgDlg final : public TImageFileDialog {
    Q_OBJECT
public:
    TOpenImgDlg(QWidget* owner, TImageUtils* utils, const ImageOptionsSettings& settings);
    ~TOpenImgDlg() override;

    // Notifications of the file list, public so that tests can drive them.
    void SelectionChanged(const QString& path);
    void FolderChanged();

    QFrame* panel;
    QLabel* fileNameLabel;
    QLabel* previewBox;
    QLabel* dimensionsLabel;
    QCheckBox* previewCheck;

protected:
    void DialogShown() override;
    void DialogClosed() override;

private:
    void ClearPreview();
};

class TSaveImgDlg final : public TImageFileDialog {
    Q_OBJECT
public:
    TSaveImgDlg(QWidget* owner, TImageUtils* utils, const ImageOptionsSettings& settings);
    void SetDefaultExt(const std::string& ext);

    QFrame* panel;
    QLabel* title;
    QGroupBox* defFmtBox;
    QRadioButton* origFmt;
    QRadioButton* defFmt;
    QComboBox* defFormat;
    QLabel* jpgQualLab;
    QLineEdit* jpgQuality;
    QCheckBox* j2kLossless;
    QLabel* tiffCompLab;
    QComboBox* tiffComp;

protected:
    void DialogShown() override;
    void DialogClosed() override;
};
