#include "platform/url_opener.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

TEST(UrlOpener, KnowsRegisteredSchemesAndExistingFiles) {
    EXPECT_TRUE(platform::canOpenUrl(QUrl("https://example.test")));
    EXPECT_TRUE(platform::canOpenUrl(QUrl::fromLocalFile(test::homePath())));
    for (const QUrl& url : {QUrl("no-such-scheme://a"), QUrl("cmd.exe"), QUrl::fromLocalFile(test::homePath("none"))})
        EXPECT_FALSE(platform::canOpenUrl(url)) << url.toString().toStdString();
}

} // namespace
} // namespace zz
