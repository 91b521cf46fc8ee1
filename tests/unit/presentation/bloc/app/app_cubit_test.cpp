/*
 * Checks which website address is kept after the backend answers a request for mirrors. Each case
 * sets a canned reply, awaits the cubit's call, then reads the outcome from ApiConstant, which is
 * shared static state, and from the log. The cubit signals no state change in any of the cases.
 */
#include "presentation/bloc/app/app_cubit.h"

#include <QSignalSpy>

#include "repository_fixture.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/app_repository.h"

using devbackend::Reply;
using testsupport::awaitTask;

namespace {

class AppCubitTest : public repotest::RepositoryFixture {
protected:
    // Each member is built from the one above it, so this order has to stay.
    AppApi appApi{client, dio};
    AppRepository repository{appApi};
    AppCubit cubit{logger, repository};
};

TEST_F(AppCubitTest, WebsiteAddressIsTheFirstMirrorElseTheMainSite) {
    const auto mirrors = [](QJsonArray links) { return Reply::json(QJsonObject{{"link", links}}); };
    const struct {
        const char* name;
        Reply reply;
        QString webUrl;  // empty: the main site
        // Empty means that no error at all may be logged.
        QString logged;
    } cases[] = {
        {"first of two", mirrors({"https://mirror-a.example", "https://mirror-b.example"}),
         "https://mirror-a.example", ""},
        {"empty list", mirrors({}), "", ""},
        {"no list", Reply::json(QJsonObject{}), "", ""},
        {"backend failure", Reply::json(QJsonObject{{"detail", "boom"}}, 500), "",
         "app_cubit getWebsiteMirror error: boom"},
        {"mistyped list", Reply::json(QJsonObject{{"link", 5}}), "",
         "app_cubit getWebsiteMirror error: "},
        {"not a web address", mirrors({"javascript:alert(1)"}), "",
         "app_cubit getWebsiteMirror error: not a web address"},
        {"empty address", mirrors({""}), "", "app_cubit getWebsiteMirror error: not a web address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logger.clearHistory();
        // A known old address shows that each case really replaces it: a failed request has to end
        // at the main site, not keep what was there before.
        ApiConstant::setWebUrl("https://stale.example");
        backend.setReply("GET", "/app/get-website-mirrors", c.reply);
        QSignalSpy changes(&cubit, &CubitBase::stateChanged);

        awaitTask(cubit.getWebsiteMirror());

        EXPECT_EQ(ApiConstant::webUrl(),
                  c.webUrl.isEmpty() ? ApiConstant::fullWebLink() : c.webUrl);
        if (c.logged.isEmpty())
            EXPECT_TRUE(testsupport::logMessages(logger, "error").isEmpty());
        else
            EXPECT_TRUE(logged(c.logged)) << logLines().join('\n').toStdString();
        EXPECT_EQ(changes.size(), 0);
    }
}

}  // namespace
