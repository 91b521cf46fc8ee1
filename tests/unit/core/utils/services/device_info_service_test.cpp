/*
 * Checks how a device identity is made, kept across restarts and hidden in the log.
 * DeviceInfoService::init() asks a reader for the device details and the result lives in a shared
 * holder, from which hash and name are worked out. The full id is the hash, an underscore and an
 * HMAC. Without a usable identifier the service falls back on a seed store, so that a restart
 * finds the same hash again. The last test covers a reader that takes the identifier from files.
 */
#include "await_task.h"
#include "core/utils/services/device_info_service.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/machine_id_file_reader.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "in_memory_preference_store.h"
#include "seam_guard.h"
using testsupport::awaitTask;

namespace {

class FakeReader : public DeviceDetailsReader {
public:
    // Without details the fake stands for a reader that fails. The exception is raised inside the
    // coroutine and reaches whoever awaits the task.
    explicit FakeReader(std::optional<QVariantMap> details) : m_details(std::move(details)) {}
    QCoro::Task<QVariantMap> deviceDetails() override {
        if (!m_details) throw AppException(QStringLiteral("registry unavailable"));
        const QVariantMap details = *m_details;  // g++ 12 would move from the member
        co_return details;
    }

private:
    std::optional<QVariantMap> m_details;
};

class DeviceInfoServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The secrets are static and shared by the whole process, so they are reset before and
        // after each test.
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(
            QJsonDocument(QJsonObject{{QStringLiteral("KEY_SECRET_FOR_ID"),
                                       QStringLiteral("test-device-key")}})
                .toJson());
    }
    void TearDown() override { ApiConstant::resetForTesting(); }

    // Returns a service whose init() has finished. The seed store stays with the caller, which has
    // to keep it alive as long as the service; null means nothing is remembered between services.
    std::unique_ptr<DeviceInfoService> make(std::optional<QVariantMap> details,
                                            DeviceSeedStore* seeds = nullptr) {
        auto service = std::make_unique<DeviceInfoService>(
            logger, holder, std::make_unique<FakeReader>(std::move(details)), seeds);
        awaitTask(service->init());
        return service;
    }
    QString hashOf(DeviceInfoService& service) { return awaitTask(service.getDeviceHash()); }
    QString idOf(DeviceInfoService& service) { return awaitTask(service.generateDeviceId()); }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    // Shared by the services that one test makes, so the tests take an earlier service's hash or
    // id before they make the next.
    SimpleDeviceDetailsHolder holder;
};

QVariantMap details(const char* id, const char* name) {
    return {{QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("name"), QString::fromLatin1(name)}};
}

