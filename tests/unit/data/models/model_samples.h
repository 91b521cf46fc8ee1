/*
 * Builds the JSON objects that the model tests feed to fromJson(), one function per kind of
 * object. Flat samples hand a raw string literal to parse(), while nested ones are put together
 * from smaller samples: subscription() contains plan() and server(), questsPrize() contains
 * questsItem(). A call returns a fresh object, so a test can remove or replace keys for its own
 * case without disturbing the others. Tests compare against these exact values, so a change here
 * can require new expected results there.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Valid objects of every model, as the backend or the local stores give them.
namespace samples {

// Equals 1073741824. The LL suffix makes the product 64-bit, and multiples stay 64-bit too: 5 *
// kGiB is 5368709120, more than a 32-bit int can hold.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// Malformed text raises no error: fromJson() then gives a null document and object() an empty
// object. A typo in a literal therefore shows up as missing keys in the tests that use it.
inline QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

inline QJsonObject server() {
    return parse(R"({"name": "Germany 1", "name_translations": {"ru": "Германия", "en": "Germany"},
        "location": "de-fra", "server_type": "premium", "ip": "10.0.0.1", "distance": 120,
        "speed": 95, "icon": "https://cdn.example/flags/de.svg", "is_available": false})");
}

inline QJsonObject plan() {
    // weekly_price is present but null, which is not the same input as a missing key.
    return parse(
        R"({"id": 7, "name": {"ru": "Премиум", "en": "Premium"}, "callback": "premium365days",
        "period": 365, "supported_devices": 5, "price": 4990, "discounted_price": 3990,
        "discount_amount": 20, "best_choice": true, "yearly_price": 3990, "monthly_price": 333,
        "weekly_price": null})");
}

inline QJsonObject subscription() {
    QJsonObject json =
        parse(R"({"id": 42, "email": "a@b.c", "status": "active", "exp_date": 1900000000,
        "server_time": 1700000000, "verified": true, "referer": "r1", "recurring": true,
        "accepted_tos": true, "applied_promocode": false, "discounted_price_available": true,
        "quests": {"roll_available": true, "roll_days": 3}})");
    // Inserted as objects instead of being repeated in the literal, so a change to plan() or
    // server() reaches this sample as well.
    json.insert(QStringLiteral("plan"), plan());
    json.insert(QStringLiteral("servers"), QJsonArray{server()});
    return json;
}

// traffic_bytes is traffic_gb counted in kGiB: 10 * 1073741824 = 10737418240. Change both
// together.
inline QJsonObject whitelistPackage() {
    return parse(R"({"id": 3, "name": {"ru": "Пакет", "en": "Packet"}, "callback": "wl10",
        "traffic_gb": 10, "traffic_bytes": 10737418240, "price": 199, "best_choice": true,
        "discount_amount": 15})");
}

// Leaves reset_time out, so this is also the sample for a missing key; trafficWithReset() adds it.
inline QJsonObject traffic(qint64 limit, qint64 used, const char* strategy = "monthly") {
    return {{"traffic_limit", limit}, {"used_traffic", used}, {"data_strategy", strategy}};
}

inline QJsonObject trafficWithReset() {
    QJsonObject json = traffic(5 * kGiB, kGiB);
    json.insert(QStringLiteral("reset_time"), 1700000000);
    return json;
}

inline QJsonObject appException() {
    // "icon" is the Base64 of the bytes "PNG!".
    return parse(R"({"name": "Browser", "app_identifier": "browser.exe", "outbound": "proxy",
        "icon": "UE5HIQ=="})");
}

inline QJsonObject domainException() {
    return parse(R"({"id": 11, "domain": "example.org", "outbound": "proxy"})");
}

inline QJsonObject dns() {
    return parse(R"({"title": "Cloud", "description": "Fast", "type": "popular",
        "server_list": ["1.1.1.1", "1.0.0.1"]})");
}

inline QJsonObject defaultDns() {
    return parse(R"({"default": ["8.8.8.8"], "ad_free": ["94.140.14.14", "94.140.15.15"]})");
}

inline QJsonObject config() {
    return parse(R"({"test_name": "reality-1", "lb_location": "nl", "protocol": "vless",
        "sni": "example.org", "port": 443})");
}

inline QJsonObject notification() {
    // created has no zone suffix while start_time and end_time end in Z, so the sample holds both
    // forms of timestamp.
    return parse(R"({"id": 5, "message_ru": "Привет", "message_en": "Hello",
        "image_url": "https://cdn.example/n.png", "type": "referral", "is_read": true,
        "created": "2024-05-01T10:00:00", "start_time": "2024-05-01T00:00:00Z",
        "end_time": "2024-06-01T00:00:00Z", "is_click_mandatory": true, "button_text_ru": "Открыть",
        "button_text_en": "Open", "button_url": "https://example.org"})");
}

inline QJsonObject questsInfo() {
    return parse(R"({"roll_time": 1700000000, "roll_available": true, "feedback_available": true,
        "share_available": true, "likes_available": true, "google_maps_available": true,
        "yandex_maps_available": true, "tg_subscribe_available": true, "roll_days": 4})");
}

inline QJsonObject questsItem() {
    return parse(R"({"quest_type": "discount", "callback": "discount10",
        "description_ru": "Скидка 10%", "description_en": "Discount 10%"})");
}

inline QJsonObject questsPrize() {
    QJsonObject json{{"status", "success"}};
    json.insert(QStringLiteral("prize"), questsItem());
    return json;
}

inline QJsonObject captcha() {
    // "QUJD" is the Base64 of "ABC", "eHl6" of "xyz".
    return parse(R"({"captcha_id": "c-1", "background": "data:image/png;base64,QUJD",
        "piece": "eHl6", "piece_y": 12, "width": 300, "piece_size": 50})");
}

inline QJsonObject inboxParams() {
    return parse(R"({"chat_id": "c1", "contact_id": "k2", "socket_id": "s3"})");
}

inline QJsonObject chatMessage() {
    // created_at is in seconds; the tests expect the model to hold it as 1700000000000
    // milliseconds.
    return parse(R"({"message_type": 1, "created_at": 1700000000, "content": "Hi",
        "sender": {"name": "Anna"},
        "attachments": [{"data_url": "https://chat.example/files/a/report.txt"}]})");
}

inline QJsonObject faq() {
    return parse(R"({"question": "Why?", "answer": "Because."})");
}

inline QJsonObject updateInfo() {
    return parse(R"({"latest_version": "1.17.0", "link": "https://example.org/setup.exe",
        "comment": "Fixes"})");
}

inline QJsonObject device() {
    // mac is a JSON number here, and the model is expected to turn it into the text 12345.
    return parse(R"({"device_name": "Office PC", "mac": 12345})");
}

}  // namespace samples
