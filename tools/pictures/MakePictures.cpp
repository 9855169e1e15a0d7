// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's three built-in pictures into a folder:
//   Title.jpg  1024 x 768 title picture shown at start-up
//   Seal.jpg   31 x 82 seal stamped into the lower-right corner of saved pictures
//   Logo.bmp   56 x 149 logo of the two information windows, 8 bits per pixel with a palette
// Everything is drawn here from fixed numbers, so a rerun gives the same pictures.
// Fonts: DejaVu Sans from Debian's fonts-dejavu-core. To rerun from the top of the repository:
//   cmake -S tools/pictures -B build-pictures -G Ninja && cmake --build build-pictures
//   build-pictures/MakePictures resources

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

const QColor Gold(249, 207, 120);
const QColor Ivory(246, 236, 214);
constexpr double Pi = std::numbers::pi;

// mt19937 gives the same sequence everywhere; the standard distributions do not.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    double Unit() { return (engine_() >> 8) * (1.0 / 16777216.0); }
    double Between(double low, double high) { return low + (high - low) * Unit(); }

private:
    std::mt19937 engine_;
};

QColor Mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QColor Scaled(const QColor& c, double k) {
    return QColor::fromRgbF(std::clamp(c.redF() * k, 0.0, 1.0),
                            std::clamp(c.greenF() * k, 0.0, 1.0),
                            std::clamp(c.blueF() * k, 0.0, 1.0));
}

// Colour along the rosette's ramp: pale gold at the heart, through amber and crimson, to a deep
// violet at the rim.
QColor Ramp(double t) {
    static const QColor stops[] = {QColor(255, 236, 176), Gold,
                                   QColor(232, 132, 58),  QColor(186, 46, 62),
                                   QColor(92, 36, 112),   QColor(34, 52, 110)};
    constexpr int last = std::size(stops) - 1;
    t = std::clamp(t, 0.0, 1.0) * last;
    const int i = std::min(static_cast<int>(t), last - 1);
    return Mix(stops[i], stops[i + 1], t - i);
}

