#include "function_link_launcher.h"
#include "seam_guard.h"
#include "presentation/bloc/chat/chat_cubit.h"

#include <QUrl>
#include <algorithm>
#include <csignal>
#include <optional>

#include "core/utils/process/termination_signals.h"

#include "core/utils/services/link_service.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/remote/chat/chat_message_stream.h"
#include "data/repositories/language_repository.h"
#include "support_chat_fixture.h"

using namespace holdertest;
using chattest::start;
using testsupport::pumpUntil;

namespace {

// Remembers what it was asked to save and cancels.
class RecordingSaveDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(const QString& proposedName) override {
        proposed << proposedName;
        co_return std::nullopt;
    }
    // Grows for the whole test and is not cleared between cases, so an empty list proves that no
    // case so far has asked for a save.
    QStringList proposed;
};

class ChatCubitTest : public SupportChatFixture {
protected:
    // The base must be set up first, because the cubit is built on its repository. The picker
    // reads `picked` when it is called, so a test sets that field before each sendMessage(true).
    void SetUp() override {
        SupportChatFixture::SetUp();
        cubit = std::make_unique<ChatCubit>(logger, *repository, language);
        cubit->setAttachmentPicker(
            [this](QStringList) -> QCoro::Task<std::optional<QString>> { co_return picked; });
        // Returning true reports a successful launch, so only an address the cubit itself refuses
        // leaves an error in the log.
        launcher.onLaunch = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        testSeams.use<LinkLauncher>(launcher).use<SaveFileDialog>(saveDialog);
    }
    void TearDown() override {
        // The cubit works on the fixture's repository and has to be gone before the base takes
        // that down.
        cubit.reset();
        SupportChatFixture::TearDown();
    }

    // Writes the preference and waits until the repository has read it, so a chat opened
    // afterwards finds the new language.
    void useLanguage(const QString& code) {
        prefs.setString(LanguageStorage::kCurrentLanguage, code);
        awaitTask(language.getLanguageCode());
    }

    // Opens the chat and waits until its socket has joined the conversation's room.
    void openChat() {
        // An answer posted before the socket has joined could miss it, so the wait is part of
        // opening. The socket id is read from storage only after onOpenChat() has finished.
        awaitTask(cubit->onOpenChat());
        const auto params =
            awaitTask(chatStorage.getInboxParams(ApiConstant::chatwootBaseInboxId()));
        ASSERT_TRUE(params);
        ASSERT_TRUE(pumpUntil([&] { return chat->subscriptionCount(params->socketId) == 1; }));
    }

    // Refers to the list in the cubit's state; read it again after a step that may change the
    // state instead of keeping an element.
    const QList<ChatMessageModel>& messages() const { return cubit->state().messageList; }
    // A dash marks a message without text, which keeps it apart from one whose text is empty.
    static QString textOf(const ChatMessageModel& message) { return message.text.value_or("-"); }
    // Texts are cut to 20 characters to keep expectations short: "Which server do you use?"
    // becomes "Which server do you " with its trailing blank, which the expected strings must
    // contain.
    QStringList shown() const {
        QStringList list;
        for (const ChatMessageModel& message : messages())
            list << QString(message.isUserMessage ? "user: " : "support: ") +
                        textOf(message).left(20) + (message.sendFailed ? " (failed)" : "");
        return list;
    }

    LanguageStorage languageStorage;
    LanguageRepository language{languageStorage};
    std::unique_ptr<ChatCubit> cubit;
    // No value stands for a user who cancels the picker.
    std::optional<QString> picked;
    QStringList opened;
    RecordingSaveDialog saveDialog;
    testsupport::FunctionLinkLauncher launcher;
    // Declared after the launcher and the dialog it was given, so it is destroyed before them.
    testsupport::SeamGuard testSeams;
};

