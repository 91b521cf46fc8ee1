// The support pages in the real app root over the whole app logic and the local backend (its
// chat service included): a chat round trip with an attachment, what each kind of message shows
// and does, the upload limit, the DNS page with adding and removing servers through its popups,
// the FAQ and the platforms page, and the settings rows that open them.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "contrast.h"
#include "home_start_up.h"
#include "chat_routes.h"
#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/services/platform_service.h"
#include "data/models/chat_models.h"
#include "data/models/dns_models.h"
#include "data/models/faq_model.h"
#include "function_link_launcher.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/screens/support_chat/chat_view_texts.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::findAllVisible;
using testsupport::findVisible;
using testsupport::pumpUntil;

namespace {

// The compiled settings with the chat service on the local backend.
void useLocalChat(const QString& chatLink) {
    // Starts from the compiled settings and replaces one key, so the others keep their compiled
    // values. The fixture's members, the chat cubit among them, are already initialised when the
    // constructor body calls this, so the new link counts from that point on.
    QJsonObject settings = QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
    settings.insert(QStringLiteral("CHAT_LINK"), chatLink);
    ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// Save dialogs a test sees instead of the system's.
class RecordingSaveDialog : public SaveFileDialog {
public:
    // The names asked for, in order. An empty list is the proof that no save was started.
    QStringList proposed;
    // Answers at once without a path, so nothing gets written. The name is copied into the list
    // before the coroutine ends, so the reference parameter need not outlive the call.
    QCoro::Task<std::optional<QString>> chooseSavePath(const QString& proposedName) override {
        proposed << proposedName;
        co_return std::nullopt;
    }
};

// Starts the app logic with a local backend, swaps the system's link launcher and save dialog for
// recording ones, and loads the real root window. Tests then act through the inherited driver
// (find, click, typeInto) or seed a cubit's state directly, and check the items on show, the
// cubits and what the backend received. Most results arrive asynchronously, so a check is usually
// preceded by a pumpUntil on the condition it needs. The base is private to the tests' hierarchy,
// and each test gets a fresh fixture.
class SupportViewsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    SupportViewsTest() : ViewDriver(&view) {
        useLocalChat(app.backend.baseUrl() + QStringLiteral("/chat"));
        chatService = devbackend::chatService(app.backend);
        // The service may be null. The constructor only skips it, and the tests that need it stop
        // with an ASSERT_NE of their own.
        if (chatService) chatService->setPingInterval(0);
        // Records the address and reports success, so a test can compare the exact list of opened
        // links and no browser starts.
        launcher.onLaunch = [this](const QUrl& url) {
            launched << url.toString();
            return true;
        };
        seams.use<LinkLauncher>(launcher);
        seams.use<SaveFileDialog>(saveDialog);
        view.loadRoot();
    }
    // The order is deliberate: placed items go first because the window does not own them, then
    // the root closes, then the pending deletions run, and the warnings are read last so that
    // those raised during teardown count as well.
    ~SupportViewsTest() override {
        for (QQuickItem* item : placed) delete item;
        view.closeRoot();
        // Objects released with deleteLater would otherwise wait for an event loop that no longer
        // runs here. The null receiver means the deferred deletions of every object in this
        // thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Any QML warning collected during a test fails it, even when its own checks passed.
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Scrolls the page so that `item` is in view, as a user would before pressing it.
    QQuickItem* shown(QQuickItem* item) {
        // Works on the DNS page's scroll area. Without that page, or with a null item, the
        // argument comes back unchanged, so the call can wrap any lookup.
        QQuickItem* scroll = find("dnsScreenScroll");
        if (!item || !scroll) return item;
        // The mapped position is relative to the visible part, so adding contentY turns it into a
        // position in the content. Scrolled by 100 with the item 500 below the top edge, y is 600.
        const qreal y = scroll->property("contentY").toReal() + item->mapToItem(scroll, {0, 0}).y();
        // The furthest scroll position. It is negative when the content is shorter than the view,
        // hence the qMax below, which keeps the lower bound of qBound from exceeding the upper
        // one.
        const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
        // Aims to put the item's top at mid-view, within the scroll range. With y = 600 and a view
        // 400 high, contentY becomes 400; if the content ends at 250, it becomes 250.
        scroll->setProperty("contentY",
                            qBound<qreal>(0, y - scroll->height() / 2, qMax<qreal>(0, end)));
        return item;
    }

    // Builds a QML component from the given text and lays it over the root window, for widgets
    // tested apart from their page. Returns null, with the QML error reported, if the text does
    // not compile or its root is not an item.
    QQuickItem* place(const QByteArray& body, QRectF geometry) {
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport VoveZaz\n" + body,
                          QUrl(QStringLiteral("qrc:/test/placed.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (!item) return nullptr;
        // The parent item makes it visible but does not own it. Ownership stays with the fixture
        // through `placed`.
        item->setParentItem(view.contentItem());
        // Lifts the item above its siblings in the window, whose page would otherwise be able to
        // take the presses meant for it.
        item->setZ(10);
        item->setPosition(geometry.topLeft());
        item->setSize(geometry.size());
        placed << item;
        return item;
    }

    // The chat page, once its opening and the first scroll's cover are over.
    void openChat() {
        // The ASSERT macros return from the function they stand in, which is why this helper is
        // void. A failure here is recorded but ends just the helper, not the test that called it.
        router.go(QStringLiteral("/support_chat"));
        ASSERT_TRUE(pumpUntil([&] { return find("supportChatScreen") != nullptr; }));
        ASSERT_TRUE(pumpUntil(
            [&] { return !chat.state().isInitializing && find("chatLoadingCover") == nullptr; }));
    }

    // The one conversation of the chat service, once the app has one.
    qint64 conversationId() {
        // Zero means "none yet", so tests can poll with `conversationId() > 0` while the app is
        // still creating the conversation.
        if (!chatService || chatService->conversations().isEmpty()) return 0;
        return chatService->conversations().first().id;
    }

    // The message list stands at its end: its glide there is over.
    bool listRests() {
        // Any missing part counts as not resting, so this can be polled while the page is being
        // built. Both conditions are needed: a glide that has not started yet is not running
        // either, and the end of the list can move on while rows are laid out.
        QQuickItem* screen = find("supportChatScreen");
        QObject* glide = screen ? screen->findChild<QObject*>("chatScrollAnimation") : nullptr;
        QQuickItem* list = find("chatMessageList");
        return glide && list && !glide->property("running").toBool() &&
               list->property("atYEnd").toBool();
    }

    // The rows that exist now, not the messages of the conversation: the list makes rows for the
    // part around its view. The count equals the number of messages just for short conversations.
    // Tests index the result from the oldest to the newest.
    QList<QQuickItem*> messages() { return findAll("chatMessage"); }
    // Null while no row exists. The pointer may go stale when the list changes, so tests ask again
    // after a change.
    QQuickItem* lastMessage() {
        const QList<QQuickItem*> all = messages();
        return all.isEmpty() ? nullptr : all.last();
    }

    // A file of `size` bytes named `name` in the test's folder.
    QString fileOf(const QString& name, qint64 size) {
        // Setting the size is enough, as the limit tests depend on length and name and not on
        // content, so megabytes need not be written by hand. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // Must be called before the attach button is pressed. The picker ignores the list it is handed
    // and answers with the captured copy of `path`, so the caller's string may be gone by then.
    void pickNext(const QString& path) {
        chat.setAttachmentPicker(
            [path](QStringList) -> QCoro::Task<std::optional<QString>> { co_return path; });
    }

    // Declaration order is initialisation order: the harness comes first because the service
    // lookups further down need what it registers, and it is destroyed after all the members below
    // it.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    testsupport::SeamGuard seams;
    testsupport::FunctionLinkLauncher launcher;
    RecordingSaveDialog saveDialog;
    QStringList launched;
    // Belongs to the backend and is not deleted here. Null until the constructor body has looked
    // it up.
    devbackend::ChatService* chatService = nullptr;
    // These are references to the app's own objects in the service locator, so a change made by a
    // test reaches the running window and the other way round.
    AppRouter& router = sl.get<AppRouter>();
    ChatCubit& chat = sl.get<ChatCubit>();
    DnsCubit& dns = sl.get<DnsCubit>();
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    QTemporaryDir folder;
    // Declared after the services its QML works with, so the window is destroyed before them.
    testsupport::AppRootWindow view;
    // Items to delete at the end. A test that deletes one itself has to take it out of this list,
    // or it would be deleted twice.
    QList<QQuickItem*> placed;
};

// ---------- support chat ----------

TEST_F(SupportViewsTest, ChatRoundTripWithTheLocalChatServiceCarriesTextAttachmentAndAnswers) {
    // The service is dereferenced throughout this test, so without it the test has to stop here.
    ASSERT_NE(chatService, nullptr);
    // As in the app, the home screen's start-up runs before the chat is first opened.
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    openChat();
    // An empty history shows the greeting.
    ASSERT_EQ(messages().size(), 1);
    // The greeting carries the time label of a fresh message.
    EXPECT_EQ(textOf(findVisible(messages().first(), "chatMessageTime")), "Now");

    // The send icon shows with the first character.
    EXPECT_EQ(find("chatSendButton"), nullptr);
    typeInto(find("chatInput"), QStringLiteral("H"));
    ASSERT_TRUE(pumpUntil([&] { return find("chatSendButton") != nullptr; }));
    typeText(QStringLiteral("ello, see https://a.test/x please"));
    QTest::keyClick(&view, Qt::Key_Return);
    // The greeting and the sent message. The row says nothing about delivery yet, so the service
    // is checked separately below.
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 2; }));
    // Sending empties the field, and with no text left the send icon goes away again.
    EXPECT_EQ(chat.messageText(), "");
    EXPECT_EQ(find("chatSendButton"), nullptr);
    // The conversation has to exist before its messages can be asked for, so the two waits cannot
    // be swapped. The service holds one message where the list shows two: the greeting exists in
    // the app alone.
    ASSERT_TRUE(pumpUntil([&] { return conversationId() > 0; }));
    ASSERT_TRUE(pumpUntil([&] { return chatService->messages(conversationId()).size() == 1; }));
    // The app adds its diagnostic block after the text.
    EXPECT_TRUE(chatService->messages(conversationId())[0]
                    .toObject()
                    .value("content")
                    .toString()
                    .startsWith("Hello, see https://a.test/x please"));

    // The link piece opens exactly the address.
    QQuickItem* userText = findVisible(lastMessage(), "userTextMessage");
    ASSERT_NE(userText, nullptr);
    // The text is cut around its address: piece 0 is "Hello, see ", piece 1 the address, and "
    // please" follows. The index travels as a string inside a QVariant, the type a QML function's
    // untyped parameter has in invokeMethod.
    QMetaObject::invokeMethod(userText, "openPiece",
                              Q_ARG(QVariant, QVariant(QStringLiteral("1"))));
    ASSERT_TRUE(pumpUntil([&] { return launched.size() == 1; }));
    EXPECT_EQ(launched, QStringList{"https://a.test/x"});

    // A picked file goes out as an attachment and shows as its icon and shortened name.
    const QString picture = folder.filePath(QStringLiteral("screenshot_of_error.png"));
    {
        // A real image file, since the reopened chat later has to decode and draw it.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture, "PNG"));
    }
    pickNext(picture);
    click(find("chatAttachButton"));
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 3; }));
    // A long name keeps its first and last five characters: "screenshot_of_error.png" becomes
    // "scree" + "..." + "r.png". Short ones such as "app_logs.txt" stay whole, as the later tests
    // show.
    EXPECT_EQ(textOf(findVisible(lastMessage(), "attachmentName")), "scree...r.png");
    // The text and the file, stored as two messages. The file is thus at index 1.
    ASSERT_TRUE(pumpUntil([&] { return chatService->messages(conversationId()).size() == 2; }));
    const QJsonArray files =
        chatService->messages(conversationId())[1].toObject().value("attachments").toArray();
    ASSERT_EQ(files.size(), 1);
    const QString uploaded = files[0].toObject().value("data_url").toString();
    // The upload keeps the full name; the shortening is for display.
    EXPECT_TRUE(uploaded.endsWith("/screenshot_of_error.png")) << uploaded.toStdString();

    // The operator answers over the socket, with Markdown, a web link and a mail link.
    chatService->postOperatorMessage(
        conversationId(),
        QStringLiteral("**Thanks!** See [the guide](https://help.test/g) or [mail](mailto:a@b.test)"
                       "\n__отправить_логи"));
    // The greeting, the text, the picture and the answer.
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 4; }));
    QQuickItem* answer = lastMessage();
    QQuickItem* body = findVisible(answer, "operatorTextMessageBody");
    ASSERT_NE(body, nullptr);
    // The Markdown has become rich text: the two asterisks turned into a bold weight in the markup
    // that the item holds.
    EXPECT_TRUE(body->property("text").toString().contains("font-weight:700"));
    // The message's last line, `__отправить_логи`, is a command and turns into this button.
    EXPECT_NE(findVisible(answer, "chatActionSendLogs"), nullptr);
    QQuickItem* operatorText = findVisible(answer, "operatorTextMessage");
    QMetaObject::invokeMethod(operatorText, "openLink",
                              Q_ARG(QVariant, QVariant(QStringLiteral("https://help.test/g"))));
    QMetaObject::invokeMethod(operatorText, "openLink",
                              Q_ARG(QVariant, QVariant(QStringLiteral("mailto:a@b.test"))));
    // A refused address gives no signal to wait for, so the test lets the app go idle before it
    // looks. Of the three links just the https one reaches the launcher; the mailto and file
    // addresses are dropped.
    QMetaObject::invokeMethod(operatorText, "openLink",
                              Q_ARG(QVariant, QVariant(QStringLiteral("file:///etc/passwd"))));
    testsupport::runUntilIdle();
    EXPECT_EQ(launched, (QStringList{"https://a.test/x", "https://help.test/g"}));

    // Reopened, the history brings the uploaded picture from the service: it is previewed.
    router.go(QStringLiteral("/home"));
    // Without this wait openChat could find the old page, still on its way out, and take it for
    // the reopened one.
    ASSERT_TRUE(pumpUntil([&] { return find("supportChatScreen") == nullptr; }));
    openChat();
    // The history: no greeting now, the two sent messages and the answer.
    ASSERT_EQ(messages().size(), 3);
    // Index 1 is the message with the file, as the greeting no longer takes the first place.
    // Picture and file line exclude each other.
    ASSERT_TRUE(pumpUntil([&] { return findVisible(messages()[1], "attachmentPicture"); }));
    EXPECT_EQ(findVisible(messages()[1], "attachmentFile"), nullptr);
}

