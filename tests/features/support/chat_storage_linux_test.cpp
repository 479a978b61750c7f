#include "features/support/support_chat_storage.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QStandardPaths>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::UnorderedElementsAre;

/// The desktop's list of folders may name any folder as the documents.
TEST(ChatStorage, DocumentsThatAreTheChatFolderAreLeftAlone) {
    const QString folder = SupportChatStorage::directory();
    writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"" + folder.toUtf8() + "\"\n");
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), folder);
    writeFile(folder + "/chatwootcontactboxnames.contacts.qzbox", "current");
    writeFile(folder + "/chatwootcontactboxnames.contacts.lock", "");
    await(SupportChatStorage::install());
    await(SupportChatStorage::deleteLegacyBoxes());
    EXPECT_THAT(QDir(folder).entryList(QDir::Files), UnorderedElementsAre("chatwootcontactboxnames.contacts.qzbox",
                                                                          "chatwootcontactboxnames.contacts.lock"));
}

} // namespace
} // namespace zz::test
