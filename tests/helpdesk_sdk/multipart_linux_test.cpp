#include "helpdesk_sdk/remote/multipart.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace zz::helpdesk {

// Windows allows no such name.
TEST(ChatMultipart, AFileNameCannotBreakOutOfItsHeader) {
    const QString path = test::homePath("a\"\r\nX: 1.log");
    test::writeFile(path, "text");
    EXPECT_TRUE(
        messageForm({}, {path}).body.contains("filename=\"a%22%0D%0AX: 1.log\"\r\nContent-Type: text/plain\r\n"));
}

} // namespace zz::helpdesk
