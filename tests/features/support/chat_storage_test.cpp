#include "features/support/support_chat_storage.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QStandardPaths>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

QString documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

/// What earlier versions left in the documents, beside the user's own files.
void leaveOldBoxes() {
    for (const char* name : {"chatwootcontactboxnames.contacts.qzbox", "ChatwootMessagesBoxNames.MESSAGES.QZBOX",
                             "chatwootcontactboxnames.contacts.lock",
                             "chatwootconversationboxnames.conversations.qzbox", "chatwoot-notes.txt", "letter.qzbox"})
        writeFile(documents() + '/' + name, "old");
}

TEST(ChatStorage, TheOldBoxesMoveOutOfTheDocumentsAndTheChatFolderWins) {
    LogRecorder log;
    leaveOldBoxes();
    writeFile(SupportChatStorage::directory() + "/chatwootconversationboxnames.conversations.qzbox", "new");
    await(SupportChatStorage::install());

    EXPECT_EQ(SupportChatStorage::location(), SupportChatStorage::directory());
    EXPECT_THAT(filesIn(documents()), UnorderedElementsAre("chatwoot-notes.txt", "letter.qzbox"));
    EXPECT_THAT(filesIn(SupportChatStorage::directory()),
                UnorderedElementsAre("chatwootcontactboxnames.contacts.qzbox",
                                     "ChatwootMessagesBoxNames.MESSAGES.QZBOX",
                                     "chatwootconversationboxnames.conversations.qzbox"));
    EXPECT_EQ(readFile(SupportChatStorage::directory() + "/chatwootconversationboxnames.conversations.qzbox"), "new");
    EXPECT_THAT(log.messages(LoggerLevel::info), ElementsAre("Support chat cache moved from documents: 2 file(s)"));
}

TEST(ChatStorage, ClearingAllDataDeletesTheOldBoxesAndNothingElse) {
    await(SupportChatStorage::install());
    leaveOldBoxes();
    writeFile(SupportChatStorage::directory() + "/chatwootcontactboxnames.contacts.qzbox", "current");
    await(SupportChatStorage::deleteLegacyBoxes());
    EXPECT_THAT(filesIn(documents()), UnorderedElementsAre("chatwoot-notes.txt", "letter.qzbox"));
    EXPECT_THAT(filesIn(SupportChatStorage::directory()), ElementsAre("chatwootcontactboxnames.contacts.qzbox"));
}

} // namespace
} // namespace zz::test
