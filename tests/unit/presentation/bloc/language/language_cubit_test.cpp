/*
 * Checks how the language holder picks its language, stores it and passes it on to requests. A new
 * cubit starts from the platform's locale, and loadLanguage then replaces that with the stored
 * value, if there is one. The repository keeps the current code, and that is where the request
 * layer reads it from when the backend sends translated error texts.
 */
#include "presentation/bloc/language/language_cubit.h"

#include "repository_fixture.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/language_repository.h"
#include "presentation/bloc/app/app_cubit.h"

using devbackend::Reply;
using testsupport::awaitTask;

namespace {

class LanguageCubitTest : public repotest::RepositoryFixture {
protected:
    // The locale source is supplied by the test, so the result does not depend on the machine. It
    // holds its own copy of the name and may outlive the argument.
    std::unique_ptr<LanguageCubit> makeCubit(const QString& systemLocale) {
        return std::make_unique<LanguageCubit>(logger, repository,
                                               [systemLocale] { return QLocale(systemLocale); });
    }
    // Gives nullopt when nothing is stored, which keeps a missing value apart from an empty one.
    std::optional<QString> storedLanguage() const {
        QCoreApplication::processEvents();  // the write is not awaited
        if (!prefs.values.contains(LanguageStorage::kCurrentLanguage)) return std::nullopt;
        return prefs.values.value(LanguageStorage::kCurrentLanguage).toString();
    }

    LanguageStorage storage;
    LanguageRepository repository{storage};
};

TEST_F(LanguageCubitTest, StartsInThePlatformLanguageThenTakesTheStoredOne) {
    const struct {
        const char* name;
        std::optional<QString> stored;
        QString systemLocale;
        QString initial;
        QString loaded;
    } cases[] = {
        {"stored Russian beats an English platform", "ru", "en_US", "en", "ru"},
        {"stored English beats a Russian platform", "en", "ru_RU", "ru", "en"},
        {"German platform, nothing stored", std::nullopt, "de_DE", "en", "en"},
        {"Russian platform, nothing stored", std::nullopt, "ru_RU", "ru", "ru"},
        {"any stored text is taken", "de", "ru_RU", "ru", "de"},
    };
    // The initial language is checked before the load and the loaded one after it. With de_DE and
    // nothing stored, the start falls back to "en".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.values.clear();
        if (c.stored) prefs.values.insert(LanguageStorage::kCurrentLanguage, *c.stored);
        auto cubit = makeCubit(c.systemLocale);
        EXPECT_EQ(cubit->state().languageCode, c.initial);

        awaitTask(cubit->loadLanguage());

        EXPECT_EQ(cubit->state().languageCode, c.loaded);
        EXPECT_EQ(repository.languageCode(), c.loaded);
        // Loading also writes the result: with nothing stored, the platform's choice is in the
        // preferences afterwards.
        EXPECT_EQ(storedLanguage(), c.loaded);
    }
}

TEST_F(LanguageCubitTest, ChoosingALanguageEmitsStoresAndSurvivesARestart) {
    auto cubit = makeCubit("en_US");
    awaitTask(cubit->loadLanguage());

    // The argument is an index into [en, ru], so 1 selects "ru".
    awaitTask(cubit->setLanguage(1));
    EXPECT_EQ(cubit->state().languageCode, "ru");
    EXPECT_EQ(storedLanguage(), "ru");

    // An index outside [en, ru] changes nothing.
    awaitTask(cubit->setLanguage(2));
    EXPECT_EQ(cubit->state().languageCode, "ru");
    EXPECT_TRUE(logged("language_cubit setLanguage error: "));

    LanguageRepository restartedRepository{storage};
    // The platform here is English, so "ru" after the load can only come from the preferences.
    LanguageCubit restarted(logger, restartedRepository, [] { return QLocale("en_US"); });
    awaitTask(restarted.loadLanguage());
    EXPECT_EQ(restarted.state().languageCode, "ru");
}

// The backend's error texts come in the language the holder holds, whether it was loaded from
// the preferences or chosen by the user.
TEST_F(LanguageCubitTest, BackendErrorTextsFollowTheLanguage) {
    // The language is asked from the repository through a callback and not copied, so a later
    // choice takes effect without building a new service.
    DioService languageDio{logger, [this] { return repository.languageCode(); }};
    AppApi appApi{client, languageDio};
    AppRepository appRepository{appApi};
    AppCubit app(logger, appRepository);
    backend.setReply(
        "GET", "/app/get-website-mirrors",
        Reply::json(QJsonObject{{"detail", "Mirror failure"},
                                {"translations", QJsonObject{{"en", "Mirrors are unavailable"},
                                                             {"ru", "Зеркала недоступны"}}}},
                    503));
    prefs.values.insert(LanguageStorage::kCurrentLanguage, "ru");
    auto cubit = makeCubit("en_US");

    const struct {
        const char* name;
        std::function<void()> step;
        QString text;
    } cases[] = {
        {"stored Russian", [&] { awaitTask(cubit->loadLanguage()); }, "Зеркала недоступны"},
        {"English chosen", [&] { awaitTask(cubit->setLanguage(0)); }, "Mirrors are unavailable"},
        {"Russian chosen", [&] { awaitTask(cubit->setLanguage(1)); }, "Зеркала недоступны"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        // The first and third cases expect the same text. Without clearing, a line left from an
        // earlier case could satisfy a later one.
        logger.clearHistory();
        awaitTask(app.getWebsiteMirror());
        EXPECT_TRUE(logged("app_cubit getWebsiteMirror error: " + c.text))
            << logLines().join('\n').toStdString();
    }
}

}  // namespace
