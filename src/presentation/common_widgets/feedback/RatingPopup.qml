import QtQuick
import VoveZaz

// Asks for one to five stars; once a star is chosen, a comment and the send button appear.
// Five stars open the public review page, fewer send the grade and the comment to support;
// either way the thank-you popup follows. An optional `sendAction` among the arguments runs as
// soon as send is pressed.
Item {
    id: popup
    objectName: "ratingPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var sendAction: routeArguments
                                      && typeof routeArguments.sendAction === "function"
                                      ? routeArguments.sendAction : null
    readonly property int grade: RatingCubit.state.grade
    readonly property bool hasGrade: grade !== -1
    property bool isShown: true
    property bool isSending: false

    implicitWidth: 432
    implicitHeight: frame.implicitHeight

    function send() {
        if (!hasGrade || isSending)
            return
        isSending = true
        const action = sendAction
        if (action)
            action()
        RatingCubit.startSendFeedBack().then(function() {
            if (popup.isShown !== true)
                return
            const platform = Platform
            popup.closeRequested(undefined)
            platform.startOpenPopup(PopupNames.feedbackSuccessPopup, {})
        })
    }

    // Every opening starts without a grade and with an empty comment.
    Component.onCompleted: RatingCubit.resetState()
    Component.onDestruction: isShown = false

    ImagePopup {
        id: frame
        width: popup.width
        isStacked: false
        spacing: 24
        title: AppLocalizations.current.pick("Like Vove ZAZ?", "Нравится Vove ZAZ?").toUpperCase()
        text: AppLocalizations.current.pick("Rate us and help us improve",
                                            "Поставьте оценку и помогите нам стать лучше")
        image: Component {
            Item {
                objectName: "ratingPicture"
                implicitWidth: 180
                implicitHeight: 180

                Image {
                    anchors.fill: parent
                    sourceSize.width: Math.round(width)
                    sourceSize.height: Math.round(height)
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/svg/girl_heart_hands.svg"
                }
            }
        }
        closeAction: () => popup.closeRequested(undefined)
        mainText: popup.hasGrade ? AppLocalizations.current.pick("send", "Отправить") : undefined
        mainTrailingIconPath: "assets/icons/handshake.svg"
        mainPressedAction: popup.hasGrade ? () => popup.send() : null

        Column {
            objectName: "ratingBody"
            // As wide as the popup allows, at most 452.
            width: Math.min(452, parent.width)
            spacing: 24

            Item {
                objectName: "ratingStars"
                width: parent.width
                height: 48

                Repeater {
                    model: 5

                    delegate: Item {
                        id: star

                        required property int index
                        readonly property bool filled: index <= RatingCubit.state.grade

                        objectName: "ratingStar_" + index
                        width: 40
                        height: 40
                        // Equal space between the five.
                        x: index * (parent.width - width) / 4

                        // A filled star is drawn with its soft shadow; the picture has a
                        // quarter of the star's size to spare on every side for it.
                        SvgIconApp {
                            objectName: "ratingStarIcon"
                            x: star.filled ? -width / 8 : 0
                            y: x
                            size: star.filled ? 40 * 32 / 24 : 40
                            keepColors: true
                            path: star.filled ? "assets/images/svg/rating_star.svg"
                                              : AppTheme.isDark ? "assets/icons/star_white.svg"
                                                                : "assets/icons/star_black.svg"
                        }

                        MouseArea {
                            objectName: "ratingStarArea"
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: RatingCubit.selectGrade(star.index)
                        }
                    }
                }
            }

            TextFieldApp {
                objectName: "ratingComment"
                visible: popup.hasGrade
                width: parent.width
                text: RatingCubit.feedbackText
                hintText: AppLocalizations.current.pick(
                              "Share your impressions of the application",
                              "Поделитесь своим впечатлением о работе приложения")
                maxLines: 3
                textInputAction: "send"
                // Shown once a grade is chosen: the comment is what comes next.
                autofocus: popup.hasGrade
                changedAction: (value) => { RatingCubit.feedbackText = value }
                submittedAction: () => popup.send()
            }
        }
    }
}
