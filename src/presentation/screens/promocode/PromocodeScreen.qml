import QtQuick
import VoveZaz

// The code entry, in the account panel's side pane or as its own page: a picture, two lines
// and the field. The outcome of an attempt shows in the side pane (PromocodeScreenFlow).
Item {
    id: screen
    objectName: "promocodeScreen"

    property var routeArguments
    property bool shownAsDialog: false
    signal closeRequested(var result)

    PromocodeScreenFlow {
        id: listener
        onAttemptEnded: field.clearEntry()
    }

    // As its own page (a code from a link) it stands centred and closes like a page.
    property bool shownAsPage: false
    readonly property bool isPage: shownAsPage

    ImagePopup {
        id: frame
        width: screen.isPage ? Math.min(screen.width - 48, 560) : screen.width
        x: (screen.width - width) / 2
        y: screen.isPage ? 24 : 0
        isStacked: false
        title: ""
        image: Component {
            Item {
                objectName: "promocodePicture"
                implicitWidth: 200
                implicitHeight: 200

                Image {
                    anchors.fill: parent
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/svg/promocode.svg"
                }
            }
        }
        closeAction: () => {
            if (screen.isPage)
                AppRouter.pop()
            else
                AdaptiveScreenCubit.resetSubscriptionWidget()
        }

        TextApp {
            objectName: "promocodeTitle"
            width: frame.width
            textAlign: Text.AlignHCenter
            text: AppLocalizations.current.pick("Have a promocode?", "Есть промокод?")
            style: TextNumberStyle.H4
        }
        TextApp {
            objectName: "promocodeSubtitle"
            width: frame.width
            textAlign: Text.AlignHCenter
            text: AppLocalizations.current.pick(
                      "Enter it below to receive an exclusive bonus!",
                      "Введите его ниже, чтобы получить эксклюзивный бонус!")
            style: TextNumberStyle.Title
        }
        PromocodeTextField {
            id: field
            width: frame.width
        }
    }
}