TEST_F(ChatCubitTest, ASendFailingWhileSupportAnswersKeepsBothAndResendSendsOnlyTheUsersText) {
    openChat();
    ASSERT_EQ(shown(), QStringList{"support: Hello! We will be ha"}) << "the local greeting";

    // The send is held at the service and then fails; support answers meanwhile.
    backend.setReply("POST", kMessagesPath, Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    // Holding the request keeps the send in flight while support answers. That puts the user's
    // message in the middle of the list, where code that takes the last entry would pick the wrong
    // one.
    backend.setStall(kMessagesPath);
    cubit->setMessageText("  My VPN drops hourly  ");
    auto send = start(cubit->sendMessage(false));
    EXPECT_EQ(cubit->messageText(), "") << "the field is cleared when the text goes out";
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));
    chat->postOperatorMessage(conversationId(), "Which server do you use?");
    // Three are the greeting, the user's text and the answer: the text is in the list before its
    // request has an outcome.
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 3; }));
    backend.setStall(kMessagesPath, false);
    ASSERT_TRUE(pumpUntil([&] { return send->done; }));

    const QStringList afterFailure{"support: Hello! We will be ha",
                                   "user: My VPN drops hourly (failed)",
                                   "support: Which server do you "};
    EXPECT_EQ(shown(), afterFailure);
    EXPECT_TRUE(cubit->state().isSendError);
    EXPECT_TRUE(testsupport::logged(logger, "chat_cubit sendMessage "));
    EXPECT_EQ(cubit->state().unreadMessagesCount, 0) << "the user is in the chat";

    // The resend picks the user's own message, not the newest one in the list.
    backend.reset();
    // The failed message is sent again in place: it loses its mark but keeps its position between
    // the greeting and the answer, and no second copy appears.
    awaitTask(cubit->resendMessage());
    EXPECT_EQ(shown(), (QStringList{"support: Hello! We will be ha", "user: My VPN drops hourly",
                                    "support: Which server do you "}));
    EXPECT_FALSE(cubit->state().isSendError);
    EXPECT_EQ(postedMessages(), 1);
    EXPECT_EQ(sentTexts(), QStringList{"My VPN drops hourly"});

    // Every message keeps its own id through all of this.
    QSet<qint64> ids;
    // A set drops duplicates, so three entries mean three different ids; zero would be a message
    // that was not given one.
    for (const ChatMessageModel& message : messages()) ids.insert(message.localId);
    EXPECT_EQ(ids.size(), 3);
    EXPECT_FALSE(ids.contains(0));
}

TEST_F(ChatCubitTest, DeleteAndResendActOnTheFailedMessageEvenWhenSupportWroteAfterIt) {
    openChat();
    backend.setReply("POST", kMessagesPath, Reply::json(QJsonObject{{"detail", "down"}}, 503));
    cubit->setMessageText("Nothing loads");
    awaitTask(cubit->sendMessage(false));
    chat->postOperatorMessage(conversationId(), "We are on it");
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 3; }));

    // The newest entry is the support answer, yet the failed message before it is the one that
    // must go.
    cubit->deleteLastMessage();
    EXPECT_EQ(shown(), (QStringList{"support: Hello! We will be ha", "support: We are on it"}));

    // Nothing failed is left: resend and delete change nothing now.
    backend.reset();
    awaitTask(cubit->resendMessage());
    cubit->deleteLastMessage();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(postedMessages(), 0);
}

