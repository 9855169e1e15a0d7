// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the stencil pictures shipped in resources/stencils: bright shapes on dark, of varied
// character, each 1600 × 1200, saved as JPEG. The strategies read a stencil's blue byte only
// (above 44 is bright), so bright colours keep blue high and dark ones keep it low.
//
// Rerun from the top of the repository:
//   cmake -S tools/stencils -B build-stencils -G Ninja
//   cmake --build build-stencils
//   build-stencils/make_stencils resources/stencils
// The drawing is seeded, so the same pictures come out every time.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Paints a fixed set of pictures and writes them to a folder. Each drawing function builds a whole
// image and returns it, and main walks the table of names and functions, drawing and saving one
// picture before starting the next. Shapes are either painted with QPainter over a plain ground,
// later ones covering earlier ones, or computed pixel by pixel through Field. A function that
// needs chance seeds its own Random, so changing one picture leaves the others alone, while an
// added, dropped or moved draw alters all that follows within that picture.
constexpr int Width = 1600;
constexpr int Height = 1200;
constexpr int JpegQuality = 90;
constexpr double Pi = std::numbers::pi;

// Dark grounds: blue at most 30.
const QColor Night(14, 12, 28);
const QColor Wine(52, 8, 20);
const QColor Moss(14, 34, 16);
const QColor Umber(40, 24, 12);
// Bright inks: blue at least 200.
const QColor Frost(236, 242, 255);
const QColor Sky(170, 225, 255);
const QColor Lilac(222, 200, 255);
const QColor Blush(255, 214, 236);

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    // Real leaves out hi, while Int can return both of its ends, so an index into a list must be
    // drawn up to size minus one.
    double Real(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(engine_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(engine_); }
    bool Chance(double p) { return Real(0, 1) < p; }

private:
    std::mt19937 engine_;
};

// RGB32 keeps one 32-bit word per pixel, which Field relies on when it writes rows as QRgb. The
// fill is needed because a new QImage starts with undefined pixels.
QImage Canvas(const QColor& ground) {
    QImage img(Width, Height, QImage::Format_RGB32);
    img.fill(ground);
    return img;
}

void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
}

QImage Rings() {
    QImage img = Canvas(Night);
    QPainter p(&img);
    Smooth(p);
    Random r(11);
    for (int i = 0; i < 13; ++i) {
        const QPointF c(r.Real(0, Width), r.Real(0, Height));
        const double ring = r.Real(18, 46);
        const int count = r.Int(4, 9);
        // Discs go from the largest down, since the reverse order would bury the small ones. Odd k
        // is bright, so the middle is always Frost; a count of 4 paints Night, Frost, Night,
        // Frost, and its outermost dark disc cuts a rim into whatever lies behind.
        for (int k = count; k >= 1; --k) {
            p.setPen(Qt::NoPen);
            p.setBrush(k % 2 ? Frost : Night);
            const double radius = k * ring;
            p.drawEllipse(c, radius, radius);
        }
    }
    return img;
}

QImage Bubbles() {
    QImage img = Canvas(Wine);
    QPainter p(&img);
    Smooth(p);
    Random r(12);
    for (int i = 0; i < 140; ++i) {
        const QPointF c(r.Real(-50, Width + 50), r.Real(-50, Height + 50));
        // The power favours small bubbles: a draw of 0.5 gives about 0.22 * 210 + 14, or 60
        // pixels, although radii reach nearly 224.
        const double radius = std::pow(r.Real(0, 1), 2.2) * 210 + 14;
        p.setPen(Qt::NoPen);
        p.setBrush(r.Chance(0.5) ? Blush : Frost);
        p.drawEllipse(c, radius, radius);
        if (r.Chance(0.45)) {
            p.setBrush(Wine);
            // The hole stays inside its bubble: its centre is shifted by about 0.18 of the radius
            // and it reaches 0.55 further, 0.73 in all.
            p.drawEllipse(c + QPointF(radius * 0.15, -radius * 0.1), radius * 0.55, radius * 0.55);
        }
    }
    return img;
}

QImage Stripes() {
    QImage img = Canvas(Moss);
    QPainter p(&img);
    Smooth(p);
    Random r(13);
    // With the origin in the middle, the corners are 1000 pixels away, so bands spanning -1200 to
    // 1200 still cover them after the rotation.
    p.translate(Width / 2.0, Height / 2.0);
    p.rotate(-28);
    p.setPen(Qt::NoPen);
    p.setBrush(Sky);
    for (double x = -1200; x < 1200;) {
        const double band = r.Chance(0.3) ? r.Real(60, 140) : r.Real(8, 40);
        p.drawRect(QRectF(x, -1200, band, 2400));
        x += band + r.Real(14, 90);
    }
    return img;
}

