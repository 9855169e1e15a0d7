// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's icon in the title picture's manner: a rosette of small square tiles set
// on the sunflower spiral, pale gold at the heart through amber and crimson to violet at the
// rim, inside a thin gold ring, on a dark rounded square. One list of tiles is written as
// veldra.svg (the scalable icon) and rendered by QPainter as veldra.png (256 x 256).
// A desktop shows icons at 16 to 64 pixels, where 128 tiles would blur into a smudge: each
// smaller size is drawn on its own (small/veldra-SIZE.png) with fewer, larger tiles, a wider square
// and no ring, so its tiles stay apart even at 16 pixels. They go to a folder of their own,
// small/, so the gallery, which takes second pictures from the icon folder, sees only veldra.png.
//
// Rerun from the top of the repository:
//   cmake -S tools/icon -B build-icon -G Ninja
//   cmake --build build-icon
//   build-icon/make_icon resources/icons
// Everything comes from fixed numbers, so the same icons come out every time.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Every measure is in the units of the 256-pixel icon.
constexpr int Size = 256;
constexpr double Centre = Size / 2.0;
constexpr double RingRadius = 108;
constexpr double GoldenAngle = 137.50776405003785;

// What changes with the size an icon is shown at.
struct Design {
    int pixels;
    int tiles;
    double inset, corner;
    double radius;             // of the rosette
    double heartSide, rimSide; // tile sides at the heart and at the rim
    bool ring;
    double rimColour; // how far along the colour ramp the rim goes (violet is 1)
    double rimFade;   // opacity lost towards the rim
};

// The full design from 128 pixels up; below, fewer and larger tiles about two pixels apart, in
// brighter colours towards the rim, where violet on the dark ground would vanish.
constexpr Design Designs[] = {
    {16, 12, 0, 40, 104, 50, 40, false, 0.8, 0},    {24, 16, 2, 40, 104, 44, 36, false, 0.8, 0},
    {32, 24, 4, 42, 102, 36, 28, false, 0.85, 0.1}, {48, 48, 6, 44, 100, 22, 16, false, 0.9, 0.2},
    {64, 64, 6, 44, 100, 19, 13, true, 1, 0.3},     {128, 128, 8, 44, 97, 11.5, 7.5, true, 1, 0.3},
    {256, 128, 8, 44, 97, 11.5, 7.5, true, 1, 0.3},
};

const QColor BackgroundHeart(0x1d, 0x1a, 0x36);
const QColor BackgroundRim(0x09, 0x08, 0x12);
const QColor Gold(0xf9, 0xcf, 0x78);

struct Stop {
    double at;
    QColor colour;
};

// Pale gold at the heart, amber, vermilion, crimson, violet at the rim.
const Stop Ramp[] = {
    {0.00, QColor(0xfc, 0xe6, 0xa8)}, {0.28, QColor(0xf7, 0xb2, 0x55)},
    {0.52, QColor(0xe5, 0x5a, 0x3a)}, {0.74, QColor(0xb9, 0x24, 0x50)},
    {1.00, QColor(0x62, 0x2c, 0x96)},
};

QColor RampAt(double t) {
    t = std::clamp(t, 0.0, 1.0);
    for (std::size_t i = 1; i < std::size(Ramp); ++i) {
        if (t > Ramp[i].at) continue;
        const Stop& a = Ramp[i - 1];
        const Stop& b = Ramp[i];
        const double k = (t - a.at) / (b.at - a.at);
        return QColor::fromRgbF(a.colour.redF() + (b.colour.redF() - a.colour.redF()) * k,
                                a.colour.greenF() + (b.colour.greenF() - a.colour.greenF()) * k,
                                a.colour.blueF() + (b.colour.blueF() - a.colour.blueF()) * k);
    }
    return Ramp[std::size(Ramp) - 1].colour;
}

struct Tile {
    double x, y;  // centre
    double side;  // edge length
    double angle; // degrees
    QColor colour;
    double opacity;
};

