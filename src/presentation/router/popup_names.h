/*
 * A view name is plain text that crosses between C++, QML and the router, and this list keeps its
 * spelling in one place for both languages. Callers such as auth_screen_flow.cpp and
 * captcha_opener.cpp hand a constant to PlatformService::openPopup, while view_table.cpp registers
 * views with the router under their names. What has to agree is the string, not the identifier of
 * the constant. Some entries of view_table.cpp write the name as their own literal, for example
 * "AccountExitPopup", so changing such a text here means changing it there as well; the compiler
 * does not notice a mismatch.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The name of every popup and side-pane view, in one place. Popups are opened, registered with
// the router (view_table.cpp) and shown in side panes by these names: C++ reads
// `PopupNames::kAuthSkipPopup`, QML `PopupNames.authSkipPopup`. A new popup or pane view adds
// its line here and its view to view_table.cpp.

// One constant and one read-only QML property of the same text (moc expands it as well).
#define VOVE_VIEW_NAME(constant, property, text)                 \
    static inline const QString constant = QStringLiteral(text); \
    Q_PROPERTY(QString property MEMBER constant CONSTANT)

// The QML engine creates the singleton itself, so the type has to stay default-constructible; C++
// needs no instance because the constants are static, and inline lets many sources include them
// with one shared definition. For example, the kDnsScreen line gives PopupNames::kDnsScreen in C++
// and PopupNames.dnsScreen in QML, both "DnsScreen". A misspelt constant fails to compile, but a
// misspelt property in QML just reads as undefined. Letter case counts: unSubscriptionReasonsPopup
// has a capital S where unsubscriptionSuccessPopup has none. CONSTANT properties have no change
// signal, which holds only because the strings are const.
class PopupNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Popups (some of them also shown in a side pane).
    VOVE_VIEW_NAME(kAccountExitPopup, accountExitPopup, "AccountExitPopup")
    VOVE_VIEW_NAME(kAddDnsServerPopup, addDnsServerPopup, "AddDnsServerPopup")
    VOVE_VIEW_NAME(kAddDomainExceptionPopup, addDomainExceptionPopup, "AddDomainExceptionPopup")
    VOVE_VIEW_NAME(kAddServiceExceptionsPopup, addServiceExceptionsPopup,
                   "AddServiceExceptionsPopup")
    VOVE_VIEW_NAME(kApplyPromocodePopup, applyPromocodePopup, "ApplyPromocodePopup")
    VOVE_VIEW_NAME(kAuthSkipPopup, authSkipPopup, "AuthSkipPopup")
    VOVE_VIEW_NAME(kAuthSuccessPopup, authSuccessPopup, "AuthSuccessPopup")
    VOVE_VIEW_NAME(kCaptchaPopup, captchaPopup, "CaptchaPopup")
    VOVE_VIEW_NAME(kChangePlanPopup, changePlanPopup, "ChangePlanPopup")
    VOVE_VIEW_NAME(kCharlesParamsPopup, charlesParamsPopup, "CharlesParamsPopup")
    VOVE_VIEW_NAME(kConfigCheckPopup, configCheckPopup, "ConfigCheckPopup")
    VOVE_VIEW_NAME(kConfirmAddDevicePopup, confirmAddDevicePopup, "ConfirmAddDevicePopup")
    VOVE_VIEW_NAME(kConflictingSoftwarePopup, conflictingSoftwarePopup, "ConflictingSoftwarePopup")
    VOVE_VIEW_NAME(kCrashreportPopup, crashreportPopup, "CrashreportPopup")
    VOVE_VIEW_NAME(kCrashreportSendErrorPopup, crashreportSendErrorPopup,
                   "CrashreportSendErrorPopup")
    VOVE_VIEW_NAME(kCrashreportSendSuccessPopup, crashreportSendSuccessPopup,
                   "CrashreportSendSuccessPopup")
    VOVE_VIEW_NAME(kDateTimePickerPopup, dateTimePickerPopup, "DateTimePickerPopup")
    VOVE_VIEW_NAME(kDeleteConfirmationPopup, deleteConfirmationPopup, "DeleteConfirmationPopup")
    VOVE_VIEW_NAME(kDeleteExceptionPopup, deleteExceptionPopup, "DeleteExceptionPopup")
    VOVE_VIEW_NAME(kDesktopSelectShareSourcePopup, desktopSelectShareSourcePopup,
                   "DesktopSelectShareSourcePopup")
    VOVE_VIEW_NAME(kDeviceLimitExceededPopup, deviceLimitExceededPopup, "DeviceLimitExceededPopup")
    VOVE_VIEW_NAME(kEndSubscriptionPopup, endSubscriptionPopup, "EndSubscriptionPopup")
    VOVE_VIEW_NAME(kErrorPaymentPopup, errorPaymentPopup, "ErrorPaymentPopup")
    VOVE_VIEW_NAME(kErrorWithLogsPopup, errorWithLogsPopup, "ErrorWithLogsPopup")
    VOVE_VIEW_NAME(kFeedbackSuccessPopup, feedbackSuccessPopup, "FeedbackSuccessPopup")
    VOVE_VIEW_NAME(kFileLimitExceededPopup, fileLimitExceededPopup, "FileLimitExceededPopup")
    VOVE_VIEW_NAME(kGoogleAuthErrorPopup, googleAuthErrorPopup, "GoogleAuthErrorPopup")
    VOVE_VIEW_NAME(kImageQrScanErrorPopup, imageQrScanErrorPopup, "ImageQrScanErrorPopup")
    VOVE_VIEW_NAME(kKillSwitchLiftPopup, killSwitchLiftPopup, "KillSwitchLiftPopup")
    VOVE_VIEW_NAME(kKillSwitchPopup, killSwitchPopup, "KillSwitchPopup")
    VOVE_VIEW_NAME(kMaximumProtectionPlanPopup, maximumProtectionPlanPopup,
                   "MaximumProtectionPlanPopup")
    VOVE_VIEW_NAME(kNotificationPopup, notificationPopup, "NotificationPopup")
    VOVE_VIEW_NAME(kPermissionRequiredPopup, permissionRequiredPopup, "PermissionRequiredPopup")
    VOVE_VIEW_NAME(kPersonalAccountPopup, personalAccountPopup, "PersonalAccountPopup")
    VOVE_VIEW_NAME(kQuestsWinPopup, questsWinPopup, "QuestsWinPopup")
    VOVE_VIEW_NAME(kRatingPopup, ratingPopup, "RatingPopup")
    VOVE_VIEW_NAME(kReachTrafficLimitPopup, reachTrafficLimitPopup, "ReachTrafficLimitPopup")
    VOVE_VIEW_NAME(kRecommendPopup, recommendPopup, "RecommendPopup")
    VOVE_VIEW_NAME(kRecurringActivePopup, recurringActivePopup, "RecurringActivePopup")
    VOVE_VIEW_NAME(kRemoveDnsServerPopup, removeDnsServerPopup, "RemoveDnsServerPopup")
    VOVE_VIEW_NAME(kRestoreDefaultConfigPopup, restoreDefaultConfigPopup,
                   "RestoreDefaultConfigPopup")
    VOVE_VIEW_NAME(kRestoreSubscriptionPopup, restoreSubscriptionPopup, "RestoreSubscriptionPopup")
    VOVE_VIEW_NAME(kSelectDomainPopup, selectDomainPopup, "SelectDomainPopup")
    VOVE_VIEW_NAME(kSelectPaymentMethodPopup, selectPaymentMethodPopup, "SelectPaymentMethodPopup")
    VOVE_VIEW_NAME(kSendBlogLinksPopup, sendBlogLinksPopup, "SendBlogLinksPopup")
    VOVE_VIEW_NAME(kServerErrorPopup, serverErrorPopup, "ServerErrorPopup")
    VOVE_VIEW_NAME(kServerExtendedListPopup, serverExtendedListPopup, "ServerExtendedListPopup")
    VOVE_VIEW_NAME(kShareVerificationPopup, shareVerificationPopup, "ShareVerificationPopup")
    VOVE_VIEW_NAME(kSpeedtestCheckPopup, speedtestCheckPopup, "SpeedtestCheckPopup")
    VOVE_VIEW_NAME(kSpeedtestResultPopup, speedtestResultPopup, "SpeedtestResultPopup")
    VOVE_VIEW_NAME(kStartDemoPopup, startDemoPopup, "StartDemoPopup")
    VOVE_VIEW_NAME(kStopCountingTrafficPopup, stopCountingTrafficPopup, "StopCountingTrafficPopup")
    VOVE_VIEW_NAME(kSubscriptionExpiringPopup, subscriptionExpiringPopup,
                   "SubscriptionExpiringPopup")
    VOVE_VIEW_NAME(kSubscriptionSuccessPopup, subscriptionSuccessPopup, "SubscriptionSuccessPopup")
    VOVE_VIEW_NAME(kThemeSelectionPopup, themeSelectionPopup, "ThemeSelectionPopup")
    VOVE_VIEW_NAME(kTosPopup, tosPopup, "TosPopup")
    VOVE_VIEW_NAME(kUnSubscriptionReasonsPopup, unSubscriptionReasonsPopup,
                   "UnSubscriptionReasonsPopup")
    VOVE_VIEW_NAME(kUnlockAdsBlockPopup, unlockAdsBlockPopup, "UnlockAdsBlockPopup")
    VOVE_VIEW_NAME(kUnsubscriptionSuccessPopup, unsubscriptionSuccessPopup,
                   "UnsubscriptionSuccessPopup")
    VOVE_VIEW_NAME(kUpdateAppPopup, updateAppPopup, "UpdateAppPopup")
    VOVE_VIEW_NAME(kWebViewPermissionPopup, webViewPermissionPopup, "WebViewPermissionPopup")
    VOVE_VIEW_NAME(kWhiteListTrafficLimitReachedPopup, whiteListTrafficLimitReachedPopup,
                   "WhiteListTrafficLimitReachedPopup")

    // The other views shown in side panes (AdaptiveScreenCubit).
    VOVE_VIEW_NAME(kAboutUsBlock, aboutUsBlock, "AboutUsBlock")
    VOVE_VIEW_NAME(kChooseLanguageSection, chooseLanguageSection, "ChooseLanguageSection")
    VOVE_VIEW_NAME(kDesktopAdditionalWidget, desktopAdditionalWidget, "DesktopAdditionalWidget")
    VOVE_VIEW_NAME(kDnsScreen, dnsScreen, "DnsScreen")
    VOVE_VIEW_NAME(kFaqScreen, faqScreen, "FaqScreen")
    VOVE_VIEW_NAME(kPlatformsScreen, platformsScreen, "PlatformsScreen")
    VOVE_VIEW_NAME(kPromocodeScreen, promocodeScreen, "PromocodeScreen")
    VOVE_VIEW_NAME(kReferralInfo, referralInfo, "ReferralInfo")
    VOVE_VIEW_NAME(kServerListContainer, serverListContainer, "ServerListContainer")
    VOVE_VIEW_NAME(kSupportChatScreen, supportChatScreen, "SupportChatScreen")
};

#undef VOVE_VIEW_NAME