TEST_F(ChatCubitTest, AttachmentsUpToTenMebibytesGoOutLargerOrOtherFilesDoNot) {
    // The limit is 10 * 1024 * 1024 = 10'485'760 bytes and is itself allowed; one byte more is
    // refused. The upper-case JPG shows that the case of an extension does not matter. A refused
    // type must not raise the size flag.
    const struct {
        const char* name;
        qint64 size;  // -1: the user cancels the picker
        bool sent;
        bool sizeFlag;
    } cases[] = {
        {"exact.pdf", 10'485'760, true, false}, {"over.pdf", 10'485'761, false, true},
        {"photo.JPG", 1'000, true, false},      {"tool.exe", 1'000, false, false},
        {"cancelled", -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag belongs to the state and would otherwise carry over from over.pdf into the next
        // case.
        cubit->setIsFileSizeError(false);
        backend.clearRequests();
        const qsizetype before = messages().size();
        picked = c.size < 0 ? std::nullopt : std::optional(writeFile(c.name, c.size));

        awaitTask(cubit->sendMessage(true));

        EXPECT_EQ(cubit->state().isFileSizeError, c.sizeFlag);
        EXPECT_EQ(postedMessages(), c.sent ? 1 : 0);
        EXPECT_EQ(messages().size(), before + (c.sent ? 1 : 0));
        if (!c.sent) continue;
        const ChatMessageModel& last = messages().last();
        // Guards the dereferences below, which need an attachment to be present.
        ASSERT_TRUE(last.attachment);
        EXPECT_EQ(last.attachment->fileName, c.name);
        EXPECT_FALSE(last.sendFailed);
        // The size the service stored is compared, which shows that the file arrived whole.
        const QJsonObject uploaded = serverMessages().last()["attachments"][0].toObject();
        EXPECT_EQ(uploaded["file_size"].toInteger(), c.size);
    }
    // The history is kept across the loop, so both messages are looked for at the end: one comes
    // from the file that is too large, the other from the cancelled picker.
    EXPECT_TRUE(testsupport::logged(logger, "chat_cubit _getAttachment Слишком большой файл"));
    EXPECT_TRUE(testsupport::logged(
        logger, "chat_cubit sendMessage Пользователь отменил прикрепление файла"));
}

TEST_F(ChatCubitTest, TextIsSentTrimmedBlanksAreNotAndTextBesideAFileStays) {
    cubit->setMessageText("   \n ");
    awaitTask(cubit->sendMessage(false));
    EXPECT_EQ(postedMessages(), 0);
    EXPECT_TRUE(messages().isEmpty());

    cubit->setMessageText("  hello support \n");
    awaitTask(cubit->sendMessage(false));
    EXPECT_EQ(sentTexts(), QStringList{"hello support"});
    EXPECT_EQ(cubit->messageText(), "");

    // A file goes out alone; what the user was typing is not lost.
    cubit->setMessageText("see the screenshot");
    picked = writeFile("screen.png", 2048);
    awaitTask(cubit->sendMessage(true));
    // Requests are not cleared in this test, so two means the earlier text and the file, with
    // nothing sent for the blank text.
    EXPECT_EQ(postedMessages(), 2);
    EXPECT_EQ(cubit->messageText(), "see the screenshot");
}

TEST_F(ChatCubitTest, OnlyHttpsAttachmentAddressesAreOpenedAndNoneIsTakenForAPath) {
    const struct {
        QString address;
        bool opens;
    } cases[] = {
        {"https://files.support.example/a/report.pdf", true},
        {"file:///C:/Users/me/secret.txt", false},
        {"\\\\attacker.example\\share\\report.pdf", false},
        {"//attacker.example/share/report.pdf", false},
        {"C:\\Users\\me\\report.pdf", false},
        {"/etc/passwd", false},
        {"report.pdf", false},
        {"http://files.support.example/report.pdf", false},
        {"https://\\\\attacker.example\\share", false},
        {"HTTPS://files.support.example/report.pdf", false},
        {"https://", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        opened.clear();
        logger.clearHistory();
        awaitTask(cubit->saveFile(ChatAttachmentModel{"report.pdf", c.address}));
        EXPECT_EQ(opened, c.opens ? QStringList{c.address} : QStringList{});
        EXPECT_TRUE(saveDialog.proposed.isEmpty()) << "never copied as a local file";
        // Each refusal leaves a log entry and the accepted address leaves none, so the two
        // outcomes cannot be confused.
        EXPECT_EQ(testsupport::logged(logger, "chat_cubit saveFile "), !c.opens);
    }

    // A file the user attached in this session may be saved again.
    picked = writeFile("mine.txt", 10);
    awaitTask(cubit->sendMessage(true));
    awaitTask(cubit->saveFile(*messages().last().attachment));
    EXPECT_EQ(saveDialog.proposed, QStringList{"mine.txt"});
}

TEST_F(ChatCubitTest, AnEmptyConversationShowsTheGreetingOfTheLanguageAndNeverSendsIt) {
    const struct {
        QString language;
        QString begins;  // empty: no greeting
        QString ends;
    } cases[] = {
        {"en", "Hello! We will be happy to help.", "on our website " + ApiConstant::webUrl() + "."},
        {"ru", "Здравствуйте! Будем рады вам помочь.",
         "На нашем сайте " + ApiConstant::webUrl() +
             " вы можете найти ссылки на актуальную версию."},
        {"de", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        useLanguage(c.language);
        awaitTask(cubit->onOpenChat());
        EXPECT_FALSE(cubit->state().isInitializing);
        // The greeting counts as one read support message although the service does not know it; a
        // language without a greeting stores zero.
        EXPECT_EQ(awaitTask(chatStorage.getOperatorMessagesCount()), c.begins.isEmpty() ? 0 : 1);
        if (c.begins.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty());
            continue;
        }
        ASSERT_EQ(messages().size(), 1);
        const ChatMessageModel& hello = messages().first();
        EXPECT_FALSE(hello.isUserMessage);
        EXPECT_TRUE(textOf(hello).startsWith(c.begins));
        EXPECT_TRUE(textOf(hello).endsWith(c.ends));
        // Pins the layout of the text: ten paragraphs separated by blank lines, the second of
        // which begins with a space.
        EXPECT_EQ(textOf(hello).split("\n\n").size(), 10);
        EXPECT_TRUE(textOf(hello).split("\n\n").at(1).startsWith(' '));
    }
    EXPECT_EQ(postedMessages(), 0);
    EXPECT_TRUE(serverMessages().isEmpty());
}

TEST_F(ChatCubitTest, SupportMessagesWhileAwayCountAsUnreadUntilTheChatOpens) {
    openChat();
    cubit->setUserLeaved();
    ASSERT_TRUE(pumpUntil([&] { return !api->isSocketOpen(); }));
    EXPECT_FALSE(cubit->state().isUserInChat);

    // A late arrival while the view is closed raises the count; opening the chat clears it.
    ChatMessageModel late;
    late.text = "Are you still there?";
    // The socket is closed, so the message goes straight into the repository's stream. The service
    // does not have it, which is why the next opening shows the greeting alone.
    repository->messagesStream().add(late);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().unreadMessagesCount == 1; }));
    openChat();
    EXPECT_EQ(cubit->state().unreadMessagesCount, 0);
    EXPECT_EQ(messages().size(), 1) << "the history from the service replaced the list";

    // At the next start the stored read mark is compared with the conversation.
    cubit->setUserLeaved();
    ASSERT_TRUE(pumpUntil([&] { return !api->isSocketOpen(); }));
    chat->postOperatorMessage(conversationId(), "First answer");
    chat->postOperatorMessage(conversationId(), "Second answer");
    // A second cubit on the same repository and storage stands for a new start of the app: it has
    // no state of its own and must work from what was stored.
    ChatCubit nextStart(logger, *repository, language);
    awaitTask(nextStart.checkUnreadMessages());
    // The greeting shown at the last opening was counted as read, like a support message.
    EXPECT_EQ(awaitTask(chatStorage.getOperatorMessagesCount()), 1);
    // The service holds two support messages and the stored mark is one, from the greeting, so one
    // remains unread.
    EXPECT_EQ(nextStart.state().unreadMessagesCount, 2 - 1);
}