// Seeds a hand-made list into the chat state instead of sending anything, so that rare cases (an
// unknown action, an empty message, a failed one) stand side by side in one conversation.
TEST_F(SupportViewsTest, MessagesShowNamesTimesActionsAndFailuresAsTheyAre) {
    openChat();
    // A fixed moment in local time, despite the name: 7 March 2025, 14:05. Being long past, it
    // shows as a date rather than "Now", and being local, it reads the same in any time zone.
    const qint64 minuteAgo = QDateTime(QDate(2025, 3, 7), QTime(14, 5)).toMSecsSinceEpoch();
    QList<ChatMessageModel> list;
    ChatMessageModel named;
    named.timeMs = minuteAgo;
    named.text = QStringLiteral("# Hi");
    named.name = QStringLiteral("Anna");
    // The middle action is the unknown one. It sits between the two known ones to show that it is
    // skipped without disturbing their order.
    named.actions = {ChatAction::checkConfig, ChatAction::none, ChatAction::sendLogs};
    named.localId = 101;
    ChatMessageModel logs;
    logs.isUserMessage = true;
    logs.timeMs = minuteAgo;
    logs.attachment = ChatAttachmentModel{"app_logs.txt", "https://files.test/app_logs.txt"};
    logs.localId = 102;
    ChatMessageModel empty;  // neither text nor file: no bubble
    empty.timeMs = minuteAgo;
    empty.localId = 103;
    ChatMessageModel failed;
    failed.isUserMessage = true;
    // The present moment, so this row shows "Now" while the others show their date.
    failed.timeMs = QDateTime::currentMSecsSinceEpoch();
    failed.text = QStringLiteral("lost");
    failed.sendFailed = true;
    failed.localId = 104;
    list << named << logs << empty << failed;
    // Replaces the message list and keeps the rest of the state that opening the chat has built.
    chat.seed(chat.state().copyWith({.messageList = list}));
    // Four rows although one message is empty: its row exists but holds no bubble. The greeting is
    // gone, as the seeded list replaced it.
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 4; }));
    QList<QQuickItem*> shown = messages();

    EXPECT_EQ(textOf(findVisible(shown[0], "chatMessageName")), "Anna");
    EXPECT_EQ(textOf(findVisible(shown[0], "chatMessageTime")), "2025.03.07, 14:05");
    // The known actions in their order; the unknown one gets no button.
    QQuickItem* actions = findVisible(shown[0], "actionButtons");
    ASSERT_NE(actions, nullptr);
    QList<QQuickItem*> buttons;
    for (const QString name : {"chatActionCheckConfig", "chatActionSendLogs"})
        buttons << findVisible(actions, name);
    ASSERT_NE(buttons[0], nullptr);
    ASSERT_NE(buttons[1], nullptr);
    // Both buttons are known to exist here, which the comparison of their scene positions depends
    // on.
    EXPECT_LT(buttons[0]->mapToScene({0, 0}).x(), buttons[1]->mapToScene({0, 0}).x());
    EXPECT_EQ(findAllVisible(actions, "chatActionCheckConfig").size(), 1);
    EXPECT_EQ(findAllVisible(actions, "chatActionSendLogs").size(), 1);
    EXPECT_EQ(findVisible(shown[0], "chatSendError"), nullptr);
    // Operator bubbles stand left, the user's right.
    QQuickItem* operatorBubble = findVisible(shown[0], "chatMessageBubble");
    QQuickItem* userBubble = findVisible(shown[3], "chatMessageBubble");
    // The left edges share the same origin and can be compared exactly. The right edges below are
    // sums of position and width, so they are compared with a tolerance for rounding.
    EXPECT_EQ(operatorBubble->mapToScene({0, 0}).x(), shown[0]->mapToScene({0, 0}).x());
    EXPECT_DOUBLE_EQ(userBubble->mapToScene({userBubble->width(), 0}).x(),
                     shown[3]->mapToScene({shown[3]->width(), 0}).x());

    // The app's own log file: icon and name, never previewed, no reaction to a tap.
    EXPECT_EQ(textOf(findVisible(shown[1], "attachmentName")), "app_logs.txt");
    EXPECT_EQ(findVisible(shown[1], "attachmentPicture"), nullptr);
    // A tap could have opened the address or started a save. Both recorders must stay empty once
    // the app is idle, as there is no event to wait for when nothing happens.
    click(findVisible(shown[1], "chatMessageBubble"));
    testsupport::runUntilIdle();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(saveDialog.proposed.isEmpty());

    EXPECT_EQ(findVisible(shown[2], "chatMessageBubble"), nullptr);

    // The failed message: "Now", the error line, Delete and Retry.
    EXPECT_EQ(textOf(findVisible(shown[3], "chatMessageTime")), "Now");
    EXPECT_EQ(textOf(findVisible(shown[3], "chatSendError")), "Sending error!");
    EXPECT_EQ(textOf(findVisible(shown[3], "chatDeleteButton")), "Delete");
    EXPECT_EQ(textOf(findVisible(shown[3], "chatRetryButton")), "Retry");
    click(findVisible(shown[3], "chatDeleteButton"));
    // Delete takes the failed message out of the conversation itself, leaving three of the four.
    ASSERT_TRUE(pumpUntil([&] { return chat.state().messageList.size() == 3; }));

    // Language 1 is Russian. The date changes its order from 2025.03.07 to 07.03.2025, and the
    // button labels change with it. Rows are looked up afresh from here on, since the deletion and
    // the new language may have rebuilt them.
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    ASSERT_TRUE(pumpUntil([&] {
        return textOf(findVisible(messages().first(), "chatMessageTime")) == "07.03.2025, 14:05";
    }));
    EXPECT_EQ(textOf(findVisible(messages().first(), "chatActionSendLogs")), "Отправить логи");
    EXPECT_EQ(textOf(findVisible(messages().first(), "chatActionCheckConfig")),
              "Подбор конфигурации");

    // "Config selection" puts the configuration check into the settings pane.
    click(findVisible(messages().first(), "chatActionCheckConfig"));
    ASSERT_TRUE(pumpUntil([&] {
        // The pane's content is optional, so it is tested before it is read.
        return panes.state().settingsScreenWidget &&
               panes.state().settingsScreenWidget->view == PopupNames::kConfigCheckPopup;
    }));
}

