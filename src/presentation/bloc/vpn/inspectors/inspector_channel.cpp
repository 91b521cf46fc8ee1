/*
 * Turns one callback-style method-channel call into a coroutine and translates reply values for
 * the rest of the program. The result callbacks fill a shared PendingReply, an awaiter suspends
 * the caller until one of them has run, and an error or unanswered call then becomes an
 * InspectorCallError. Replies are also converted recursively to QVariant, and a naming helper
 * describes a value's kind for failure texts.
 */
#include "presentation/bloc/vpn/inspectors/inspector_channel.h"

#include <QVariantList>
#include <QVariantMap>
#include <coroutine>
#include <memory>

#include "core/utils/errors.h"
#include "engine/method_channel.h"
#include "engine/method_result.h"

namespace {

// Where a reply lands. The in-process messenger answers before InvokeMethod returns; another
// messenger may answer later, and the caller waits for it.
struct PendingReply {
    bool done = false;
    bool failed = false;
    engine::EncodableValue value;
    QString failure;
    std::coroutine_handle<> waiter;

    // The flag is set first, so an awaiter that arrives later does not suspend. The handle is
    // emptied before it is resumed, which keeps a waiter from being resumed twice.
    void finish() {
        done = true;
        if (waiter) std::exchange(waiter, {}).resume();
    }
};

struct ReplyAwaiter {
    std::shared_ptr<PendingReply> reply;
    // When the reply is already there the coroutine goes straight on; suspending then would wait
    // for a callback that has already run.
    bool await_ready() const noexcept { return reply->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { reply->waiter = handle; }
    void await_resume() const noexcept {}
};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

}  // namespace

QCoro::Task<engine::EncodableValue> invokeInspectorMethod(engine::BinaryMessenger* messenger,
                                                          std::string channel, std::string method) {
    const QString missing = QStringLiteral("No implementation found for method %1 on channel %2")
                                .arg(text(method), text(channel));
    if (!messenger) throw InspectorCallError(missing);

    // The callbacks and the coroutine share ownership, so the reply state lasts until the last of
    // them is gone, whichever that is.
    auto reply = std::make_shared<PendingReply>();
    auto result = std::make_unique<engine::MethodResultFunctions>(
        [reply](const engine::EncodableValue& value) {
            reply->value = value;
            reply->finish();
        },
        [reply](const std::string& code, const std::string& message,
                const engine::EncodableValue& details) {
            reply->failed = true;
            reply->failure = QStringLiteral("channel error %1: %2").arg(text(code), text(message));
            // Only the kind of the details goes into the text, not their content: a map adds " (a
            // map)".
            if (!details.IsNull())
                reply->failure += QStringLiteral(" (%1)").arg(inspectorValueKind(details));
            reply->finish();
        },
        [reply, missing] {
            reply->failed = true;
            reply->failure = missing;
            reply->finish();
        });
    engine::MethodChannel(messenger, channel).InvokeMethod(method, std::nullopt, std::move(result));

    ReplyAwaiter awaiter{reply};
    co_await awaiter;
    if (reply->failed) throw InspectorCallError(reply->failure);
    engine::EncodableValue value = reply->value;
    co_return value;
}

// The cases are positions in the variant behind EncodableValue, so they depend on the order of its
// alternatives. Both integer widths (2 and 3) share one name, and 6 to 9 fall to the default.
QString inspectorValueKind(const engine::EncodableValue& value) {
    switch (value.index()) {
        case 0:
            return QStringLiteral("null");
        case 1:
            return QStringLiteral("a bool");
        case 2:
        case 3:
            return QStringLiteral("an integer");
        case 4:
            return QStringLiteral("a real number");
        case 5:
            return QStringLiteral("a text");
        case 10:
            return QStringLiteral("a list");
        case 11:
            return QStringLiteral("a map");
        default:
            return QStringLiteral("a typed list");
    }
}

QVariant inspectorValueToVariant(const engine::EncodableValue& value) {
    if (value.IsNull()) return QVariant();
    if (const auto* v = std::get_if<bool>(&value)) return *v;
    if (const auto* v = std::get_if<int32_t>(&value)) return *v;
    // int64_t can be a different built-in type from qint64, depending on the platform; the cast
    // picks the 64-bit QVariant constructor without ambiguity.
    if (const auto* v = std::get_if<int64_t>(&value)) return static_cast<qint64>(*v);
    if (const auto* v = std::get_if<double>(&value)) return *v;
    if (const auto* v = std::get_if<std::string>(&value)) return text(*v);
    if (const auto* v = std::get_if<std::vector<uint8_t>>(&value))
        return QByteArray(reinterpret_cast<const char*>(v->data()), qsizetype(v->size()));
    if (const auto* v = std::get_if<engine::EncodableList>(&value)) {
        QVariantList list;
        // Nested lists and maps go through the same conversion, so a TypeError for a key deep
        // inside fails the whole value.
        for (const engine::EncodableValue& item : *v) list.append(inspectorValueToVariant(item));
        return list;
    }
    if (const auto* v = std::get_if<engine::EncodableMap>(&value)) {
        QVariantMap map;
        for (const auto& [key, item] : *v) {
            const auto* name = std::get_if<std::string>(&key);
            if (!name)
                throw TypeError(
                    QStringLiteral("a map key is %1, not a text").arg(inspectorValueKind(key)));
            map.insert(text(*name), inspectorValueToVariant(item));
        }
        return map;
    }
    QVariantList numbers;
    std::visit(
        [&numbers](const auto& list) {
            // The visitor must compile for every alternative of the variant, so the loop is kept
            // to the four numeric vectors. Any other alternative that gets this far yields an
            // empty list.
            if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::vector<int32_t>> ||
                          std::is_same_v<std::decay_t<decltype(list)>, std::vector<int64_t>> ||
                          std::is_same_v<std::decay_t<decltype(list)>, std::vector<double>> ||
                          std::is_same_v<std::decay_t<decltype(list)>, std::vector<float>>) {
                for (const auto number : list) numbers.append(QVariant::fromValue(number));
            }
        },
        static_cast<const engine::EncodableValue::super&>(value));
    return numbers;
}
