/*
 * Registers the HTTP handlers that let a VPN client run against a local backend: sign-in,
 * subscription, tunnel configurations, payments, device list, routing rules, quests, updates and
 * test downloads. Each handler checks its input, answers with a status and a bilingual message
 * when it refuses, and otherwise builds JSON or bytes from the fixed tables at the top. Whatever
 * must survive between requests lives in one State object, held in memory and shared by the
 * handlers that need it. Some calls build on earlier ones: a captcha is generated before it is
 * verified, a sign-in is requested before its code is confirmed, and a payment is created before
 * its status is asked.
 */
#include "backend_routes.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "dev_backend.h"
#include "routes_payment.h"

namespace devbackend {

namespace {

// ---------- fixed data ----------

struct ServerInfo {
    // Also the tag of the first outbound in a generated configuration, so changing a name changes
    // what singboxConfig emits.
    QString name;
    QString nameRu;
    // The key of a server: serverAt matches it exactly, and the credentials route takes it from
    // the URL. It must stay unique, because the first match wins.
    QString location;
    QString type;  // plan kind that unlocks it
    QString ip;
    int distance;
    int speed;
    // Completes the icon URL in serverJson, as in "nl" giving flags/nl.svg.
    QString flag;
};

// The order of this table is the order in the subscription and in the bulk configuration list. The
// addresses come from ranges reserved for documentation, so they belong to no real host.
const QList<ServerInfo>& servers() {
    // Built at the first call and kept for the life of the program, which is why serverAt can hand
    // out pointers into it.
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

// Finds a server by its exact, case-sensitive location. The pointer refers to the static table, so
// the caller must not free it; an unknown location gives null, which callers have to test for.
const ServerInfo* serverAt(const QString& location) {
    for (const ServerInfo& server : servers())
        if (server.location == location) return &server;
    return nullptr;
}

// One connection variant of the connectivity check. The client is told these values first and then
// asks for a full configuration by testName.
struct TestVariant {
    QString testName;
    // Must be a location from servers(), since the test route passes it to singboxConfig to pick
    // the name and address.
    QString lbLocation;
    QString protocol;
    QString sni;
    int port;
};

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

// Builds one plan exactly as given: no price is derived here, so the figures of a row must be kept
// in step by hand. In the yearly Premium row 3990 falls to 3490, which is 12 percent after
// dropping the fraction; 3490 / 12 gives 290 a month and 3490 / 52 gives 67 a week.
QJsonObject plan(int id, const QString& en, const QString& ru, const QString& callback, int period,
                 int devices, int price, int discounted, int discount, bool best,
                 std::optional<int> yearly, std::optional<int> monthly, std::optional<int> weekly) {
    // A missing price is sent as JSON null, so the key is present in the reply for plans of any
    // period.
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

// The callback is what identifies a plan when a payment is created; the name does not, as two rows
// share "Premium". subscriptionJson also looks up "premium365days" and "simple30days", and would
// send an empty plan if either were renamed. The device counts are repeated in the text of faq().
QJsonArray plans() {
    return {
        plan(1, QStringLiteral("Simple"), QStringLiteral("Простой"), QStringLiteral("simple30days"),
             30, 1, 299, 299, 0, false, std::nullopt, 299, 70),
        plan(2, QStringLiteral("Premium"), QStringLiteral("Премиум"),
             QStringLiteral("premium30days"), 30, 3, 499, 499, 0, false, std::nullopt, 499, 116),
        plan(3, QStringLiteral("Premium"), QStringLiteral("Премиум"),
             QStringLiteral("premium365days"), 365, 3, 3990, 3490, 12, true, 3490, 290, 67),
        plan(4, QStringLiteral("Legend"), QStringLiteral("Легенда"),
             QStringLiteral("legend365days"), 365, 5, 5990, 5990, 0, false, 5990, 499, 115),
    };
}

// Builds one traffic packet from its size. With gb = 10 the callback is "wl-10gb" and
// traffic_bytes is 10737418240. That no longer fits in 32 bits, so gb is widened to qint64 before
// the multiplication, not after it.
QJsonObject packet(int id, int gb, int price, bool best, std::optional<int> discount) {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"),
         names(QStringLiteral("%1 GB").arg(gb), QStringLiteral("%1 ГБ").arg(gb))},
        {QStringLiteral("callback"), QStringLiteral("wl-%1gb").arg(gb)},
        {QStringLiteral("traffic_gb"), gb},
        {QStringLiteral("traffic_bytes"), qint64(gb) * 1024 * 1024 * 1024},
        {QStringLiteral("price"), price},
        {QStringLiteral("best_choice"), best},
        {QStringLiteral("discount_amount"), discount ? QJsonValue(*discount) : QJsonValue()},
    };
}

// The ids start at 11, clear of the plan ids 1 to 4.
QJsonArray packets() {
    return {packet(11, 10, 149, false, std::nullopt), packet(12, 50, 499, true, 20),
            packet(13, 100, 899, false, 10)};
}

// Tells whether a callback can be bought. Plans and packets are looked up separately, so "wl-10gb"
// is refused where a plan is expected and the other way round. A callback missing from the request
// arrives as an empty string and matches nothing.
bool isKnownCallback(const QString& callback, bool isWhitelist) {
    const QJsonArray list = isWhitelist ? packets() : plans();
    for (const QJsonValue& item : list)
        if (item.toObject().value(u"callback").toString() == callback) return true;
    return false;
}

// The quest_type decides how a roll ends: the roll route reports "nothing" as a failure and other
// types as a success.
QJsonObject questItem(const QString& type, const QString& callback, const QString& ru,
                      const QString& en) {
    return {{QStringLiteral("quest_type"), type},
            {QStringLiteral("callback"), callback},
            {QStringLiteral("description_ru"), ru},
            {QStringLiteral("description_en"), en}};
}

// The order matters, because the roll route walks through this list by index, which makes the
// sequence of prizes predictable.
QJsonArray questItems() {
    return {
        questItem(QStringLiteral("discount"), QStringLiteral("discount10"),
                  QStringLiteral("Скидка 10%"), QStringLiteral("Discount 10%")),
        questItem(QStringLiteral("extension"), QStringLiteral("extension3"),
                  QStringLiteral("Продление 3 дня"), QStringLiteral("Extension 3 days")),
        questItem(QStringLiteral("nothing"), QStringLiteral("nothing"), QStringLiteral("Пусто"),
                  QStringLiteral("Nothing")),
    };
}

// The codes the claim route accepts. They correspond to the "_available" flags in the quests part
// of subscriptionJson, so a new code needs a flag there too.
const QStringList kChallengeCodes{QStringLiteral("feedback"),    QStringLiteral("likes"),
                                  QStringLiteral("google_maps"), QStringLiteral("yandex_maps"),
                                  QStringLiteral("share"),       QStringLiteral("tg_subscribe")};

// Returns the questions in one language. Anything but exactly "ru", including a missing parameter,
// gives English.
QJsonArray faq(const QString& language) {
    const bool ru = language == u"ru";
    const auto entry = [&](const char* qEn, const char* aEn, const char* qRu, const char* aRu) {
        // The literals are plain char strings with Cyrillic text, so they have to be decoded as
        // UTF-8.
        return QJsonObject{{QStringLiteral("question"), QString::fromUtf8(ru ? qRu : qEn)},
                           {QStringLiteral("answer"), QString::fromUtf8(ru ? aRu : aEn)}};
    };
    return {
        entry("How many devices can I connect?",
              "It depends on your plan: Simple allows 1, Premium 3 and Legend 5 devices.",
              "Сколько устройств можно подключить?",
              "Зависит от тарифа: «Простой» — 1, «Премиум» — 3, «Легенда» — 5 устройств."),
        entry("What is split tunnelling?",
              "Choose apps and websites that bypass the VPN or always go through it.",
              "Что такое раздельное туннелирование?",
              "Выберите приложения и сайты, которые идут мимо VPN или всегда через него."),
        entry("The connection does not start. What can I do?",
              "Run the configuration check in Settings and send the result to support.",
              "Подключение не запускается. Что делать?",
              "Запустите проверку конфигурации в настройках и отправьте результат в поддержку."),
    };
}

// The English text appears twice: as "detail" for clients that read one string, and again beside
// the Russian one under "translations".
QJsonObject errorReply(const QString& en, const QString& ru) {
    return {{QStringLiteral("detail"), en}, {QStringLiteral("translations"), names(en, ru)}};
}

// The common way for a handler to refuse a request. The two Google sign-in endpoints do not use
// it, because they answer in the error format of the services they imitate.
Reply detailReply(int status, const QString& en, const QString& ru) {
    return Reply::json(errorReply(en, ru), status);
}

Reply okReply() {
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

// Links sent to the client are built from the port of its own request, so they lead back to this
// backend whichever port it runs on.
QString originOf(const Request& request) {
    return QStringLiteral("http://127.0.0.1:%1").arg(request.port);
}

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

// Formats a moment relative to now, with a negative argument for the past. The result is local
// time, and for local time Qt writes no UTC offset, so the reader must assume the same time zone.
QString isoLocal(qint64 secondsFromNow) {
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(Qt::ISODate);
}

// ---------- small PNG pictures for the captcha (no image library in the backend) ----------

quint32 crc32(const QByteArray& data) {
    // Table-driven CRC-32 as PNG requires it. The table holds the effect of each possible byte and
    // is computed once, at the first call.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // Each of the eight steps shifts out the lowest bit and, if it was set, folds in the
            // bit-reversed polynomial.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts as all ones and is inverted at the end; PNG readers expect both. Empty
    // input therefore gives 0.
    quint32 c = 0xFFFFFFFFu;
    // The low byte of the register, combined with the next data byte, selects the table entry; the
    // remaining 24 bits move down.
    for (const char byte : data) c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Wraps data as a PNG chunk: length, type, data, checksum. The type must have four characters. An
// empty chunk such as IEND is legal and takes 12 bytes: 4 for the zero length, 4 for the type and
// 4 for the checksum.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray out(4, Qt::Uninitialized);
    // PNG numbers are big-endian whatever the host uses. The length counts the data alone, without
    // type or checksum.
    qToBigEndian(quint32(data.size()), out.data());
    // Type and data are joined first because the checksum covers both, but not the length.
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian(crc32(body), crc.data());
    return out + crc;
}

// An RGB picture from a pixel function.
template <typename Pixel>
QByteArray png(int width, int height, Pixel pixel) {
    // Holds the uncompressed scanlines. Each row is one filter byte followed by three bytes per
    // pixel, so a 320 by 160 picture needs (320 * 3 + 1) * 160 = 153760 bytes.
    QByteArray raw;
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw += char(0);  // no filter
        for (int x = 0; x < width; ++x) {
            // The pixel function returns a colour as 0xRRGGBB and is called row by row from the
            // top left; bits above the lowest 24 are ignored.
            const quint32 rgb = pixel(x, y);
            raw += char((rgb >> 16) & 0xFF);
            raw += char((rgb >> 8) & 0xFF);
            raw += char(rgb & 0xFF);
        }
    }
    // The header chunk has 13 bytes. The last three, for compression, filter method and
    // interlacing, keep the zeros they are filled with here, which are the standard settings.
    QByteArray header(13, 0);
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 2;  // RGB
    // qCompress puts a 4-byte length before the zlib stream.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(raw).mid(4)) + pngChunk("IEND", {});
}

constexpr int kCaptchaWidth = 320;
constexpr int kCaptchaHeight = 160;
constexpr int kPieceSize = 50;
// Top edge of the hole, also sent as piece_y. With a piece of 50 pixels the hole covers rows 62 to
// 111, inside the height of 160; both constants must keep it there.
constexpr int kPieceY = 62;

// Puts the picture into the JSON itself, so the client needs no second request for it.
QString dataUrl(const QByteArray& pngBytes) {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes.toBase64());
}

// A colour gradient with a pattern of 20-pixel squares, so that the hole and the piece can be
// seen. Inside the picture red runs from 40 to 159, green from 90 to 189, and blue is 160 or 190.
// Every channel stays below 256, so the shifts cannot spill into a neighbour.
quint32 backgroundPixel(int x, int y) {
    const int r = 40 + x * 120 / kCaptchaWidth;
    const int g = 90 + y * 100 / kCaptchaHeight;
    const int b = 160 + ((x / 20 + y / 20) % 2) * 30;
    return quint32(r << 16 | g << 8 | b);
}

// Describes one captcha. The id is the sole part that differs: the pictures are drawn at the first
// call and reused, so the correct position is the same for every captcha.
QJsonObject captchaJson(const QString& id) {
    static const QByteArray background = png(kCaptchaWidth, kCaptchaHeight, [](int x, int y) {
        // Both ranges exclude their upper end, which makes the hole exactly kPieceSize pixels wide
        // and high, the same as the piece.
        const bool hole = x >= fake::kCaptchaX && x < fake::kCaptchaX + kPieceSize &&
                          y >= kPieceY && y < kPieceY + kPieceSize;
        return hole ? 0x303030u : backgroundPixel(x, y);
    });
    static const QByteArray piece = png(kPieceSize, kPieceSize, [](int x, int y) {
        // Shifts the piece's own coordinates to where the hole is, so that it shows the pixels
        // missing there. Piece pixel (0, 0) is the top left corner of the hole.
        return backgroundPixel(fake::kCaptchaX + x, kPieceY + y);
    });
    return {{QStringLiteral("captcha_id"), id},
            {QStringLiteral("background"), dataUrl(background)},
            {QStringLiteral("piece"), dataUrl(piece)},
            {QStringLiteral("piece_y"), kPieceY},
            {QStringLiteral("width"), kCaptchaWidth},
            {QStringLiteral("piece_size"), kPieceSize}};
}

// ---------- mutable state of one backend ----------

struct DomainRule {
    // Unique within one user's list. The starter rules have ids 1 to 3 for every user, while added
    // rules take theirs from nextRuleId.
    qint64 id;
    QString domain;
    QString outbound;
};

// A payment started by the client. It is kept for the life of the State, so its status can be
// asked repeatedly.
struct Payment {
    QString userId;
    QString callback;
    // Number of status requests answered so far; it is what moves a payment on from pending.
    int statusChecks = 0;
    // Fixed when the payment is created, so a later change of the backend's setting does not touch
    // it.
    PaymentOutcome outcome = PaymentOutcome::paid;
};

// A device listed under the account.
struct Device {
    QString name;
    // Holds either a full device id with a "_" suffix or the hash alone. Compare two of them
    // through deviceKey, not directly.
    QString mac;
};

// What the handlers remember between requests. There is one instance for each call of
// addBackendRoutes, and it starts afresh with it. Nothing here locks, so the handlers must not run
// at the same time on several threads.
struct State {
    int nextCaptcha = 1;
    // An entry also marks the id as issued: verification refuses ids that are not in here.
    QHash<QString, int> captchaAttempts;  // id -> failed attempts
    // Ids stay here once solved, so a client can repeat its sign-in request with the same captcha.
    QSet<QString> solvedCaptchas;
    QSet<QString> acceptedTos;  // user ids
    // One flag for the whole backend, switched by the cancel and renew routes. Subscriptions of
    // plain devices report false whatever it says.
    bool recurring = true;
    QHash<QString, Device> pendingSignIns;  // e-mail -> the device that asked for a code
    QSet<QString> referralUsers;            // device keys that applied a referral number
    QList<Device> devices{
        {QStringLiteral("Office laptop"), QStringLiteral("8c1f0a5e2b7d4c9a1e6f3b2d5a7c9e10_4b2a")},
        {QStringLiteral("Home PC"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e_77c1")},
    };
    QHash<QString, QList<DomainRule>> rules;  // user id -> rules
    // Starts well above the starter ids 1 to 3, so a new rule cannot clash with them.
    qint64 nextRuleId = 100;
    QHash<QString, QSet<qint64>> readNotifications;  // user id -> ids
    QHash<QString, QSet<QString>> claimedQuests;     // user id -> codes
    // Counts rolls of all users together, so a roll by one user moves the sequence on for the
    // others.
    int rolls = 0;
    QHash<QString, Payment> payments;
    int nextPayment = 1;
    // Must be set before the first payment is created, since paymentLink dereferences it. It is
    // not owned.
    const DevBackend* backend = nullptr;  // where the outcome of new payments is chosen

    // Returns the rules of a user for reading or editing, creating the starter set at the first
    // use. A user who deletes everything keeps an empty list, so the starter rules do not come
    // back. The reference points into the hash, so do not keep it across a call for another user:
    // an insertion may move the entries.
    QList<DomainRule>& rulesOf(const QString& userId) {
        auto it = rules.find(userId);
        if (it == rules.end()) {
            it = rules.insert(userId,
                              {
                                  {1, QStringLiteral("bank.example.ru"), QStringLiteral("direct")},
                                  {2, QStringLiteral("gosuslugi.ru"), QStringLiteral("direct")},
                                  {3, QStringLiteral("youtube.com"), QStringLiteral("proxy")},
                              });
        }
        return *it;
    }
};

// The single test for "signed in". A user id other than the account's is treated as a device
// without an account.
bool isAccount(const QString& userId) {
    return userId == fake::kAccountId;
}

// The account lists a device under the part of its id before "_" (the device hash), which is
// what a signed-in device looks for in the list.
QString deviceKey(const QString& deviceId) {
    // Takes the text before the first underscore: "abc_12" gives "abc". An id without an
    // underscore comes back whole, so applying this to a key changes nothing.
    return deviceId.section(QLatin1Char('_'), 0, 0);
}

// Both sides are reduced to their key, so a device is recognised whether it or the list carries
// the suffix.
bool isMember(const State& state, const QString& deviceId) {
    const QString key = deviceKey(deviceId);
    return std::any_of(state.devices.begin(), state.devices.end(),
                       [&](const Device& d) { return deviceKey(d.mac) == key; });
}

// Shared by the sign-in routes and the device list, so the client sees the same 403 wherever the
// limit is met.
Reply deviceLimitReply() {
    return detailReply(403, QStringLiteral("Device limit reached"),
                       QStringLiteral("Достигнут лимит устройств"));
}

// A device that signs in joins the account; a new one beyond the limit is refused.
std::optional<Reply> joinAccount(State& state, const QString& deviceId, const QString& name) {
    // No value means the sign-in may go on. An empty id is let through without being listed, and a
    // device already in the account keeps its entry and its old name. This test has to come before
    // the limit, or a known device could not sign in again to a full account.
    if (deviceId.isEmpty() || isMember(state, deviceId)) return std::nullopt;
    if (state.devices.size() >= fake::kDeviceLimit) return deviceLimitReply();
    // Stores the hash without the suffix, the form a signed-in device searches for.
    state.devices.append({name, deviceKey(deviceId)});
    return std::nullopt;
}

QJsonObject serverJson(const ServerInfo& server) {
    return {
        {QStringLiteral("name"), server.name},
        {QStringLiteral("name_translations"), names(server.name, server.nameRu)},
        {QStringLiteral("location"), server.location},
        {QStringLiteral("server_type"), server.type},
        {QStringLiteral("ip"), server.ip},
        {QStringLiteral("distance"), server.distance},
        {QStringLiteral("speed"), server.speed},
        {QStringLiteral("icon"),
         QStringLiteral("https://cdn.vovezaz.test/flags/%1.svg").arg(server.flag)},
        {QStringLiteral("is_available"), true},
    };
}

// Builds the subscription of the account or, for any other user id, a three-day trial. No user is
// unknown here, so there is no error case.
QJsonObject subscriptionJson(const State& state, const QString& userId) {
    const qint64 now = nowSeconds();
    QJsonArray serverList;
    for (const ServerInfo& server : servers()) serverList.append(serverJson(server));
    const bool account = isAccount(userId);
    // Stays an empty object if no plan matches below.
    QJsonObject plan;
    for (const QJsonValue& p : plans()) {
        const QString callback = p.toObject().value(u"callback").toString();
        if (callback == (account ? u"premium365days" : u"simple30days")) plan = p.toObject();
    }
    // A device without an account has a trial of the simple plan.
    const qint64 id = account ? 1001 : 2000 + qint64(qHash(userId) % 1000);
    // The times are offsets from now, computed again for each request, so neither the account's
    // 200 days nor the trial's 3 days ever run down. server_time comes from the same reading of
    // the clock as exp_date, so their difference is exact.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("email"), account ? fake::kAccountEmail : QString()},
        {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("exp_date"), now + (account ? 200 : 3) * 86400},
        {QStringLiteral("server_time"), now},
        {QStringLiteral("plan"), plan},
        {QStringLiteral("verified"), account},
        {QStringLiteral("referer"), QString()},
        {QStringLiteral("recurring"), account && state.recurring},
        {QStringLiteral("accepted_tos"), state.acceptedTos.contains(userId)},
        {QStringLiteral("servers"), serverList},
        {QStringLiteral("applied_promocode"), false},
        {QStringLiteral("discounted_price_available"), !account},
        {QStringLiteral("quests"),
         QJsonObject{
             {QStringLiteral("roll_time"), now - 2 * 86400},
             {QStringLiteral("roll_available"), true},
             {QStringLiteral("feedback_available"), true},
             {QStringLiteral("share_available"), true},
             {QStringLiteral("likes_available"), false},
             {QStringLiteral("google_maps_available"), true},
             {QStringLiteral("yandex_maps_available"), true},
             {QStringLiteral("tg_subscribe_available"), true},
             {QStringLiteral("roll_days"), 2},
         }},
    };
}

// Three fixed pictures of traffic use. The whitelist case is tested first and so applies to the
// account and to plain devices alike.
QJsonObject trafficJson(const QString& userId, bool whitelist) {
    // A 64-bit unit, because 50 * gib is beyond the range of int.
    const qint64 gib = qint64(1024) * 1024 * 1024;
    // Moves along with the clock: the reset is 12 days away at every request.
    const qint64 reset = nowSeconds() + 12 * 86400;
    if (whitelist)
        return {{QStringLiteral("traffic_limit"), 50 * gib},
                {QStringLiteral("used_traffic"), 12 * gib + gib / 2},
                {QStringLiteral("data_strategy"), QStringLiteral("monthly")},
                {QStringLiteral("reset_time"), reset}};
    // The account has a limit of 0 next to 18 GiB used, no reset strategy and a null reset_time,
    // so a client cannot count on a number in that field.
    if (isAccount(userId))
        return {{QStringLiteral("traffic_limit"), 0},
                {QStringLiteral("used_traffic"), 18 * gib},
                {QStringLiteral("data_strategy"), QStringLiteral("no_reset")},
                {QStringLiteral("reset_time"), QJsonValue()}};
    // A plain device has used 1.2 GiB of 5. The fifth is an integer division, so the byte count is
    // rounded down.
    return {{QStringLiteral("traffic_limit"), 5 * gib},
            {QStringLiteral("used_traffic"), gib + gib / 5},
            {QStringLiteral("data_strategy"), QStringLiteral("monthly")},
            {QStringLiteral("reset_time"), reset}};
}

// Builds the three notifications, with is_read taken from what this user has marked. Their ids 1
// to 3 are also the range the PUT route accepts, so a fourth one has to be added in both places.
QJsonArray notificationsJson(const State& state, const QString& userId) {
    // A small gradient, drawn once. Red goes from 200 down to 137 and green from 60 up to 153, so
    // both fit in their eight bits.
    static const QByteArray banner = png(
        64, 32, [](int x, int y) { return quint32((200 - x) << 16 | (60 + y * 3) << 8 | 0x40); });
    // A user who has read nothing gets an empty set, and no entry is created for them.
    const QSet<qint64> read = state.readNotifications.value(userId);
    // Fills the fields common to all notifications and leaves the optional ones null. The creation
    // date is the id in days before now, so number 3 is three days old and the list below runs
    // from newest to oldest.
    const auto item = [&](qint64 id, const QString& type, const QString& ru, const QString& en) {
        return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("message_ru"), ru},
            {QStringLiteral("message_en"), en},
            {QStringLiteral("image_url"), QJsonValue()},
            {QStringLiteral("type"), type},
            {QStringLiteral("is_read"), read.contains(id)},
            {QStringLiteral("created"), isoLocal(-(id * 86400))},
            {QStringLiteral("start_time"), QJsonValue()},
            {QStringLiteral("end_time"), QJsonValue()},
            {QStringLiteral("is_click_mandatory"), false},
        };
    };
    QJsonObject promo =
        item(2, QStringLiteral("promo"),
             QStringLiteral("Скидка 12% на годовой «Премиум» до конца недели"),
             QStringLiteral("12% off the yearly Premium plan until the end of the week"));
    // From here on, insert replaces the nulls that item() set; the button fields are new and exist
    // for the promo alone.
    promo.insert(QStringLiteral("image_url"), dataUrl(banner));
    // The promo began yesterday and ends in six days, counted from the request, so it is current
    // whenever the list is fetched.
    promo.insert(QStringLiteral("start_time"), isoLocal(-86400));
    promo.insert(QStringLiteral("end_time"), isoLocal(6 * 86400));
    promo.insert(QStringLiteral("button_text_ru"), QStringLiteral("Выбрать тариф"));
    promo.insert(QStringLiteral("button_text_en"), QStringLiteral("Choose a plan"));
    promo.insert(QStringLiteral("button_url"), QStringLiteral("https://vovezaz.test/plans"));
    return {
        item(1, QStringLiteral("info"), QStringLiteral("Серверы в Финляндии стали быстрее"),
             QStringLiteral("Servers in Finland are faster now")),
        promo,
        item(3, QStringLiteral("referral"), QStringLiteral("Ваш друг применил ваш код: +7 дней"),
             QStringLiteral("Your friend used your code: +7 days")),
    };
}

