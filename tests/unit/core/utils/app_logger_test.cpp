#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

#include <QThreadPool>
#include <random>

#include "core/utils/interceptor/http_log_masker.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/logger/secret_keys.h"
#include "manual_clock.h"

namespace {

TEST(MyColoredLoggerFormatterTest, TimeWithTenthsTwoBlanksMessageThenAnEmptyLine) {
    const QDateTime time(QDate(2026, 3, 4), QTime(9, 5, 7, 891));
    EXPECT_EQ(MyColoredLoggerFormatter::format(time, "hello"), "09:05:07.8  hello\n\n");
    EXPECT_EQ(MyColoredLoggerFormatter::format(time, "first\nsecond"),
              "09:05:07.8  first\nsecond\n\n");
    EXPECT_EQ(
        MyColoredLoggerFormatter::format(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59, 45)), "x"),
        "23:59:59.0  x\n\n");
}

TEST(AppLoggerTest, HistoryKeepsTheLastEntriesUpToItsCap) {
    AppLogger logger(AppLogger::Settings{.useConsole = false, .maxHistoryItems = 1000});
    for (int i = 0; i < 1005; ++i) logger.debug(QString("line %1").arg(i));
    const auto history = logger.history();
    ASSERT_EQ(history.size(), 1000);
    EXPECT_EQ(history.first().message, "line 5");
    EXPECT_EQ(history.last().message, "line 1004");
    EXPECT_EQ(history.last().kind, "debug");
}

TEST(AppLoggerTest, ConsoleGetsFormattedLinesWithTheClockTime) {
    ScopedManualClock time;
    time.clock.setNow(QDateTime(QDate(2026, 5, 6), QTime(10, 11, 12, 340)));
    AppLogger logger;
    QStringList console;
    logger.setConsoleSink([&](const QString& line) { console << line; });
    logger.info("two\nlines");
    ASSERT_EQ(console.size(), 1);
    EXPECT_EQ(console.first(), "10:11:12.3  two\nlines\n\n");
    EXPECT_EQ(logger.history().first().time, time.clock.now());
}

TEST(AppLoggerTest, DisabledLoggerKeepsNothing) {
    AppLogger logger(AppLogger::Settings{.enabled = false});
    logger.error("nothing");
    EXPECT_TRUE(logger.history().isEmpty());
}

struct MaskCase {
    const char* name;
    const char* text;
    const char* planted;  // must be gone
    const char* kept;     // must stay
};

class SecretMaskingTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SecretMaskingTest, PlantedValuesNeverReachTheHistoryOrConsole) {
    const MaskCase& c = GetParam();
    AppLogger logger;
    QString console;
    logger.setConsoleSink([&](const QString& line) { console += line; });
    logger.addSecret("registered-device-id_9f8e7d");
    logger.error(c.text, QString("at frame with %1").arg(c.text));
    const LogEntry entry = logger.history().first();
    EXPECT_FALSE(entry.message.contains(c.planted)) << entry.message.toStdString();
    EXPECT_FALSE(entry.stackTrace.contains(c.planted));
    EXPECT_FALSE(console.contains(c.planted));
    EXPECT_TRUE(entry.message.contains(c.kept)) << entry.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SecretMaskingTest,
    ::testing::Values(
        MaskCase{"JsonToken", R"(reply {"access_token": "tok-AAA111", "status": "ok"})",
                 "tok-AAA111", "status"},
        MaskCase{"JsonCodeNumber", R"({"email":"a@b.c","code":123456})", "123456", "a@b.c"},
        MaskCase{"JsonUserIdAnyCase", R"({"User_Id":"u-7777-x"})", "u-7777-x", "User_Id"},
        MaskCase{"JsonEscapedQuote", R"({"secret":"ab\"cd-zzz","n":1})", "cd-zzz", "\"n\":1"},
        MaskCase{"QueryCode", "GET https://x.example/auth?code=4/0AbCdEf&state=1", "4/0AbCdEf",
                 "state=1"},
        MaskCase{"QueryDeviceId", "url ?device_id=abc123def&lang=en", "abc123def", "lang=en"},
        MaskCase{"BearerHeader", "Authorization: Bearer eyJhbGciOi.payload.sig", "eyJhbGciOi",
                 "Authorization"},
        MaskCase{"RegisteredSecretInAPath", "GET /credentials/registered-device-id_9f8e7d/de-fra",
                 "registered-device-id_9f8e7d", "/credentials/"},
        MaskCase{"PubsubToken", R"({"pubsub_token":"ps-secret-1"})", "ps-secret-1",
                 "pubsub_token"}),
    [](const auto& info) { return std::string(info.param.name); });

