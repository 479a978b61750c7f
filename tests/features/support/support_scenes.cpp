#include "core/widget/kit.h"
#include "support/environment.h"
#include "support_app.h"

namespace zz::test {
namespace {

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
    app.attach(writePicture("screenshot.png"));
    app.waitForStatus("screenshot.png", t.support.chat.delivered());
    writeFile(homePath("app.log"), QByteArray(48 * 1024, 'x'));
    app.attach(homePath("app.log"));
    app.waitForStatus("app.log", t.support.chat.delivered());
    world.desk.replyWithFile("reset-guide.pdf", "application/pdf", QByteArray(300 * 1024, '%'));
    world.desk.http().setFault("POST", sandbox::Helpdesk::messagesPattern, sandbox::Fault::badGateway, 1);
    app.send("Thank you!");
    app.waitForStatus("Thank you!", t.support.chat.retry());
    world.desk.http().setFault("POST", sandbox::Helpdesk::messagesPattern, sandbox::Fault::badGateway, 1);
    app.attach(writePicture("router.png"));
    app.waitForStatus("router.png", t.support.chat.retry());
    app.window.waitFor("reset-guide.pdf");
    SupportApp::settleRequests();
    app.window.snapshot("support-chat");
}

} // namespace
} // namespace zz::test