// A megabyte from the operator (or from the user's side of the history) shows a few plain
// pieces at once and a few more at each "Show more"; the pieces already shown stay as they are.
TEST_F(SupportViewsTest, AVeryLongMessageShowsInPiecesAFewAtATime) {
    openChat();
    // Four markers repeated 262,144 times make 1,048,576 characters. No marker has any text to
    // format, so this is also a hard input for the Markdown handling.
    const QString text = QStringLiteral("*_`[").repeated(1 << 18);  // 1 MiB of markers
    const int atOnce = ChatViewTexts::kPiecesAtOnce;
    // The button stands below long text, so a click first has to scroll it into view.
    setClickHabits({.scrollIntoView = true});
    for (const bool fromUser : {false, true}) {
        SCOPED_TRACE(fromUser ? "the user's" : "the operator's");
        ChatMessageModel message;
        message.isUserMessage = fromUser;
        message.timeMs = QDateTime::currentMSecsSinceEpoch();
        message.text = text;
        message.localId = fromUser ? 202 : 201;
        chat.seed(chat.state().copyWith({.messageList = QList<ChatMessageModel>{message}}));
        QQuickItem* shown = nullptr;
        // The row is looked up again at each try, because the old one may stay for a while after
        // seeding. The first round leaves its row with twice `atOnce` pieces, so the second cannot
        // mistake it for its own.
        ASSERT_TRUE(pumpUntil([&] {
            const QList<QQuickItem*> all = messages();
            shown = all.size() == 1 ? all.first() : nullptr;
            return shown && findAllVisible(shown, "longChatTextPiece").size() == atOnce;
        }));
        const QList<QQuickItem*> pieces = findAllVisible(shown, "longChatTextPiece");
        qsizetype laidOut = 0;
        for (QQuickItem* piece : pieces) laidOut += piece->property("length").toInt();
        // The pieces are filled, not merely few: the sum must exceed what one piece fewer could
        // hold. If four pieces of 1,000 were shown at once, the total would have to lie between
        // 3,001 and 4,000.
        EXPECT_GT(laidOut, (atOnce - 1) * ChatViewTexts::kPieceLength);
        EXPECT_LE(laidOut, atOnce * ChatViewTexts::kPieceLength);
        // The editor that holds a whole message must not exist for either sender, as it would lay
        // out the full text.
        EXPECT_EQ(findVisible(shown, "operatorTextMessageBody"), nullptr);
        EXPECT_EQ(findVisible(shown, "userTextMessageBody"), nullptr);
        QQuickItem* more = findVisible(shown, "longChatTextMore");
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(textOf(more), "Show more");

        // The press waits until the list stands at its end, as a user's would.
        ASSERT_TRUE(pumpUntil([&] { return listRests(); }));
        click(more);
        ASSERT_TRUE(pumpUntil(
            [&] { return findAllVisible(shown, "longChatTextPiece").size() == 2 * atOnce; }));
        // Compares item pointers, not texts: the first pieces must be the same objects as before,
        // so a press adds pieces and does not build the earlier ones again.
        EXPECT_EQ(findAllVisible(shown, "longChatTextPiece").mid(0, atOnce), pieces);
    }
}