// What replies teach the masker is bounded: the oldest learned values go, the newest stay
// masked, and a flood of learned values never pushes out a value of the app's own.
TEST(SecretMaskerTest, LearnedValuesAreBoundedAndTheOldestGo) {
    SecretMasker masker;
    masker.addSecret("device-id-of-the-app-0001");
    const auto code = [](int i) { return QString("code-%1-x").arg(i, 6, 10, QChar('0')); };
    const int flood = int(SecretMasker::kMaxLearnedSecrets) * 4;
    for (int i = 0; i < flood; ++i) masker.learnSecret(code(i));
    EXPECT_EQ(masker.learnedCount(), SecretMasker::kMaxLearnedSecrets);
    EXPECT_EQ(masker.mask("first " + code(0)), "first " + code(0));
    EXPECT_EQ(masker.mask("last " + code(flood - 1)), "last ***");
    EXPECT_EQ(masker.mask("device-id-of-the-app-0001"), "***");

    // A value learned again is the most recent again and outlives those learned after it.
    masker.learnSecret(code(flood - SecretMasker::kMaxLearnedSecrets));
    for (int i = 0; i < SecretMasker::kMaxLearnedSecrets - 1; ++i) masker.learnSecret(code(i));
    EXPECT_EQ(masker.mask(code(flood - SecretMasker::kMaxLearnedSecrets)), "***");

    // The size is bounded as well as the count; values beyond a secret's size are not kept.
    SecretMasker sized;
    const QString big = QString("b").repeated(SecretMasker::kMaxSecretLength - 8);
    const int fit = int(SecretMasker::kMaxCharacters / SecretMasker::kMaxSecretLength);
    for (int i = 0; i < fit * 3; ++i) sized.learnSecret(big + QString::number(10000000 + i));
    EXPECT_LE(sized.learnedCount(), fit);
    sized.learnSecret(QString("c").repeated(SecretMasker::kMaxSecretLength + 1));
    EXPECT_LE(sized.learnedCount(), fit);
}

