/// The entry of the released program.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("ZizuvideZEZ");
    window.setMinimumSize(368, 568);
    window.resize(868, 668);
    window.show();
    return QApplication::exec();
}
