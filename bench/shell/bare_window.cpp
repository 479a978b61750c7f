/// The reference: a Qt Widgets window of the app's size with one line of text.
#include "milestone.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class Window : public QLabel {
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!std::exchange(painted_, true))
            QTimer::singleShot(0, [] { zz::bench::announce("paint"); });
    }

    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    Window window;
    window.setText("Bare");
    window.resize(868, 668);
    window.show();
    return QApplication::exec();
}
