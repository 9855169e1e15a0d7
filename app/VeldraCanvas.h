#pragma once
// The main window's client area. It shows one client-sized picture: each paint converts that
// picture in one pass into a screen buffer of the widget's device-pixel size, so pictures stay
// sharp on scaled screens.

#include <QImage>
#include <QWidget>

class TImageDef;
class TVeldraWind;

class VeldraCanvas final : public QWidget {
public:
    explicit VeldraCanvas(TVeldraWind* window);

    // Converts a client-sized picture into the screen buffer; parts outside it stay black.
    void Present(const TImageDef& picture, QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TVeldraWind* window_;
    QImage screen_;
};
