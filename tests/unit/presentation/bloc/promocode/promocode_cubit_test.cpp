/*
 * Applies codes through the cubit to the local backend and checks both what is sent and what the
 * state and the result popup make of the answer. A code written in ASCII digits counts as a
 * referral number, other text as a promo code, and the outcome lands in one state from which the
 * popup mode is derived. The later tests cover what the state keeps over several codes, the
 * hand-over to the subscription pane, and the stored flag that decides whether the promo entry is
 * offered.
 */
#include "presentation/bloc/promocode/promocode_cubit.h"

#include "backend_routes.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "presentation/bloc/promocode/can_use_promocode_cubit.h"
#include "promo_fixture.h"
#include "presentation/router/popup_names.h"

using namespace promotest;
using testsupport::awaitTask;
namespace fake = devbackend::fake;

namespace {

class PromocodeCubitTest : public PromoFixture {};

// Every kind of code against the local backend's own answers; each case runs on a device of its
// own so that the backend's one-referral-per-device rule does not leak between cases.
TEST_F(PromocodeCubitTest, CodesGoToTheirPathAndEndInTheirResult) {
    struct Case {
        const char* what;
        QString code;
        std::optional<repotest::Reply> promoReply;  // else the backend's own answer
        const char* path;                           // the request sent, or nullptr for none
        std::optional<PromocodeErrorType> error;    // none: success
        std::optional<PromocodePopupMode> mode;
    } cases[] = {
        {"ASCII digits are a referral number", "12345", std::nullopt, "/referalcode/apply",
         std::nullopt, PromocodePopupMode::youUsedFriendPromocode},
        {"a letter makes it a promo code", "12a", repotest::Reply::json(QJsonObject{{"days", 3}}),
         "/promocode/apply", std::nullopt, PromocodePopupMode::youUsedGiftPromocode},
        {"a blank makes it a promo code", " 12", repotest::Reply::json(QJsonObject{{"days", 3}}),
         "/promocode/apply", std::nullopt, PromocodePopupMode::youUsedGiftPromocode},
        {"Arabic-Indic digits are a promo code", QString::fromUtf8("١٢٣"),
         repotest::Reply::json(QJsonObject{{"days", 3}}), "/promocode/apply", std::nullopt,
         PromocodePopupMode::youUsedGiftPromocode},
        {"a known promo code", fake::kPromoCode, std::nullopt, "/promocode/apply", std::nullopt,
         PromocodePopupMode::youUsedGiftPromocode},
        {"a promo code worth 0 days", fake::kNoDaysPromoCode, std::nullopt, "/promocode/apply",
         PromocodeErrorType::invalid, PromocodePopupMode::errorCommon},
        {"a promo code without days in the answer", "NODAYSKEY",
         repotest::Reply::json(QJsonObject{{"status", "ok"}}), "/promocode/apply",
         PromocodeErrorType::invalid, PromocodePopupMode::errorCommon},
        {"a used promo code (403)", fake::kUsedPromoCode, std::nullopt, "/promocode/apply",
         PromocodeErrorType::alreadyAppliedPromo, PromocodePopupMode::errorAlreadyAppliedPromo},
        {"an unknown promo code (404)", "NOSUCHCODE", std::nullopt, "/promocode/apply",
         PromocodeErrorType::invalid, PromocodePopupMode::errorCommon},
        {"a used referral number (403)", QString::number(fake::kUsedReferralId), std::nullopt,
         "/referalcode/apply", PromocodeErrorType::alreadyAppliedReferral,
         PromocodePopupMode::errorAlreadyAppliedRef},
        {"referral number 0 (404)", "0", std::nullopt, "/referalcode/apply",
         PromocodeErrorType::invalid, PromocodePopupMode::errorCommon},
        {"digits beyond a 64-bit number are not sent", "99999999999999999999", std::nullopt,
         nullptr, PromocodeErrorType::invalid, PromocodePopupMode::errorCommon},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setDeviceId(QStringLiteral("dev%1_sig").arg(++n));
        // Has to come before setReply: it drops the requests and prepared replies of the previous
        // case, so the request count below starts at zero and the backend's own answers are back.
        backend.reset();
        if (c.promoReply) backend.setReply("POST", "/promocode/apply", *c.promoReply);
        // A new cubit per case, as an applied code stays in the state and would still be there
        // when a later case expects none.
        PromocodeCubit cubit{logger, promotions};

        awaitTask(cubit.applyCode(c.code));

        const PromocodeState& s = cubit.state();
        EXPECT_FALSE(s.isLoading);
        if (c.path) {
            ASSERT_EQ(backend.requests().size(), 1);
            const devbackend::Request sent = backend.requests().first();
            EXPECT_EQ(sent.path, QString::fromLatin1(c.path));
            // A promo code travels as the text that was typed, so the blank in " 12" is kept,
            // while a referral number travels as a JSON number: "12345" becomes 12345.
            if (sent.path == u"/promocode/apply")
                EXPECT_EQ(sent.jsonBody().value("promocode").toString(), c.code);
            else
                EXPECT_EQ(sent.jsonBody().value("id").toInteger(), c.code.toLongLong());
        } else {
            // The row of nines is above the largest qint64, 9223372036854775807, so the code fails
            // as invalid before a request is made.
            EXPECT_TRUE(backend.requests().isEmpty());
        }
        EXPECT_EQ(s.isError, c.error.has_value());
        if (c.error) {
            EXPECT_EQ(s.errorType, c.error);
            EXPECT_FALSE(s.promocode.has_value());
            EXPECT_FALSE(s.referralId.has_value());
        } else if (c.mode == PromocodePopupMode::youUsedFriendPromocode) {
            EXPECT_EQ(s.referralId, c.code.toLongLong());
        } else {
            EXPECT_EQ(s.promocode, c.code);
            // The rows grant different numbers of days, so a lower bound is checked; an answer
            // with 0 days or without days is an error, not a success.
            EXPECT_GE(s.daysPromocode, 1);
        }
        EXPECT_EQ(cubit.getApplyCodePopupMode(), c.mode);
    }
    // The two paths log under their own method names, and the logger is shared by the cases, so
    // one failure on each path is enough.
    EXPECT_TRUE(logged("promocode_cubit applyPromoCode error: "));
    EXPECT_TRUE(logged("promocode_cubit applyReferralCode error: "));
}

// One cubit takes three codes in a row: a promo code, a referral number, and a second referral
// number that is refused. The failure sets the error fields and leaves both earlier results alone.
TEST_F(PromocodeCubitTest, AppliedCodeOutlivesLaterFailuresAndResetClearsOnlyTheError) {
    awaitTask(promocodes.applyCode(fake::kPromoCode));
    EXPECT_EQ(promocodes.state().daysPromocode, 7);

    // The same device may apply one referral number; the second is refused with 403.
    awaitTask(promocodes.applyCode(QStringLiteral("4242")));
    EXPECT_EQ(promocodes.state().referralId, 4242);
    awaitTask(promocodes.applyCode(QStringLiteral("4343")));
    EXPECT_TRUE(promocodes.state().isError);
    EXPECT_EQ(promocodes.state().errorType, PromocodeErrorType::alreadyAppliedReferral);
    EXPECT_EQ(promocodes.state().referralId, 4242);
    // A gift code stays what the result popup shows.
    EXPECT_EQ(promocodes.getApplyCodePopupMode(), PromocodePopupMode::youUsedGiftPromocode);

    promocodes.resetStatuses();
    EXPECT_FALSE(promocodes.state().isError);
    EXPECT_EQ(promocodes.state().errorType, PromocodeErrorType::none);
    EXPECT_EQ(promocodes.state().promocode, fake::kPromoCode);
}

class RecordingPane : public SubscriptionPaneControl {
public:
    void setSubscriptionWidget(const QString& component, const QVariantMap& arguments) override {
        shown << qMakePair(component, arguments);
    }
    QList<QPair<QString, QVariantMap>> shown;
};

TEST_F(PromocodeCubitTest, ResultPopupGoesIntoTheSubscriptionPaneByModeName) {
    RecordingPane pane;
    promocodes.setSubscriptionPane(&pane);
    promocodes.showApplyPromocodePopup();  // nothing applied, nothing failed
    EXPECT_TRUE(pane.shown.isEmpty());

    awaitTask(promocodes.applyCode(fake::kUsedPromoCode));
    // The mode is worked out at the time of the call, so the error has to be shown before the next
    // code succeeds and replaces it.
    promocodes.showApplyPromocodePopup();
    awaitTask(promocodes.applyCode(fake::kPromoCode));
    promocodes.showApplyPromocodePopup();

    ASSERT_EQ(pane.shown.size(), 2);
    EXPECT_EQ(pane.shown[0].first, PopupNames::kApplyPromocodePopup);
    // The pane gets the mode as text that matches the enum value's name, not as a number.
    EXPECT_EQ(pane.shown[0].second.value("mode"), "errorAlreadyAppliedPromo");
    EXPECT_EQ(pane.shown[1].second.value("mode"), "youUsedGiftPromocode");
    EXPECT_EQ(pane.shown[1].second.value("daysPromocode").toLongLong(), 7);
}

// No stored value means the entry is offered; a stored false is what hides it. The same cubit
// loads again for each row, so the last row also shows that a loaded false gives way to true.
TEST_F(PromocodeCubitTest, PromoEntryIsOfferedUnlessStoredOtherwise) {
    CanUsePromocodeStorage storage;
    CanUsePromocodeCubit cubit{logger, storage};
    struct Case {
        std::optional<bool> stored;
        bool offered;
    } cases[] = {{std::nullopt, true}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        // Removing the key, rather than storing a default, brings back the situation where nothing
        // was saved.
        if (c.stored)
            prefs.values.insert(CanUsePromocodeStorage::kCanUsePromocode, *c.stored);
        else
            prefs.values.remove(CanUsePromocodeStorage::kCanUsePromocode);
        awaitTask(cubit.loadCanUsePromocode());
        EXPECT_EQ(cubit.state().canUsePromocode, c.offered);
    }
}

}  // namespace