// A message costly to lay out for its script rather than its length (ideographs the window has
// never drawn, each a glyph to render; marks stacked on letters) shows only a bounded share at
// once, as a very long one does: the editors it shows hold at most a showing's new characters,
// marks and length, and "Show more" brings the rest.
TEST_F(SupportViewsTest, AMessageCostlyForItsScriptShowsABoundedShareAtOnce) {
    openChat();
    // A run of consecutive code points, so no character repeats and each needs a glyph of its own.
    // From 0x4E00, 5,000 of them end at 0x6187 and 20,000 at 0x9C1F, below the surrogates, so one
    // QChar holds each.
    const auto ideographs = [](int count, char16_t first) {
        QString text;
        for (int k = 0; k < count; ++k) text += QChar(char16_t(first + k));
        return text;
    };
    QString markedWords;
    // A letter and four marks per turn, with a space after every fifth letter, so a word takes 25
    // characters. The marks cycle through the 112 code points from U+0300 to U+036F. The last turn
    // can overshoot 20,000 by a few characters, which the `left` below cuts off.
    for (int k = 0; markedWords.size() < 20000; ++k) {
        markedWords += QChar(char16_t(u'a' + k % 26));
        for (int m = 0; m < 4; ++m) markedWords += QChar(char16_t(0x0300 + (k * 4 + m) % 0x70));
        if (k % 5 == 4) markedWords += u' ';
    }
    // One letter and 19,999 marks, 20,000 characters that form a single cluster. It offers no
    // space or second letter at which a piece could be cut.
    QString markCluster(u'a');
    for (int k = 1; k < 20000; ++k) markCluster += QChar(char16_t(0x0300 + k % 0x70));
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"5,000 ideographs", ideographs(5000, 0x4E00)},
        {"20,000 ideographs", ideographs(20000, 0x4E00)},
        {"one letter under 19,999 marks", markCluster},
        {"words of marked letters", markedWords.left(20000)},
    };
    // The limits for one showing: what a single piece may hold times the number of pieces shown at
    // once.
    const int glyphs = ChatViewTexts::kPieceGlyphs * ChatViewTexts::kPiecesAtOnce;
    const int marks = ChatViewTexts::kPieceMarks * ChatViewTexts::kPiecesAtOnce;
    const qsizetype length = ChatViewTexts::kPieceLength * ChatViewTexts::kPiecesAtOnce;
    setClickHabits({.scrollIntoView = true});
    qint64 localId = 300;  // a new message each time, so a new view
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessageModel message;
        message.timeMs = QDateTime::currentMSecsSinceEpoch();
        message.text = c.text;
        message.localId = ++localId;
        chat.seed(chat.state().copyWith({.messageList = QList<ChatMessageModel>{message}}));
        QQuickItem* shown = nullptr;
        // Comparing the text with this case's own keeps the previous case's row from being
        // accepted. A message may show as pieces or as one whole body; either one ends the wait.
        ASSERT_TRUE(pumpUntil([&] {
            const QList<QQuickItem*> all = messages();
            QQuickItem* body =
                all.size() == 1 ? findVisible(all.first(), "operatorTextMessage") : nullptr;
            shown = body && body->property("text").toString() == c.text ? all.first() : nullptr;
            return shown && (findVisible(shown, "longChatTextPiece") ||
                             findVisible(shown, "operatorTextMessageBody"));
        }));
        // What the window lays out of it now.
        const auto laidOut = [&] {
            // Collects the text of whatever editors the message has now, in order. `getText`
            // returns plain characters, where the `text` property of a rich text item would return
            // markup and spoil the counts. It is called again after "Show more" to compare.
            QString text;
            QList<QQuickItem*> editors = findAllVisible(shown, "longChatTextPiece");
            editors += findAllVisible(shown, "operatorTextMessageBody");
            for (QQuickItem* editor : editors) {
                QString part;
                QMetaObject::invokeMethod(editor, "getText", Q_RETURN_ARG(QString, part),
                                          Q_ARG(int, 0),
                                          Q_ARG(int, editor->property("length").toInt()));
                text += part;
            }
            return text;
        };
        const QString atOnce = laidOut();
        // Distinct characters stand for glyphs to render, so a repeated one costs nothing more
        // here. Marks are counted each time they occur, since every one has to be stacked.
        QSet<char32_t> distinct;
        int markCount = 0;
        // UCS-4 makes a character outside the basic plane count as one rather than as two
        // surrogates. ASCII is left out of the glyph count: in the marked words the letters add
        // nothing, while their marks add at most 112.
        for (const char32_t c : atOnce.toUcs4()) {
            if (c >= 0x80) distinct.insert(c);
            markCount += QChar::isMark(c);
        }
        EXPECT_LE(distinct.size(), glyphs);
        EXPECT_LE(markCount, marks);
        EXPECT_LE(atOnce.size(), length);
        // An empty showing would meet all three limits, so it has to be ruled out separately.
        EXPECT_FALSE(atOnce.isEmpty());

        QQuickItem* more = findVisible(shown, "longChatTextMore");
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return listRests(); }));
        click(more);
        // More text must appear, and it must follow what was there: the earlier showing stays as
        // the beginning.
        ASSERT_TRUE(pumpUntil([&] { return laidOut().size() > atOnce.size(); }));
        EXPECT_TRUE(laidOut().startsWith(atOnce));
    }
}

