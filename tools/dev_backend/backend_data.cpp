/*
 * Supplies the fixed catalogue, reply builders and account rules that the route handlers share,
 * and wires the handlers to one backend. Servers, test variants and plans are constant tables;
 * account and device checks work on the State passed in, comparing devices by deviceKey() so that
 * full and shortened ids match. singboxConfig() turns a user, a location and a variant into a
 * complete tunnel configuration, looking the server up in the same table. addBackendRoutes() ties
 * it together by creating the State and handing it to the areas that need it.
 */
#include "backend_data.h"

#include <algorithm>

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <optional>

#include "backend_routes.h"

namespace devbackend {

namespace routes {

// Built once and never changed, so references to it and the pointers from serverAt() stay valid
// until the program ends. The ip values come from ranges reserved for documentation, so they name
// no real host.
const QList<ServerInfo>& servers() {
    static const QList<ServerInfo> list{
        {QStringLiteral("Netherlands"), QStringLiteral("Нидерланды"), QStringLiteral("nl-ams"),
         QStringLiteral("simple"), QStringLiteral("203.0.113.10"), 420, 940, QStringLiteral("nl")},
        {QStringLiteral("Germany"), QStringLiteral("Германия"), QStringLiteral("de-fra"),
         QStringLiteral("simple"), QStringLiteral("203.0.113.20"), 650, 880, QStringLiteral("de")},
        {QStringLiteral("Finland"), QStringLiteral("Финляндия"), QStringLiteral("fi-hel"),
         QStringLiteral("premium"), QStringLiteral("203.0.113.30"), 1100, 760,
         QStringLiteral("fi")},
        {QStringLiteral("USA"), QStringLiteral("США"), QStringLiteral("us-nyc"),
         QStringLiteral("legend"), QStringLiteral("198.51.100.40"), 7500, 610,
         QStringLiteral("us")},
        {QStringLiteral("Whitelist Moscow"), QStringLiteral("Белый список Москва"),
         QStringLiteral("ru-msk-wl"), QStringLiteral("simple"), QStringLiteral("198.51.100.50"), 30,
         400, QStringLiteral("ru")},
        {QStringLiteral("Gaming Vienna"), QStringLiteral("Игровой Вена"),
         QStringLiteral("at-vie-gaming"), QStringLiteral("premium"),
         QStringLiteral("198.51.100.60"), 1600, 990, QStringLiteral("at")},
    };
    return list;
}

// The comparison is exact, including case. An unknown location gives nullptr, which callers have
// to handle, as singboxConfig() does.
const ServerInfo* serverAt(const QString& location) {
    for (const ServerInfo& server : servers())
        if (server.location == location) return &server;
    return nullptr;
}

// The second field has to be a location from servers(), and the third a protocol that
// singboxConfig() tells apart: "trojan" or "vless".
const QList<TestVariant>& testVariants() {
    static const QList<TestVariant> list{
        {QStringLiteral("reality-443"), QStringLiteral("nl-ams"), QStringLiteral("vless"),
         QStringLiteral("www.microsoft.com"), 443},
        {QStringLiteral("reality-8443"), QStringLiteral("de-fra"), QStringLiteral("vless"),
         QStringLiteral("dl.google.com"), 8443},
        {QStringLiteral("trojan-443"), QStringLiteral("fi-hel"), QStringLiteral("trojan"),
         QStringLiteral("cdn.vovezaz.test"), 443},
    };
    return list;
}

QJsonObject names(const QString& en, const QString& ru) {
    return {{QStringLiteral("en"), en}, {QStringLiteral("ru"), ru}};
}

static QJsonObject plan(int id, const QString& en, const QString& ru, const QString& callback,
                        int period, int devices, int price, int discounted, int discount, bool best,
                        std::optional<int> yearly, std::optional<int> monthly,
                        std::optional<int> weekly) {
    // Keeps the key in the object with a null value when a price does not apply, so every plan has
    // the same set of keys.
    const auto orNull = [](std::optional<int> v) { return v ? QJsonValue(*v) : QJsonValue(); };
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), names(en, ru)},
        {QStringLiteral("callback"), callback},
        {QStringLiteral("period"), period},
        {QStringLiteral("supported_devices"), devices},
        {QStringLiteral("price"), price},
        {QStringLiteral("discounted_price"), discounted},
        {QStringLiteral("discount_amount"), discount},
        {QStringLiteral("best_choice"), best},
        {QStringLiteral("yearly_price"), orNull(yearly)},
        {QStringLiteral("monthly_price"), orNull(monthly)},
        {QStringLiteral("weekly_price"), orNull(weekly)},
    };
}

