// Renders the program's icon, the green lamp of the reading button, as square PNG files
// <folder>/<size>/lorn.png for the sizes desktops look up in the hicolor icon theme, and as the
// Windows icon <folder>/lorn.ico holding the same images.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "gui/chart_panel/pictures.h"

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

// An .ico file whose entries are PNG images (as Windows reads them since Vista): a 6-byte
// header, a 16-byte directory entry per image, then the images.
QByteArray IcoFile(const std::vector<QByteArray>& pngs, const std::vector<int>& sizes) {
  QByteArray ico;
  const auto put16 = [&ico](quint16 v) { v = qToLittleEndian(v); ico.append(reinterpret_cast<const char*>(&v), 2); };
  const auto put32 = [&ico](quint32 v) { v = qToLittleEndian(v); ico.append(reinterpret_cast<const char*>(&v), 4); };
  put16(0);  // reserved
  put16(1);  // an icon, not a cursor
  put16(static_cast<quint16>(pngs.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    const char side = static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 stands for 256
    ico.append(side).append(side).append('\0').append('\0');  // width, height, no palette
    put16(1);   // colour planes
    put16(32);  // bits per pixel
    put32(static_cast<quint32>(pngs[i].size()));
    put32(offset);
    offset += static_cast<quint32>(pngs[i].size());
  }
  for (const QByteArray& png : pngs) ico.append(png);
  return ico;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: lamp_icons FOLDER SIZE...\n", stderr);
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  std::vector<QByteArray> pngs;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString folder = QStringLiteral("%1/%2").arg(root).arg(size);
    QByteArray png;
    QBuffer buffer(&png);
    QFile file(folder + QStringLiteral("/lorn.png"));
    if (size <= 0 || size > 256 || !QDir().mkpath(folder) || !buffer.open(QIODevice::WriteOnly) ||
        !RenderIcon(size).save(&buffer, "PNG") || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
      std::fprintf(stderr, "lamp_icons: cannot write the %s px icon into %s\n", argv[i], argv[1]);
      return 1;
    }
    pngs.push_back(png);
    sizes.push_back(size);
  }
  QFile ico(root + QStringLiteral("/lorn.ico"));
  const QByteArray icoBytes = IcoFile(pngs, sizes);
  if (!ico.open(QIODevice::WriteOnly) || ico.write(icoBytes) != icoBytes.size()) {
    std::fprintf(stderr, "lamp_icons: cannot write %s/lorn.ico\n", argv[1]);
    return 1;
  }
  return 0;
}
