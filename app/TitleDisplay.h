// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title display at start: the title picture for four seconds, or black for 200 ms when it
// cannot be read. Its timer ("TitleTimer") lives only while the display lasts.

#include "imagelib/Imgdef.h"

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

class TitleDisplay : public QObject {
public:
    // timeUp is called once the display's time is over, outside the timer's own signal.
    TitleDisplay(QObject& owner, std::function<void()> timeUp);

    // Starts the display of picture, or of black when it is null.
    void Start(std::unique_ptr<TImageDef> picture);
    // Ends the display: the timer and the picture go.
    void End();
    bool Showing() const { return timer_ != nullptr; }
    // The title picture while the display lasts; null before and after.
    const TImageDef* Picture() const { return picture_.get(); }
    // Makes screen a black picture of width × height with the title picture at its natural size
    // in its middle; false when it cannot be made.
    bool Draw(TImageDef& screen, int width, int height) const;

private:
    std::function<void()> timeUp_;
    std::unique_ptr<TImageDef> picture_;
    QTimer* timer_ = nullptr;
};