// Links stay readable on both bubbles in both themes (the contrast normal text needs).
TEST_F(SupportViewsTest, ChatLinksReadOnEveryBubbleInBothThemes) {
    using testsupport::contrast;
    // The link's colour on the anchor, or on the span a rich text item writes it back into.
    static const QRegularExpression linkColor(
        QStringLiteral("<a [^>]*?(?:>\\s*<span [^>]*?)?color:\\s*(#[0-9a-fA-F]{6})"));
    openChat();
    ChatMessageModel fromOperator;
    fromOperator.text = QStringLiteral("See [the guide](https://a.test/guide)");
    fromOperator.timeMs = QDateTime::currentMSecsSinceEpoch();
    fromOperator.localId = 201;
    // A copy with the sender and the text changed. The operator's link is written in Markdown and
    // the user's as a bare address, so both ways of making a link are covered.
    ChatMessageModel fromUser = fromOperator;
    fromUser.isUserMessage = true;
    fromUser.text = QStringLiteral("It says https://a.test/guide");
    fromUser.localId = 202;
    chat.seed(
        chat.state().copyWith({.messageList = QList<ChatMessageModel>{fromOperator, fromUser}}));
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == 2; }));
    // Theme 0 is the dark one and 1 the light one.
    for (const int theme : {0, 1}) {
        SCOPED_TRACE(theme == 0 ? "dark" : "light");
        awaitTask(sl.get<ThemeCubit>().selectThemeAt(theme));
        for (const char* body : {"operatorTextMessageBody", "userTextMessageBody"}) {
            SCOPED_TRACE(body);
            QQuickItem* message = nullptr;
            // A message is recognised by which of the two bodies it contains. The search is
            // repeated for each theme, as pointers from the round before may be stale.
            for (QQuickItem* candidate : messages())
                if (findVisible(candidate, body)) message = candidate;
            ASSERT_NE(message, nullptr);
            QQuickItem* bubble = findVisible(message, "chatMessageBubble");
            ASSERT_NE(bubble, nullptr);
            QString html;
            // The markup is made anew some time after the theme changes. While no link colour is
            // found, the capture is empty and gives an invalid QColor, so the wait goes on until
            // the new theme's colour is in the text.
            ASSERT_TRUE(pumpUntil([&] {
                html = findVisible(message, body)->property("text").toString();
                const QColor link(linkColor.match(html).captured(1));
                return link.isValid() && link == ChatViewTexts::linkColor(theme == 0);
            })) << html.toStdString();
            const QColor link(linkColor.match(html).captured(1));
            const QColor fill = bubble->property("color").value<QColor>();
            // 4.5 to 1 is the minimum that WCAG level AA sets for text of normal size. It is
            // measured against the bubble's actual fill, not against the page.
            EXPECT_GE(contrast(link, fill), 4.5)
                << link.name().toStdString() << " on " << fill.name().toStdString();
        }
    }
    awaitTask(sl.get<ThemeCubit>().selectThemeAt(0));
}

// Makes a send fail in the backend, waits for the error row, restores the backend and presses
// Retry. The service must end up with the message exactly once.
TEST_F(SupportViewsTest, RetryResendsTheFailedMessageAndTheErrorGoesAway) {
    openChat();
    // Whichever step the send needs first fails.
    const devbackend::Reply refused{400, "application/json", "{}"};
    // A send may need a contact, then a conversation for it, then the message in that
    // conversation; each path contains what the step before has created. Refusing all three makes
    // the send fail no matter how far the opening of the chat has come.
    app.backend.setReply("POST", "/chat/public/api/v1/inboxes/{inbox}/contacts", refused);
    app.backend.setReply("POST", "/chat/public/api/v1/inboxes/{inbox}/contacts/{id}/conversations",
                         refused);
    app.backend.setReply(
        "POST", "/chat/public/api/v1/inboxes/{inbox}/contacts/{id}/conversations/{chat}/messages",
        refused);
    typeInto(find("chatInput"), QStringLiteral("are you there?"));
    click(find("chatSendButton"));
    ASSERT_TRUE(pumpUntil([&] { return find("chatSendError") != nullptr; }));

    // The buttons grow the last row: the list keeps its end in view.
    app.backend.reset();
    // The list glides to its end; the press waits until it stands there.
    ASSERT_TRUE(pumpUntil([&] {
        // The row grows by its buttons after the error appears, so the end of the list moves. The
        // button's lower edge must lie within the list's, both in scene coordinates, with half a
        // pixel allowed for rounding; otherwise the press could miss it.
        QQuickItem* button = find("chatRetryButton");
        QQuickItem* list = find("chatMessageList");
        return button && listRests() &&
               button->mapToScene({0, button->height()}).y() <=
                   list->mapToScene({0, list->height()}).y() + 0.5;
    }));
    click(find("chatRetryButton"));
    ASSERT_TRUE(pumpUntil([&] { return find("chatSendError") == nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return conversationId() > 0; }));
    // Exactly one message: the failed attempt left nothing behind, and the retry did not send
    // twice.
    ASSERT_TRUE(pumpUntil([&] { return chatService->messages(conversationId()).size() == 1; }));
    EXPECT_EQ(find("chatRetryButton"), nullptr);
}

