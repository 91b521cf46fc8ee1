import QtQuick
import VoveZaz

// The speed test: starts it once shown and shows its progress; CANCEL while it runs, CONTINUE
// once it reached 100 %, which sends the result to support (CANCEL again meanwhile) and then
// shows the result in the settings pane.
Item {
    id: popup
    objectName: "speedtestCheckPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var checkState: SpeedtestCubit.state
    // False only where the popup's states are shown without running the test (screenshots).
    readonly property bool autoStart: !(routeArguments && routeArguments.autoStart === false)
    property bool isShown: true

    implicitWidth: 432
    implicitHeight: 544

    SpeedtestCheckFlow {
        id: flow
        onResultReady: {
            if (!popup.isShown)
                return
            popup.closeRequested(undefined)
            AdaptiveScreenCubit.setSettingsWidget(PopupNames.speedtestResultPopup, {})
        }
    }

    function cancel() {
        const steps = flow
        popup.closeRequested(undefined)
        steps.cancel()
    }

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (popup.isShown && popup.autoStart)
                flow.start()
        }
    }
    Component.onDestruction: isShown = false

    // Opened over the whole window: the page under it is covered, and the popup itself keeps a
    // dialog's width in the middle.
    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
    }

    ImagePopup {
        id: frame
        objectName: "speedtestFrame"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(432, popup.width)
        height: popup.height
        isStacked: false
        title: AppLocalizations.current.pick("Speed testing", "Тестирование скорости")
        // As large as the frame lets the picture be, so the percentage in the sphere reads.
        // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
        // reach its ids through their context.
        // qmllint disable unqualified
        image: Component {
            GirlWithSphere {
                id: picture
                objectName: "speedtestPicture"
                // The frame gives a picture its height and centres it by its width: a width
                // that followed the height would be left behind, off centre. The picture
                // stands in the middle of this wide item, as tall as the frame's bounds and
                // the room left by the texts and buttons let it be (a low side pane).
                implicitWidth: 1000
                implicitHeight: Math.max(0, popup.height - frame.belowPictureHeight)
                alignmentX: -0.004
                // The ring fills the sphere, and its figure is set in the narrow face: the
                // only progress figure of the check reads at the picture's size.
                childRatio: 0.25
                child: Component {
                    CircularProgressLoader {
                        objectName: "speedtestRing"
                        size: picture.side
                        strokeWidth: Math.max(2, picture.side / 14)
                        percentStyle: TextNumberStyle.Title
                        percent: popup.checkState.totalProgress
                        isAccent: true
                        isSpinning: true
                    }
                }
            }
        }
        // qmllint enable unqualified
        text: flow.phase === "finished"
              ? AppLocalizations.current.pick("The test is complete. Press CONTINUE to send the result",
                                              "Проверка завершена. Нажмите «Продолжить», чтобы отправить результат")
              : flow.phase === "sending"
                ? AppLocalizations.current.pick("Sending the result…", "Отправляем результат…")
                : AppLocalizations.current.pick("Please wait for the test to complete",
                                                "Пожалуйста, ожидайте окончания проверки")
        mainText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        mainPressedAction: flow.isFinished ? () => flow.continuePressed() : null
        secondaryText: AppLocalizations.current.pick("CANCEL", "Отменить")
        secondaryPressedAction: flow.isFinished ? null : () => popup.cancel()
    }
}
