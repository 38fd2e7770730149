#include "qt/picture.h"

#include <png.h>

#include <QImage>
#include <cstring>

namespace nuvrel::qt {

namespace {

// PNG straight through the PNG library: Qt's image reader would first load
// every image format plugin, which costs a resident program's start-up
// several milliseconds for its tray icon.
QImage DecodePng(std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return QImage();
  // Bytes B, G, R, A in memory: Qt's 32-bit ARGB on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  QImage result(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_ARGB32);
  if (result.isNull() ||
      !png_image_finish_read(&image, nullptr, result.bits(), static_cast<png_int_32>(result.bytesPerLine()), nullptr)) {
    png_image_free(&image);
    return QImage();
  }
  return result;
}

bool IsPng(std::string_view bytes) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

}  // namespace

QPixmap DecodePicture(std::string_view bytes) {
  QPixmap pixmap;
  if (bytes.empty()) return pixmap;
  if (IsPng(bytes) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    QImage image = DecodePng(bytes);
    if (!image.isNull()) return QPixmap::fromImage(image);
  }
  pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
  return pixmap;
}

}  // namespace nuvrel::qt
