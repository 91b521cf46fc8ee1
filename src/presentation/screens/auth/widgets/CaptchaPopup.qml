import QtQuick
import VoveZaz

// The slider puzzle: the picture with its missing piece, the slider that moves the piece, the
// check's status strip, and close / new puzzle. Releasing the piece or the thumb sends its
// position; the arithmetic lives in CaptchaPuzzle.
Item {
    id: popup
    objectName: "captchaPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var auth: AuthCubit.state
    readonly property var captcha: auth.captchaData
    readonly property bool hasCaptcha: captcha !== null && captcha !== undefined
    property bool wasCompleted: AuthCubit.state.isCaptchaCompleted
    property bool wasToClose: AuthCubit.state.shouldCloseCaptchaPopup
    property bool closing: false

    implicitWidth: 450
    // The picture reaches the sheet's top corners: the popup's frame rounds them as the sheet.
    readonly property real frameTopRadius: sheet.radius
    implicitHeight: hasCaptcha ? sheet.implicitHeight : 0

    function close() {
        if (closing)
            return
        closing = true
        closeRequested(undefined)
    }

    CaptchaPuzzle {
        id: puzzle
        contentWidth: popup.width
    }

    // Closes on a solved puzzle, or when no attempt is left; acts on the change only.
    Connections {
        target: AuthCubit
        function onStateChanged() {
            const state = AuthCubit.state
            const solved = state.isCaptchaCompleted && !popup.wasCompleted
            const exhausted = state.shouldCloseCaptchaPopup && !popup.wasToClose
            popup.wasCompleted = state.isCaptchaCompleted
            popup.wasToClose = state.shouldCloseCaptchaPopup
            if (solved || exhausted)
                popup.close()
        }
    }

    Rectangle {
        id: sheet
        visible: popup.hasCaptcha
        width: popup.width
        implicitHeight: column.implicitHeight + 8
        color: AppTheme.theme.primaryColor
        radius: 24
        // Square lower corners: only the top ones are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, parent.radius)
            color: parent.color
        }

        Column {
            id: column
            width: parent.width
            spacing: 16

            Item {
                id: picture
                objectName: "captchaPicture"
                width: popup.width
                height: background.status === Image.Ready ? background.height : width / 2
                clip: true

                Image {
                    id: background
                    objectName: "captchaBackground"
                    width: parent.width
                    // Scaled to the puzzle's width, as the piece's place is.
                    height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                    fillMode: Image.Stretch
                    source: popup.hasCaptcha ? "data:image/png;base64," + popup.captcha.background
                                             : ""
                }

                Image {
                    id: piece
                    objectName: "captchaPiece"
                    x: puzzle.pieceLeft
                    y: popup.hasCaptcha ? popup.captcha.pieceY * puzzle.scale : 0
                    width: popup.hasCaptcha ? popup.captcha.pieceSize * puzzle.scale : 0
                    height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : width
                    fillMode: Image.Stretch
                    source: popup.hasCaptcha ? "data:image/png;base64," + popup.captcha.piece : ""

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    CaptchaDrag {
                        objectName: "captchaPieceDrag"
                        onMoved: dx => puzzle.dragPiece(dx)
                        onDropped: puzzle.release()
                    }
                }

                CaptchaHint {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                }
            }

            Column {
                x: 16
                width: popup.width - 32
                spacing: 16

                TextApp {
                    width: parent.width
                    text: AppLocalizations.current.pick("Move the slider to solve the puzzle",
                                                        "Переместите ползунок, чтобы собрать пазл")
                    style: TextNumberStyle.Body
                }

                Item {
                    id: slider
                    objectName: "captchaSlider"
                    width: parent.width
                    height: 40

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 8
                        radius: 10
                        color: "#2E3139"
                    }

                    Rectangle {
                        id: thumb
                        objectName: "captchaThumb"
                        x: puzzle.thumbLeft
                        width: 56
                        height: 40
                        radius: 40
                        color: AppTheme.accentRed

                        SvgIconApp {
                            anchors.centerIn: parent
                            path: "assets/icons/arrow_circle_right.svg"
                            color: AppTheme.nearWhite
                        }
                        HoverHandler {
                            cursorShape: Qt.OpenHandCursor
                        }
                        CaptchaDrag {
                            objectName: "captchaThumbDrag"
                            onMoved: dx => puzzle.dragThumb(dx)
                            onDropped: puzzle.release()
                        }
                    }
                }

                Item {
                    width: parent.width
                    height: Math.max(buttons.height, girl.height)

                    Row {
                        id: buttons
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        IconButtonApp {
                            objectName: "captchaClose"
                            iconPath: "assets/icons/close.svg"
                            pressedAction: () => popup.close()
                        }
                        IconButtonApp {
                            id: refresh
                            objectName: "captchaRefresh"
                            iconPath: "assets/icons/update.svg"
                            pressedAction: () => AuthCubit.startGetCaptchaData()
                            readonly property bool loading: AuthCubit.state.isCaptchaLoading
                            property bool spinning: false
                            onLoadingChanged: {
                                if (loading) {
                                    finish.stop()
                                    spin.from = rotation
                                    spin.to = rotation + 360
                                    spinning = true
                                    return
                                }
                                spinning = false
                                const turned = (rotation % 360) / 360
                                finish.from = rotation % 360
                                finish.duration = (1 - turned) * 800
                                finish.start()
                            }
                            NumberAnimation on rotation {
                                id: spin
                                // Not in a window gone to the tray or minimised.
                                running: refresh.spinning && refresh.visible
                                         && refresh.Window.visibility !== Window.Hidden
                                         && refresh.Window.visibility !== Window.Minimized
                                duration: 800
                                loops: Animation.Infinite
                            }
                            SequentialAnimation {
                                id: finish
                                property alias from: finishTurn.from
                                property alias duration: finishTurn.duration
                                NumberAnimation {
                                    id: finishTurn
                                    target: refresh
                                    property: "rotation"
                                    to: 360
                                }
                                PropertyAction {
                                    target: refresh
                                    property: "rotation"
                                    value: 0
                                }
                            }
                        }
                    }

                    Image {
                        id: girl
                        anchors.right: parent.right
                        height: 44
                        width: 44
                        sourceSize.width: width
                        sourceSize.height: height
                        fillMode: Image.PreserveAspectFit
                        source: "qrc:/assets/images/svg/girl_shield_small.svg"
                    }
                }
            }
        }
    }
}
