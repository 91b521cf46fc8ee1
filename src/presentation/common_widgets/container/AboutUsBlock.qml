import QtQuick
import VoveZaz

// The default side pane of the subscription screen: logo and version, support links, the
// feedback button, the document links and the maker's line. Tapping the app icon
// AboutUsLinks.unlockTapCount times unlocks the log screen (or hides it again).
CustomPopup {
    id: block
    objectName: "aboutUsBlock"

    isScrollable: false
    crossAxisAlignment: Qt.AlignLeft
    spacing: 32

    component ColumnSupportInfo: Column {
        id: supportInfo

        property int tapCount: 0
        // Taken once; the taps flip it from there.
        property bool isLoggingScreen: false

        function onAppIconTapped() {
            supportInfo.tapCount += 1
            if (supportInfo.tapCount < AboutUsLinks.unlockTapCount)
                return
            supportInfo.tapCount = 0
            const wasUnlocked = supportInfo.isLoggingScreen
            supportInfo.isLoggingScreen = !wasUnlocked
            LoggingScreenCubit.startSetIsLogging(supportInfo.isLoggingScreen)
            FloatingNotices.show(supportInfo, wasUnlocked ? "Экран логирования скрыт"
                                                          : "Экран логирования разблокирован")
            AppRouter.go("/settings")
        }

        objectName: "columnSupportInfo"
        spacing: 32
        Component.onCompleted: isLoggingScreen = LoggingScreenCubit.state.isLogging

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16

            AppIcon {
                objectName: "aboutUsAppIcon"
                anchors.verticalCenter: parent.verticalCenter
                size: 64
                radius: 14

                MouseArea {
                    objectName: "aboutUsAppIconTapArea"
                    anchors.fill: parent
                    onClicked: supportInfo.onAppIconTapped()
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter

                LogoTitle {}

                VersionText {}
            }
        }

        SupportButtonsRow {
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    component VersionText: TextApp {
        id: versionText

        property string version: "0"
        property bool shown: true

        objectName: "aboutUsVersion"
        text: AppLocalizations.current.pick("Version", "Версия") + " " + version
        style: TextNumberStyle.Body
        Component.onCompleted: {
            DeviceInfoCubit.startGetDevicePackageVersion().then(function(value) {
                // The block may have gone while the version was read; an empty answer (the
                // version could not be read) keeps 0.
                if (versionText.shown === true && value)
                    versionText.version = value
            })
        }
        Component.onDestruction: shown = false
    }

    component SupportButtonsRow: Row {
        objectName: "supportButtonsRow"
        spacing: 32

        Repeater {
            model: [
                { "name": "world", "link": () => AboutUsLinks.webUrl() },
                { "name": "email", "link": () => AboutUsLinks.email() },
                { "name": "telegram", "link": () => AboutUsLinks.telegram() }
            ]

            // Pointer only: these take no keyboard focus.
            SvgIconApp {
                required property var modelData

                objectName: "supportLink_" + modelData.name
                path: "assets/icons/" + modelData.name + ".svg"
                size: 44

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Platform.startOpenLink(parent.modelData.link())
                }
            }
        }
    }

    component Buttons: Column {
        objectName: "aboutUsButtons"
        spacing: 8

        // The platform list opens in the subscription screen's side pane.
        ButtonRedirect {
            objectName: "allPlatformsButton"
            width: parent.width
            title: AppLocalizations.current.pick("All platforms", "Все платформы")
            subtitle: AppLocalizations.current.pick("VoveZAZ is available on all platforms",
                                                    "VoveZAZ доступен на всех платформах")
            tapAction: () => AdaptiveScreenCubit.setSubscriptionWidget(PopupNames.platformsScreen, {})
        }

        ButtonRedirect {
            objectName: "licenseAgreementButton"
            width: parent.width
            title: AppLocalizations.current.pick("License Agreement", "Лицензионное соглашение")
            link: AboutUsLinks.licenseAgreement()
        }

        ButtonRedirect {
            objectName: "privacyPolicyButton"
            width: parent.width
            title: AppLocalizations.current.pick("Privacy Policy", "Политика конфиденциальности")
            link: AboutUsLinks.privacyPolicy()
        }
    }

    ColumnSupportInfo {
        width: block.width
    }

    ButtonMain {
        objectName: "giveFeedbackButton"
        width: block.width
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Give feedback", "Оставить отзыв")
        isExpanded: true
        textStyle: TextNumberStyle.Button
        // Not waited for: the block stays as it is while the popup shows.
        pressedAction: () => Platform.startOpenPopup(PopupNames.ratingPopup, {})
    }

    Buttons {
        width: block.width
    }

    // The maker's line.
    TextApp {
        objectName: "companyInfo"
        width: block.width
        text: "Vove Labs".toUpperCase()
        style: TextNumberStyle.Title
        isSecondary: true
        textAlign: Text.AlignHCenter
    }
}