// Named by period, as the catalogue names them: the kind is in the callback.
QJsonArray plans() {
    const QString month = QStringLiteral("1 month");
    const QString monthRu = QStringLiteral("1 месяц");
    const QString year = QStringLiteral("1 year");
    const QString yearRu = QStringLiteral("1 год");
    // The figures are literals that nothing recomputes, so a new price means updating its
    // neighbours by hand. In the third plan, 3990 down to 3490 is 12.5 percent, given as 12; 3490
    // / 12 gives 290 a month, and 3490 * 7 / 365 = 66.9 gives 67 a week.
    return {
        plan(1, month, monthRu, QStringLiteral("simple30days"), 30, 1, 299, 299, 0, false,
             std::nullopt, 299, 70),
        plan(2, month, monthRu, QStringLiteral("premium30days"), 30, 3, 499, 499, 0, false,
             std::nullopt, 499, 116),
        plan(3, year, yearRu, QStringLiteral("premium365days"), 365, 3, 3990, 3490, 12, true, 3490,
             290, 67),
        plan(4, year, yearRu, QStringLiteral("legend365days"), 365, 5, 5990, 5990, 0, false, 5990,
             499, 115),
    };
}

// The English text appears twice, as detail and as translations.en, so a client that reads only
// detail still gets a message.
QJsonObject errorReply(const QString& en, const QString& ru) {
    return {{QStringLiteral("detail"), en}, {QStringLiteral("translations"), names(en, ru)}};
}

Reply detailReply(int status, const QString& en, const QString& ru) {
    return Reply::json(errorReply(en, ru), status);
}

