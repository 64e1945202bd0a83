// Renders the program's SVG icon into a square PNG of one size, for the desktops and tools that
// take no SVG: RenderIcon icon.svg size icon.png
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    const int size = arguments.size() == 4 ? arguments[2].toInt(&isNumber) : 0;
    if (!isNumber || size <= 0) {
        std::fprintf(stderr, "usage: RenderIcon icon.svg size icon.png\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "RenderIcon: %s is no SVG image\n", qPrintable(arguments[1]));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QDir().mkpath(QFileInfo(arguments[3]).absolutePath());
    if (!image.save(arguments[3], "PNG")) {
        std::fprintf(stderr, "RenderIcon: cannot write %s\n", qPrintable(arguments[3]));
        return 1;
    }
    return 0;
}
