#include "features/support/support_chat_storage.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QRegularExpression>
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

/// Before the folder is prepared, or when that failed, the store opens in the documents; never relative to the working
/// folder when there are none.
TEST(ChatStorage, WithoutDocumentsTheStoreOpensInTheChatFolder) {
    const LogRecorder log;
    writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"documents\"\n");
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), "documents");
    EXPECT_EQ(SupportChatStorage::location(), SupportChatStorage::directory());
    EXPECT_TRUE(log.messages().filter(QRegularExpression("^Support chat legacy dir lookup failed: ")).size() == 1)
        << log.messages().join('\n').toStdString();
}

} // namespace
} // namespace zz::test
