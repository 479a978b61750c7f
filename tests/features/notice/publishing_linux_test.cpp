#include "features/notice/data/notice_envelope.h"
#include "features/notice/data/notice_parser.h"
#include "support/environment.h"

#include <QProcess>

namespace zz::test {
namespace {

QString codeBlocks(const QString& language) {
    const QString page = readFile(sourcePath("docs/notices.md"));
    const QRegularExpression block("```" + language + "\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    QString code;
    for (const QRegularExpressionMatch& match : block.globalMatch(page))
        code += match.captured(1);
    return code;
}

/// The commands sign with `openssl` and encrypt with Python: no code of ours is on the publishing side.
TEST(NoticePublishing, TheOperatorsInstructionsGiveADocumentThatTheAppAccepts) {
    const QString text = codeBlocks("text");
    writeFile(homePath("notices.txt"), text.toUtf8());
    QProcess shell;
    shell.setWorkingDirectory(homePath());
    shell.start("bash", {"-e", "-o", "pipefail", "-c", "PATH=/usr/bin:/bin\n" + codeBlocks("sh")});
    ASSERT_TRUE(shell.waitForFinished() && shell.exitCode() == 0) << shell.readAllStandardError().toStdString();

    const NoticeKeys keys =
        NoticeKeys::parse(readFile(homePath("notice_key.b64")), readFile(homePath("notice_pub.b64")));
    ASSERT_TRUE(keys.publicKey);
    EXPECT_EQ(NoticeEnvelope::open(readFile(homePath("notices.enc")), keys), text);
    EXPECT_EQ(parseNoticeDocument(text).value(0).links.size(), 1);
}

} // namespace
} // namespace zz::test
