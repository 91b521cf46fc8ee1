// The account views: the personal account panel of a registered account, the referral
// explanation with a code, the device deletion with a long device name.
#include <QVariant>

#include "core/config/di/service_locator.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

void registeredAccount() {
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(info.state().copyWith({.status = SubscriptionInfoStatus::loaded,
                                     .isRegisteredUser = true,
                                     .referralId = 1001,
                                     .emailAddress = QStringLiteral("demo@vovezaz.test")}));
}

const screenshots::ShotStates personalAccount(PopupNames::kPersonalAccountPopup,
                                              {{"registered", {}, registeredAccount}});

const screenshots::ShotStates referral("ReferralInfo", {{"code", {}, registeredAccount}});

const screenshots::ShotStates deleteConfirmation(
    PopupNames::kDeleteConfirmationPopup,
    {{"short_name", {}, {}},
     {"long_name",
      {{QStringLiteral("deviceName"),
        QStringLiteral("DESKTOP-7Q4K2LM workstation of the accounting department")}},
      {}}});

}  // namespace
