#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The name of every popup, in one place. Popups are opened, registered with the router
// (view_table.cpp) and shown in side panes by these names: C++ reads
// `PopupNames::kAuthSkipPopup`, QML `PopupNames.authSkipPopup`. A new popup adds its line here
// and its view to view_table.cpp.
#define VOVE_POPUP_NAMES(X)                                         \
    X(AccountExitPopup, accountExitPopup)                           \
    X(AddDnsServerPopup, addDnsServerPopup)                         \
    X(AddDomainExceptionPopup, addDomainExceptionPopup)             \
    X(AddServiceExceptionsPopup, addServiceExceptionsPopup)         \
    X(ApplyPromocodePopup, applyPromocodePopup)                     \
    X(AuthSkipPopup, authSkipPopup)                                 \
    X(AuthSuccessPopup, authSuccessPopup)                           \
    X(CaptchaPopup, captchaPopup)                                   \
    X(ChangePlanPopup, changePlanPopup)                             \
    X(CharlesParamsPopup, charlesParamsPopup)                       \
    X(ConfigCheckPopup, configCheckPopup)                           \
    X(ConfirmAddDevicePopup, confirmAddDevicePopup)                 \
    X(ConflictingSoftwarePopup, conflictingSoftwarePopup)           \
    X(CrashreportPopup, crashreportPopup)                           \
    X(CrashreportSendErrorPopup, crashreportSendErrorPopup)         \
    X(CrashreportSendSuccessPopup, crashreportSendSuccessPopup)     \
    X(DateTimePickerPopup, dateTimePickerPopup)                     \
    X(DeleteConfirmationPopup, deleteConfirmationPopup)             \
    X(DeleteExceptionPopup, deleteExceptionPopup)                   \
    X(DesktopSelectShareSourcePopup, desktopSelectShareSourcePopup) \
    X(DeviceLimitExceededPopup, deviceLimitExceededPopup)           \
    X(EndSubscriptionPopup, endSubscriptionPopup)                   \
    X(ErrorPaymentPopup, errorPaymentPopup)                         \
    X(ErrorWithLogsPopup, errorWithLogsPopup)                       \
    X(FeedbackSuccessPopup, feedbackSuccessPopup)                   \
    X(FileLimitExceededPopup, fileLimitExceededPopup)               \
    X(GoogleAuthErrorPopup, googleAuthErrorPopup)                   \
    X(ImageQrScanErrorPopup, imageQrScanErrorPopup)                 \
    X(KillSwitchLiftPopup, killSwitchLiftPopup)                     \
    X(KillSwitchPopup, killSwitchPopup)                             \
    X(MaximumProtectionPlanPopup, maximumProtectionPlanPopup)       \
    X(NotificationPopup, notificationPopup)                         \
    X(PermissionRequiredPopup, permissionRequiredPopup)             \
    X(PersonalAccountPopup, personalAccountPopup)                   \
    X(QuestsWinPopup, questsWinPopup)                               \
    X(RatingPopup, ratingPopup)                                     \
    X(ReachTrafficLimitPopup, reachTrafficLimitPopup)               \
    X(RecommendPopup, recommendPopup)                               \
    X(RecurringActivePopup, recurringActivePopup)                   \
    X(RemoveDnsServerPopup, removeDnsServerPopup)                   \
    X(RestoreDefaultConfigPopup, restoreDefaultConfigPopup)         \
    X(RestoreSubscriptionPopup, restoreSubscriptionPopup)           \
    X(SelectDomainPopup, selectDomainPopup)                         \
    X(SelectPaymentMethodPopup, selectPaymentMethodPopup)           \
    X(SendBlogLinksPopup, sendBlogLinksPopup)                       \
    X(ServerErrorPopup, serverErrorPopup)                           \
    X(ServerExtendedListPopup, serverExtendedListPopup)             \
    X(ShareVerificationPopup, shareVerificationPopup)               \
    X(SpeedtestCheckPopup, speedtestCheckPopup)                     \
    X(SpeedtestResultPopup, speedtestResultPopup)                   \
    X(StartDemoPopup, startDemoPopup)                               \
    X(StopCountingTrafficPopup, stopCountingTrafficPopup)           \
    X(SubscriptionExpiringPopup, subscriptionExpiringPopup)         \
    X(SubscriptionSuccessPopup, subscriptionSuccessPopup)           \
    X(ThemeSelectionPopup, themeSelectionPopup)                     \
    X(TosPopup, tosPopup)                                           \
    X(UnSubscriptionReasonsPopup, unSubscriptionReasonsPopup)       \
    X(UnlockAdsBlockPopup, unlockAdsBlockPopup)                     \
    X(UnsubscriptionSuccessPopup, unsubscriptionSuccessPopup)       \
    X(UpdateAppPopup, updateAppPopup)                               \
    X(WebViewPermissionPopup, webViewPermissionPopup)               \
    X(WhiteListTrafficLimitReachedPopup, whiteListTrafficLimitReachedPopup)

// One constant and one read-only QML property per name (moc expands the list as well).
#define VOVE_POPUP_NAME(Name, name)                              \
    static inline const QString k##Name = QStringLiteral(#Name); \
    Q_PROPERTY(QString name MEMBER k##Name CONSTANT)

class PopupNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    VOVE_POPUP_NAMES(VOVE_POPUP_NAME)
};

#undef VOVE_POPUP_NAME