Reply okReply() {
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

// Uses the port the request came in on, so links built from it lead back to this backend whichever
// port it listens on.
QString originOf(const Request& request) {
    return QStringLiteral("http://127.0.0.1:%1").arg(request.port);
}

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

QString isoLocal(qint64 secondsFromNow) {
    // Counted from the backend's first answer, not from each request: a client comparing two
    // answers (a notice's end, then a fetch at that end) sees the same moments.
    static const QDateTime anchor = QDateTime::currentDateTime();
    // Negative seconds give a past moment. For a local time Qt::ISODate writes no zone offset and
    // no milliseconds, so a reader has to take it as local time. Unlike nowSeconds(), the result
    // for a given argument does not move on while the program runs.
    return anchor.addSecs(secondsFromNow).toString(Qt::ISODate);
}

// There is a single account, and only its own id passes; the id of a device belonging to it does
// not. Use isMember() for devices.
bool isAccount(const QString& userId) {
    return userId == fake::kAccountId;
}

QString deviceKey(const QString& deviceId) {
    // "ab12_77c1" gives "ab12". An id without "_" comes back whole, so applying this to a key
    // changes nothing, and stored keys and full ids can go through the same comparison.
    return deviceId.section(QLatin1Char('_'), 0, 0);
}

bool isMember(const State& state, const QString& deviceId) {
    // Both sides are shortened because the list is mixed: the devices State starts with carry a
    // suffix, while those added later are stored as bare keys.
    const QString key = deviceKey(deviceId);
    return std::any_of(state.devices.begin(), state.devices.end(),
                       [&](const Device& d) { return deviceKey(d.mac) == key; });
}

Reply deviceLimitReply() {
    return detailReply(403, QStringLiteral("Device limit reached"),
                       QStringLiteral("Достигнут лимит устройств"));
}

std::optional<Reply> joinAccount(State& state, const QString& deviceId, const QString& name) {
    // Membership is tested before the limit, so a known device can still sign in when the account
    // is full; its stored name stays as it was. An empty id also counts as success but leaves the
    // list alone.
    if (deviceId.isEmpty() || isMember(state, deviceId)) return std::nullopt;
    if (state.devices.size() >= fake::kDeviceLimit) return deviceLimitReply();
    state.devices.append({name, deviceKey(deviceId)});
    return std::nullopt;
}

QString pngDataUrl(int width, int height, const std::function<quint32(int x, int y)>& rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    // Format_RGB32 expects the top byte to be 0xFF, which the OR supplies, so rgb() can return
    // plain 0xRRGGBB. The function is called once per pixel, 51200 times for a 320 by 160 picture,
    // so callers do well to keep the result.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | rgb(x, y));
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

}  // namespace routes

// ---------- public helpers ----------

namespace fake {

QJsonObject singboxConfig(const QString& userId, const QString& location,
                          const QJsonObject& variant) {
    const routes::ServerInfo* server = routes::serverAt(location);
    // An unknown location still gives a usable configuration: it is named after the location
    // string and takes the address of the first entry in servers().
    const QString name = server ? server->name : location;
    const QString ip = server ? server->ip : QStringLiteral("203.0.113.10");
    // Each missing or wrongly typed field falls back on its own, so an empty variant means vless
    // on port 443 with the default server name.
    const QString protocol = variant.value(u"protocol").toString(QStringLiteral("vless"));
    const QString sni = variant.value(u"sni").toString(QStringLiteral("www.microsoft.com"));
    const int port = variant.value(u"port").toInt(443);
    // A version 5 UUID is a hash of the namespace and the name, so the same user gets the same
    // credential on every call and after a restart. It serves as the trojan password or the vless
    // uuid, depending on the branch below.
    const QString secret =
        QUuid::createUuidV5(QUuid(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")), userId)
            .toString(QUuid::WithoutBraces);

    QJsonObject proxy{{QStringLiteral("tag"), QStringLiteral("proxy")},
                      {QStringLiteral("server"), ip},
                      {QStringLiteral("server_port"), port}};
    // Only "trojan" is singled out; any other protocol string ends up as a vless outbound.
    if (protocol == u"trojan") {
        proxy.insert(QStringLiteral("type"), QStringLiteral("trojan"));
        proxy.insert(QStringLiteral("password"), secret);
        proxy.insert(QStringLiteral("tls"), QJsonObject{{QStringLiteral("enabled"), true},
                                                        {QStringLiteral("server_name"), sni}});
    } else {
        proxy.insert(QStringLiteral("type"), QStringLiteral("vless"));
        proxy.insert(QStringLiteral("uuid"), secret);
        proxy.insert(QStringLiteral("flow"), QStringLiteral("xtls-rprx-vision"));
        // sing-box accepts reality on the client side only with utls enabled, so the two blocks
        // belong together.
        proxy.insert(
            QStringLiteral("tls"),
            QJsonObject{
                {QStringLiteral("enabled"), true},
                {QStringLiteral("server_name"), sni},
                {QStringLiteral("utls"),
                 QJsonObject{{QStringLiteral("enabled"), true},
                             {QStringLiteral("fingerprint"), QStringLiteral("chrome")}}},
                {QStringLiteral("reality"),
                 QJsonObject{{QStringLiteral("enabled"), true},
                             {QStringLiteral("public_key"),
                              QStringLiteral("Zk3v0R1m9xQ2sT7uW4yA6bC8dE0fG2hJ4kL6mN8pQ1s")},
                             {QStringLiteral("short_id"), QStringLiteral("a1b2c3d4")}}},
            });
    }

    // Parts refer to each other by tag: the selector, the remote DNS server's detour and the final
    // route all name "proxy", and the private-address rule names "direct", so renaming a tag means
    // changing every use. The order of the rules matters too. Sniffing comes first because the
    // next rule matches on the detected protocol, and DNS is hijacked before the private-address
    // rule, which would otherwise send queries for a resolver on the local network out directly.
    return {
        {QStringLiteral("log"), QJsonObject{{QStringLiteral("level"), QStringLiteral("warning")},
                                            {QStringLiteral("timestamp"), true}}},
        {QStringLiteral("dns"),
         QJsonObject{
             {QStringLiteral("servers"),
              QJsonArray{QJsonObject{{QStringLiteral("tag"), QStringLiteral("remote")},
                                     {QStringLiteral("type"), QStringLiteral("tls")},
                                     {QStringLiteral("server"), QStringLiteral("1.1.1.1")},
                                     {QStringLiteral("detour"), QStringLiteral("proxy")}},
                         QJsonObject{{QStringLiteral("tag"), QStringLiteral("local")},
                                     {QStringLiteral("type"), QStringLiteral("udp")},
                                     {QStringLiteral("server"), QStringLiteral("8.8.8.8")}}}},
             {QStringLiteral("final"), QStringLiteral("remote")},
             {QStringLiteral("strategy"), QStringLiteral("ipv4_only")},
         }},
        {QStringLiteral("inbounds"),
         QJsonArray{QJsonObject{
             {QStringLiteral("type"), QStringLiteral("tun")},
             {QStringLiteral("tag"), QStringLiteral("tun-in")},
             {QStringLiteral("interface_name"), QStringLiteral("VoveZAZ")},
             {QStringLiteral("address"), QJsonArray{QStringLiteral("172.19.0.1/30")}},
             {QStringLiteral("mtu"), 9000},
             {QStringLiteral("auto_route"), true},
             {QStringLiteral("strict_route"), true},
             {QStringLiteral("stack"), QStringLiteral("mixed")},
         }}},
        // The first outbound carries the server's name: the app caches configurations by it.
        {QStringLiteral("outbounds"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("selector")},
                                {QStringLiteral("tag"), name},
                                {QStringLiteral("outbounds"), QJsonArray{QStringLiteral("proxy")}},
                                {QStringLiteral("default"), QStringLiteral("proxy")}},
                    proxy,
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("direct")},
                                {QStringLiteral("tag"), QStringLiteral("direct")}}}},
        {QStringLiteral("route"),
         QJsonObject{
             {QStringLiteral("rules"),
              QJsonArray{QJsonObject{{QStringLiteral("action"), QStringLiteral("sniff")}},
                         QJsonObject{{QStringLiteral("protocol"), QStringLiteral("dns")},
                                     {QStringLiteral("action"), QStringLiteral("hijack-dns")}},
                         QJsonObject{{QStringLiteral("ip_is_private"), true},
                                     {QStringLiteral("outbound"), QStringLiteral("direct")}}}},
             {QStringLiteral("final"), QStringLiteral("proxy")},
             {QStringLiteral("auto_detect_interface"), true},
         }},
    };
}

QByteArray speedtestBytes(qint64 size) {
    // Left unfilled because the loop writes every byte; a shorter loop would send leftover memory.
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed pattern, the same for every download: 7, 38, 69 and so on, with index 8 giving 255
    // and index 9 wrapping to 30. It repeats every 256 bytes. The 64-bit index keeps the product
    // from overflowing at large sizes.
    for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 31 + 7) % 256);
    return bytes;
}

}  // namespace fake

void addBackendRoutes(DevBackend& backend) {
    // One state for every area: sign-in, payments and subscriptions see the same account.
    const auto state = std::make_shared<routes::State>();
    // A plain pointer that owns nothing: the backend has to outlive any handler that reads it
    // through the state.
    state->backend = &backend;
    routes::addAuthRoutes(backend, state);
    routes::addSubscriptionRoutes(backend, state);
    routes::addPaymentRoutes(backend, state);
    // Not a repeat of the call above: this is the one-argument function from devbackend itself,
    // and it gets no State.
    addPaymentRoutes(backend);  // the outcome control
    routes::addServerRoutes(backend, state);
    routes::addFileRoutes(backend);
}

}  // namespace devbackend