QJsonObject domainRuleJson(const DomainRule& rule) {
    return {{QStringLiteral("id"), rule.id},
            {QStringLiteral("domain"), rule.domain},
            {QStringLiteral("outbound"), rule.outbound}};
}

// The two choices for a domain rule. They match the tags of the outbounds that singboxConfig
// writes.
bool isOutbound(const QString& text) {
    return text == u"direct" || text == u"proxy";
}

// Records a new payment and returns where to pay for it. The caller must have checked the
// callback, as it is stored unexamined. The id leads both to the payment page and, through
// payment_id, to the status route.
QJsonObject paymentLink(State& state, const Request& request, const QString& userId,
                        const QString& callback) {
    // The counter is padded to six digits, so the first id is "pay_000001".
    const QString id = QStringLiteral("pay_%1").arg(state.nextPayment++, 6, 10, QLatin1Char('0'));
    // The outcome is read from the backend now, which lets a developer choose how the next payment
    // ends before starting it.
    state.payments.insert(id, {userId, callback, 0, paymentOutcome(*state.backend)});
    return {{QStringLiteral("url"), originOf(request) + QStringLiteral("/pay/") + id},
            {QStringLiteral("payment_id"), id}};
}

// Produces a file of exactly kInstallerBytes bytes that is the same each time, so its size and
// hash can be compared. It opens with the "MZ" mark of Windows programs and a line with the
// version. Filler follows, where a byte is its own offset modulo 251: offset 300 holds 49. The
// final cut matters if the opening text alone is longer than the wanted size.
QByteArray installerBytes() {
    QByteArray bytes("MZ", 2);
    bytes += QByteArray("VoveZAZ fake installer ") + fake::kLatestVersion.toLatin1();
    while (bytes.size() < fake::kInstallerBytes) bytes += char(bytes.size() % 251);
    return bytes.left(fake::kInstallerBytes);
}

}  // namespace

