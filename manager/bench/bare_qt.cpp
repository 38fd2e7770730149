// The yardstick for the manager: a Qt program that starts Qt's application
// object, says it is ready and ends, showing nothing; with --window it shows
// one plain window instead and runs until it is ended (the yardstick of the
// resident memory of a program showing a window).
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
    QWidget window;
    window.setWindowTitle("bare Qt");
    window.resize(322, 262);
    window.show();
    return app.exec();
  }
  std::puts("ready");
  std::fflush(stdout);
  return 0;
}