// A flood of support messages: the holder keeps the newest ones, takes each burst the socket
// read as one change, and still counts every message as read (or unread while away).
TEST_F(ChatCubitTest, AFloodIsHeldBoundedTakenInBurstsAndCountedInFull) {
    openChat();
    int updates = 0;
    qsizetype mostHeld = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] {
        ++updates;
        mostHeld = std::max(mostHeld, messages().size());
    });
    constexpr int kFlood = 30'000;
    const qint64 conversation = conversationId();
    // The loop does not pump, so messages pile up and the socket can read many at once. Numbered
    // texts show later which ones were kept.
    for (int i = 0; i < kFlood; ++i)
        chat->postOperatorMessage(conversation, "answer " + QString::number(i));
    // The greeting is the one added to the flood: 1 + 30'000 = 30'001. The count therefore cannot
    // come from the length of the list, which is limited.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().operatorMessagesCount() == 1 + kFlood; }))
        << cubit->state().operatorMessagesCount();

    EXPECT_EQ(messages().size(), ChatState::kMaxMessages);
    // The largest size seen at any change is checked as well, so the list may not outgrow the
    // limit for a moment and be cut afterwards.
    EXPECT_EQ(mostHeld, ChatState::kMaxMessages);
    EXPECT_EQ(cubit->messageModel()->count(), ChatState::kMaxMessages);
    // Texts run from 0 to 29'999, so with N kept the oldest is number 30'000 - N. The greeting has
    // been pushed out with the rest.
    EXPECT_EQ(textOf(messages().first()),
              "answer " + QString::number(kFlood - ChatState::kMaxMessages));
    EXPECT_EQ(textOf(messages().last()), "answer " + QString::number(kFlood - 1));
    EXPECT_LT(updates, kFlood / 10) << "one change per read of the socket, not per message";

    // Leaving stores every support message as read, the ones let go included.
    cubit->setUserLeaved();
    // Storing the count and closing the socket both finish after setUserLeaved() has returned, so
    // the test waits for both before it adds messages as an absent user.
    ASSERT_TRUE(pumpUntil([&] {
        return awaitTask(chatStorage.getOperatorMessagesCount()) == 1 + kFlood &&
               !api->isSocketOpen();
    }));

    // While away, every message of a burst counts as unread, the ones passed over included.
    constexpr int kAway = 2'000;
    for (int i = 0; i < kAway; ++i) repository->messagesStream().add(ChatMessageModel{});
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().unreadMessagesCount == kAway; }));
    EXPECT_EQ(messages().size(), ChatState::kMaxMessages);
    // The total keeps growing while the user is away: 1 + 30'000 + 2'000 = 32'001.
    EXPECT_EQ(cubit->state().operatorMessagesCount(), 1 + kFlood + kAway);
}

