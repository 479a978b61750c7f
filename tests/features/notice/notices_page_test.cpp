#include "features/notice/view/notices_page.h"
#include "notice_world.h"
#include "support/core/fake_system.h"
#include "support/ui/test_window.h"

#include <QLabel>

namespace zz::test {
namespace {

using testing::ElementsAre;

/// From the first painted column to the last.
int inkWidth(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, {});
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

class NoticesPageTest : public testing::Test, protected NoticeWorld {
protected:
    void open() { window.showPage(ui::view<NoticesPage>(), "/notices", {"/"}); }

    bool hasNewMark() const {
        try {
            return window.find("#new").isVisible();
        } catch (const Error&) {
            return false;
        }
    }

    FakeSystem system{*app};
    TestWindow window{*app};
    const Translations t;
};

TEST_F(NoticesPageTest, LoadsMarksReadAndKeepsTheNewMarkForOneVisit) {
    publish(news("first"));
    notices();
    open();
    window.waitFor("first");
    EXPECT_TRUE(hasNewMark());
    EXPECT_EQ(app->read(noticeUnreadProvider), 0);

    publish(news("replacement"));
    window.click(t.notices.refresh());
    window.waitFor(t.notices.refreshed());
    EXPECT_TRUE(window.shows("replacement"));
    EXPECT_EQ(app->read(noticeUnreadProvider), 0) << "as many notices as before, but another one";

    window.router().go("/");
    EXPECT_EQ(window.location(), "/");
    window.router().go("/notices");
    EXPECT_FALSE(hasNewMark());
}

TEST_F(NoticesPageTest, ShowsOutsideTextPlainlyAndOpensLinks) {
    publish(news("<b>title</b>",
                 "link: <i>Bank</i> | https://аррӏе.com/pay\nlink: http://example.org/x\n\n" + QByteArray(601, 'x')) +
            news("short", '\n' + QByteArray(600, 'y')) + news("title"));
    refresh();
    open();
    for (const QString& outside : {QString("<b>title</b>"), QString(601, 'x')}) {
        const auto* label = qobject_cast<QLabel*>(&window.find(outside));
        ASSERT_NE(label, nullptr) << outside.toStdString();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "Qt would read it as markup";
    }
    EXPECT_GT(inkWidth(window.find("<b>title</b>")), 1.5 * inkWidth(window.find("title"))) << "the tags are shown";
    EXPECT_TRUE(window.shows("http://example.org/x"));
    window.click("<i>Bank</i> · xn--80ak6aa92e.com");
    EXPECT_THAT(system.openedUrls, ElementsAre(QUrl("https://xn--80ak6aa92e.com/pay")));

    const int collapsed = window.find(QString(601, 'x')).height();
    window.click(t.notices.expand());
    EXPECT_FALSE(window.shows(t.notices.expand())) << "the other body is short";
    window.resize(ui::minimumWindowSize);
    EXPECT_GT(window.find(QString(601, 'x')).height(), collapsed);
}

TEST_F(NoticesPageTest, OnlyARefreshThatTakes800msShowsProgress) {
    EXPECT_EQ(refresh(), NoticeFetchOutcome::failed);
    app->clock.advance(30s);
    open();
    EXPECT_TRUE(window.shows(t.notices.empty()));
    const auto pressAndHold = [&] {
        share.server.setFault(sandbox::Fault::stall);
        window.click(t.notices.refresh());
        waitUntil([&] { return !share.server.held().isEmpty(); });
        share.server.setFault(sandbox::Fault::none);
        app->clock.advance(800ms - 1ms);
        EXPECT_THAT(window.messages(), ElementsAre());
    };

    publish(news("quick"));
    pressAndHold();
    share.server.release();
    window.waitFor(t.notices.refreshed());
    app->clock.advance(1s);
    EXPECT_THAT(window.messages(), ElementsAre(t.notices.refreshed())) << "no progress after the result";

    app->clock.advance(30s);
    pressAndHold();
    app->clock.advance(1ms);
    EXPECT_THAT(window.messages(), ElementsAre(t.notices.refreshing()));
    share.server.dropConnections();
    window.waitFor(t.notices.refreshFailed());
    EXPECT_THAT(window.messages(), ElementsAre(t.notices.refreshFailed()));

    window.click(t.notices.refresh());
    window.waitFor(t.notices.upToDate());
}

TEST_F(NoticesPageTest, ABuildWithoutSourcesSaysSoAndStartsNoTimer) {
    app->overrideWithValue(noticeSourcesProvider, {});
    app->overrideWithValue(noticeMirrorsProvider, {});
    open();
    window.waitFor(t.notices.notConfigured());
    EXPECT_EQ(app->clock.pendingTimers(), 0u);
}

} // namespace
} // namespace zz::test
