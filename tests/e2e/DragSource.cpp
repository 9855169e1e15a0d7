// SPDX-License-Identifier: GPL-3.0-or-later
// A drag source for the desktop suite: a small window that, when the left button goes down in
// it, drags one file (as a file:// address) wherever the pointer is then carried. xdotool moves
// the pointer and releases the button, so the drop reaches the target through the X server's
// own drag-and-drop protocol, as from a file manager. It runs until its X server goes.
//   e2e_drag_source FILE

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource final : public QWidget {
public:
    explicit DragSource(const QString& file) : file_(file) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // The program stays: the target fetches the dropped data from it after the drop.
        drag->exec(Qt::CopyAction);
    }

private:
    QString file_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.setWindowTitle(QStringLiteral("Drag source"));
    source.setGeometry(20, 880, 120, 100);
    source.show();
    return app.exec();
}