// Walks round the centre in 2 * points equal steps, alternating outer and inner radius, so 5
// points give 10 corners 36 degrees apart. With turn 0 the first tip points straight up, because y
// grows downwards and the cosine is negated.
QPolygonF Star(QPointF centre, double outer, double inner, int points, double turn) {
    QPolygonF star;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = turn + i * Pi / points;
        const double radius = i % 2 ? inner : outer;
        star << centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
    }
    return star;
}

QImage Stars() {
    QImage img = Canvas(Night);
    QPainter p(&img);
    Smooth(p);
    Random r(14);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        const double outer = std::pow(r.Real(0, 1), 2.5) * 260 + 18;
        // The second draw can give 5 as well, so about 76 of 100 stars have five points: 0.7 + 0.3
        // / 5.
        const int points = r.Chance(0.7) ? 5 : r.Int(4, 8);
        p.setBrush(r.Chance(0.6) ? Frost : Lilac);
        p.drawPolygon(Star({r.Real(0, Width), r.Real(0, Height)}, outer, outer * r.Real(0.35, 0.5),
                           points, r.Real(0, Pi)));
    }
    return img;
}

QImage Lettering() {
    QImage img = Canvas(Umber);
    QPainter p(&img);
    Smooth(p);
    Random r(15);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789&?";
    for (int i = 0; i < 44; ++i) {
        // QFont takes this size in points, so the height in pixels also depends on the logical
        // resolution.
        QFont font("DejaVu Sans", r.Int(60, 340), r.Chance(0.7) ? QFont::Black : QFont::Bold);
        font.setItalic(r.Chance(0.3));
        p.setFont(font);
        p.setPen(r.Chance(0.5) ? Frost : Sky);
        // Without the save and restore, each letter's shift and turn would pile onto the next, and
        // the middle word would be moved too.
        p.save();
        p.translate(r.Real(-100, Width), r.Real(0, Height + 150));
        p.rotate(r.Real(-35, 35));
        p.drawText(QPointF(0, 0), QString(letters[r.Int(0, int(letters.size()) - 1)]));
        p.restore();
    }
    // The word in the middle, with a dark rim so it stands apart from the letters behind it.
    QPainterPath word;
    const QFont title("DejaVu Sans", 190, QFont::Black);
    word.addText(0, 0, title, "VELDRA");
    const QRectF box = word.boundingRect();
    // The path starts with its baseline at the origin; centring by the bounding box puts the
    // visible shape, not the baseline, at the middle of the picture.
    word.translate(QPointF(Width, Height) / 2 - box.center());
    // The pen straddles the outline, 14 pixels to either side, and so eats into the letters. The
    // second pass, without a pen, fills them again at full size and leaves just the outer 14
    // pixels as the rim.
    p.setPen(QPen(Umber, 28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Frost);
    p.drawPath(word);
    p.setPen(Qt::NoPen);
    p.drawPath(word);
    return img;
}

// Fills every pixel from a function of its position: 0 is ground, 1 is ink, between blends.
QImage Field(const QColor& ground, const QColor& ink,
             const std::function<double(double, double)>& f) {
    QImage img = Canvas(ground);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            // Sampling is at pixel centres. The clamp lets f return any size of number, so callers
            // can pass a signed distance times a steepness. From Moss to Blush, t = 0.5 gives blue
            // 16 + 0.5 * 220 = 126. f runs 1.92 million times per picture, so work inside it adds
            // up.
            const double t = std::clamp(f(x + 0.5, y + 0.5), 0.0, 1.0);
            line[x] = qRgb(int(ground.red() + t * (ink.red() - ground.red())),
                           int(ground.green() + t * (ink.green() - ground.green())),
                           int(ground.blue() + t * (ink.blue() - ground.blue())));
        }
    }
    return img;
}