QFont Face(const QString& family, int pixels, bool bold, double spacing) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A soft halo: the layer shrunk and blown up again, added on top of the ground.
void AddGlow(QPainter& p, const QImage& layer, int shrink, double opacity) {
    const QImage small =
        layer.scaled(layer.size() / shrink, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage halo = small.scaled(layer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setOpacity(opacity);
    p.drawImage(0, 0, halo);
    p.restore();
}

// A rounded square tessera centred on c, turned by angle degrees.
void Tessera(QPainter& p, QPointF c, double size, double angle, const QColor& colour) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    p.setBrush(colour);
    const double h = size / 2;
    p.drawRoundedRect(QRectF(-h, -h, size, size), size * 0.18, size * 0.18);
    p.restore();
}

// Tesserae set on a sunflower spiral (each one a golden angle further round), so the rosette
// shows crossing families of spiral arms; the rim frays into loose fragments drifting outwards.
QImage RosetteLayer(QSize size, QPointF centre, double radius) {
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    Dice dice(1987);
    const double goldenAngle = Pi * (3 - std::sqrt(5.0));
    constexpr int count = 760;
    const double step = radius / std::sqrt(static_cast<double>(count));
    for (int n = 1; n <= count; ++n) {
        const double r = step * std::sqrt(static_cast<double>(n));
        const double a = n * goldenAngle;
        const double t = r / radius;
        const double fray = std::max(0.0, (t - 0.78) / 0.22);
        if (dice.Unit() < fray * 0.55) continue;
        const double drift = fray * fray * dice.Between(0, 70);
        const QPointF at(centre.x() + (r + drift) * std::cos(a),
                         centre.y() + (r + drift) * std::sin(a));
        // Every thirteenth seed lies on one arm of a spiral family: lift those to draw the arms.
        const double arm = (n % 13 == 0) ? 1.25 : 0.82 + 0.12 * std::cos(2 * Pi * (n % 21) / 21.0);
        const double shade = arm * (1.0 - 0.35 * fray) * dice.Between(0.88, 1.05);
        const double tile = step * (1.02 - 0.34 * fray) * (0.75 + 0.25 * std::sqrt(t));
        const double turn = fray * dice.Between(-40, 40);
        const double hue = t * 0.95 + dice.Between(-0.03, 0.03);
        Tessera(p, at, tile, a * 180 / Pi + 45 + turn, Scaled(Ramp(hue), shade));
    }
    return layer;
}

QImage DrawTitle() {
    const QSize size(1024, 768);
    const QPointF centre(512, 292);
    constexpr double radius = 236;

    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(5, 6, 9));
    QRadialGradient dusk(centre, 560);
    dusk.setColorAt(0, QColor(30, 30, 48));
    dusk.setColorAt(0.55, QColor(14, 15, 24));
    dusk.setColorAt(1, QColor(5, 6, 9));
    p.fillRect(image.rect(), dusk);

    // Two hairline orbits, the outer one broken, frame the rosette.
    p.setBrush(Qt::NoBrush);
    QColor line = Gold;
    line.setAlphaF(0.28);
    p.setPen(QPen(line, 1.1));
    p.drawEllipse(centre, radius + 24, radius + 24);
    line.setAlphaF(0.16);
    QPen dashed(line, 1.0);
    dashed.setDashPattern({14, 10});
    p.setPen(dashed);
    p.drawEllipse(centre, radius + 40, radius + 40);

    const QImage rosette = RosetteLayer(size, centre, radius);
    AddGlow(p, rosette, 12, 0.85);
    p.drawImage(0, 0, rosette);

    // The name: "VELDRA" large in graded gold, the rest of it spaced out beneath between rules.
    const QFont big = Face(QStringLiteral("DejaVu Sans"), 86, true, 26);
    QPainterPath word;
    word.addText(0, 0, big, QStringLiteral("VELDRA"));
    const QRectF box = word.boundingRect();
    const double baseline = 668;
    word.translate(512 - box.center().x(), baseline);
    QLinearGradient metal(0, baseline - 64, 0, baseline);
    metal.setColorAt(0, QColor(255, 234, 178));
    metal.setColorAt(0.55, Gold);
    metal.setColorAt(1, QColor(206, 136, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawPath(word);

    const QFont small = Face(QStringLiteral("DejaVu Sans"), 25, false, 9);
    const QString subtitle = QStringLiteral("Tessival Duvuzizov");
    p.setFont(small);
    const QFontMetricsF fm(small);
    // Letter spacing is added after the last letter too; leave it out when centring.
    const double width = fm.horizontalAdvance(subtitle) - 9;
    const double left = 512 - width / 2;
    const double under = 716;
    p.setPen(QColor(196, 198, 210));
    p.drawText(QPointF(left, under), subtitle);
    QColor rule = Gold;
    rule.setAlphaF(0.7);
    p.setPen(QPen(rule, 1.2));
    const double mid = under - fm.capHeight() / 2;
    p.drawLine(QPointF(left - 84, mid), QPointF(left - 22, mid));
    p.drawLine(QPointF(left + width + 22, mid), QPointF(left + width + 84, mid));
    return image;
}

// A cinnabar seal carved with the initials V, T, D, one above the other. Drawn eight times larger
// and reduced, so the letters keep clean edges at 31 pixels wide.
QImage DrawSeal() {
    constexpr int k = 8;
    const QSize size(31, 82);
    QImage big(size * k, QImage::Format_RGB32);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cinnabar(178, 38, 30);
    p.fillRect(big.rect(), cinnabar);
    p.setPen(QPen(Ivory, 1.2 * k));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.6 * k, 2.6 * k, (size.width() - 5.2) * k, (size.height() - 5.2) * k));

    const QFont face = Face(QStringLiteral("DejaVu Sans"), 22 * k, true, 0);
    const QString letters = QStringLiteral("VTD");
    const double cell = (size.height() - 8.0) / letters.size();
    p.setPen(Qt::NoPen);
    p.setBrush(Ivory);
    for (int i = 0; i < letters.size(); ++i) {
        QPainterPath glyph;
        glyph.addText(0, 0, face, letters.mid(i, 1));
        const QRectF box = glyph.boundingRect();
        const QPointF target(size.width() / 2.0 * k, (4.0 + cell * (i + 0.5)) * k);
        glyph.translate(target - box.center());
        p.drawPath(glyph);
    }
    p.end();

    QImage seal = big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A faint grain, as if pressed from a paste onto paper.
    Dice dice(77);
    for (int y = 0; y < seal.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(seal.scanLine(y));
        for (int x = 0; x < seal.width(); ++x) {
            const double grain = dice.Between(0.9, 1.04);
            const QRgb c = row[x];
            row[x] = qRgb(std::min(255, static_cast<int>(qRed(c) * grain)),
                          std::min(255, static_cast<int>(qGreen(c) * grain)),
                          std::min(255, static_cast<int>(qBlue(c) * grain)));
        }
    }
    return seal;
}