TEST_F(DeviceInfoServiceTest, HashAndIdMatchKnownValues) {
    struct Case {
        const char* id;
        const char* name;
        const char* hash;
        const char* hmac;
    } cases[] = {
        {"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "DESKTOP-7Q2LM9",
         "41031c4f704f6e1996891a7c2e2cc6ac",
         "fba9c4ea1533a6b6567c0abd305f094a4facb569710e4b126fa23e0dad99ff24"},
        // Same name, another machine: another identity.
        {"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "Office PC", "c469c79a2c312a225db6cd52c729c2c6",
         "26fff9802b48bea7a0572a2bcc51b9e6263c0187d0a310abd7f3314332ff7a63"},
        {"{11111111-2222-3333-4444-555555555555}", "Office PC", "72304ce26a619d1422e1fa920e515d2b",
         "318a7516b03d881f08dbf89220068046162bd23cca86be8d1c0f69af85dd3651"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = make(details(c.id, c.name));
        EXPECT_EQ(hashOf(*service), QString::fromLatin1(c.hash));
        // The id repeats the hash in front: 32 hex digits, an underscore and 64 more, 97
        // characters in all.
        EXPECT_EQ(idOf(*service), QString::fromLatin1(c.hash) + "_" + QString::fromLatin1(c.hmac));
    }
    // The HMAC itself against RFC 4231, test case 2.
    EXPECT_EQ(DeviceInfoService::hmacSha256Hex("Jefe", "what do ya want for nothing?"),
              u"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST_F(DeviceInfoServiceTest, NoDetailsNeverGiveTheSharedHashOfTheEmptyText) {
    // This is the MD5 of an empty text. Hashing missing details as they are would give all such
    // machines this one identity.
    const QString emptyTextHash = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    auto first = make(std::nullopt);
    // The reader's failure does not leave init() as an exception; it ends up in the log and the
    // holder stays empty.
    EXPECT_TRUE(holder.deviceDetails().isEmpty());
    ASSERT_FALSE(logger.history().isEmpty());
    EXPECT_EQ(logger.history().first().message,
              u"device_info_service getDeviceDetails error: Exception: registry unavailable");

    const QString hash = hashOf(*first);
    const QString id = idOf(*first);
    EXPECT_NE(hash, emptyTextHash);
    EXPECT_EQ(hashOf(*first), hash) << "stable within the process";
    EXPECT_TRUE(id.startsWith(hash + "_"));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}_[0-9a-f]{64}$").match(id).hasMatch());

    // Another machine in the same state gets another identity; so does an empty identifier.
    auto second = make(std::nullopt);
    // Neither service has a seed store, so the identity made up for the first is unknown to the
    // second.
    EXPECT_NE(hashOf(*second), hash);
    auto blankId = make(details("", "Office PC"));
    // With a blank identifier only "|Office PC" would be left to hash, the same for every machine
    // of that name.
    EXPECT_NE(hashOf(*blankId), DeviceInfoService::md5Hex("|Office PC"));
}

TEST_F(DeviceInfoServiceTest, WithoutAnIdentifierTheHashOfTheStoredIdSurvivesARestart) {
    // Three ways to have no identifier: the reader throws, it returns nothing, or it returns a
    // blank id beside a usable name.
    const std::optional<QVariantMap> nothing[] = {std::nullopt, QVariantMap(),
                                                  details("", "Office PC")};
    for (const std::optional<QVariantMap>& read : nothing) {
        SCOPED_TRACE(read ? read->value("name").toString().toStdString() : "reader fails");
        InMemoryPreferenceStore prefs;
        testsupport::SeamGuard seams;
        // DeviceInfoStorage is given only a logger and finds its preferences through this seam.
        // Each pass starts with an empty store.
        seams.use<PreferenceStore>(prefs);

        // First start: the device id is made and stored, as the account repository does.
        QString storedId;
        {
            // Storage and service end with this block, so only the preferences and the copied id
            // carry over to the restart.
            DeviceInfoStorage storage(logger);
            auto service = make(read, &storage);
            storedId = idOf(*service);
            awaitTask(storage.saveDeviceId(storedId));
        }
        // Next start: new objects over the same preferences.
        DeviceInfoStorage storage(logger);
        auto restarted = make(read, &storage);
        // The part before the first underscore is the hash, which is hex and so contains no
        // underscore itself.
        EXPECT_EQ(hashOf(*restarted), storedId.section('_', 0, 0));
        EXPECT_EQ(awaitTask(storage.getDeviceId()), storedId);

        // Another machine in the same state still gets an identity of its own.
        InMemoryPreferenceStore otherPrefs;
        testsupport::SeamGuard otherMachine;
        // Takes the place of the first store until the end of the pass. Locals are destroyed in
        // reverse order, so each guard goes before the store it points to.
        otherMachine.use<PreferenceStore>(otherPrefs);
        DeviceInfoStorage otherStorage(logger);
        EXPECT_NE(hashOf(*make(read, &otherStorage)), storedId.section('_', 0, 0));
    }
}

TEST_F(DeviceInfoServiceTest, IdentifiersAreMaskedInTheLog) {
    auto service = make(details("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "PC"));
    const QString id = idOf(*service);
    // Holds the full id and the bare hash, since the first 32 characters are the hash. Both have
    // to be masked.
    logger.debug("sending " + id + " and " + id.left(32));
    const QString last = logger.history().last().message;
    EXPECT_FALSE(last.contains(id.left(32)));
    // Also covers what was logged while the service started and made the id.
    for (const LogEntry& entry : logger.history())
        EXPECT_FALSE(entry.message.contains(id.left(32)));
}

TEST_F(DeviceInfoServiceTest, DeviceNameUsesUnderscoresForBlanks) {
    EXPECT_EQ(make(details("{X}", "Office PC 2"))->getDeviceName(), u"Office_PC_2");
    // The details are set directly and init() is not called, so the failing reader plays no part.
    // Manufacturer and brand win over the name: "Acme" and "Box One" give Acme_Box_One.
    holder.setDeviceDetails({{"manufacturer", "Acme"}, {"brand", "Box One"}, {"name", "ignored"}});
    auto service = std::make_unique<DeviceInfoService>(logger, holder,
                                                       std::make_unique<FakeReader>(std::nullopt));
    EXPECT_EQ(service->getDeviceName(), u"Acme_Box_One");
    holder.setDeviceDetails({});
    EXPECT_THROW(service->getDeviceName(), AppException);
}

TEST(MachineIdFileReaderTest, ReadsTheFirstUsableFileAndKeepsIt) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty");
    const QString good = dir.filePath("machine-id");
    // Opening for writing is enough to create the file, which stays empty.
    QFile(empty).open(QIODevice::WriteOnly);
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789abcdef0123456789abcdef\n");
    file.close();

    // The missing and the empty file are passed over, and the third supplies the id without its
    // line end.
    MachineIdFileReader reader({dir.filePath("missing"), empty, good}, "host-1");
    const QVariantMap read = awaitTask(reader.deviceDetails());
    EXPECT_EQ(read.value("id").toString(), u"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(read.value("name").toString(), u"host-1");
    // With the file gone, an equal second result can only come from what the reader kept.
    QFile::remove(good);
    EXPECT_EQ(awaitTask(reader.deviceDetails()), read);

    MachineIdFileReader none({dir.filePath("missing")}, "host-1");
    EXPECT_THROW(awaitTask(none.deviceDetails()), AppException);
}

}  // namespace