// Metaballs with a kernel that vanishes at each ball's radius, so blobs merge only when close.
QImage Blobs() {
    Random r(16);
    struct Ball {
        double x, y, r2;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < 42; ++i) {
        const double radius = r.Real(70, 190);
        balls.push_back({r.Real(0, Width), r.Real(0, Height), radius * radius});
    }
    return Field(Moss, Blush, [&](double x, double y) {
        double sum = 0;
        for (const Ball& b : balls) {
            // q falls from 1 at the ball's centre to 0 at its radius. Beyond that it is negative
            // and must be skipped, as squaring would turn it into a growing positive amount.
            const double q = 1 - ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / b.r2;
            if (q > 0) sum += q * q;
        }
        // A lone ball passes 0.3 where q is about 0.55, so one of radius 100 shows as a disc of
        // roughly 67. Where balls overlap their sums add up, which bridges the space between them.
        return (sum - 0.3) * 30; // a soft edge of a pixel or two
    });
}

QImage Lattice() {
    QImage img = Canvas(Night);
    QPainter p(&img);
    Smooth(p);
    Random r(17);
    p.setPen(Qt::NoPen);
    // Both lists start at 0 and stop at the first line on or past the far edge, so the cells
    // between neighbouring lines cover the whole canvas.
    std::vector<double> xs{0}, ys{0};
    while (xs.back() < Width)
        xs.push_back(xs.back() + r.Real(40, 200));
    while (ys.back() < Height)
        ys.push_back(ys.back() + r.Real(40, 200));
    p.setBrush(Sky);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
            if (r.Chance(0.22))
                p.drawRect(QRectF(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]));
    // Lines go on after the cells, so they cover the cells' edges.
    p.setBrush(Frost);
    // A thin line is centred on its position; a wide one starts at the same 4 pixels before it and
    // grows to the right, or downwards for rows.
    for (double x : xs)
        p.drawRect(QRectF(x - 4, 0, r.Chance(0.3) ? 26 : 8, Height));
    for (double y : ys)
        p.drawRect(QRectF(0, y - 4, Width, r.Chance(0.3) ? 26 : 8));
    return img;
}

