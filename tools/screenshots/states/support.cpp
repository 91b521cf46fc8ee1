// The support pages: the chat with operator, user, attachment and failed messages; the DNS page
// with own servers and the add form with its errors; the FAQ while loading and with one answer
// open.
#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTime>
#include <QVariant>

#include "core/config/di/service_locator.h"
#include "core/utils/time/clock.h"
#include "data/models/chat_models.h"
#include "data/models/dns_models.h"
#include "data/models/faq_model.h"
#include "dev_backend.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

bool russian() {
    return sl.get<LanguageCubit>().state().languageCode == u"ru";
}

QString pick(const char* english, const char* russianText) {
    return russian() ? QString::fromUtf8(russianText) : QString::fromUtf8(english);
}

qint64 at(int day, int hour, int minute) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

ChatMessageModel message(bool isUser, qint64 timeMs, std::optional<QString> text) {
    ChatMessageModel m;
    m.isUserMessage = isUser;
    m.timeMs = timeMs;
    m.text = std::move(text);
    return m;
}

QList<ChatMessageModel> conversation(const QString& pictureUrl) {
    QList<ChatMessageModel> list;
    ChatMessageModel hello = message(
        false, at(7, 14, 2),
        pick("## Hello!\nI am **Anna** from support. Which *server* fails to connect? "
             "See [our guide](https://vovezaz.test/help) or send `app_logs.txt`.",
             "## Здравствуйте!\nЯ **Анна** из поддержки. Какой *сервер* не подключается? "
             "Загляните в [инструкцию](https://vovezaz.test/help) или пришлите `app_logs.txt`."));
    hello.name = pick("Anna", "Анна");
    list << hello;
    list << message(true, at(7, 14, 5),
                    pick("Germany fails, I checked https://vovezaz.test/status already",
                         "Не подключается Германия, https://vovezaz.test/status я уже смотрел"));
    ChatMessageModel picture = message(true, at(7, 14, 6), std::nullopt);
    picture.attachment =
        ChatAttachmentModel{QStringLiteral("screenshot_of_error_2025.png"), pictureUrl};
    list << picture;
    ChatMessageModel logs = message(true, at(7, 14, 8), std::nullopt);
    logs.attachment = ChatAttachmentModel{QStringLiteral("app_logs.txt"),
                                          QStringLiteral("https://vovezaz.test/f/app_logs.txt")};
    list << logs;
    ChatMessageModel actions =
        message(false, at(7, 14, 9),
                pick("Thanks! Please send the logs or run the configuration check.",
                     "Спасибо! Отправьте логи или запустите подбор конфигурации."));
    actions.name = pick("Anna", "Анна");
    actions.actions = {ChatAction::sendLogs, ChatAction::checkConfig};
    list << actions;
    ChatMessageModel failed = message(true, Clock::instance().nowMs(),
                                      pick("Still no connection", "Всё ещё не подключается"));
    failed.sendFailed = true;
    list << failed;
    for (qsizetype i = 0; i < list.size(); ++i) list[i].localId = i + 1;
    return list;
}

// A small picture for the attachment preview, served by the run's backend.
QByteArray picturePng() {
    QImage image(240, 135, QImage::Format_ARGB32);
    image.fill(QColor(0x2e, 0x31, 0x39));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0x06, 0x33));
    painter.drawRoundedRect(QRectF(16, 16, 208, 24), 6, 6);
    painter.setBrush(QColor(0xc3, 0xc2, 0xbd));
    for (int row = 0; row < 3; ++row)
        painter.drawRoundedRect(QRectF(16, 56 + row * 22, 208 - row * 48, 12), 4, 4);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString kPicturePath = QStringLiteral("/shots/chat_picture.png");

// The picture the conversation's attachment shows, served by the run's backend from before the
// view opens (the conversation of the shot before may still show it meanwhile).
void stagePicture() {
    devbackend::DevBackend* backend = screenshots::backend();
    if (!backend) return;
    devbackend::Reply reply;
    reply.contentType = "image/png";
    reply.body = picturePng();
    backend->setReply(QStringLiteral("GET"), kPicturePath, reply);
}

// Once the chat's opening has ended (the run's chat service may answer or fail), the
// conversation above; then time for the loading cover to go and the list to reach its end.
void showConversation(QQuickItem*) {
    devbackend::DevBackend* backend = screenshots::backend();
    const QString pictureUrl = backend ? backend->baseUrl() + kPicturePath : QString();
    ChatCubit& chat = sl.get<ChatCubit>();
    for (int i = 0; i < 200 && chat.state().isInitializing; ++i) screenshots::pause(25);
    chat.seed(chat.state().copyWith({.messageList = conversation(pictureUrl)}));
    screenshots::pause(1800);
}

// The same conversation scrolled back to its start: the operator's Markdown and the picture.
// As a user's scroll does, it unpins the list from its end first; otherwise the list goes back
// to its end as soon as a row's height settles.
void showConversationStart(QQuickItem* shown) {
    showConversation(shown);
    auto* list = shown->findChild<QQuickItem*>(QStringLiteral("chatMessageList"));
    if (!list) return;
    shown->setProperty("_pinnedToEnd", false);
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    screenshots::pause(300);
}

