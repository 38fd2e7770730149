// The yardsticks for the manager, each a bare Qt program:
// - no argument: starts Qt's application object, says it is ready and ends,
//   showing nothing (the start-up yardstick);
// - --window: shows one plain window and runs until it is ended (the
//   resident memory of a program showing a window);
// - --meters X,Y,WIDTH,HEIGHT,METERS ...: one window per argument, each
//   drawing METERS bars in one widget at the I/O windows' rhythm (one 40 ms
//   tick for all that lets every bar fall one step, one 100 ms poll that
//   gives each bar a new level), repainting only the stretch of each bar
//   that changed. It is the least a Qt widget program pays for that many
//   moving meters, and runs until it is ended.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

class Meters : public QWidget {
 public:
  explicit Meters(int meters) : levels_(static_cast<size_t>(meters), 0) { setAttribute(Qt::WA_OpaquePaintEvent); }

  void Fall() {
    for (size_t i = 0; i < levels_.size(); ++i)
      if (levels_[i] > 0) Set(i, levels_[i] - 1);
  }
  void Poll() {
    for (size_t i = 0; i < levels_.size(); ++i) Set(i, std::uniform_int_distribution<int>(0, kSteps)(random_));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    for (size_t i = 0; i < levels_.size(); ++i) {
      QRect bar = Bar(i);
      if (!bar.intersects(event->rect())) continue;
      int lit = bar.height() * levels_[i] / kSteps;
      p.fillRect(bar.x(), bar.bottom() - lit + 1, bar.width(), lit, Qt::green);
    }
  }

 private:
  static constexpr int kSteps = 32;

  QRect Bar(size_t i) const {
    int pitch = width() / static_cast<int>(levels_.size());
    return {static_cast<int>(i) * pitch + 2, 8, pitch - 4, height() - 16};
  }
  // Repaints only the stretch between the old and the new level.
  void Set(size_t i, int level) {
    if (level == levels_[i]) return;
    QRect bar = Bar(i);
    int from = bar.bottom() + 1 - bar.height() * levels_[i] / kSteps;
    int to = bar.bottom() + 1 - bar.height() * level / kSteps;
    levels_[i] = level;
    update(bar.x(), std::min(from, to), bar.width(), std::abs(to - from));
  }
  std::vector<int> levels_;
  std::minstd_rand random_{7};
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
    QWidget window;
    window.setWindowTitle("bare Qt");
    window.resize(322, 262);
    window.show();
    return app.exec();
  }
  if (argc > 1 && std::strcmp(argv[1], "--meters") == 0) {
    std::vector<std::unique_ptr<Meters>> windows;
    for (int a = 2; a < argc; ++a) {
      int x = 0, y = 0, width = 0, height = 0, meters = 0;
      if (std::sscanf(argv[a], "%d,%d,%d,%d,%d", &x, &y, &width, &height, &meters) != 5 || width <= 0 ||
          height <= 0 || meters <= 0) {
        std::fprintf(stderr, "bare_qt: --meters takes X,Y,WIDTH,HEIGHT,METERS per window, not \"%s\"\n", argv[a]);
        return 2;
      }
      windows.push_back(std::make_unique<Meters>(meters));
      windows.back()->setWindowTitle(QString("bare meters %1").arg(a - 1));
      windows.back()->move(x, y);
      windows.back()->resize(width, height);
      windows.back()->show();
    }
    QTimer tick, poll;
    tick.setTimerType(Qt::PreciseTimer);
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      for (auto& w : windows) w->Fall();
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (auto& w : windows) w->Poll();
    });
    tick.start(40);
    poll.start(100);
    return app.exec();
  }
  std::puts("ready");
  std::fflush(stdout);
  return 0;
}