// Draws a wandering line that thins by 7 percent a segment and ends at width 3: from 30 that takes
// 32 segments, from 16 it takes 24. Branches recurse with a thinner line and a depth one higher,
// and depth 2 no longer branches, which bounds the recursion. The position is passed by value, so
// the parent carries on from the fork, but the generator is shared, so a branch shifts the draws
// of everything after it.
void Crack(QPainter& p, Random& r, QPointF at, double angle, double width, int depth) {
    while (width > 3) {
        const double step = r.Real(16, 40);
        angle += r.Real(-0.2, 0.2);
        const QPointF next = at + QPointF(step * std::cos(angle), step * std::sin(angle));
        p.setPen(QPen(Frost, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, next);
        at = next;
        width *= 0.93;
        if (depth < 2 && r.Chance(0.07))
            Crack(p, r, at, angle + (r.Chance(0.5) ? 1 : -1) * r.Real(0.4, 1.0), width * 0.75,
                  depth + 1);
        // The margin of 50 is wider than half the thickest pen, so a crack is given up when its
        // end is well out of sight.
        if (at.x() < -50 || at.y() < -50 || at.x() > Width + 50 || at.y() > Height + 50) return;
    }
}

QImage Cracks() {
    QImage img = Canvas(Umber);
    QPainter p(&img);
    Smooth(p);
    Random r(18);
    const QPointF impact(Width * 0.42, Height * 0.55);
    // Arms start 0.57 radians apart and each strays by at most 0.2, so neighbours set off with at
    // least 0.17 between them.
    for (int i = 0; i < 11; ++i)
        Crack(p, r, impact, i * 2 * Pi / 11 + r.Real(-0.2, 0.2), 30, 0);
    // These strays begin at depth 1, so they fork once at most, where the arms above can fork
    // twice.
    for (int i = 0; i < 4; ++i)
        Crack(p, r, {r.Real(0, Width), r.Real(0, Height)}, r.Real(0, 2 * Pi), 16, 1);
    return img;
}

QImage Waves() {
    QImage img = Canvas(Wine);
    QPainter p(&img);
    Smooth(p);
    Random r(19);
    for (double y = -60; y < Height + 60; y += r.Real(50, 110)) {
        const double amplitude = r.Real(10, 70), period = r.Real(180, 600), phase = r.Real(0, 6);
        QPainterPath path;
        // The steps run from -10 to exactly 1610, so the flat ends of the line lie outside the
        // picture.
        for (int x = -10; x <= Width + 10; x += 6) {
            const QPointF pt(x, y + amplitude * std::sin(x * 2 * Pi / period + phase));
            if (x == -10)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setPen(QPen(r.Chance(0.5) ? Lilac : Frost, r.Real(10, 42), Qt::SolidLine, Qt::FlatCap));
        // No brush is set in this function, so the path is stroked and not filled; a brush would
        // flood the area between the curve and its chord.
        p.drawPath(path);
    }
    return img;
}

QImage Spiral() {
    const QPointF c(Width * 0.55, Height * 0.48);
    return Field(Night, Frost, [c](double x, double y) {
        const double dx = x - c.x(), dy = y - c.y();
        const double d = std::sqrt(dx * dx + dy * dy);
        // At the negative x axis atan2 jumps by a full turn, which changes turns by exactly 1;
        // taking the fraction below hides the seam.
        const double turns = d / 110 - std::atan2(dy, dx) / (2 * Pi);
        const double band = std::abs(turns - std::floor(turns) - 0.5); // 0 mid-band, 0.5 at gap
        // Multiplying by 110, the arm spacing, turns the band into pixels, and 1.5 is the width of
        // the soft edge. Ink covers 0.6 of the spacing, 66 pixels, with a gap of 44. At angle 0, d
        // = 55 gives 22 and is clamped to ink, while d = 110 gives about -14.7 and is ground.
        return (0.3 - band) * 110 / 1.5;
    });
}

// Voronoi cells shrunk by the same gap everywhere: the distance to the nearest cell border is
// the least distance to the bisectors between the nearest seed and the others.
QImage Cells() {
    Random r(20);
    std::vector<QPointF> seeds;
    for (int i = 0; i < 90; ++i)
        seeds.emplace_back(r.Real(0, Width), r.Real(0, Height));
    return Field(Moss, Sky, [&](double x, double y) {
        const QPointF at(x, y);
        // This points into seeds, which must not grow while Field runs.
        const QPointF* nearest = &seeds[0];
        double best = 1e18;
        for (const QPointF& s : seeds) {
            const QPointF d = at - s;
            const double d2 = QPointF::dotProduct(d, d);
            if (d2 < best) {
                best = d2;
                nearest = &s;
            }
        }
        double border = 1e18;
        for (const QPointF& s : seeds) {
            // The nearest seed has no bisector with itself, and its zero length would divide zero
            // by zero.
            if (&s == nearest) continue;
            const QPointF across = *nearest - s;
            const double length = std::sqrt(QPointF::dotProduct(across, across));
            const QPointF middle = (*nearest + s) / 2;
            // Projects the offset from the midpoint onto the line joining the two seeds. With
            // seeds 100 apart and a point 20 from the nearer one on that line, the border is 30
            // away, which gives (30 - 12) / 1.5 = 12 and so ink.
            border = std::min(border, QPointF::dotProduct(at - middle, across) / length);
        }
        return (border - 12) / 1.5; // a gap of about 24 pixels between the cells
    });
}

QImage Sunburst() {
    QImage img = Canvas(Umber);
    QPainter p(&img);
    Smooth(p);
    Random r(21);
    const QPointF c(Width * 0.3, Height * 0.62);
    p.setPen(Qt::NoPen);
    p.setBrush(Blush);
    for (double a = 0; a < 2 * Pi;) {
        const double wedge = r.Real(0.03, 0.16);
        QPolygonF ray;
        // The farthest corner is about 1345 pixels from c, so the outer ends of the rays never
        // show.
        ray << c << c + 3000 * QPointF(std::cos(a), std::sin(a))
            << c + 3000 * QPointF(std::cos(a + wedge), std::sin(a + wedge));
        p.drawPolygon(ray);
        a += wedge + r.Real(0.03, 0.12);
    }
    // The dark disc must come first: the smaller bright one on top leaves a ring 40 pixels wide
    // that parts the rays from the core.
    p.setBrush(Umber);
    p.drawEllipse(c, 120, 120);
    p.setBrush(Blush);
    p.drawEllipse(c, 80, 80);
    return img;
}

QImage Flowers() {
    QImage img = Canvas(Moss);
    QPainter p(&img);
    Smooth(p);
    Random r(22);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 36; ++i) {
        const QPointF c(r.Real(0, Width), r.Real(0, Height));
        const double size = r.Real(60, 230);
        const int k = r.Int(3, 7);
        const double turn = r.Real(0, Pi);
        QPainterPath petals;
        for (int s = 0; s <= 720; ++s) {
            const double t = s * Pi / 360;
            // Half the angle with the absolute value gives k petals for odd and even k alike, and
            // the same radius at both ends of the full turn, so the outline closes. For k = 5 the
            // tips are 72 degrees apart, with the radius at zero midway between them.
            const double radius = size * std::abs(std::cos(k * t / 2));
            const QPointF pt =
                c + QPointF(radius * std::cos(t + turn), radius * std::sin(t + turn));
            if (s == 0)
                petals.moveTo(pt);
            else
                petals.lineTo(pt);
        }
        p.setBrush(r.Chance(0.5) ? Lilac : Frost);
        p.drawPath(petals);
        p.setBrush(Moss);
        p.drawEllipse(c, size * 0.12, size * 0.12);
    }
    return img;
}

QImage Dots() {
    QImage img = Canvas(Night);
    QPainter p(&img);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Sky);
    const double pitch = 64;
    const QPointF focus(Width * 0.7, Height * 0.35);
    // Row centres start at half a pitch, so int(y / pitch) counts rows 0, 1, 2, and odd rows shift
    // by 32 pixels. Both loops run past the edge to keep the cut-off dots there.
    for (double y = pitch / 2; y < Height + pitch; y += pitch)
        for (double x = (int(y / pitch) % 2) * pitch / 2; x < Width + pitch; x += pitch) {
            const double d = std::hypot(x - focus.x(), y - focus.y()) / 900;
            // Radii run from 6.4 to about 31.4, always below half the pitch, so dots do not touch.
            // A dot 450 pixels from the focus gets 16, and from 720 pixels on they stay at the
            // smallest.
            const double radius = pitch * 0.5 * std::clamp(1.0 - d, 0.2, 0.98);
            p.drawEllipse(QPointF(x, y), radius, radius);
        }
    return img;
}