// A column of tesserae laid in a strict grid at the top that loosens on the way down: the tiles
// turn, shrink, stray and drop out, passing along the rosette's colour ramp.
QImage DrawLogoColours() {
    constexpr int k = 4;
    const QSize size(56, 149);
    QImage big(size * k, QImage::Format_RGB32);
    big.fill(Qt::black);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(k, k);

    Dice dice(2024);
    constexpr int columns = 5, rows = 15;
    constexpr double pitch = 9.4, tile = 8.0;
    const double left = (size.width() - columns * pitch) / 2 + pitch / 2;
    const double top = 5 + pitch / 2;
    for (int r = 0; r < rows; ++r) {
        const double t = static_cast<double>(r) / (rows - 1);
        const double loose = std::pow(t, 1.7);
        for (int c = 0; c < columns; ++c) {
            if (dice.Unit() < loose * 0.45) continue;
            const double dx = loose * dice.Between(-5, 5);
            const double dy = loose * dice.Between(-3, 3);
            const double side = tile * (1 - 0.5 * loose * dice.Between(0.4, 1.0));
            const double shade = dice.Between(0.86, 1.04);
            const double turn = loose * dice.Between(-55, 55);
            const double hue = 0.05 + 0.9 * t + dice.Between(-0.04, 0.04);
            Tessera(p, QPointF(left + c * pitch + dx, top + r * pitch + dy), side, turn,
                    Scaled(Ramp(hue), shade));
        }
    }
    p.end();
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Median cut: the colours are split again and again across their widest channel at the median
// until there are as many boxes as palette entries; each entry is its box's average. Pure black
// keeps an entry of its own so the logo's ground stays exactly the windows' black.
QList<QRgb> MedianCutPalette(const QImage& image, int entries) {
    std::vector<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0) colours.push_back(row[x] | 0xFF000000u);
    }
    using Box = std::pair<std::size_t, std::size_t>; // [first, last) into colours
    auto channel = [](QRgb c, int ch) {
        return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
    };
    auto widest = [&](const Box& b, int& range) {
        int best = 0;
        range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int low = 255, high = 0;
            for (std::size_t i = b.first; i < b.second; ++i) {
                low = std::min(low, channel(colours[i], ch));
                high = std::max(high, channel(colours[i], ch));
            }
            if (high - low > range) {
                range = high - low;
                best = ch;
            }
        }
        return best;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (static_cast<int>(boxes.size()) < entries - 1) {
        int pick = -1, pickRange = 0, pickChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            int range = 0;
            const int ch = widest(boxes[b], range);
            if (boxes[b].second - boxes[b].first > 1 && range > pickRange) {
                pick = static_cast<int>(b);
                pickRange = range;
                pickChannel = ch;
            }
        }
        if (pick < 0) break;
        Box& box = boxes[pick];
        const auto first = colours.begin() + box.first, last = colours.begin() + box.second;
        const auto mid = first + (last - first) / 2;
        std::nth_element(first, mid, last, [&](QRgb a, QRgb b) {
            return channel(a, pickChannel) < channel(b, pickChannel);
        });
        const Box upper{static_cast<std::size_t>(mid - colours.begin()), box.second};
        box.second = upper.first;
        boxes.push_back(upper);
    }
    QList<QRgb> palette{qRgb(0, 0, 0)};
    for (const Box& b : boxes) {
        long sum[3] = {0, 0, 0};
        for (std::size_t i = b.first; i < b.second; ++i)
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(colours[i], ch);
        const long n = static_cast<long>(b.second - b.first);
        if (n > 0) palette.push_back(qRgb(sum[0] / n, sum[1] / n, sum[2] / n));
    }
    while (palette.size() < entries)
        palette.push_back(qRgb(0, 0, 0));
    return palette;
}

QImage DrawLogo() {
    const QImage colours = DrawLogoColours();
    return colours.convertToFormat(QImage::Format_Indexed8, MedianCutPalette(colours, 256),
                                   Qt::ThresholdDither);
}

bool Save(const QImage& image, const QString& path, const char* format, int quality) {
    QImageWriter writer(path, format);
    if (quality > 0) writer.setQuality(quality);
    if (writer.write(image)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file;
        if (QFontDatabase::addApplicationFont(path) < 0) {
            std::fprintf(stderr, "missing font %s (Debian package fonts-dejavu-core)\n",
                         qPrintable(path));
            return 1;
        }
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const bool ok = Save(DrawTitle(), out.filePath(QStringLiteral("Title.jpg")), "jpg", 92) &&
                    Save(DrawSeal(), out.filePath(QStringLiteral("Seal.jpg")), "jpg", 96) &&
                    Save(DrawLogo(), out.filePath(QStringLiteral("Logo.bmp")), "bmp", 0);
    return ok ? 0 : 1;
}