TEST_F(SupportViewsTest, AFileOverTenMegabytesShowsTheUploadLimitOnceAndSendsNothing) {
    openChat();
    // The conversation already shows its greeting, so the later checks count from here rather than
    // from zero.
    const int before = messages().size();
    // One byte over the limit, the smallest file that has to be refused.
    pickNext(fileOf(QStringLiteral("big.pdf"), ChatCubit::kMaxAttachmentBytes + 1));
    click(find("chatAttachButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kFileLimitExceededPopup) != nullptr; }));
    EXPECT_EQ(textOf(find("fileLimitText")),
              "The file size exceeds 10 MB.\nPlease select a smaller file.");
    // The flag is already down while the popup is still open. It works as a one-time signal, so it
    // cannot call for the same popup again.
    EXPECT_FALSE(chat.state().isFileSizeError);
    EXPECT_EQ(messages().size(), before);
    click(find("fileLimitContinueButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kFileLimitExceededPopup) == nullptr; }));

    // Exactly the limit is accepted.
    pickNext(fileOf(QStringLiteral("exact.pdf"), ChatCubit::kMaxAttachmentBytes));
    click(find("chatAttachButton"));
    // The limit itself is inclusive: a file of exactly that size becomes a message.
    ASSERT_TRUE(pumpUntil([&] { return messages().size() == before + 1; }));
    EXPECT_EQ(popup(PopupNames::kFileLimitExceededPopup), nullptr);
    EXPECT_EQ(textOf(findVisible(lastMessage(), "attachmentName")), "exact.pdf");
}

// A flood of support messages: the list draws only the rows about its view, and each burst
// brings the newest message into view, also once the conversation holds all it keeps.
TEST_F(SupportViewsTest, AFloodKeepsFewRowsDrawnAndTheNewestInView) {
    ASSERT_NE(chatService, nullptr);
    // The spy has to exist before the chat opens, because the subscription happens during the
    // opening and a signal emitted earlier would be missed.
    QSignalSpy joined(chatService, &devbackend::ChatService::subscribed);
    openChat();
    // Posting starts once the app has joined the service's socket, so that the flood arrives as
    // live messages.
    ASSERT_TRUE(pumpUntil([&] { return joined.size() == 1; }));
    QQuickItem* list = find("chatMessageList");
    ASSERT_NE(list, nullptr);
    // The message with `words` stands whole within the list, which rests at its end.
    const auto inView = [&](const QString& words) {
        // Rows without an operator body, such as one of the user's, are passed over. The first row
        // that contains the words decides, whether or not others would match too.
        for (QQuickItem* message : messages()) {
            QQuickItem* body = findVisible(message, "operatorTextMessageBody");
            if (!body || !body->property("text").toString().contains(words)) continue;
            // The row's rectangle in the list's own coordinates, so 0 is the top of the visible
            // part and the list's height its bottom. Half a pixel on either side allows for
            // rounding.
            const QRectF place = message->mapRectToItem(list, message->boundingRect());
            return list->property("atYEnd").toBool() && place.top() >= -0.5 &&
                   place.bottom() <= list->height() + 0.5;
        }
        return false;
    };

    const qint64 conversation = conversationId();
    // Twice what the conversation keeps, so the older messages have to be dropped while new ones
    // come in.
    constexpr int kFlood = 2 * int(ChatState::kMaxMessages);
    // The closing word makes each number unique in a text search: "Answer number 19 ends" is not
    // part of "Answer number 199 ends".
    for (int i = 0; i < kFlood; ++i)
        chatService->postOperatorMessage(conversation, QString("Answer number %1 ends").arg(i));
    ASSERT_TRUE(pumpUntil([&] {
        // The count includes the greeting, hence the 1. It goes on counting past the messages that
        // were dropped, so it reaches 1 + kFlood while the list itself stays at its maximum.
        return chat.state().operatorMessagesCount() == 1 + kFlood &&
               inView(QString("Answer number %1 ends").arg(kFlood - 1));
    }));
    EXPECT_EQ(chat.state().messageList.size(), ChatState::kMaxMessages);
    EXPECT_LE(messages().size(), 40) << "rows are made for the view, not for the conversation";

    // The count of rows no longer changes: a new message still comes into view.
    chatService->postOperatorMessage(conversation, "The very last word");
    ASSERT_TRUE(pumpUntil([&] { return inView("The very last word"); }));
}

// When the conversation changes (a long message replaced by a short one), the list glides to the
// end the new rows make: it never runs past it into empty space and jumps back.
TEST_F(SupportViewsTest, AfterALongMessageTheListGlidesNoFurtherThanItsEnd) {
    openChat();
    QQuickItem* list = find("chatMessageList");
    ASSERT_NE(list, nullptr);
    // The animation is not an item, so it is looked up by object name among the page's children.
    QObject* glide = find("supportChatScreen")->findChild<QObject*>("chatScrollAnimation");
    ASSERT_NE(glide, nullptr);
    qint64 localId = 500;
    // Replaces the whole conversation with one message. The id is new each time, so the list
    // treats it as another message and not as a change to the old one.
    const auto seedMessage = [&](const QString& text) {
        ChatMessageModel message;
        message.timeMs = QDateTime::currentMSecsSinceEpoch();
        message.text = text;
        message.localId = ++localId;
        chat.seed(chat.state().copyWith({.messageList = QList<ChatMessageModel>{message}}));
    };

    seedMessage(QStringLiteral("A long answer that takes many lines in its bubble to say what it "
                               "has to say about the connection and its servers. ")
                    .repeated(40));
    // The one message on show says `words`.
    const auto shows = [&](const QString& words) {
        // Checks that the row on show is already the new one. After a reseed the previous row can
        // still be there, or both can.
        const QList<QQuickItem*> all = messages();
        QQuickItem* body =
            all.size() == 1 ? findVisible(all.first(), "operatorTextMessageBody") : nullptr;
        return body && body->property("text").toString().contains(words);
    };
    ASSERT_TRUE(pumpUntil([&] { return shows("A long answer") && listRests(); }));
    // A precondition of the test: the list must be scrolled by more than its own height. Otherwise
    // the short message would hardly move the end, and an overrun could not show.
    ASSERT_GT(list->property("contentY").toReal(), list->height());

    // How far the list stands past its end at any frame from now on.
    qreal pastEnd = 0;
    // Emitted for every frame after the animations have advanced, so a brief overrun between two
    // polls is caught as well. The lambda holds references to locals and must be disconnected
    // before they go.
    const auto track = QObject::connect(list->window(), &QQuickWindow::afterAnimating, [&] {
        const qreal top = list->property("originY").toReal();
        // The end is the content's height less the view's, counted from originY, which a list view
        // may shift. Content shorter than the view has its end at the top: 120 of content in a
        // view of 400 gives 0, not -280.
        const qreal end =
            std::max(top, top + list->property("contentHeight").toReal() - list->height());
        pastEnd = std::max(pastEnd, list->property("contentY").toReal() - end);
    });
    // Set up before the second seed so that the start is not missed. The string form of the signal
    // is needed because the animation is known here just as a QObject.
    QSignalSpy glides(glide, SIGNAL(started()));
    seedMessage(QStringLiteral("A short one"));
    // Requires that a glide has started: right after the seed the list could seem to rest before
    // the movement under test begins.
    ASSERT_TRUE(
        pumpUntil([&] { return shows("A short one") && !glides.isEmpty() && listRests(); }));
    QObject::disconnect(track);
    EXPECT_LE(pastEnd, 0.5);
}

TEST_F(SupportViewsTest, TheChatHeaderCloseIconPutsTheSettingsPaneBack) {
    // The pane shows the chat first, so the default content found at the end must come from
    // pressing the close icon.
    panes.setSettingsWidget(PopupNames::kSupportChatScreen);
    openChat();
    EXPECT_EQ(textOf(find("screenHeaderTitle")), "Online chat");
    click(findVisible(find("supportChatHeader"), "screenHeaderClose"));
    ASSERT_TRUE(pumpUntil([&] {
        return panes.state().settingsScreenWidget->view ==
               AdaptiveScreenCubit::kDesktopAdditionalWidget;
    }));
}

// ---------- DNS ----------

TEST_F(SupportViewsTest, DnsServersAreAddedAndRemovedThroughThePopups) {
    // Waits for the DNS settings to load before the page opens. The base entry must exist, as it
    // is the default row and the one selected at the start.
    awaitTask(dns.initDnsValue(false));
    ASSERT_TRUE(dns.state().baseDns.has_value());
    router.go(QStringLiteral("/dns"));
    ASSERT_TRUE(pumpUntil([&] { return find("dnsScreen") != nullptr; }));
    QList<QQuickItem*> entries = findAll("dnsEntry");
    // The default and four popular resolvers. With no server added by the user, there is no remove
    // button either.
    ASSERT_EQ(entries.size(), 5);
    QStringList names;
    for (QQuickItem* entry : entries) names << entry->property("title").toString();
    EXPECT_EQ(names, (QStringList{"Default", "Google DNS", "Cloudflare DNS", "OpenDNS", "Quad9"}));
    EXPECT_TRUE(entries[0]->property("value").toBool());
    EXPECT_EQ(find("dnsRemoveButton"), nullptr);

    // Picking a popular resolver selects it.
    click(shown(entries[4]));
    // The rows are looked up again, as the selection may have rebuilt them. Exactly one may be on,
    // so the default has to go off.
    ASSERT_TRUE(pumpUntil([&] { return findAll("dnsEntry")[4]->property("value").toBool(); }));
    EXPECT_FALSE(findAll("dnsEntry")[0]->property("value").toBool());
    // The state keeps the resolver's own key, "quad9", while the row displays "Quad9".
    EXPECT_EQ(dns.state().selectedDns->title, "quad9");

    // Both errors at once, then a stamp gets the stamp refusal.
    click(shown(find("addDnsButton")));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAddDnsServerPopup) != nullptr; }));
    // An IPv4 part goes up to 255, so 300 is refused. The name stays empty on purpose: one press
    // must report both fields.
    typeInto(find("dnsAddressField"), QStringLiteral("300.1.1.1"));
    click(find("dnsAddButton"));
    ASSERT_TRUE(pumpUntil([&] { return dns.state().isAddressError; }));
    EXPECT_EQ(textOf(findVisible(find("dnsNameField"), "textFieldError")), "Enter a name");
    EXPECT_EQ(textOf(findVisible(find("dnsAddressField"), "textFieldError")), "Invalid address");
    typeInto(find("dnsNameField"), QStringLiteral("Home"));
    QQuickItem* address = findVisible(find("dnsAddressField"), "textFieldInput");
    // The refused address is still in the field. Selecting it first makes the typing replace it
    // rather than add to its end.
    click(address);
    QTest::keySequence(&view, QKeySequence::SelectAll);
    typeText(QStringLiteral("sdns://AgcAAAAAAAAABzEuMC4wLjE"));
    click(find("dnsAddButton"));
    ASSERT_TRUE(pumpUntil([&] { return dns.state().isStampAddressError; }));
    // The name is filled in now, so its error has gone while the address still has one. A refused
    // form stays open.
    EXPECT_EQ(findVisible(find("dnsNameField"), "textFieldError"), nullptr);
    EXPECT_EQ(textOf(findVisible(find("dnsAddressField"), "textFieldError")),
              "DNS stamps (sdns://) are not supported. Enter an IPv4 address or an https:// or "
              "tls:// address.");
    EXPECT_NE(popup(PopupNames::kAddDnsServerPopup), nullptr);

    // LATER empties the form; opening it again shows no errors.
    click(find("dnsLaterButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAddDnsServerPopup) == nullptr; }));
    // The form's text and flags live in the cubit and not in the popup, so closing has to clear
    // them or they would show up at the next opening.
    EXPECT_EQ(dns.nameText(), "");
    EXPECT_FALSE(dns.state().isAddressError);

    click(shown(find("addDnsButton")));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAddDnsServerPopup) != nullptr; }));
    EXPECT_EQ(findVisible(find("dnsAddressField"), "textFieldError"), nullptr);
    typeInto(find("dnsNameField"), QStringLiteral("Home resolver"));
    typeInto(find("dnsAddressField"), QStringLiteral(" 192.168.1.53 "));
    click(find("dnsAddButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAddDnsServerPopup) == nullptr; }));
    entries = findAll("dnsEntry");
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[5]->property("title").toString(), "Home resolver");
    EXPECT_EQ(entries[5]->property("subtitle").toString(), "192.168.1.53");
    // A newly added server is selected at once, which takes the selection from Quad9.
    EXPECT_TRUE(entries[5]->property("value").toBool());
    EXPECT_FALSE(entries[4]->property("value").toBool());

    // Remove: the question names the entry; Delete closes at once and the default comes back.
    click(shown(find("dnsRemoveButton")));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kRemoveDnsServerPopup) != nullptr; }));
    EXPECT_EQ(textOf(find("removeDnsTitle")), "Home resolver");
    // Cancel must leave the list alone, so the entry count is still six before the question is
    // opened again.
    click(find("removeDnsCancelButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kRemoveDnsServerPopup) == nullptr; }));
    EXPECT_EQ(findAll("dnsEntry").size(), 6);
    click(shown(find("dnsRemoveButton")));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kRemoveDnsServerPopup) != nullptr; }));
    click(find("removeDnsDeleteButton"));
    ASSERT_TRUE(pumpUntil([&] { return findAll("dnsEntry").size() == 5; }));
    EXPECT_EQ(popup(PopupNames::kRemoveDnsServerPopup), nullptr);
    // The removed server was the selected one, so the selection has to fall back to an entry that
    // exists.
    EXPECT_TRUE(findAll("dnsEntry")[0]->property("value").toBool());
    EXPECT_EQ(dns.state().selectedDns->type, DnsServerType::base);
}

