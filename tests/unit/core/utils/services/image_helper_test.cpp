/*
 * Checks how the icon text of a server becomes something to draw. ImageHelper::buildIcon() chooses
 * a source and a fallback, imageUrlToBase64() delivers the bytes from a data URL, bare base64 or a
 * download, and IconLoaderService takes a flag name from an address and reads that flag locally.
 * Downloads go to a small server inside the test, whose plain http address is accepted only while
 * a SeamGuard allows it. Bad input gives an empty or substitute result instead of an exception, so
 * the tests look at the log as well.
 */
#include "await_task.h"
#include "core/utils/services/image_helper.h"

#include <gtest/gtest.h>

#include <QSvgRenderer>

#include <QTemporaryDir>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/icon_loader_service.h"
#include "dev_backend.h"
#include "seam_guard.h"
using testsupport::awaitTask;

using devbackend::Reply;

namespace {

const QByteArray kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"/>)";

// An empty optional means that there is no image, whatever the reason.
std::optional<QByteArray> toBytes(const QString& text) {
    return awaitTask(ImageHelper::imageUrlToBase64(text));
}

TEST(ImageHelperTest, BuildIconPicksWhatTheViewDraws) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    testsupport::SeamGuard seams;
    // buildIcon() is static and takes no logger, so it has to find this one through the seam.
    seams.use<AppLogger>(logger);
    const QString base64 = QString::fromLatin1(kSvg.toBase64());
    // The last value is true only when the text itself is unusable. Where the globe merely
    // replaces an unknown flag, as for zz, it stays false.
    const IconImage globe{"qrc:/assets/icons/globe.svg", "", true};
    // The fallback comes from the last piece of the address: nl.svg leads to the bundled nl flag.
    // "..%2F..%2Fsecret" would decode to a path out of the flags folder, so it is not used as a
    // name.
    struct Case {
        const char* name;
        QString text;
        IconImage expected;
    } cases[] = {
        {"https address with its flag as fallback",
         "https://cdn.example/flags/nl.svg",
         {"https://cdn.example/flags/nl.svg", "qrc:/assets/flags/nl.svg", false}},
        {"plain http is never fetched: the flag",
         "http://cdn.example/flags/de.svg",
         {"qrc:/assets/flags/de.svg", "", false}},
        {"a code no flag has falls back to the globe",
         "https://cdn.example/flags/zz.svg",
         {"https://cdn.example/flags/zz.svg", "qrc:/assets/icons/globe.svg", false}},
        {"plain http for a code no flag has: the globe",
         "http://cdn.example/flags/zz.svg",
         {"qrc:/assets/icons/globe.svg", "", false}},
        {"an unsafe last piece falls back to the globe",
         "https://cdn.example/x/..%2F..%2Fsecret",
         {"https://cdn.example/x/..%2F..%2Fsecret", "qrc:/assets/icons/globe.svg", false}},
        {"base64 SVG", base64, {"data:image/svg+xml;base64," + base64, "", false}},
        {"not base64", "###", globe},
        {"empty", "", globe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageHelper::buildIcon(c.text), c.expected);
    }
    // The empty text is the last row of the table and wrote this entry; a row added after it could
    // change what is found here.
    EXPECT_EQ(logger.history().last().message, u"icon_helper buildIcon error: empty icon");
}

TEST(ImageHelperTest, ImageBytesFromDataUrlsBase64AndHttpsOnly) {
    devbackend::DevBackend backend;
    backend.setLogEnabled(false);
    backend.listen();
    backend.addRoute("GET", "/pic.svg",
                     [](const auto&) { return Reply::text(kSvg, 200, "image/svg+xml"); });
    backend.addRoute("GET", "/empty.png",
                     [](const auto&) { return Reply::text("", 200, "image/png"); });
    backend.addRoute("GET", "/huge.png", [](const auto&) {
        // One byte more than the limit, the smallest reply that has to be refused.
        return Reply::text(QByteArray(ImageHelper::kMaxImageBytes + 1, 'x'), 200, "image/png");
    });
    const QString base = backend.baseUrl();
    const QString base64 = QString::fromLatin1(kSvg.toBase64());

    {
        // The permission for loopback addresses ends with this block, and the checks after it rely
        // on that.
        testsupport::SeamGuard images;
        images.allowLoopbackImages();
        // A 404, an empty reply and an oversized one all end as no image, so a caller need not
        // tell them apart or handle empty bytes.
        struct Case {
            const char* name;
            QString text;
            std::optional<QByteArray> expected;
        } cases[] = {
            {"empty", "", std::nullopt},
            {"data URL", "data:image/svg+xml;base64," + base64, kSvg},
            {"bare base64 with blanks around", "  " + base64 + "\n", kSvg},
            {"a download", base + "/pic.svg", kSvg},
            {"a 404", base + "/missing.png", std::nullopt},
            {"an empty reply", base + "/empty.png", std::nullopt},
            {"a reply over the size limit", base + "/huge.png", std::nullopt},
            {"no scheme", "just words", std::nullopt},
            {"a local file", "file:///etc/hostname", std::nullopt},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(toBytes(c.text), c.expected);
        }
    }
    // Without the test switch plain http is refused before any request.
    backend.clearRequests();
    EXPECT_EQ(toBytes(base + "/pic.svg"), std::nullopt);
    // The requests made by the table were cleared before, so an empty list shows that this call
    // sent nothing.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_FALSE(ImageHelper::isAllowedImageUrl(QUrl("http://10.0.0.1/pic.svg")));
    EXPECT_TRUE(ImageHelper::isAllowedImageUrl(QUrl("https://cdn.example/pic.svg")));
}

