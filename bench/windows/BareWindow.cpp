// The baseline of the Windows start-up benchmark: an empty Qt window, linked
// with the same static Qt as Pravex.exe, so that what the program adds to
// Qt's own start and to its size can be told apart from what any window costs.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Pravex bench: empty window"));
  window.resize(241, 380);
  window.show();
  return application.exec();
}
