import QtQuick
import VoveZaz

// The configuration check: starts it once shown, shows its progress and lets the user pause,
// resume or cancel it; when it is done, "Continue" sends the result to support.
//
// Shown as a dialog or in the settings screen's side pane; closing pops the dialog (and puts
// the settings pane's default back) or, in the pane, puts the pane's default back.
Item {
    id: popup
    objectName: "configCheckPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var checkState: SpeedtestCubit.state
    readonly property int configCount: checkState.testConfigList.length
    readonly property bool isPausedOrFailed: checkState.isCheckConfigPaused
                                             || checkState.isConfigCheckError
    readonly property var shown: ConfigCheckFlow.view(checkState.totalProgress,
                                                      checkState.isCheckConfigPaused,
                                                      checkState.isConfigCheckError,
                                                      checkState.checkedConfigNumber,
                                                      configCount,
                                                      AppLocalizations.current.isRussian)
    // False only where the check's states are shown without running it (screenshots).
    readonly property bool autoStart: !(routeArguments && routeArguments.autoStart === false)
    property bool isShown: true

    implicitWidth: 432
    // A dialog is 544 high. In a side pane it asks only for its texts, buttons and the smallest
    // picture, so a low pane gives it its own height and the picture shrinks to leave the
    // buttons in view rather than the pane scrolling them away.
    implicitHeight: shownAsDialog ? 544 : frame.belowPictureHeight + Window.height * 0.2

    function close() {
        if (shownAsDialog)
            AdaptiveScreenCubit.resetSettingsWidget()
        closeRequested(undefined)
    }

    function run(action) {
        switch (action) {
        case "start":
            ConfigCheckFlow.startCheck()
            break
        case "pause":
            ConfigCheckFlow.pause()
            break
        case "cancel":
            ConfigCheckFlow.cancel()
            close()
            break
        case "send": {
            // The result goes out after the popup has closed.
            const flow = ConfigCheckFlow
            close()
            flow.startSendResult()
            break
        }
        }
    }

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (popup.isShown && popup.autoStart)
                ConfigCheckFlow.startCheck()
        }
    }
    Component.onDestruction: isShown = false

    ImagePopup {
        id: frame
        width: popup.width
        height: popup.height
        isStacked: false
        isHtml: false
        title: popup.shown.title
        // As large as the frame lets the picture be, so the percentage in the sphere reads.
        // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
        // reach its ids through their context.
        // qmllint disable unqualified
        image: Component {
            GirlWithSphere {
                id: picture
                objectName: "configCheckPicture"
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
                        objectName: "configCheckRing"
                        size: picture.side
                        strokeWidth: Math.max(2, picture.side / 14)
                        percentStyle: TextNumberStyle.Title
                        percent: popup.shown.percent
                        isAccent: true
                        isSpinning: popup.shown.isSpinning
                    }
                }
            }
        }
        // qmllint enable unqualified
        mainText: popup.shown.mainText
        mainPressedAction: () => popup.run(popup.shown.mainAction)
        secondaryText: popup.shown.secondaryText
        secondaryPressedAction: () => popup.run(popup.shown.secondaryAction)

        ContainerApp {
            objectName: "configCheckBody"
            width: parent.width
            radius: 12
            hasBorder: true
            isPrimary: true
            padding: PaddingApp.symmetric({horizontal: 16, vertical: 12})
            // Qt 6.4: a Loader cannot create a bound component (as above).
            // qmllint disable unqualified
            child: Component {
                Column {
                    // The status row, its indicator, the estimate and the description.
                    Item {
                        width: parent.width
                        height: Math.max(statusText.implicitHeight, indicatorBox.height)

                        TextApp {
                            id: statusText
                            objectName: "configCheckStatus"
                            width: parent.width - indicatorBox.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: popup.shown.statusText
                            style: TextNumberStyle.Title
                        }

                        Item {
                            id: indicatorBox
                            objectName: "configCheckIndicator"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: popup.shown.showIndicator
                            width: visible ? 20 : 0
                            height: 20

                            Rectangle {
                                id: bar
                                anchors.centerIn: parent
                                width: 20
                                height: 2
                                color: AppTheme.accentRed

                                NumberAnimation on rotation {
                                    id: turning
                                    from: 0
                                    to: 360
                                    duration: 1500
                                    loops: Animation.Infinite
                                    // Not in a window gone to the tray or minimised.
                                    running: indicatorBox.visible
                                             && bar.Window.visibility !== Window.Hidden
                                             && bar.Window.visibility !== Window.Minimized
                                    paused: running && indicatorBox.isStopped
                                }
                            }

                            // The bar stops where it is and turns again only when the flag
                            // changes.
                            readonly property bool isStopped: popup.isPausedOrFailed
                        }
                    }

                    Item { width: 1; height: 16 }

                    TextApp {
                        objectName: "configCheckEstimate"
                        visible: popup.shown.estimateText !== ""
                        width: parent.width
                        text: popup.shown.estimateText
                        style: TextNumberStyle.BodyBold
                    }

                    Item { width: 1; height: 8; visible: popup.shown.estimateText !== "" }

                    TextApp {
                        objectName: "configCheckDescription"
                        width: parent.width
                        text: popup.shown.description
                        style: TextNumberStyle.Body
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