// Values learned one at a time, a line after each, while the matcher of every value is made
// again on the pool: each value is masked on the very next line, whether that matcher is done or
// not, and the one dropped for it is not, nor is any value dropped since that matcher was made.
TEST(SecretMaskerTest, EachValueLearnedIsMaskedOnTheNextLineAndTheDroppedOneIsNot) {
    SecretMasker masker;
    masker.pinSecret("device-id-of-the-app-0004");
    const auto code = [](int i) { return QString("code-%1-x").arg(i, 6, 10, QChar('0')); };
    const auto upper = [](int i) { return QString("ABCDEF-%1").arg(i, 6, 10, QChar('0')); };
    const int kept = int(SecretMasker::kMaxLearnedSecrets);
    for (int i = 0; i < kept * 4; ++i) {
        SCOPED_TRACE(i);
        // Now and then every matcher on the pool is let finish, so the next line takes one that
        // holds values dropped since.
        if (i % 97 == 0) QThreadPool::globalInstance()->waitForDone();
        // Every other value an identifier, found in any case.
        masker.learnSecret(i % 2 ? upper(i) : code(i));
        const QString newest = i % 2 ? upper(i).toLower() : code(i);
        EXPECT_EQ(masker.mask("new " + newest), "new ***");
        if (i >= kept) {
            const QString dropped = (i - kept) % 2 ? upper(i - kept) : code(i - kept);
            EXPECT_EQ(masker.mask("gone " + dropped), "gone " + dropped);
            const QString oldest = (i - kept + 1) % 2 ? upper(i - kept + 1) : code(i - kept + 1);
            EXPECT_EQ(masker.mask("old " + oldest), "old ***");
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(masker.mask("device-id-of-the-app-0004"), "***");

    // A value dropped and learned again is masked again; one kept by two kinds stays masked
    // while either keeps it.
    masker.learnSecret(code(0));
    EXPECT_EQ(masker.mask(code(0)), "***");
    masker.addSecret("shared-value-0001");
    masker.learnSecret("shared-value-0001");
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < kept; ++i) masker.learnSecret(code(100000 + i));
    EXPECT_EQ(masker.mask("shared-value-0001"), "***");
}

// The values that stand for the whole run (the build's secrets, the device's id) outlive any
// number of sign-ins and connections, whose tokens and credentials come and go.
TEST(SecretMaskerTest, PinnedValuesOutliveEveryOtherKind) {
    SecretMasker masker;
    masker.pinSecret("build-secret-key-0001");
    masker.pinSecret("device-id-of-the-app-0003");
    const int churn = int(SecretMasker::kMaxOwnSecrets + SecretMasker::kMaxLearnedSecrets) * 4;
    for (int i = 0; i < churn; ++i) {
        masker.addSecret(QString("token-%1-of-a-sign-in").arg(i));
        masker.addCredential("password", QString("pw-%1-x").arg(i));
        masker.learnSecret(QString("code-%1-y").arg(i));
    }
    EXPECT_EQ(masker.pinnedCount(), 2);
    EXPECT_EQ(masker.ownCount(), SecretMasker::kMaxOwnSecrets);
    EXPECT_EQ(masker.mask("key build-secret-key-0001 id device-id-of-the-app-0003"),
              "key *** id ***");
    EXPECT_EQ(masker.mask("token-0-of-a-sign-in"), "token-0-of-a-sign-in") << "the oldest went";
}

// The reply that teaches the values goes through the HTTP log's masker like any reply.
TEST(SecretMaskerTest, AReplyFullOfCredentialMembersLeavesTheMaskerBounded) {
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    logger.addSecret("device-id-of-the-app-0002");
    QString reply = "[";
    for (int i = 0; i < 20000; ++i)
        reply += QString(R"(%1{"code":"reply-code-%2"})").arg(i ? "," : "").arg(i);
    reply += "]";
    HttpLogMasker(&logger).maskJson(QJsonDocument::fromJson(reply.toUtf8()).array());
    logger.info("reply-code-0 reply-code-19999 device-id-of-the-app-0002");
    EXPECT_EQ(logger.history().last().message, "reply-code-0 *** ***");
}

// Overlapping and nested values are masked as one piece, whichever is longer, and a value is
// found wherever it stands: at the start, at the end, twice in a row.
TEST(SecretMaskerTest, OverlappingValuesAreMaskedTogether) {
    SecretMasker masker;
    for (const char* value : {"abcdef", "defghi", "xyz0", "xyz0123", "0123"}) {
        masker.addSecret(value);
    }
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"abcdefghi", "***"},
        {"[abcdef][defghi]", "[***][***]"},
        {"abcdefabcdef", "******"},
        {"xyz0123 0123 xyz0", "*** *** ***"},
        {"abcde defgh xyz", "abcde defgh xyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(masker.mask(c.text), c.masked) << c.text;
}

// An identifier written in hexadecimal is the same value in either case, as the core writes a
// uuid in upper case; other values keep their case.
TEST(SecretMaskerTest, IdentifiersAreMaskedInAnyCase) {
    SecretMasker masker;
    masker.addSecret("0b6c5d2e-9f1a-4c3b-8e7d-6a5f4e3d2c1b");
    masker.learnSecret("9F8E7D6C5B4A");
    masker.addSecret("Token-Case-Kept");
    EXPECT_EQ(masker.mask("user 0B6C5D2E-9F1A-4C3B-8E7D-6A5F4E3D2C1B up"), "user *** up");
    EXPECT_EQ(masker.mask("user 0b6C5d2E-9F1A-4c3b-8E7D-6a5f4e3d2c1b up"), "user *** up");
    EXPECT_EQ(masker.mask("hash 9f8e7d6c5b4a."), "hash ***.");
    EXPECT_EQ(masker.mask("Token-Case-Kept token-case-kept"), "*** token-case-kept");
}

// The tunnel configuration's own credentials are masked after their names whatever their
// length, in the forms the core and share links write them; the same short text elsewhere is
// left alone.
TEST(SecretMaskerTest, ShortCredentialsAreMaskedAfterTheirNames) {
    SecretMasker masker;
    masker.addCredential("short_id", "a1");
    masker.addCredential("password", "pw1");
    masker.addCredential("uuid", "0b6c5d2e-9f1a-4c3b-8e7d-6a5f4e3d2c1b");
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"sid=a1", "sid=***"},
        {"vless://x@h:443?security=reality&sid=a1&fp=chrome",
         "vless://x@h:443?security=reality&sid=***&fp=chrome"},
        {"short_id: a1", "short_id: ***"},
        {"reality shortId=a1 done", "reality shortId=*** done"},
        {"password:pw1;short_id:a1", "password:***;short_id:***"},
        {R"({"sid" : "a1"})", R"({"sid" : "***"})"},
        {"SHORT_ID = A1.", "SHORT_ID = ***."},
        {"id=0B6C5D2E-9F1A-4C3B-8E7D-6A5F4E3D2C1B", "id=***"},
        // Not the value, or not after its name: left as it is.
        {"sid=a12 short_id: a1b password:pw12", "sid=a12 short_id: a1b password:pw12"},
        {"a1 pw1 level:a1 said=a1 xsid=a1", "a1 pw1 level:a1 said=a1 xsid=a1"},
    };
    for (const auto& c : cases) EXPECT_EQ(masker.mask(c.text), c.masked) << c.text;
}

