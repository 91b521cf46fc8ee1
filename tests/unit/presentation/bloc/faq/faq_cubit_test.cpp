/*
 * Loads the FAQ list from the local backend through the API and repository and checks what the
 * cubit holds afterwards. The language goes out as a query parameter, read from the preferences at
 * each fetch. A failed fetch is logged and leaves the last good list in place.
 */
#include "presentation/bloc/faq/faq_cubit.h"

#include "repository_fixture.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/faq_repository.h"

using devbackend::Reply;
using testsupport::awaitTask;

namespace {

class FAQCubitTest : public repotest::RepositoryFixture {
protected:
    AppApi appApi{client, dio};
    LanguageStorage languageStorage;
    FAQRepository repository{appApi, languageStorage};
    FAQCubit cubit{logger, repository};
};

TEST_F(FAQCubitTest, LoadsTheLocalBackendsListInTheStoredLanguageAndKeepsItOnFailure) {
    EXPECT_TRUE(cubit.state().faqList.isEmpty());

    awaitTask(cubit.getFaqList());
    const QList<FAQModel> english = cubit.state().faqList;
    ASSERT_FALSE(english.isEmpty());
    EXPECT_EQ(english.first().question, "How many devices can I connect?");
    EXPECT_EQ(backend.requests("GET", "/app/faq").last().query.queryItemValue("language"), "en");

    // The preference is changed behind the same cubit, so the second fetch must read the language
    // again rather than reuse "en".
    prefs.values.insert(LanguageStorage::kCurrentLanguage, "ru");
    awaitTask(cubit.getFaqList());
    const QList<FAQModel> russian = cubit.state().faqList;
    ASSERT_EQ(russian.size(), english.size());
    EXPECT_NE(russian.first().question, english.first().question);
    EXPECT_EQ(backend.requests("GET", "/app/faq").last().query.queryItemValue("language"), "ru");

    const struct {
        const char* name;
        Reply reply;
    } failures[] = {
        {"server error", Reply::json(QJsonObject{{"detail", "boom"}}, 500)},
        {"entry without answer", Reply::json(QJsonArray{QJsonObject{{"question", "Q?"}}})},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        logger.clearHistory();
        backend.setReply("GET", "/app/faq", f.reply);
        awaitTask(cubit.getFaqList());
        EXPECT_EQ(cubit.state().faqList, russian);
        EXPECT_TRUE(logged("faq_cubit getFaqList ")) << logLines().join('\n').toStdString();
    }
}

}  // namespace