TEST_F(SupportViewsTest, DnsRowNamesTheSelectionAndIsClosedWhileTheAdBlockerIsOn) {
    awaitTask(dns.initDnsValue(false));
    // Gives the pane a known content, so that the check after the first press can tell "unchanged"
    // from "opened".
    panes.resetSettingsWidget();
    QQuickItem* row = place("DnsServerButton {}", {0, 200, 400, 64});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("subtitle").toString(), "DNS server from VoveZAZ");
    dns.seed(dns.state().copyWith({.isAdsBlockEnabled = true}));
    ASSERT_TRUE(pumpUntil([&] { return row->property("subtitle").toString() == "Ad Blocker"; }));
    click(row);
    // A row that ignores the press changes nothing one could wait for, so the app is run until
    // idle before the pane is checked.
    testsupport::runUntilIdle();
    EXPECT_EQ(panes.state().settingsScreenWidget->view,
              AdaptiveScreenCubit::kDesktopAdditionalWidget);

    // With the blocker off, the same press on the same row opens the DNS page, which shows that
    // the earlier press reached the row and was refused there.
    dns.seed(dns.state().copyWith({.isAdsBlockEnabled = false}));
    click(row);
    ASSERT_TRUE(pumpUntil([&] {
        return panes.state().settingsScreenWidget &&
               panes.state().settingsScreenWidget->view == PopupNames::kDnsScreen;
    }));
}

