// The yardstick for the manager's start: a Qt program that starts Qt's
// application object, says it is ready and ends, showing nothing.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::puts("ready");
  std::fflush(stdout);
  return 0;
}