// A value of any length is masked whole, and masking goes on after it: a short token that
// follows a long promo code in the same entry is masked too.
TEST(SecretMaskerTest, ValuesOfAnyLengthAreMaskedAndMaskingGoesOnAfterIt) {
    const QString longValue = QString("PROMO-").repeated(20000);  // 120 000 characters
    const QString escapes = QString("ab\\\"c").repeated(8000);    // ab\\"c, escaped quotes
    struct Case {
        const char* name;
        QString text;
        QStringList planted;  // must be gone
        QString kept;         // must stay
    };
    const Case cases[] = {
        {"JsonString",
         QString(R"({"promocode": "%1", "status": "ok", "token": "tok-after-1"})").arg(longValue),
         {"PROMO-PROMO", "tok-after-1"},
         "\"status\": \"ok\""},
        {"JsonStringOfEscapes",
         QString(R"({"secret":"%1zz-end","n":1,"code":"code-after-2"})").arg(escapes),
         {"ab\\", "zz-end", "code-after-2"},
         "\"n\":1"},
        {"JsonNumber",
         QString(R"({"user_id":%1,"id":"id-after-3"})").arg(QString("7").repeated(60000)),
         {"7777777777", "id-after-3"},
         "user_id"},
        {"CutOffString", QString(R"(reply {"token": "tok-cut-4)"), {"tok-cut-4"}, "reply"},
        {"Query",
         QString("GET /apply?code=%1&token=tok-after-5 done").arg(longValue),
         {"PROMO-PROMO", "tok-after-5"},
         "done"},
        {"Bearer",
         QString("Authorization: Bearer %1 token=tok-after-6").arg(longValue.toLower()),
         {"promo-promo", "tok-after-6"},
         "Authorization"},
    };
    for (const Case& c : cases) {
        AppLogger logger{AppLogger::Settings{.useConsole = false}};
        logger.error(c.text);
        const QString message = logger.history().first().message;
        for (const QString& planted : c.planted)
            EXPECT_FALSE(message.contains(planted)) << c.name << ": " << planted.toStdString();
        EXPECT_TRUE(message.contains(c.kept)) << c.name << ": " << message.left(300).toStdString();
    }
}

TEST(SecretMaskerTest, ShortValuesAreNotRegisteredAndLongerSecretsWinOverShorterOnes) {
    SecretMasker masker;
    masker.addSecret("abc");
    masker.addSecret("hash1234");
    masker.addSecret("hash1234_keyed5678");
    EXPECT_EQ(masker.mask("abc hash1234_keyed5678 hash1234"), "abc *** ***");
}

// The masking of "key=value" texts and of authorization values, read by hand, gives what these
// two global, case-insensitive patterns give: on texts made of keys and near-keys in any case,
// separators, blanks, credential characters and the letters that fold to ASCII ones (the Kelvin
// sign to "k", the long s to "s").
TEST(SecretMaskerTest, KeyValuesAndAuthorizationValuesAreMaskedAsTheirPatternsDescribe) {
    QStringList keys = secretkeys::loggedTextKeys();
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral("((?:^|[?&\\s])(?:%1)=)([^&\\s#\"]+)").arg(keys.join(QLatin1Char('|'))),
            QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("((?:Bearer|Basic|Token)\\s+)([A-Za-z0-9._~+/=-]+)"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    const auto byPatterns = [&](QString text) {
        for (const QRegularExpression& pattern : patterns) {
            QString result;
            qsizetype last = 0;
            auto it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const auto match = it.next();
                result += text.mid(last, match.capturedStart(2) - last) + SecretMasker::kMask;
                last = match.capturedEnd(2);
            }
            text = result + text.mid(last);
        }
        return text;
    };
    // No ":" and no learned secret: the JSON members' and the secrets' masking leave these texts.
    const QStringList pieces = {"token",
                                "TOKEN",
                                "ToKeN",
                                u"to\u212Aen"_qs,
                                "id",
                                "ID",
                                "userId",
                                "USER_ID",
                                "api_key",
                                "code",
                                "promo",
                                "uuid",
                                "hash",
                                "tokens",
                                "xtoken",
                                "tok",
                                "idx",
                                "Bearer",
                                "bearer",
                                "BASIC",
                                u"ba\u017Fic"_qs,
                                "Token",
                                "name",
                                "abc",
                                "A1.b_c~d+e/f=g-h",
                                "***",
                                "\"",
                                "'",
                                "=",
                                "==",
                                "&",
                                "?",
                                "#",
                                " ",
                                "  ",
                                "\t",
                                "\n",
                                "\v",
                                "\r",
                                u"\u00A0"_qs,
                                u"\u212A"_qs,
                                u"\u017F"_qs,
                                u"\u00E9"_qs,
                                "%20",
                                ",",
                                "/",
                                u"\U0001F600"_qs};
    std::mt19937 random(20261216);
    std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(1, 14);
    SecretMasker masker;
    int masked = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int i = count(random); i > 0; --i) text += pieces[piece(random)];
        const QString expected = byPatterns(text);
        ASSERT_EQ(masker.mask(text), expected) << "text: " << text.toStdString();
        if (expected != text) ++masked;
    }
    // The texts did exercise the masking.
    EXPECT_GT(masked, 2000);
}

