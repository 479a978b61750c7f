#include "features/support/view/chat_pictures.h"
#include "sandbox/server/http_server.h"
#include "support/environment.h"
#include "support/manual_clock.h"
#include "support/waiting.h"
#include "support_app.h"

namespace zz::test {
namespace {

TEST(ChatPictures, AFileIsReadOnlyIfTheUserPickedItAndAnAddressOnlyIfItIsOnTheWeb) {
    const QString path = writePicture("picked.png");
    sandbox::HttpServer server;
    server.route("GET", "/picture.png", sandbox::Reply{.body = readFile(path)});
    const QString web = server.url("/picture.png");
    struct Case {
        QString uri;
        bool isLocal;
        bool shows;
    };
    const QList<Case> cases{{path, true, true},
                            {web, false, true},
                            {path, false, false},
                            {"file://" + path, false, false},
                            {"file://" + path, true, false},
                            {server.url("/missing.png"), false, false},
                            {web, true, false}};

    ManualClock clock;
    ChatPictures pictures(clock, [] {});
    for (const Case& each : cases) {
        SCOPED_TRACE(each.uri.toStdString() + (each.isLocal ? " picked" : " from the server"));
        EXPECT_FALSE(pictures.picture(each.uri, each.isLocal, {32, 32})) << "it loads meanwhile";
        std::optional<QImage> picture;
        waitUntil([&] { return (picture = pictures.picture(each.uri, each.isLocal, {32, 32})).has_value(); });
        EXPECT_EQ(!picture->isNull(), each.shows);
        if (each.shows)
            EXPECT_EQ(picture->size(), QSize(32, 32));
    }
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
} // namespace zz::test
