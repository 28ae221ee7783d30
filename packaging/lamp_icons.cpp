// Renders the program's icon, the green lamp of the reading button, as square PNG files
// <folder>/<size>/lorn.png for the sizes desktops look up in the hicolor icon theme.
#include <QImage>
#include <QPainter>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "ui/pictures.h"

namespace {
// The lamp's circle with its outline spans x 1..18.5 and y 0.5..18 of its 20 x 19 box.
constexpr double LampCentreX = 9.75, LampCentreY = 9.25, LampExtent = 17.5;
constexpr int GreenLamp = 1;

QImage RenderIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  const double scale = size * 0.94 / LampExtent;
  p.translate(size / 2.0, size / 2.0);
  p.scale(scale, scale);
  p.translate(-LampCentreX, -LampCentreY);
  pictures::PaintLamp(p, GreenLamp);
  return icon;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: lamp_icons FOLDER SIZE...\n", stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString folder = QStringLiteral("%1/%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    if (size <= 0 || !QDir().mkpath(folder) || !RenderIcon(size).save(folder + QStringLiteral("/lorn.png"))) {
      std::fprintf(stderr, "lamp_icons: cannot write the %s px icon into %s\n", argv[i], argv[1]);
      return 1;
    }
  }
  return 0;
}
