import QtQuick
import QtQuick.Layouts
import VoveZaz

// The referral teaser; a tap opens the referral explanation in the subscription screen's pane.
//   isEnabled  taps do something and the cursor is the pointing hand only when set
Item {
    id: root
    objectName: "recommendBox"

    property bool isEnabled: false

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    function tap() {
        if (isEnabled)
            AdaptiveScreenCubit.setSubscriptionWidget(PopupNames.referralInfo, {})
    }

    ContainerApp {
        id: box
        anchors.fill: parent
        radius: 8
        color: AppTheme.theme.hintColor
        hasBorder: true
        hasShadow: true
        padding: PaddingApp.symmetric({horizontal: 16})
        child: RowLayout {
            spacing: ScaleFactor.scaled(24)

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0

                FittedText {
                    objectName: "recommendTitle"
                    text: AppLocalizations.current.pick("Recommend", "Рекомендуйте")
                    style: TextNumberStyle.H2
                }
                FittedText {
                    objectName: "recommendSubtitle"
                    text: AppLocalizations.current.pick("and use for free",
                                                        "и пользуйтесь бесплатно").toUpperCase()
                    style: TextNumberStyle.Title
                }
            }
            Image {
                objectName: "recommendImage"
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                sourceSize.width: 96
                sourceSize.height: 96
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/svg/box.svg"
            }
        }
    }

    // A one-line text in the theme's primary colour, scaled down to the width it gets.
    component FittedText: Item {
        id: fitted
        property alias text: line.text
        property alias style: line.style
        Layout.fillWidth: true
        implicitWidth: line.implicitWidth
        implicitHeight: line.implicitHeight * line.scale
        TextApp {
            id: line
            transformOrigin: Item.TopLeft
            isPrimary: true
            color: AppTheme.theme.primaryColor
            overflow: TextApp.Ellipsis
            width: implicitWidth
            scale: implicitWidth > 0 ? Math.min(1, fitted.width / implicitWidth) : 1
        }
    }

    MouseArea {
        objectName: "recommendTapArea"
        anchors.fill: parent
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tap()
    }
}
