// Pictures and icons decode to the pixels they were saved with, through the
// PNG library for PNG and through Qt's readers for the rest.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "qt/picture.h"

namespace nuvrel::qt {
namespace {

// Saves the image into memory through a buffer that writes into bytes. The string is built by
// length, so zero bytes inside the encoded data survive.
std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes.toStdString();
}

QImage Sample() {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 255, 0, 255));
  image.setPixel(2, 0, qRgba(0, 0, 255, 255));
  // Fully transparent yet coloured: premultiplying by alpha 0 turns 10, 20, 30 into 0, 0, 0.
  image.setPixel(0, 1, qRgba(10, 20, 30, 0));
  image.setPixel(1, 1, qRgba(200, 100, 50, 128));
  image.setPixel(2, 1, qRgba(255, 255, 255, 255));
  return image;
}

TEST(PictureTest, DecodesPngAndBmpToTheSavedPixels) {
  for (const char* format : {"PNG", "BMP"}) {
    QImage saved = Sample();
    // RGB32 has no alpha, so every wanted pixel reads as alpha 255 and the transparent case below
    // is not taken for BMP.
    if (std::string(format) == "BMP") saved = saved.convertToFormat(QImage::Format_RGB32);
    QImage decoded = DecodePicture(Encoded(saved, format)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Stops the test before the loop reads pixels outside a smaller or null decoded image.
    ASSERT_EQ(decoded.size(), saved.size()) << format;
    for (int y = 0; y < saved.height(); ++y)
      for (int x = 0; x < saved.width(); ++x) {
        QRgb want = saved.pixel(x, y), got = decoded.pixel(x, y);
        if (qAlpha(want) == 0) {
          EXPECT_EQ(qAlpha(got), 0) << format << " " << x << "," << y;
          continue;
        }
        // Premultiplied storage may round a half-transparent pixel by one.
        EXPECT_NEAR(qRed(got), qRed(want), 1) << format << " " << x << "," << y;
        EXPECT_NEAR(qGreen(got), qGreen(want), 1) << format << " " << x << "," << y;
        EXPECT_NEAR(qBlue(got), qBlue(want), 1) << format << " " << x << "," << y;
        // Premultiplying scales the colours but leaves alpha alone, so alpha must match exactly.
        EXPECT_EQ(qAlpha(got), qAlpha(want)) << format << " " << x << "," << y;
      }
  }
}

TEST(PictureTest, NothingOrDamagedBytesGiveANullPicture) {
  EXPECT_TRUE(DecodePicture("").isNull());
  std::string png = Encoded(Sample(), "PNG");
  // Twenty bytes hold the 8-byte signature, the header chunk's length and type, and the width, so
  // the cut falls inside the header.
  EXPECT_TRUE(DecodePicture(png.substr(0, 20)).isNull()) << "a cut PNG";
  // The signature is complete here, so recognising a PNG by it is not enough to yield a picture.
  EXPECT_TRUE(DecodePicture("\x89PNG\r\n\x1a\n but no image").isNull());
  EXPECT_TRUE(DecodePicture("not a picture at all").isNull());
}

}  // namespace
}  // namespace nuvrel::qt
