import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// Route "/quests": the daily wheel, the seven-day series, the blog-post award and the one-time
// tasks. While the wheel turns the page cannot be closed (no close icon, the router refuses to
// pop it); switching to another branch stays possible.
Item {
    id: root
    objectName: "questsScreen"

    property var routeArguments
    readonly property bool isWheelSpinning: QuestsCubit.state.isWheelSpinning
    readonly property string location: "/quests"

    onIsWheelSpinningChanged: AppRouter.setRefusesPop(location, isWheelSpinning)
    Component.onCompleted: AppRouter.setRefusesPop(location, isWheelSpinning)
    Component.onDestruction: AppRouter.setRefusesPop(location, false)

    Flickable {
        id: scroller
        objectName: "questsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBarApp {}

        Column {
            id: column
            y: 20
            width: scroller.width
            spacing: 32

            ScreenHeader {
                objectName: "questsHeader"
                x: 16
                width: parent.width - 32
                title: AppLocalizations.current.pick("Quests", "Квесты")
                closeAction: root.isWheelSpinning ? null : () => AppRouter.pop()
            }

            WheelOfFortune {
                width: parent.width
            }

            QuestsDaysSeries {
                width: parent.width
            }

            QuestsBlogPost {
                x: 16
                width: parent.width - 32
            }

            QuestsTaskBlock {
                objectName: "questsLeaveReview"
                width: parent.width
                challenge: "feedback"
                title: AppLocalizations.current.pick("Leave a review", "Оставь отзыв")
                description: AppLocalizations.current.pick(
                                 "Share your opinion about VoveZAZ and get 3\u00a0days of VPN for free!",
                                 "Поделитесь своим мнением о VoveZAZ и получите 3\u00a0дня VPN бесплатно!")
                available: flags ? flags.isFeedbackAvailable : false
                buttonText: AppLocalizations.current.pick("Leave a review", "Оставить отзыв")
                pressedAction: () => {
                    const action = taskAction
                    Platform.startOpenPopup(PopupNames.ratingPopup, {sendAction: () => action.complete()})
                }
            }

            QuestsTaskBlock {
                objectName: "questsShare"
                width: parent.width
                challenge: "share"
                title: AppLocalizations.current.pick("Share with friends", "Поделиться с друзьями")
                description: AppLocalizations.current.pick(
                                 "Invite a friend to VoveZAZ and get 1\u00a0day VPN for free!",
                                 "Пригласите друга в VoveZAZ и получите 1\u00a0день VPN бесплатно!")
                available: flags ? flags.isShareAvailable : false
                isShare: true
            }

            QuestsTaskBlock {
                objectName: "questsLike"
                width: parent.width
                challenge: "likes"
                title: AppLocalizations.current.pick("Support us with likes",
                                                     "Поддержите нас лайками")
                description: AppLocalizations.current.pick(
                                 "Like 5 comments you agree with, and we'll give you 2\u00a0days of free VPN!",
                                 "Поставьте лайки 5 комментариям, с которыми вы согласны, и мы подарим вам 2\u00a0дня VPN бесплатно!")
                available: flags ? flags.isLikeAvailable : false
                buttonText: AppLocalizations.current.pick("Support", "Поддержать")
                trailingIconPath: "assets/icons/google_play.svg"
                isLinkTask: true
            }

            QuestsTaskBlock {
                objectName: "questsSubscribeTg"
                width: parent.width
                challenge: "subscribeTg"
                title: AppLocalizations.current.pick("Subscribe to TG Channel",
                                                     "Подписаться на TG-канал")
                description: AppLocalizations.current.pick(
                                 "Subscribe to the VoveZAZ channel - get news and updates first, plus 1\u00a0day of free VPN!",
                                 "Подпишитесь на канал VoveZAZ - получайте новости и апдейты самыми первыми, а также 1\u00a0день VPN бесплатно!")
                available: flags ? flags.isSubscribedTg : false
                buttonText: AppLocalizations.current.pick("Subscribe", "Подписаться")
                trailingIconPath: "assets/icons/telegram.svg"
                isLinkTask: true
            }

            QuestsTaskBlock {
                objectName: "questsRateGoogleMaps"
                width: parent.width
                challenge: "rateGoogleMaps"
                title: AppLocalizations.current.pick("Rate us on Google Maps",
                                                     "Оцени нас в Google Картах")
                description: root.mapsDescription
                available: flags ? flags.isRateGoogleMaps : false
                buttonText: AppLocalizations.current.pick("Rate", "Оценить")
                isLinkTask: true
            }

            QuestsTaskBlock {
                objectName: "questsRateYandexMaps"
                width: parent.width
                challenge: "rateYandexMaps"
                title: AppLocalizations.current.pick("Rate us on Yandex Maps",
                                                     "Оцени нас в Яндекс Картах")
                description: root.mapsDescription
                available: flags ? flags.isRateYandexMaps : false
                buttonText: AppLocalizations.current.pick("Rate", "Оценить")
                isLinkTask: true
            }
        }
    }

    readonly property string mapsDescription: AppLocalizations.current.pick(
        "Share your impressions and get 1\u00a0day of free VPN!",
        "Поделись впечатлением и получи 1\u00a0день VPN в подарок!")
}