// A message far too long for rich text (100,000 characters, as a hostile or broken operator
// message might be): its last shown piece, then "Show more", at the list's end.
void showLongMessage(QQuickItem*) {
    ChatCubit& chat = sl.get<ChatCubit>();
    for (int i = 0; i < 200 && chat.state().isInitializing; ++i) screenshots::pause(25);
    ChatMessageModel longMessage =
        message(false, at(7, 14, 2),
                pick("Please restart the app and try another server. ",
                     "Перезапустите приложение и выберите другой сервер. ")
                    .repeated(2000));
    longMessage.name = pick("Anna", "Анна");
    longMessage.localId = 1;
    chat.seed(chat.state().copyWith({.messageList = QList<ChatMessageModel>{longMessage}}));
    screenshots::pause(1800);
}

const screenshots::ShotStates chat(
    "SupportChatScreen", {{"conversation", {}, stagePicture, showConversation},
                          {"conversation_start", {}, stagePicture, showConversationStart},
                          {"long_message", {}, {}, showLongMessage, {}, {}, [](QQuickItem* window) {
                               return screenshots::expectItems(
                                   window, {QStringLiteral("longChatTextMore")},
                                   {QStringLiteral("operatorTextMessageBody")});
                           }}});

DnsInfoModel entry(const char* title, DnsServerType type, QStringList servers,
                   std::optional<qint64> id = std::nullopt) {
    return DnsInfoModel{.id = id,
                        .title = QString::fromUtf8(title),
                        .type = type,
                        .serverList = std::move(servers)};
}

void dnsChoices(bool withOwn) {
    DnsCubit& dns = sl.get<DnsCubit>();
    const DnsInfoModel base = entry("base", DnsServerType::base,
                                    {QStringLiteral("10.8.0.1"), QStringLiteral("10.8.0.2")});
    QList<DnsInfoModel> own;
    if (withOwn) {
        own << entry("Home resolver", DnsServerType::custom, {QStringLiteral("192.168.1.53")}, 1)
            << entry("Office DoH", DnsServerType::custom,
                     {QStringLiteral("https://dns.office.test/dns-query")}, 2);
    }
    dns.seed(dns.state().copyWith({.selectedDns = withOwn ? own.first() : base,
                                   .baseDns = base,
                                   .popularList = DnsCubit::popularDnsList(),
                                   .customList = own,
                                   .isAdsBlockEnabled = false}));
}

// The page scrolled to its end, where the own servers and "Add DNS" are.
void scrollToEnd(QQuickItem* shown) {
    auto* scroll = shown->findChild<QQuickItem*>(QStringLiteral("dnsScreenScroll"));
    if (!scroll) return;
    scroll->setProperty(
        "contentY", qMax<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height()));
}

const screenshots::ShotStates dnsPage("DnsScreen",
                                      {{"default", {}, [] { dnsChoices(false); }},
                                       {"own_servers", {}, [] { dnsChoices(true); }, scrollToEnd}});

// The add form shows the cubit's errors; opening it clears them, so they are put in afterwards.
void formErrors(bool stamp) {
    DnsCubit& dns = sl.get<DnsCubit>();
    dns.setAddressText(stamp ? QStringLiteral("sdns://AgcAAAAAAAAABzEuMC4wLjEAEmRucy5leGFtcGxl")
                             : QStringLiteral("300.1.1.1"));
    dns.seed(dns.state().copyWith(
        {.isNameError = !stamp, .isAddressError = true, .isStampAddressError = stamp}));
}

const screenshots::ShotStates addDns(PopupNames::kAddDnsServerPopup,
                                     {{"empty", {}, {}},
                                      {"errors", {}, {}, [](QQuickItem*) { formErrors(false); }},
                                      {"stamp", {}, {}, [](QQuickItem*) { formErrors(true); }}});

void faqList() {
    FAQCubit& faq = sl.get<FAQCubit>();
    QList<FAQModel> list;
    list << FAQModel{pick("How do I choose a server?", "Как выбрать сервер?"),
                     pick("Open the server list on the home screen and tap a country.",
                          "Откройте список серверов на главном экране и выберите страну.")}
         << FAQModel{pick("Why is the connection slow?", "Почему соединение медленное?"),
                     pick("Try another server or run the speed test in the settings; a "
                          "server closer to you is usually faster.",
                          "Попробуйте другой сервер или запустите тест скорости в настройках; "
                          "ближний сервер обычно быстрее.")}
         << FAQModel{
                pick("Can I use one account on several devices?",
                     "Можно ли пользоваться одним аккаунтом на нескольких устройствах?"),
                pick("Yes, as many as your plan allows.", "Да, столько, сколько позволяет тариф.")};
    faq.seed(FaqState{list});
}

// Loading: the page asks for the list when shown; the backend holds the answer back.
void faqLoading() {
    sl.get<FAQCubit>().seed(FaqState{});
    screenshots::backend()->setStall(QStringLiteral("/app/faq"));
}

const screenshots::ShotStates faqPage(
    "FaqScreen", {{"loading",
                   {},
                   faqLoading,
                   {},
                   {},
                   {},
                   [](QQuickItem* window) {
                       return screenshots::expectItems(window, {QStringLiteral("faqProgress")},
                                                       {QStringLiteral("faqList")});
                   }},
                  {"list", {}, faqList, [](QQuickItem* shown) {
                       screenshots::press(shown, QStringLiteral("expansionTileTapArea"));
                   }}});

}  // namespace
