/*
 * Converts support-chat JSON into values that C++ and QML can read. ChatResponseModel::fromJson
 * hands each element of "messages" to ChatMessageModel::fromJson, which derives two things from
 * one raw content: the text to show, through cleanText, and the operator's requests, through
 * parseActions. The inbox identifiers travel both ways, so their keys must stay the same in
 * fromJson and toJson. Optional members are offered to QML through the QVariant getters.
 */
#include "data/models/chat_models.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

ChatInboxParams ChatInboxParams::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "ChatInboxParams");
    // The values fill the fields in their declaration order. All three are QString, so a swapped
    // pair would still compile.
    return {json.requireString(QStringLiteral("chat_id")),
            json.requireString(QStringLiteral("contact_id")),
            json.requireString(QStringLiteral("socket_id"))};
}

QJsonObject ChatInboxParams::toJson() const {
    return {
        {QStringLiteral("chat_id"), chatId},
        {QStringLiteral("contact_id"), contactId},
        {QStringLiteral("socket_id"), socketId},
    };
}

QString ChatInboxParams::toString() const {
    return JsonReader::textOf(toJson());
}

QString ChatMessageModel::cleanText(const QString& content) {
    // A backslash alone on a line is what an empty line of the operator's editor becomes.
    static const QRegularExpression loneBackslash(QStringLiteral("(?<=\\n)\\\\(?=\\n)"));
    // The diagnostic block that this app appends to every message it sends.
    static const QRegularExpression serviceTail(
        QStringLiteral("\\n\\n-----SERVICE INFO-----[\\s\\S]*$"));
    QString text = content.trimmed();
    // This must run before the tail search: it turns "Hi\n\\n-----SERVICE INFO-----" into
    // "Hi\n\n-----SERVICE INFO-----", and only two adjacent line breaks let the tail match. The
    // line breaks around the backslash stay, which leaves an empty line.
    text.remove(loneBackslash);
    const QRegularExpressionMatch tail = serviceTail.match(text);
    if (tail.hasMatch()) text.remove(tail.capturedStart(), tail.capturedLength());
    return text;
}

QList<ChatAction> ChatMessageModel::parseActions(const QString& content) {
    // Unicode blanks end a token too, as in the operator's editor.
    static const QRegularExpression token(QStringLiteral("__\\S+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QList<ChatAction> actions;
    // A token runs up to the next blank, so "__a__b" is one token. Tokens without a known word are
    // kept as ChatAction::none.
    for (const QRegularExpressionMatch& match : token.globalMatch(content))
        actions << parseChatAction(match.captured());
    return actions;
}

ChatMessageModel ChatMessageModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "ChatMessageModel");
    ChatMessageModel message;
    const QJsonValue messageType = object.value(QStringLiteral("message_type"));
    message.isUserMessage = messageType.isDouble() && messageType.toDouble() == 0;
    // Seconds to milliseconds: 1700000000 becomes 1700000000000.
    message.timeMs = json.requireInt(QStringLiteral("created_at")) * 1000;
    if (const auto content = json.maybeString(QStringLiteral("content"))) {
        message.text = cleanText(*content);
        // Actions come from the raw content, not from the cleaned text, so what cleanText removes
        // has no influence on them.
        message.actions = parseActions(*content);
    }
    if (const auto sender = json.maybeObject(QStringLiteral("sender")))
        message.name =
            JsonReader(*sender, "ChatMessageModel.sender").maybeString(QStringLiteral("name"));
    if (const auto attachments = json.maybeArray(QStringLiteral("attachments"));
        attachments && !attachments->isEmpty()) {
        // Only the first attachment is kept; further ones are ignored. Its file name is the last
        // path segment of the address, so a path ending in "/files/log.txt" gives "log.txt".
        const JsonReader first = JsonReader::fromValue(attachments->first(), "ChatAttachmentModel");
        if (const auto dataUrl = first.maybeString(QStringLiteral("data_url")))
            message.attachment = ChatAttachmentModel{QUrl(*dataUrl).fileName(), *dataUrl};
    }
    return message;
}

ChatMessageModel ChatMessageModel::copyWith(bool newSendFailed) const {
    // The copy keeps localId, so the chat holder can still match it to the message in its list.
    ChatMessageModel copy = *this;
    copy.sendFailed = newSendFailed;
    return copy;
}

QString ChatMessageModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("ChatMessageModel: text: ") + nullableText(text) +
           QStringLiteral(", timeMs: ") + QString::number(timeMs) +
           QStringLiteral(", haveAttachment: ") + boolText(attachment.has_value()) +
           QStringLiteral(", isUserMessage: ") + boolText(isUserMessage);
}

QVariant ChatMessageModel::textValue() const {
    return modeltext::variant(text);
}
QVariant ChatMessageModel::nameValue() const {
    return modeltext::variant(name);
}
QVariant ChatMessageModel::attachmentValue() const {
    return modeltext::variant(attachment);
}

QVariantList ChatMessageModel::actionsValue() const {
    QVariantList list;
    // Each enum value is wrapped on its own because the QML property is a QVariantList.
    for (ChatAction action : actions) list << QVariant::fromValue(action);
    return list;
}

ChatResponseModel ChatResponseModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "ChatResponseModel");
    ChatResponseModel response;
    response.id = JsonReader::textOf(object.value(QStringLiteral("id")));
    // value_or returns a list of its own, which lives until the loop ends. One element that cannot
    // be read as a message makes the whole conversation fail.
    for (const QJsonValue& message :
         json.maybeArray(QStringLiteral("messages")).value_or(QJsonArray{}))
        response.messages << ChatMessageModel::fromJson(
            JsonReader::fromValue(message, "ChatMessageModel").object());
    return response;
}

#include "moc_chat_models.cpp"