// ---------- public helpers ----------

namespace fake {

// Builds a complete sing-box configuration for one user and server. The variant may override
// protocol, sni and port; a missing key, or one of the wrong JSON type, falls back to VLESS, the
// default name and 443. An empty variant is therefore valid.
QJsonObject singboxConfig(const QString& userId, const QString& location,
                          const QJsonObject& variant) {
    // An unknown location is not an error here: its text becomes the name and the first server's
    // address is used. The routes that take a location from the client refuse unknown ones before
    // they call this.
    const ServerInfo* server = serverAt(location);
    const QString name = server ? server->name : location;
    const QString ip = server ? server->ip : QStringLiteral("203.0.113.10");
    const QString protocol = variant.value(u"protocol").toString(QStringLiteral("vless"));
    const QString sni = variant.value(u"sni").toString(QStringLiteral("www.microsoft.com"));
    const int port = variant.value(u"port").toInt(443);
    // A version 5 UUID is computed from a namespace and a name, not drawn at random. One user
    // therefore gets the same secret for every server and at every request, and different users
    // get different ones.
    const QString secret =
        QUuid::createUuidV5(QUuid(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")), userId)
            .toString(QUuid::WithoutBraces);

    // The fields common to both protocols. The type and the credentials are added in the branches
    // below.
    QJsonObject proxy{{QStringLiteral("tag"), QStringLiteral("proxy")},
                      {QStringLiteral("server"), ip},
                      {QStringLiteral("server_port"), port}};
    // Trojan carries the secret as a password inside ordinary TLS.
    if (protocol == u"trojan") {
        proxy.insert(QStringLiteral("type"), QStringLiteral("trojan"));
        proxy.insert(QStringLiteral("password"), secret);
        proxy.insert(QStringLiteral("tls"), QJsonObject{{QStringLiteral("enabled"), true},
                                                        {QStringLiteral("server_name"), sni}});
    } else {
        // Any protocol other than "trojan" ends up here, including a name this code does not know.
        proxy.insert(QStringLiteral("type"), QStringLiteral("vless"));
        proxy.insert(QStringLiteral("uuid"), secret);
        proxy.insert(QStringLiteral("flow"), QStringLiteral("xtls-rprx-vision"));
        // With Reality the sni is the site the handshake presents itself as, and it belongs in the
        // same server_name field that plain TLS uses.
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

    // The parts refer to each other by tag: the DNS detour, the selector's list and default, and
    // the final route all name "proxy", so that tag cannot be changed in one place alone. The
    // order of the route rules counts as well. Sniffing comes first, because the DNS rule matches
    // on the protocol that sniffing detects; then private addresses go direct, and whatever is
    // left goes through the proxy.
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

// Fills a body with a repeating pattern that can be checked at any offset: it starts 7, 38, 69 and
// repeats after 256 bytes. The memory starts uninitialised and the loop writes each byte. The size
// must not be negative; the download route checks that before it calls.
QByteArray speedtestBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 31 + 7) % 256);
    return bytes;
}

}  // namespace fake

// ---------- routes ----------

void addBackendRoutes(DevBackend& backend) {
    // The handlers capture this pointer by value, so the state lives as long as any of them does,
    // beyond the end of this function.
    auto state = std::make_shared<State>();
    // A plain pointer back to the backend, so the backend must still exist whenever a payment is
    // created.
    state->backend = &backend;
    // Shortens the registrations below. Names in braces in a pattern are the keys the handlers
    // read from r.params.
    const auto route = [&backend](const char* method, const char* pattern, RouteHandler handler) {
        backend.addRoute(QString::fromLatin1(method), QString::fromUtf8(pattern),
                         std::move(handler));
    };

    // ----- sign-in -----
    route("POST", "/captcha/generate", [state](const Request&) {
        const QString id = QStringLiteral("cap_%1").arg(state->nextCaptcha++);
        // The zero entry is what makes the id valid for the verify route.
        state->captchaAttempts.insert(id, 0);
        return Reply::json(captchaJson(id));
    });
    route("POST", "/captcha/verify", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        const QString id = body.value(u"captcha_id").toString();
        const QJsonValue x = body.value(u"x_position");
        // One reply for an unknown id, too many attempts and a wrong position, so the client
        // cannot tell these cases apart.
        const auto invalid = [] {
            return detailReply(
                400,
                QStringLiteral("Invalid captcha ID, max attempts exceeded, or incorrect position"),
                QStringLiteral("Неверная капча, превышено число попыток или неверная позиция"));
        };
        // Must come before the lookup below, because operator[] would create an entry for an
        // unknown id. A missing or non-numeric position is refused here without counting as an
        // attempt.
        if (!state->captchaAttempts.contains(id) || !x.isDouble()) return invalid();
        int& attempts = state->captchaAttempts[id];
        // Accepts a position up to 6 pixels off on either side. After three failures the captcha
        // is spent, and even the right position is refused. Send a whole number: toInt gives 0 for
        // a fractional one.
        if (attempts >= 3 || std::abs(x.toInt() - fake::kCaptchaX) > 6) {
            ++attempts;
            return invalid();
        }
        // Recorded for the sign-in request, which looks the id up here.
        state->solvedCaptchas.insert(id);
        return okReply();
    });
    route("POST", "/auth", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        const QString email = body.value(u"email").toString();
        const QJsonValue captcha = body.value(u"captcha_id");
        if (!email.contains(u'@'))
            return detailReply(422, QStringLiteral("Invalid email"),
                               QStringLiteral("Неверный e-mail"));
        // The captcha is checked when its id comes as a string; a request that leaves it out or
        // sends null goes on without one.
        if (captcha.isString() && !state->solvedCaptchas.contains(captcha.toString()))
            return detailReply(400, QStringLiteral("Captcha is not solved"),
                               QStringLiteral("Капча не пройдена"));
        // An address containing "limit" produces the device limit error on demand, without filling
        // up the account first.
        if (email.contains(QStringLiteral("limit"))) return deviceLimitReply();
        // Remembers the asking device until the code is confirmed; it does not join the account
        // yet. A second request for the same address replaces the first.
        state->pendingSignIns.insert(
            email, {body.value(u"device_name").toString(), body.value(u"device_id").toString()});
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("code_sent")}});
    });
    route("POST", "/auth/verify", [state](const Request& r) {
        const QJsonValue token = r.jsonBody().value(u"token");
        // The code has to arrive as a JSON number, so the same digits in a string are refused.
        // Both sides are compared as integers, which makes leading zeros irrelevant.
        if (!token.isDouble() || qint64(token.toDouble()) != fake::kEmailCode.toLongLong())
            return detailReply(400, QStringLiteral("Invalid token"),
                               QStringLiteral("Неверный код"));
        // An address with no pending sign-in yields a Device with empty fields, which joinAccount
        // passes over without listing anything.
        const Device asking = state->pendingSignIns.value(r.jsonBody().value(u"email").toString());
        if (const std::optional<Reply> refused = joinAccount(*state, asking.mac, asking.name))
            return *refused;
        return Reply::json(QJsonObject{{QStringLiteral("account_id"), fake::kAccountId}});
    });
    route("POST", "/auth/google", [state](const Request& r) {
        // Takes the device from the same request, since this sign-in has a single step and nothing
        // to remember in between.
        const QJsonObject body = r.jsonBody();
        if (body.value(u"id_token").toString() != fake::kGoogleIdToken)
            return detailReply(401, QStringLiteral("Invalid Google token"),
                               QStringLiteral("Неверный токен Google"));
        if (const std::optional<Reply> refused = joinAccount(
                *state, body.value(u"device_id").toString(), body.value(u"device_name").toString()))
            return *refused;
        return Reply::json(QJsonObject{{QStringLiteral("account_id"), fake::kAccountId}});
    });

    // Stand-in for Google's OAuth 2.0 token endpoint (authorization-code grant, form body).
    route("POST", "/oauth2/token", [](const Request& r) {
        const QUrlQuery form(QString::fromUtf8(r.body));
        // Decoded fully, because an authorization code may contain characters that the form has
        // percent-encoded.
        const QString code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        // Any code that is not empty and does not begin with "invalid" works, so a client can
        // provoke the failure by sending such a prefix. The client id and redirect address need
        // only be present.
        const bool valid =
            form.queryItemValue(QStringLiteral("grant_type")) == u"authorization_code" &&
            !code.isEmpty() && !code.startsWith(QStringLiteral("invalid")) &&
            !form.queryItemValue(QStringLiteral("client_id")).isEmpty() &&
            !form.queryItemValue(QStringLiteral("redirect_uri")).isEmpty();
        if (!valid)
            return Reply::json(
                QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                            {QStringLiteral("error_description"), QStringLiteral("Bad Request")}},
                400);
        // The id_token is the value that both the Firebase route below and /auth/google compare
        // against, so the answer of this step can be fed straight into either.
        return Reply::json(QJsonObject{
            {QStringLiteral("access_token"), QStringLiteral("ya29.fake-access-token")},
            {QStringLiteral("expires_in"), 3599},
            {QStringLiteral("scope"),
             QStringLiteral("openid https://www.googleapis.com/auth/userinfo.email")},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("id_token"), fake::kGoogleIdToken},
        });
    });
    // Stand-in for Firebase Authentication's sign-in with a Google credential.
    route("POST", "/v1/accounts:signInWithIdp", [](const Request& r) {
        // The credential is a form-encoded string inside the JSON body, so it takes a second parse
        // to reach the id_token.
        const QUrlQuery postBody(r.jsonBody().value(u"postBody").toString());
        // The API key is expected in the URL, not in the body, and any non-empty one will do.
        const bool valid =
            !r.query.queryItemValue(QStringLiteral("key")).isEmpty() &&
            postBody.queryItemValue(QStringLiteral("id_token")) == fake::kGoogleIdToken;
        if (!valid)
            return Reply::json(QJsonObject{{QStringLiteral("error"),
                                            QJsonObject{{QStringLiteral("code"), 400},
                                                        {QStringLiteral("message"),
                                                         QStringLiteral("INVALID_IDP_RESPONSE")}}}},
                               400);
        // Here expiresIn is a string, unlike the numeric expires_in of the token endpoint, so the
        // client needs separate parsing for the two.
        return Reply::json(QJsonObject{
            {QStringLiteral("kind"), QStringLiteral("identitytoolkit#VerifyAssertionResponse")},
            {QStringLiteral("federatedId"),
             QStringLiteral("https://accounts.google.com/109876543210987654321")},
            {QStringLiteral("providerId"), QStringLiteral("google.com")},
            {QStringLiteral("localId"), QStringLiteral("fbUid7Qm2x9Lw4Zp")},
            {QStringLiteral("email"), fake::kAccountEmail},
            {QStringLiteral("emailVerified"), true},
            {QStringLiteral("idToken"), QStringLiteral("fake-firebase-id-token")},
            {QStringLiteral("refreshToken"), QStringLiteral("fake-firebase-refresh-token")},
            {QStringLiteral("expiresIn"), QStringLiteral("3600")},
        });
    });

    // ----- subscription -----
    route("GET", "/subscription/{user}", [state](const Request& r) {
        return Reply::json(subscriptionJson(*state, r.params.value(QStringLiteral("user"))));
    });
    route("GET", "/used-data/{user}", [](const Request& r) {
        const QString wl = r.query.queryItemValue(QStringLiteral("wl"));
        // The parameter is required: when it is missing, wl is empty and the request is refused
        // too.
        if (wl != u"0" && wl != u"1")
            return detailReply(400, QStringLiteral("wl must be 0 or 1"),
                               QStringLiteral("wl должен быть 0 или 1"));
        return Reply::json(trafficJson(r.params.value(QStringLiteral("user")), wl == u"1"));
    });
    route("GET", "/connectivity-check/available-tests", [](const Request&) {
        QJsonArray list;
        for (const TestVariant& v : testVariants())
            list.append(QJsonObject{{QStringLiteral("test_name"), v.testName},
                                    {QStringLiteral("lb_location"), v.lbLocation},
                                    {QStringLiteral("protocol"), v.protocol},
                                    {QStringLiteral("sni"), v.sni},
                                    {QStringLiteral("port"), v.port}});
        return Reply::json(QJsonObject{{QStringLiteral("singbox"), list}});
    });
    route("GET", "/connectivity-check/test-config/{test}/{user}", [](const Request& r) {
        // Turns the chosen variant into the same keys singboxConfig reads from a request, so a
        // test configuration is built just like a normal one.
        for (const TestVariant& v : testVariants()) {
            if (v.testName != r.params.value(QStringLiteral("test"))) continue;
            const QJsonObject variant{{QStringLiteral("protocol"), v.protocol},
                                      {QStringLiteral("sni"), v.sni},
                                      {QStringLiteral("port"), v.port}};
            return Reply::json(
                fake::singboxConfig(r.params.value(QStringLiteral("user")), v.lbLocation, variant));
        }
        return detailReply(404, QStringLiteral("Test not found"), QStringLiteral("Тест не найден"));
    });
    route("POST", "/accept-tos/{user}", [state](const Request& r) {
        // Shows up as accepted_tos in this user's next subscription. Accepting twice changes
        // nothing.
        state->acceptedTos.insert(r.params.value(QStringLiteral("user")));
        return okReply();
    });
    route("POST", "/payment/renew_recurring_subscription", [state](const Request& r) {
        // The mac has to be a string, but its value selects nothing, as the flag belongs to the
        // whole backend.
        if (!r.jsonBody().value(u"mac").isString())
            return detailReply(400, QStringLiteral("mac is required"), QStringLiteral("Нужен mac"));
        state->recurring = true;
        return okReply();
    });

    // ----- tunnel configurations -----
    route("GET", "/credentials/{user}/{location}", [](const Request& r) {
        if (r.query.queryItemValue(QStringLiteral("format")) != u"singbox-json-v3")
            return detailReply(400, QStringLiteral("Unsupported format"),
                               QStringLiteral("Формат не поддерживается"));
        const QString location = r.params.value(QStringLiteral("location"));
        if (!serverAt(location))
            return detailReply(404, QStringLiteral("Location not found"),
                               QStringLiteral("Локация не найдена"));
        // Holds just the parameters the client sent, so that singboxConfig can apply its defaults
        // to the others.
        QJsonObject variant;
        for (const char* key : {"lb_location", "protocol", "sni"})
            if (r.query.hasQueryItem(QLatin1String(key)))
                variant.insert(QLatin1String(key),
                               r.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded));
        // The port is stored as a number on purpose: singboxConfig reads it with toInt, which
        // would ignore a string and use 443.
        if (r.query.hasQueryItem(QStringLiteral("port")))
            variant.insert(QStringLiteral("port"),
                           r.query.queryItemValue(QStringLiteral("port")).toInt());
        return Reply::json(
            fake::singboxConfig(r.params.value(QStringLiteral("user")), location, variant));
    });
    route("GET", "/xray-subscription/{user}", [](const Request& r) {
        if (r.query.queryItemValue(QStringLiteral("format")) != u"singbox-json-v3")
            return detailReply(400, QStringLiteral("Unsupported format"),
                               QStringLiteral("Формат не поддерживается"));
        // One full configuration per server, in table order and with the default protocol
        // settings.
        QJsonArray list;
        for (const ServerInfo& server : servers())
            list.append(
                fake::singboxConfig(r.params.value(QStringLiteral("user")), server.location));
        return Reply::json(list);
    });

    // ----- payment -----
    route("GET", "/payment/plans", [](const Request&) { return Reply::json(plans()); });
    route("GET", "/payment/whitelist-packets",
          [](const Request&) { return Reply::json(packets()); });
    // Makes the handler for plans or for packets, which differ in the body key and the list
    // searched. The inner lambda has its own copy of the state pointer, as it outlives this one.
    const auto createPayment = [state](bool isWhitelist) {
        return [state, isWhitelist](const Request& r) {
            static const QStringList providers{
                QStringLiteral("cryptomus"), QStringLiteral("stripe"), QStringLiteral("freekassa")};
            // Checked before the body, so an unknown provider gives 404 even when the plan is
            // wrong as well.
            if (!providers.contains(r.params.value(QStringLiteral("provider"))))
                return detailReply(404, QStringLiteral("Unknown payment provider"),
                                   QStringLiteral("Неизвестный способ оплаты"));
            const QJsonObject body = r.jsonBody();
            const QString callback = body.value(isWhitelist ? u"packet" : u"plan").toString();
            // The mac is the user the payment is recorded for. A missing one gives the same reply
            // as an unknown plan.
            if (!body.value(u"mac").isString() || !isKnownCallback(callback, isWhitelist))
                return detailReply(400, QStringLiteral("Unknown plan"),
                                   QStringLiteral("Неизвестный тариф"));
            return Reply::json(paymentLink(*state, r, body.value(u"mac").toString(), callback));
        };
    };
    route("POST", "/payment/{provider}/create", createPayment(false));
    route("POST", "/payment/whitelist-packets/{provider}/create", createPayment(true));
    // The same two variants for card payments, where user and callback come from the path of a GET
    // request instead of a JSON body. Nothing checks the provider, as there is none to choose.
    const auto cardPayment = [state](bool isWhitelist) {
        return [state, isWhitelist](const Request& r) {
            const QString callback = r.params.value(QStringLiteral("callback"));
            if (!isKnownCallback(callback, isWhitelist))
                return detailReply(400, QStringLiteral("Unknown plan"),
                                   QStringLiteral("Неизвестный тариф"));
            return Reply::json(
                paymentLink(*state, r, r.params.value(QStringLiteral("user")), callback));
        };
    };
    route("GET", "/payment/generate/{user}/{callback}", cardPayment(false));
    route("GET", "/payment/whitelist-packets/generate/{user}/{callback}", cardPayment(true));
    // A payment is pending at its first check and then ends as chosen when it was created.
    route("GET", "/payment/status/{id}", [state](const Request& r) {
        // Looks the payment up without creating one, so a wrong id stays unknown.
        auto it = state->payments.find(r.params.value(QStringLiteral("id")));
        if (it == state->payments.end())
            return detailReply(404, QStringLiteral("Payment not found"),
                               QStringLiteral("Платёж не найден"));
        // The count goes in as it was before this request: 0 at the first check, then 1, 2 and so
        // on. Raising it first would skip the pending state.
        return Reply::json(paymentStatusJson(it->outcome, it->statusChecks++));
    });
    addPaymentRoutes(backend);
    // Shows a page for any id without looking it up. The id comes from the URL and is escaped
    // before it goes into the HTML.
    route("GET", "/pay/{id}", [](const Request& r) {
        return Reply::text("<!doctype html><title>Payment</title><p>Fake payment page for " +
                               r.params.value(QStringLiteral("id")).toHtmlEscaped().toUtf8() +
                               "</p>",
                           200, "text/html; charset=utf-8");
    });
    route("POST", "/payment/cancel_subscription", [state](const Request& r) {
        if (!r.jsonBody().value(u"mac").isString())
            return detailReply(400, QStringLiteral("mac is required"), QStringLiteral("Нужен mac"));
        // Subscriptions fetched from now on report recurring as false, until the renew route sets
        // it again.
        state->recurring = false;
        return okReply();
    });

    // ----- codes -----
    route("POST", "/promocode/apply", [](const Request& r) {
        const QString code = r.jsonBody().value(u"promocode").toString();
        // Each known code leads to a fixed outcome, so a client can try them all: 7 days, 0 days,
        // already used, and not found for any other text. The comparison is exact, including case.
        if (code == fake::kPromoCode) return Reply::json(QJsonObject{{QStringLiteral("days"), 7}});
        if (code == fake::kNoDaysPromoCode)
            return Reply::json(QJsonObject{{QStringLiteral("days"), 0}});
        if (code == fake::kUsedPromoCode)
            return detailReply(403, QStringLiteral("Promo code already used"),
                               QStringLiteral("Промокод уже использован"));
        return detailReply(404, QStringLiteral("Promo code not found"),
                           QStringLiteral("Промокод не найден"));
    });
    route("POST", "/referalcode/apply", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        // The two refusals are told apart: a wrong type or missing field gives 400, while a number
        // that cannot be a referral, zero or below, gives 404.
        if (!body.value(u"id").isDouble() || !body.value(u"mac").isString())
            return detailReply(400, QStringLiteral("Invalid referral code"),
                               QStringLiteral("Неверный реферальный код"));
        if (body.value(u"id").toDouble() <= 0)
            return detailReply(404, QStringLiteral("Referral code not found"),
                               QStringLiteral("Реферальный код не найден"));
        // One referral number per device.
        const QString key = deviceKey(body.value(u"mac").toString());
        // One fixed number counts as used for everybody; any other positive number works once per
        // device. The key drops the id's suffix, so a new suffix does not make a new device.
        if (qint64(body.value(u"id").toDouble()) == fake::kUsedReferralId ||
            state->referralUsers.contains(key))
            return detailReply(403, QStringLiteral("Referral code already applied"),
                               QStringLiteral("Реферальный код уже применён"));
        // Recorded after the checks, so a refused attempt does not use up the device's single
        // chance.
        state->referralUsers.insert(key);
        return okReply();
    });

    // ----- sub-accounts -----
    route("GET", "/subaccount/{account}", [state](const Request& r) {
        if (!isAccount(r.params.value(QStringLiteral("account"))))
            return detailReply(404, QStringLiteral("Account not found"),
                               QStringLiteral("Аккаунт не найден"));
        QJsonArray list;
        // Devices are listed as stored: the two initial ones with their full id, those that joined
        // later with the hash alone.
        for (const Device& device : state->devices)
            list.append(QJsonObject{{QStringLiteral("device_name"), device.name},
                                    {QStringLiteral("mac"), device.mac}});
        return Reply::json(list);
    });
    route("GET", "/parent-info/{user}", [state](const Request& r) {
        // A device outside the account gets a null parent_mac, not an error, so the client can use
        // this route to find out whether it belongs to one.
        const bool member = isMember(*state, r.params.value(QStringLiteral("user")));
        return Reply::json(QJsonObject{
            {QStringLiteral("parent_mac"), member ? QJsonValue(fake::kAccountId) : QJsonValue()}});
    });
    route("POST", "/subaccount/add", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        const QString device = body.value(u"sub_account").toString();
        if (!isAccount(body.value(u"parent").toString()) || device.isEmpty())
            return detailReply(400, QStringLiteral("Invalid device"),
                               QStringLiteral("Неверное устройство"));
        // The limit applies to new devices. One that is already listed can be added again to a
        // full account, because its old entry is replaced and the count stays the same.
        if (!isMember(*state, device) && state->devices.size() >= fake::kDeviceLimit)
            return deviceLimitReply();
        // Removing the old entry first prevents duplicates. The device then reappears at the end
        // of the list under the name just sent.
        state->devices.removeIf(
            [&](const Device& d) { return deviceKey(d.mac) == deviceKey(device); });
        state->devices.append({body.value(u"device_name").toString(), deviceKey(device)});
        return okReply();
    });
    route("DELETE", "/subaccount/{mac}", [state](const Request& r) {
        const QString mac = r.params.value(QStringLiteral("mac"));
        // Compares keys, so the client may send either the full id or just the hash.
        const auto same = [&](const Device& d) { return deviceKey(d.mac) == deviceKey(mac); };
        // removeIf returns how many entries went; zero means the device was not listed.
        if (state->devices.removeIf(same) == 0)
            return detailReply(404, QStringLiteral("Device not found"),
                               QStringLiteral("Устройство не найдено"));
        return okReply();
    });

    // ----- notifications -----
    route("GET", "/notifications/{user}", [state](const Request& r) {
        return Reply::json(notificationsJson(*state, r.params.value(QStringLiteral("user"))));
    });
    route("PUT", "/notifications/{user}/{id}", [state](const Request& r) {
        bool ok = false;
        const qint64 id = r.params.value(QStringLiteral("id")).toLongLong(&ok);
        // The range must match the ids that notificationsJson hands out. Text that is not a number
        // is refused as well.
        if (!ok || id < 1 || id > 3)
            return detailReply(404, QStringLiteral("Notification not found"),
                               QStringLiteral("Уведомление не найдено"));
        // Creates the user's set at the first read notification. Marking the same one again has no
        // effect.
        state->readNotifications[r.params.value(QStringLiteral("user"))].insert(id);
        return okReply();
    });

    // ----- quests -----
    route("GET", "/quests/available", [](const Request&) { return Reply::json(questItems()); });
    route("GET", "/quests/{user}/roll", [state](const Request&) {
        const QJsonArray items = questItems();
        // Goes round the list in order: discount, extension, nothing, then discount again at the
        // fourth roll. The modulo relies on the list not being empty.
        const QJsonObject prize = items.at(state->rolls++ % items.size()).toObject();
        const bool nothing = prize.value(u"quest_type").toString() == u"nothing";
        return Reply::json(
            QJsonObject{{QStringLiteral("status"),
                         nothing ? QStringLiteral("failure") : QStringLiteral("success")},
                        {QStringLiteral("prize"), prize}});
    });
    route("POST", "/quests/claim/{user}/{code}", [state](const Request& r) {
        const QString code = r.params.value(QStringLiteral("code"));
        if (!kChallengeCodes.contains(code))
            return detailReply(404, QStringLiteral("Quest not found"),
                               QStringLiteral("Задание не найдено"));
        // Taken by reference, so the insertion below reaches the stored set. Claims are kept per
        // user, and each code pays out once.
        QSet<QString>& claimed = state->claimedQuests[r.params.value(QStringLiteral("user"))];
        if (claimed.contains(code))
            return detailReply(403, QStringLiteral("Quest already completed"),
                               QStringLiteral("Задание уже выполнено"));
        claimed.insert(code);
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                       {QStringLiteral("days"), 1}});
    });

    // ----- IP -----
    route("GET", "/my_ip", [](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("countryCode"), QStringLiteral("NL")},
                                       {QStringLiteral("country"), QStringLiteral("Netherlands")},
                                       {QStringLiteral("query"), QStringLiteral("127.0.0.1")}});
    });

    // ----- the "/app" family -----
    route("POST", "/app/logs/{user}", [](const Request& r) {
        // The log is neither parsed nor kept; it just has to have content.
        if (r.body.isEmpty())
            return detailReply(400, QStringLiteral("Empty log"), QStringLiteral("Пустой лог"));
        return okReply();
    });
    route("GET", "/app/get-dns", [](const Request&) {
        return Reply::json(QJsonObject{
            {QStringLiteral("default"),
             QJsonArray{QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")}},
            {QStringLiteral("ad_free"),
             QJsonArray{QStringLiteral("94.140.14.14"), QStringLiteral("94.140.15.15")}},
        });
    });
    route("GET", "/app/get-website-mirrors", [](const Request&) {
        return Reply::json(QJsonObject{
            {QStringLiteral("link"), QJsonArray{QStringLiteral("https://mirror-a.vovezaz.test"),
                                                QStringLiteral("https://mirror-b.vovezaz.test")}}});
    });
    route("GET", "/app/routing/domains/{user}/{outbound}", [state](const Request& r) {
        const QString outbound = r.params.value(QStringLiteral("outbound"));
        if (!isOutbound(outbound))
            return detailReply(400, QStringLiteral("Unknown outbound"),
                               QStringLiteral("Неизвестный выход"));
        QJsonArray list;
        // Reading the rules already creates the starter set for a new user, so a first request
        // returns entries.
        for (const DomainRule& rule : state->rulesOf(r.params.value(QStringLiteral("user"))))
            if (rule.outbound == outbound) list.append(domainRuleJson(rule));
        return Reply::json(list);
    });
    route("POST", "/app/routing/domains/{user}", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        // Trimmed and lowered before it is compared and stored, so " Example.COM " and
        // "example.com" count as the same domain. Text made up of spaces becomes empty and is
        // refused.
        const QString domain = body.value(u"domain").toString().trimmed().toLower();
        const QString outbound = body.value(u"outbound").toString();
        if (domain.isEmpty() || !isOutbound(outbound))
            return detailReply(400, QStringLiteral("Invalid domain"),
                               QStringLiteral("Неверный домен"));
        QList<DomainRule>& rules = state->rulesOf(r.params.value(QStringLiteral("user")));
        // The search covers both outbounds, so a domain can be in one list at a time; moving it
        // means deleting the rule first. The starter rules count too: adding "youtube.com" for a
        // new user is refused.
        for (const DomainRule& rule : rules)
            if (rule.domain == domain)
                return detailReply(400, QStringLiteral("Domain already exists in user rules"),
                                   QStringLiteral("Домен уже есть в правилах пользователя"));
        // Taken after the checks, so refused requests use up no ids. The client needs it to delete
        // the rule later.
        const qint64 id = state->nextRuleId++;
        rules.append({id, domain, outbound});
        return Reply::json(QJsonObject{{QStringLiteral("id"), id}});
    });
    route("DELETE", "/app/routing/domains/{user}/{id}", [state](const Request& r) {
        bool ok = false;
        const qint64 id = r.params.value(QStringLiteral("id")).toLongLong(&ok);
        QList<DomainRule>& rules = state->rulesOf(r.params.value(QStringLiteral("user")));
        // When the id is not a number the first test ends the condition, and nothing is removed.
        if (!ok || rules.removeIf([&](const DomainRule& rule) { return rule.id == id; }) == 0)
            return detailReply(404, QStringLiteral("Rule not found"),
                               QStringLiteral("Правило не найдено"));
        return okReply();
    });
    route("DELETE", "/app/routing/domains/{user}/{outbound}/clear", [state](const Request& r) {
        const QString outbound = r.params.value(QStringLiteral("outbound"));
        if (!isOutbound(outbound))
            return detailReply(400, QStringLiteral("Unknown outbound"),
                               QStringLiteral("Неизвестный выход"));
        // Clearing a list that has no such rules still succeeds, unlike deleting a single rule
        // that is not there. Rules for the other outbound stay.
        state->rulesOf(r.params.value(QStringLiteral("user")))
            .removeIf([&](const DomainRule& rule) { return rule.outbound == outbound; });
        return okReply();
    });
    route("GET", "/app/check-updates", [](const Request& r) {
        if (r.query.queryItemValue(QStringLiteral("platform")) != u"windows")
            return detailReply(400, QStringLiteral("Unknown platform"),
                               QStringLiteral("Неизвестная платформа"));
        // The link leads to the download route below, which insists on the ".exe" ending.
        return Reply::json(QJsonObject{
            {QStringLiteral("latest_version"), fake::kLatestVersion},
            {QStringLiteral("link"), originOf(r) + QStringLiteral("/downloads/VoveZAZ-Setup-") +
                                         fake::kLatestVersion + QStringLiteral(".exe")},
            {QStringLiteral("comment"), QStringLiteral("Faster connection start and fixes")},
        });
    });
    route("GET", "/downloads/{file}", [](const Request& r) {
        // The ending is the sole condition: any file name with it gets the same bytes, so a new
        // version number needs no change here.
        if (!r.params.value(QStringLiteral("file")).endsWith(QStringLiteral(".exe")))
            return detailReply(404, QStringLiteral("File not found"),
                               QStringLiteral("Файл не найден"));
        // Built at the first download and reused afterwards.
        static const QByteArray bytes = installerBytes();
        return Reply::text(bytes, 200, "application/octet-stream");
    });
    route("GET", "/app/faq", [](const Request& r) {
        return Reply::json(faq(r.query.queryItemValue(QStringLiteral("language"))));
    });

    // ----- test downloads -----
    route("GET", "/files/speedtest.bin", [](const Request& r) {
        // Caps the body, which is built in memory as a whole. The number is written out again in
        // the error text, so change both together.
        constexpr qint64 kMax = 100 * 1024 * 1024;
        // Starts as true because the conversion is skipped when no size is given; the default of 1
        // MiB then stands.
        bool ok = true;
        qint64 size = 1024 * 1024;
        if (r.query.hasQueryItem(QStringLiteral("size")))
            size = r.query.queryItemValue(QStringLiteral("size")).toLongLong(&ok);
        // A size of 0 is valid and gives an empty body.
        if (!ok || size < 0 || size > kMax)
            return detailReply(400, QStringLiteral("size must be 0 to 104857600"),
                               QStringLiteral("size должен быть от 0 до 104857600"));
        // A slow link: the body paced at this many bytes per second.
        const bool paced = r.query.hasQueryItem(QStringLiteral("rate"));
        // Without the parameter the rate is 0 and the reply is not paced. The flag ok is known to
        // be true at this point, so it can be reused for this conversion.
        const qint64 rate =
            paced ? r.query.queryItemValue(QStringLiteral("rate")).toLongLong(&ok) : 0;
        // An explicit rate of 0 is refused; to switch pacing off, leave the parameter out.
        if (!ok || (paced && rate <= 0))
            return detailReply(400, QStringLiteral("rate must be a positive number"),
                               QStringLiteral("rate должен быть положительным числом"));
        // A download whose end only shows when it arrives (no Content-Length).
        const QString length = r.query.queryItemValue(QStringLiteral("length"));
        // The test for presence separates a missing parameter, which is allowed, from an empty
        // one, which is refused.
        if (r.query.hasQueryItem(QStringLiteral("length")) && length != u"0" && length != u"1")
            return detailReply(400, QStringLiteral("length must be 0 or 1"),
                               QStringLiteral("length должен быть 0 или 1"));
        Reply reply = Reply::text(fake::speedtestBytes(size), 200, "application/octet-stream");
        reply.bytesPerSecond = rate;
        // Just "0" turns the length off; a missing parameter leaves an empty string and so keeps
        // it on.
        reply.withLength = length != u"0";
        return reply;
    });
}

}  // namespace devbackend
