/*
 * Drives CrashreportCubit through its whole send cycle against the fixture's scripted backend: set
 * the text, await sendCrashReport(), then compare the cubit's state and field with what the server
 * holds. received() flattens the server's messages into short strings, so a test can compare a
 * whole conversation at once. One cubit lives through a test, so the log switch and the last
 * outcome carry over between table rows and have to be reset or toggled explicitly. Rejected
 * input, an unwritable log file and a failing server are each checked for what the user keeps.
 */
#include "presentation/bloc/crashreport/crashreport_cubit.h"

#include "support_chat_fixture.h"

using namespace holdertest;

namespace {

// Sits exactly on the minimum length, so left(39) is the longest text that must still be refused.
const QString kForty = QStringLiteral("The VPN disconnects every ten minutes!!!");

class CrashreportCubitTest : public SupportChatFixture {
protected:
    void SetUp() override {
        SupportChatFixture::SetUp();
        // Guards the boundary rows: if the text were edited to another length, they would no
        // longer test the edge.
        ASSERT_EQ(kForty.size(), 40);
        // Built after the fixture's own SetUp, because it takes the repository by dereferencing a
        // pointer.
        cubit = std::make_unique<CrashreportCubit>(logger, *repository);
    }
    void TearDown() override {
        // The cubit goes first, so it never outlives the repository and logger it was given.
        cubit.reset();
        SupportChatFixture::TearDown();
    }

    // What support received: "text:<content without its tail>" or "file:<name>".
    QStringList received() {
        // A message with attachments is reported by the last path segment of its first file's URL,
        // and its text is ignored. Other messages are cut at the service-info marker; section()
        // returns the whole text when there is no marker.
        QStringList list;
        for (const QJsonValue& message : serverMessages()) {
            const QJsonArray files = message["attachments"].toArray();
            if (!files.isEmpty())
                list << "file:" + files.first()["data_url"].toString().section('/', -1);
            else
                list << "text:" + message["content"].toString().section(
                                      ChatRepository::kServiceInfoMarker, 0, 0);
        }
        return list;
    }

    std::unique_ptr<CrashreportCubit> cubit;
};

TEST_F(CrashreportCubitTest, AMessageNeedsFortyCharactersAfterTrimming) {
    // The first row is 45 characters raw (3 + 39 + 3) but 39 once trimmed, so it fails. The emoji
    // takes two UTF-16 units, so counting QString::size() would wrongly accept the second row.
    const struct {
        QString text;
        bool sent;
    } cases[] = {
        {"   " + kForty.left(39) + "  \n", false},
        {QString(38, 'x') + QString::fromUtf8("😀"), false},  // 40 code units, 39 characters
        {"  " + kForty + "  ", true},
    };
    // Log sending starts switched on; without this toggle the accepted row would post more than
    // one message.
    cubit->toggleAddLogs();  // the message alone
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        backend.clearRequests();
        cubit->clearError();
        cubit->setMessageText(c.text);
        awaitTask(cubit->sendCrashReport());
        EXPECT_EQ(cubit->state().isMessageError, !c.sent);
        EXPECT_EQ(cubit->state().status,
                  c.sent ? CrashreportStatus::feedbackSent : CrashreportStatus::initial);
        EXPECT_EQ(postedMessages(), c.sent ? 1 : 0);
        // A refused text stays in the field exactly as typed, blanks included, while a sent one is
        // cleared.
        EXPECT_EQ(cubit->messageText(), c.sent ? QString() : c.text);
    }
    // Covers the whole loop: one message arrived in total, and it arrived trimmed.
    EXPECT_EQ(received(), QStringList{"text:" + kForty});
}

TEST_F(CrashreportCubitTest, TheLogsGoAlongWhenAskedAndTheViewLearnsWhenTheyCouldNotBeWritten) {
    const struct {
        const char* name;
        bool addLogs;
        bool logWritable;
        QStringList received;
        bool logMissing;
    } cases[] = {
        {"with logs", true, true, {"text:" + kForty, "file:app_logs.txt"}, false},
        {"without logs", false, true, {"text:" + kForty}, false},
        {"logs unwritable",
         true,
         false,
         {"text:" + kForty, "text:" + ChatRepository::kMissingLogNote},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // received() is compared whole, so each row needs a conversation of its own without
        // messages from the row before.
        chat->reset();
        awaitTask(chatStorage.removeInboxParams(ApiConstant::chatwootBaseInboxId()));
        // The previous row may have left either a folder or a file under this name. rmdir handles
        // the one and remove the other, and the call that doesn't match simply fails.
        QDir(appDir.path()).rmdir("app_logs.txt");
        QFile::remove(appDir.file("app_logs.txt"));
        // A folder where the export should go: the file cannot be written.
        if (!c.logWritable) {
            ASSERT_TRUE(QDir(appDir.path()).mkdir("app_logs.txt"));
        }
        // The cubit offers only a toggle and keeps the switch between rows, so flip it just when
        // it differs.
        if (cubit->state().isAddLogs != c.addLogs) cubit->toggleAddLogs();

        cubit->clearError();
        cubit->setMessageText(kForty);
        awaitTask(cubit->sendCrashReport());

        // An unwritable log doesn't fail the send: the message still goes out, followed by a note
        // in place of the file.
        EXPECT_EQ(cubit->state().status, CrashreportStatus::feedbackSent);
        EXPECT_EQ(cubit->state().isLogMissing, c.logMissing);
        EXPECT_EQ(received(), c.received);
        EXPECT_EQ(cubit->messageText(), "");
    }
}

TEST_F(CrashreportCubitTest, AFailureIsNeverShownAsSentAndTheTextStaysForAnotherTry) {
    // The message post itself answers 500, so the failure comes after the text has passed
    // validation.
    backend.setReply("POST", kMessagesPath, Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    cubit->setMessageText(kForty);
    awaitTask(cubit->sendCrashReport());
    EXPECT_EQ(cubit->state().status, CrashreportStatus::error);
    ASSERT_TRUE(cubit->state().errorMessage);
    EXPECT_FALSE(cubit->state().errorMessage->isEmpty());
    EXPECT_EQ(cubit->messageText(), kForty);
    EXPECT_TRUE(testsupport::logged(logger, "crashreport_cubit sendFeedbackToChatwoot error: "));

    // The form resets the outcome right before the next send, which then goes through.
    cubit->clearError();
    EXPECT_EQ(cubit->state().status, CrashreportStatus::initial);
    EXPECT_EQ(cubit->state().errorMessage, QString(""));
    // Drops the scripted 500. The text is not set again, so the retry also proves that the field
    // survived the failure.
    backend.reset();
    awaitTask(cubit->sendCrashReport());
    EXPECT_EQ(cubit->state().status, CrashreportStatus::feedbackSent);

    // Reopening the form: an empty field, the outcome reset, the switch as the user left it.
    cubit->toggleAddLogs();
    cubit->clear();
    awaitTask(cubit->init());
    EXPECT_EQ(cubit->messageText(), "");
    EXPECT_EQ(cubit->state().status, CrashreportStatus::initial);
    EXPECT_FALSE(cubit->state().isAddLogs);
}

}  // namespace
