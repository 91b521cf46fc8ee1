import QtQuick
import VoveZaz

// A device has joined the account: how many devices the plan holds (with the plan's card when
// one is given), and the way home once the servers and the traffic are loaded again.
Item {
    id: popup
    objectName: "authSuccessPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var plan: routeArguments && routeArguments.plan ? routeArguments.plan : null
    readonly property int connectedCount: SubaccountCubit.state.deviceList.length
    readonly property int supportedCount: plan ? plan.supportedDevices : 0
    property bool isBusy: false
    property bool isShown: true

    implicitWidth: 432
    implicitHeight: frame.implicitHeight

    function proceed() {
        if (isBusy)
            return
        isBusy = true
        // Failures stay in the holders' states; the way home is taken all the same.
        ServerCubit.startGetServers().then(function() {
            SubscriptionInfoCubit.startInitTrafficInfo().then(function() {
                AuthCubit.resetState()
                if (popup.isShown !== true)
                    return
                popup.isBusy = false
                const router = AppRouter
                popup.closeRequested(undefined)
                router.go("/home")
            })
        })
    }

    Component.onDestruction: isShown = false

    ImagePopup {
        id: frame
        width: popup.width
        isStacked: false
        spacing: 8
        title: AppLocalizations.current.pick("You have connected a device to your subscription",
                                             "Вы подключили к подписке устройство").toUpperCase()
        image: Component {
            Item {
                objectName: "authSuccessPicture"
                implicitWidth: 180
                implicitHeight: 180

                Image {
                    anchors.fill: parent
                    sourceSize.width: Math.round(width)
                    sourceSize.height: Math.round(height)
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/svg/new_device.svg"
                }
            }
        }
        mainText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        mainPressedAction: () => popup.proceed()
        isMainLoading: popup.isBusy

        Row {
            objectName: "authSuccessCountRow"
            spacing: 8

            SvgIconApp {
                anchors.verticalCenter: parent.verticalCenter
                path: "assets/icons/devices.svg"
            }

            TextApp {
                objectName: "authSuccessCount"
                anchors.verticalCenter: parent.verticalCenter
                text: AccountCardTexts.connectedDevicesOf(popup.connectedCount,
                                                          popup.supportedCount,
                                                          AppLocalizations.current.localeName)
                style: TextNumberStyle.Body
            }
        }

        PlanCard {
            visible: popup.plan !== null
            width: parent.width
            plan: popup.plan
            isInfoView: true
            showButton: false
            isHighlighted: false
        }
    }
}
