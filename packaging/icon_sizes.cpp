// icon_sizes SOURCE.png FOLDER NAME SIZE...: the icon theme's sizes of one
// picture, as FOLDER/<S>x<S>/apps/NAME.png. Each target pixel is the
// area-weighted mean of the source pixels it covers (colours weighted by their
// alpha), so whole-number enlargements keep the pixels sharp and reductions
// blend them. A size equal to the source's is the source file itself.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rows run top to bottom with no padding, four bytes a pixel, so pixel (x, y) starts at (y * width
// + x) * 4.
struct Picture {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgba;  // straight (not premultiplied) alpha
};

// Uses libpng's simplified API, which needs the zeroed struct and the version set before the first
// call. False means the file could not be opened or decoded; the picture may then already have its
// size but no valid pixels.
bool Read(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two read calls: the first fills in the file's own format, and this one makes
  // the second convert whatever the PNG holds to 8-bit RGBA. PNG_IMAGE_SIZE below depends on it
  // too.
  image.format = PNG_FORMAT_RGBA;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

bool Write(const std::string& path, const Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

// How much of source cell [i, i+1) lies in [from, to).
double Overlap(unsigned i, double from, double to) {
  // Overlap(1, 0, 1.5) is min(1.5, 2) - max(0, 1) = 0.5; a cell outside the range would come out
  // negative and is clamped to 0.
  return std::fmax(0.0, std::fmin(to, i + 1.0) - std::fmax(from, static_cast<double>(i)));
}

// Needs a size above 0 and a source that is not empty. The result is square, so a source that is
// not gets stretched, each axis having its own scale.
Picture Resample(const Picture& source, unsigned size) {
  Picture target;
  target.width = target.height = size;
  target.rgba.resize(std::size_t{size} * size * 4);
  // From 48 to 32 pixels the scale is 1.5: target pixel 0 covers [0, 1.5), source pixel 0 whole
  // and half of pixel 1; target pixel 1 takes the other half and pixel 2.
  const double sx = static_cast<double>(source.width) / size, sy = static_cast<double>(source.height) / size;
  for (unsigned ty = 0; ty < size; ++ty) {
    const double y0 = ty * sy, y1 = (ty + 1) * sy;
    for (unsigned tx = 0; tx < size; ++tx) {
      const double x0 = tx * sx, x1 = (tx + 1) * sx;
      double colour[3] = {0, 0, 0}, alpha = 0, area = 0;
      // The cast rounds down to the first cell touched, and the height check stops a y1 rounded
      // slightly past the edge from reading beyond the last row.
      for (unsigned y = static_cast<unsigned>(y0); y < source.height && y < y1; ++y) {
        for (unsigned x = static_cast<unsigned>(x0); x < source.width && x < x1; ++x) {
          const double weight = Overlap(x, x0, x1) * Overlap(y, y0, y1);
          const unsigned char* px = &source.rgba[(std::size_t{y} * source.width + x) * 4];
          // An opaque red pixel and a clear one in equal parts give red 255 at alpha 128, not a
          // darkened red.
          for (int c = 0; c < 3; ++c) colour[c] += weight * px[3] * px[c];
          alpha += weight * px[3];
          area += weight;
        }
      }
      unsigned char* out = &target.rgba[(std::size_t{ty} * size + tx) * 4];
      // Where every covered pixel is clear there is no colour to average, and the test avoids
      // dividing by zero.
      for (int c = 0; c < 3; ++c) out[c] = alpha > 0 ? static_cast<unsigned char>(std::lround(colour[c] / alpha)) : 0;
      out[3] = static_cast<unsigned char>(std::lround(alpha / area));
    }
  }
  return target;
}

}  // namespace

// Exit status 2 means bad arguments, 1 a file that failed. Sizes are handled in order, so those
// written before a failure stay.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: icon_sizes SOURCE.png FOLDER NAME SIZE...\n");
    return 2;
  }
  const std::string sourcePath = argv[1], folder = argv[2], name = argv[3];
  Picture source;
  if (!Read(sourcePath, source) || source.width == 0) {
    std::fprintf(stderr, "icon_sizes: cannot read %s\n", sourcePath.c_str());
    return 1;
  }
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // Text that does not start with a number becomes 0 and is refused here; the upper bound keeps
    // a picture within 4 MiB.
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "icon_sizes: bad size '%s'\n", argv[i]);
      return 2;
    }
    const fs::path dir = fs::path(folder) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    const std::string path = (dir / (name + ".png")).string();
    std::error_code error;
    fs::create_directories(dir, error);
    bool written;
    // Equal width alone is not enough: a 48x32 source asked for at 48 still has to be resampled to
    // a square.
    if (static_cast<unsigned>(size) == source.width && source.width == source.height)
      written = fs::copy_file(sourcePath, path, fs::copy_options::overwrite_existing, error);
    else
      written = Write(path, Resample(source, static_cast<unsigned>(size)));
    if (!written) {
      std::fprintf(stderr, "icon_sizes: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