// A burst read in one go does not hold back a request to end the program: the signal is heard
// right after the one change the burst makes.
TEST_F(ChatCubitTest, ATerminationSignalIsHeardRightAfterAFloodReadInOneGo) {
    openChat();
    int updates = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] { ++updates; });
    // Empty until the signal is heard, which keeps "not heard yet" apart from "heard before any
    // change".
    std::optional<int> heardAfter;
    TerminationSignals watcher([&](int) { heardAfter = updates; });
    // Must hold before the signal is raised: without a handler in place SIGTERM would end the test
    // program.
    ASSERT_TRUE(watcher.isWatching());

    constexpr int kFlood = 30'000;
    // The whole flood is queued before the signal and the event loop does not run in between, so
    // the signal has to compete with all of it.
    for (int i = 0; i < kFlood; ++i) {
        ChatMessageModel message;
        message.text = "answer " + QString::number(i);
        repository->messagesStream().add(message);
    }
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(pumpUntil([&] { return heardAfter.has_value(); }));
    EXPECT_LE(*heardAfter, 1);
    // Hearing the signal early must not cost any messages: the full count is still reached
    // afterwards.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().operatorMessagesCount() == 1 + kFlood; }));
    EXPECT_EQ(messages().size(), ChatState::kMaxMessages);
}

}  // namespace