// The DNS page scrolls, in the settings' side pane and as a page of its own; its scroll bar stands
// beside the rows, so it covers none of their ticks.
TEST_F(SupportViewsTest, TheDnsScrollBarCoversNoRow) {
    awaitTask(dns.initDnsValue(false));
    // A window this low cannot hold all five rows, so the page has to scroll and its bar appears.
    view.resize(800, 480);
    // Used for both ways of showing the page. It measures in scene coordinates, so it does not
    // depend on where the page lies in the window.
    const auto coversNothing = [&](const char* where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(pumpUntil([&] { return findAll("dnsEntry").size() == 5; }));
        // Shown: the rows do not all fit.
        QQuickItem* bar = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (bar = find("dnsScreenScrollBar")) != nullptr; }));
        // Lets the layout come to rest; positions measured during a transition would mean nothing.
        settle();
        const QRectF barRect = bar->mapRectToScene({0, 0, bar->width(), bar->height()});
        EXPECT_LE(barRect.right(), view.width());
        for (QQuickItem* entry : findAll("dnsEntry")) {
            const QRectF row = entry->mapRectToScene({0, 0, entry->width(), entry->height()});
            // The row's right edge may touch the bar's left edge but not pass it.
            EXPECT_LE(row.right(), barRect.left())
                << entry->property("title").toString().toStdString();
        }
    };

    router.go(QStringLiteral("/settings"));
    ASSERT_TRUE(pumpUntil([&] { return find("dnsServerButton") != nullptr; }));
    panes.setSettingsWidget(PopupNames::kDnsScreen);
    coversNothing("side pane");

    // Empties the pane before going to the page. The same screen would otherwise exist twice, and
    // the lookups could mix the rows of one with the bar of the other. The wait for exactly one
    // screen covers the transition.
    panes.resetSettingsWidget();
    router.go(QStringLiteral("/dns"));
    ASSERT_TRUE(pumpUntil([&] { return findAll("dnsScreen").size() == 1; }));
    coversNothing("page");
}

// ---------- FAQ and platforms ----------

TEST_F(SupportViewsTest, FaqRowLoadsTheListAndOneAnswerIsOpenAtATime) {
    // Clears any list already loaded, so that the page starts out without entries.
    sl.get<FAQCubit>().seed(FaqState{});
    // Holds back the answer to the request, which keeps the loading state on show long enough to
    // be checked.
    app.backend.setStall("/app/faq");
    QQuickItem* row = place("FaqButton {}", {0, 200, 400, 64});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("subtitle").toString(), "Frequently asked questions");
    // The row does two things: it asks the backend for the list and puts the FAQ into the settings
    // pane.
    click(row);
    ASSERT_TRUE(pumpUntil([&] {
        return panes.state().settingsScreenWidget &&
               panes.state().settingsScreenWidget->view == PopupNames::kFaqScreen;
    }));
    router.go(QStringLiteral("/faq"));
    ASSERT_TRUE(pumpUntil([&] { return find("faqScreen") != nullptr; }));
    // No answer from the backend: the ring stays.
    EXPECT_NE(find("faqProgress"), nullptr);
    EXPECT_EQ(find("faqList"), nullptr);

    // Every tap reloads: once the backend answers, the list shows.
    app.backend.setStall("/app/faq", false);
    // The placed row still lies above the FAQ page, so it can be pressed again there. The first
    // request got no answer, so it is this one that fills the list.
    click(row);
    // At least two entries are needed, since the steps below open the first and then the second.
    ASSERT_TRUE(pumpUntil([&] { return findAll("faqEntry").size() >= 2; }));
    EXPECT_EQ(find("faqProgress"), nullptr);
    const auto open = [&] {
        // The positions of the expanded entries. Comparing the whole list shows both that the
        // right one is open and that no other is.
        QList<int> result;
        const QList<QQuickItem*> entries = findAll("faqEntry");
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i]->property("expanded").toBool()) result << i;
        return result;
    };
    const QString question = sl.get<FAQCubit>().state().faqList.first().question;
    // The tile shows its question in capitals, while the state keeps it as it came.
    EXPECT_EQ(findAll("faqEntry").first()->property("title").toString(), question.toUpper());
    EXPECT_EQ(open(), QList<int>{});
    click(findVisible(findAll("faqEntry")[0], "expansionTileTapArea"));
    ASSERT_TRUE(pumpUntil([&] { return open() == QList<int>{0}; }));
    // Opening the second entry must close the first, so the result is {1} and not {0, 1}. Pressing
    // the open one again closes it and leaves none.
    click(findVisible(findAll("faqEntry")[1], "expansionTileTapArea"));
    ASSERT_TRUE(pumpUntil([&] { return open() == QList<int>{1}; }));
    click(findVisible(findAll("faqEntry")[1], "expansionTileTapArea"));
    ASSERT_TRUE(pumpUntil([&] { return open().isEmpty(); }));
}

TEST_F(SupportViewsTest, PlatformsPageShowsCopiesSharesAndOpensTheAddressInUse) {
    router.go(QStringLiteral("/subscription_desktop"));
    QQuickItem* about = place("AboutUsBlock {}", {0, 0, 380, 600});
    ASSERT_NE(about, nullptr);
    press(findVisible(about, "allPlatformsButton"), "tap");
    ASSERT_TRUE(pumpUntil([&] {
        return panes.state().subscriptionScreenWidget &&
               panes.state().subscriptionScreenWidget->view == PopupNames::kPlatformsScreen;
    }));
    // The placed block would lie over the page and catch its presses. It was the one placed item,
    // so the list is emptied along with it, or the destructor would delete it a second time.
    delete about;
    placed.clear();
    ASSERT_TRUE(pumpUntil([&] { return find("platformsScreen") != nullptr; }));
    EXPECT_EQ(textOf(find("permanentLinkAddress")), ApiConstant::webUrl());
    EXPECT_EQ(findAll("platformCell_Apple_TV").size(), 1);

    // A mirror was chosen: the page shows and uses the new address.
    ApiConstant::setWebUrl(QStringLiteral("https://mirror.vovezaz.test"));
    // A platform cell opens the address as it is at the moment of the press. The page was built
    // with the earlier one, so a value kept from then would show up here.
    click(find("platformCell_iOS"));
    ASSERT_TRUE(pumpUntil([&] { return launched.size() == 1; }));
    EXPECT_EQ(launched.first(), "https://mirror.vovezaz.test");
    // The text on the open page follows the change as well, without being opened again.
    EXPECT_EQ(textOf(find("permanentLinkAddress")), "https://mirror.vovezaz.test");
    click(find("permanentLinkBox"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://mirror.vovezaz.test");
    click(find("platformsShareButton"));
    ASSERT_TRUE(
        pumpUntil([&] { return popup(PopupNames::kDesktopSelectShareSourcePopup) != nullptr; }));
    // The share popup is an entry on the router's stack and receives the address through its
    // arguments, so the test reads it there. It is closed by popping that entry, which frees the
    // page's header for the next press.
    EXPECT_EQ(router.stack().last().arguments.value("customText").toString(),
              "https://mirror.vovezaz.test");
    router.pop();

    // Closing brings back the block from which the page was opened.
    click(findVisible(find("platformsHeader"), "screenHeaderClose"));
    ASSERT_TRUE(pumpUntil([&] {
        return panes.state().subscriptionScreenWidget->view == AdaptiveScreenCubit::kAboutUsBlock;
    }));
}

}  // namespace
