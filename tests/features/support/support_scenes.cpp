#include "core/widget/kit.h"
#include "support/environment.h"
#include "support_app.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace zz::test {
namespace {

QString savePicture(const QString& name, const QImage& image) {
    image.save(homePath(name));
    return homePath(name);
}

/// What a user would capture of a failing connection: a small window with a log and an error.
QString writeScreenshot(const QString& name) {
    QImage image(330, 270, QImage::Format_RGB32);
    image.fill(QColor(0xf3, 0xf4, 0xf6));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(0, 0, 330, 34, QColor(0x1f, 0x2a, 0x44));
    painter.setPen(Qt::white);
    painter.drawText(QRect(14, 0, 300, 34), Qt::AlignVCenter, "Connection log");
    painter.setPen(QColor(0x37, 0x41, 0x51));
    const QStringList lines{"09:41:07  connecting to Frankfurt", "09:41:08  handshake complete",
                            "09:44:52  no reply for 30 s", "09:44:53  reconnecting", "09:47:20  no reply for 30 s"};
    for (int line = 0; line < lines.size(); ++line)
        painter.drawText(QPoint(16, 62 + 28 * line), lines[line]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xfd, 0xe2, 0xe1));
    painter.drawRoundedRect(QRectF(12, 204, 306, 52), 8, 8);
    painter.setPen(QColor(0xb4, 0x23, 0x18));
    painter.drawText(QRect(24, 204, 290, 52), Qt::AlignVCenter, "Connection lost. Retrying in 5 s");
    return savePicture(name, image);
}

/// A photo of the user's router on a shelf.
QString writeRouterPhoto(const QString& name) {
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 300);
    wall.setColorAt(0, QColor(0xd9, 0xcf, 0xc1));
    wall.setColorAt(1, QColor(0xa8, 0x9a, 0x86));
    painter.fillRect(image.rect(), wall);
    painter.fillRect(0, 228, 400, 72, QColor(0x7a, 0x55, 0x3a));
    painter.setPen(QPen(QColor(0x22, 0x22, 0x22), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(120, 160, 96, 60);
    painter.drawLine(280, 160, 304, 60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2b, 0x2d, 0x31));
    painter.drawRoundedRect(QRectF(80, 150, 240, 80), 14, 14);
    for (int led = 0; led < 5; ++led) {
        painter.setBrush(led == 3 ? QColor(0xf5, 0x9e, 0x0b) : QColor(0x22, 0xc5, 0x5e));
        painter.drawEllipse(QPointF(130 + 34 * led, 196), 5, 5);
    }
    return savePicture(name, image);
}

ZZ_SCENE(supportChat) {
    SupportWorld world;
    SupportApp app(world, {.variant = variant, .firstVisit = true});
    const auto& t = app.t;
    app.openChat();
    app.clock.advance(400ms);
    app.window.waitFor(t.support.welcome.gotIt());
    app.window.snapshot("support-welcome");
    app.window.click(t.support.welcome.gotIt());
    app.window.snapshot("support-chat-empty");

    app.send("Hello! Since this morning the connection drops every few minutes, on every server I try.");
    app.waitForStatus("Hello! Since this morning the connection drops every few minutes, on every server I try.",
                      t.support.chat.sent());
    waitUntil([&] { return world.desk.subscribers().size() == 1; });
    world.desk.reply("Hi, this is Olivia. Which version of the app do you have, and does it happen on Wi-Fi too?");
    app.clock.advance(2min);
    app.attach(writeScreenshot("screenshot.png"));
    app.waitForStatus("screenshot.png", t.support.chat.delivered());
    writeFile(homePath("app.log"), QByteArray(48 * 1024, 'x'));
    app.attach(homePath("app.log"));
    app.waitForStatus("app.log", t.support.chat.delivered());
    world.desk.replyWithFile("reset-guide.pdf", "application/pdf", QByteArray(300 * 1024, '%'));
    world.desk.http().setFault("POST", sandbox::Helpdesk::messagesPattern, sandbox::Fault::badGateway, 1);
    app.send("Thank you!");
    app.waitForStatus("Thank you!", t.support.chat.retry());
    world.desk.http().setFault("POST", sandbox::Helpdesk::messagesPattern, sandbox::Fault::badGateway, 1);
    app.attach(writeRouterPhoto("router.png"));
    app.waitForStatus("router.png", t.support.chat.retry());
    app.window.waitFor("reset-guide.pdf");
    SupportApp::settleRequests();
    app.window.snapshot("support-chat");
}

} // namespace
} // namespace zz::test