TEST(IconLoaderServiceTest, LoadsOnlySafelyNamedFlags) {
    QTemporaryDir dir;
    QFile flag(dir.filePath("nl.svg"));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.write(kSvg);
    flag.close();
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    // The second argument replaces the bundled flags with this folder, where nl.svg is the only
    // file.
    IconLoaderService loader(logger, dir.path() + "/");

    struct Case {
        const char* url;
        QString expected;
        // Null means that the row must load without logging anything.
        const char* error;
    } cases[] = {
        {"https://api.example/static/flags/nl.svg", QString::fromLatin1(kSvg.toBase64()), nullptr},
        {"https://api.example/static/flags/zz.svg", "",
         "icon_loader_service _loadSvgFromAssets error"},
        {"https://api.example/flags/..%2Fsecret.svg", "",
         "icon_loader_service _extractFlagNameFromUrl error"},
        {"https://api.example/flags/a.b.svg", "",
         "icon_loader_service _extractFlagNameFromUrl error"},
        {"https://api.example/", "", "icon_loader_service _extractFlagNameFromUrl error"},
        {"https://exa mple.com/%zz", "", "icon_loader_service _extractFlagNameFromUrl error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Makes first() below the entry of this row and not of an earlier one.
        logger.clearHistory();
        EXPECT_EQ(awaitTask(loader.loadIcon(QString::fromLatin1(c.url))), c.expected);
        if (c.error) {
            ASSERT_FALSE(logger.history().isEmpty());
            EXPECT_TRUE(logger.history().first().message.startsWith(QString::fromLatin1(c.error)));
        } else {
            EXPECT_TRUE(logger.history().isEmpty());
        }
    }
}

// What a server row draws comes from the app's own resources: the flags of the codes the backend
// sends, and the globe for everything else.
TEST(IconLoaderServiceTest, BundledFlagsAndTheGlobeAreThere) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    IconLoaderService loader(logger);
    for (const char* code : {"de", "nl", "at", "fi", "us", "ru", "gb", "jp"}) {
        SCOPED_TRACE(code);
        const QString base64 = awaitTask(
            loader.loadIcon(QStringLiteral("https://cdn.vovezaz.test/flags/%1.svg").arg(code)));
        // The loader returns base64, so the text is decoded before the renderer can read it.
        QSvgRenderer flag(QByteArray::fromBase64(base64.toLatin1()));
        ASSERT_TRUE(flag.isValid());
        // Compares by multiplying, which avoids a division: a 640 by 480 box gives 1920 on both
        // sides.
        EXPECT_EQ(flag.viewBoxF().width() * 3, flag.viewBoxF().height() * 4) << "4:3";
    }
    // Has to come before the zz lookup, because a flag that is not found is logged.
    EXPECT_TRUE(logger.history().isEmpty());
    EXPECT_EQ(awaitTask(loader.loadIcon("https://cdn.vovezaz.test/flags/zz.svg")), "");
    EXPECT_TRUE(QFile::exists(":/assets/flags/LICENSE"));

    const IconImage unknown = ImageHelper::buildIcon("https://cdn.vovezaz.test/flags/zz.svg");
    // The fallback is a qrc: URL, but the renderer opens file names. Its path with a colon in
    // front, ":/assets/icons/globe.svg", names the same resource.
    QSvgRenderer globe(QStringLiteral(":") + QUrl(unknown.fallbackSource).path());
    EXPECT_TRUE(globe.isValid()) << unknown.fallbackSource.toStdString();
}

}  // namespace