QImage Maze() {
    // The cell size divides both sides evenly, into 32 by 24 cells; one that did not would leave
    // an undrawn strip.
    constexpr int Cell = 50, Cols = Width / Cell, Rows = Height / Cell;
    QImage img = Canvas(Wine);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Frost);
    Random r(23);
    std::vector<bool> seen(std::size_t(Cols * Rows), false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = true;
    const int path = Cell * 3 / 5, wall = (Cell - path) / 2;
    auto cellRect = [&](int cx, int cy) {
        return QRect(cx * Cell + wall, cy * Cell + wall, path, path);
    };
    p.drawRect(cellRect(0, 0));
    // Depth-first walk: step from the top cell to a random unseen neighbour, or back up when there
    // is none. A cell is marked when pushed and so joined to the maze once, which leaves exactly
    // one route between two cells.
    while (!stack.empty()) {
        // Copied, not referenced, because the emplace_back below may move the stack's storage.
        const auto [cx, cy] = stack.back();
        std::vector<std::pair<int, int>> next;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = cx + s[0], ny = cy + s[1];
            // The bounds must be tested before seen is indexed.
            if (nx >= 0 && ny >= 0 && nx < Cols && ny < Rows && !seen[std::size_t(ny * Cols + nx)])
                next.emplace_back(nx, ny);
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        const auto [nx, ny] = next[std::size_t(r.Int(0, int(next.size()) - 1))];
        seen[std::size_t(ny * Cols + nx)] = true;
        // The rectangle around both squares also covers the 20 dark pixels between them, which
        // opens the passage: cells 0 and 1 of a row join into one 80 by 30 bar.
        p.drawRect(cellRect(cx, cy).united(cellRect(nx, ny)));
        stack.emplace_back(nx, ny);
    }
    return img;
}

struct Stencil {
    const char* name;
    QImage (*draw)();
};

// The name becomes the file name, so renaming an entry writes a different file; a new picture
// needs a row here to be drawn.
const Stencil Stencils[] = {
    {"blobs", Blobs},     {"bubbles", Bubbles},   {"cells", Cells},     {"cracks", Cracks},
    {"dots", Dots},       {"flowers", Flowers},   {"lattice", Lattice}, {"lettering", Lettering},
    {"maze", Maze},       {"rings", Rings},       {"spiral", Spiral},   {"stars", Stars},
    {"stripes", Stripes}, {"sunburst", Sunburst}, {"waves", Waves},
};

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this has to come first. A
    // value already set is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the application object exists, because Qt removes the options it recognises
    // from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_stencils <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const Stencil& s : Stencils) {
        const QString file = folder + "/" + s.name + ".jpg";
        // Saving does not create the folder, so a missing one ends the run here with 1; pictures
        // written earlier stay.
        if (!s.draw().save(file, "JPEG", JpegQuality)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