std::vector<Tile> Rosette(const Design& d) {
    std::vector<Tile> tiles;
    const double spacing = d.radius / std::sqrt(double(d.tiles));
    for (int n = 0; n < d.tiles; ++n) {
        const double r = spacing * std::sqrt(n + 0.5);
        const double t = r / d.radius;
        const double turn = n * GoldenAngle;
        const double a = turn * std::numbers::pi / 180.0;
        tiles.push_back({Centre + r * std::cos(a), Centre + r * std::sin(a),
                         d.heartSide - (d.heartSide - d.rimSide) * t, std::fmod(turn, 90.0),
                         RampAt(t * d.rimColour), 1.0 - d.rimFade * t});
    }
    return tiles;
}

QString Number(double v) {
    return QString::number(v, 'f', 2);
}

bool WriteSvg(const QString& file, const Design& d, const std::vector<Tile>& tiles) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream svg(&out);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Size << "\" height=\"" << Size
        << "\" viewBox=\"0 0 " << Size << ' ' << Size << "\">\n"
        << "  <defs>\n"
        << "    <radialGradient id=\"ground\" gradientUnits=\"userSpaceOnUse\" cx=\""
        << Number(Centre) << "\" cy=\"" << Number(Centre) << "\" r=\"" << Number(Centre * 1.4)
        << "\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << BackgroundHeart.name() << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << BackgroundRim.name() << "\"/>\n"
        << "    </radialGradient>\n"
        << "  </defs>\n"
        << "  <rect x=\"" << Number(d.inset) << "\" y=\"" << Number(d.inset) << "\" width=\""
        << Number(Size - 2 * d.inset) << "\" height=\"" << Number(Size - 2 * d.inset) << "\" rx=\""
        << Number(d.corner) << "\" fill=\"url(#ground)\"/>\n";
    if (d.ring)
        svg << "  <circle cx=\"" << Number(Centre) << "\" cy=\"" << Number(Centre) << "\" r=\""
            << Number(RingRadius) << "\" fill=\"none\" stroke=\"" << Gold.name()
            << "\" stroke-opacity=\"0.5\" stroke-width=\"1.5\"/>\n";
    for (const Tile& t : tiles)
        svg << "  <rect x=\"" << Number(-t.side / 2) << "\" y=\"" << Number(-t.side / 2)
            << "\" width=\"" << Number(t.side) << "\" height=\"" << Number(t.side)
            << "\" rx=\"1.5\" fill=\"" << t.colour.name() << "\" fill-opacity=\""
            << Number(t.opacity) << "\" transform=\"translate(" << Number(t.x) << ' ' << Number(t.y)
            << ") rotate(" << Number(t.angle) << ")\"/>\n";
    svg << "</svg>\n";
    return svg.status() == QTextStream::Ok;
}

// Drawn at the icon's own size, scaled from the 256-pixel units.
QImage Render(const Design& d, const std::vector<Tile>& tiles) {
    QImage image(d.pixels, d.pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(d.pixels / double(Size), d.pixels / double(Size));
    QRadialGradient ground(Centre, Centre, Centre * 1.4);
    ground.setColorAt(0, BackgroundHeart);
    ground.setColorAt(1, BackgroundRim);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(d.inset, d.inset, Size - 2 * d.inset, Size - 2 * d.inset), d.corner,
                      d.corner);
    if (d.ring) {
        QColor ring = Gold;
        ring.setAlphaF(0.5);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(Centre, Centre), RingRadius, RingRadius);
        p.setPen(Qt::NoPen);
    }
    for (const Tile& t : tiles) {
        p.save();
        p.translate(t.x, t.y);
        p.rotate(t.angle);
        QColor fill = t.colour;
        fill.setAlphaF(t.opacity);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(-t.side / 2, -t.side / 2, t.side, t.side), 1.5, 1.5);
        p.restore();
    }
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder + "/small")) {
        std::fprintf(stderr, "cannot make %s/small\n", qPrintable(folder));
        return 1;
    }
    for (const Design& d : Designs) {
        const std::vector<Tile> tiles = Rosette(d);
        const bool full = d.pixels == Size;
        if (full && !WriteSvg(folder + "/veldra.svg", d, tiles)) {
            std::fprintf(stderr, "cannot write %s/veldra.svg\n", qPrintable(folder));
            return 1;
        }
        const QString png = folder + (full ? QStringLiteral("/veldra.png")
                                           : QStringLiteral("/small/veldra-%1.png").arg(d.pixels));
        if (!Render(d, tiles).save(png, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    return 0;
}