// Texts that make a naive scan look ahead to the end for every separator or scheme are read in
// linear time, and what follows them is still masked. The texts are long enough that a naive
// scan takes several seconds where the linear one takes a few tens of milliseconds, so the
// bound stays far from both even on a busy machine.
TEST(SecretMaskerTest, TakesLinearTimeOnHostileInput) {
    const QString shapes[] = {QString("a ").repeated(200000), QString("&?").repeated(200000),
                              QString("Bearer ").repeated(60000),
                              QString("token  ").repeated(60000)};
    for (const QString& shape : shapes) {
        QElapsedTimer timer;
        timer.start();
        const QString masked = SecretMasker().mask(shape + " id=id-after-1");
        EXPECT_LT(timer.elapsed(), 5000) << shape.left(10).toStdString();
        EXPECT_TRUE(masked.endsWith(" id=***")) << shape.left(10).toStdString();
    }
}

// A text that is not valid UTF-16 is masked too: a broken character elsewhere in a line does
// not let the line's token through.
TEST(SecretMaskerTest, ALoneSurrogateDoesNotStopTheMasking) {
    const QString text = QString(u"\xD800 token=tok-1 Bearer tok-2&id=3"_qs);
    EXPECT_EQ(SecretMasker().mask(text), QString(u"\xD800 token=*** Bearer ***&id=***"_qs));
}

}  // namespace
