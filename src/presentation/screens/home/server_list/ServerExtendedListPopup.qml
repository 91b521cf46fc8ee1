import QtQuick
import VoveZaz

// Offers the plans that unlock a server the user's plan does not cover, and leads to the
// subscription pages with the yearly plan of that kind preselected.
//   routeArguments.type     the server's plan kind (PlanCallbackType value)
//   routeArguments.server   the server (ServerModel value), whose picture stands in the sphere
ImagePopup {
    id: root
    objectName: "serverExtendedListPopup"

    property var routeArguments: ({})
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property int planType: routeArguments && routeArguments.type !== undefined
                                    ? routeArguments.type : ModelEnums.PlanCallbackType.premium
    readonly property var server: routeArguments ? routeArguments.server : undefined
    readonly property bool isLegend: planType === ModelEnums.PlanCallbackType.legend

    function selectTariff() {
        const type = root.planType
        root.closeRequested(undefined)
        ServerListFlow.goToPlansFor(type)
    }

    isStacked: true
    title: AppLocalizations.current.pick(
               "Change your subscription and get an extended list of locations!",
               "Смени подписку и получи расширенный список локаций!").toUpperCase()
    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    image: Component {
        GirlWithSphere {
            implicitWidth: 151
            implicitHeight: 151
            alignmentX: -0.004
            child: Component {
                ServerIcon {
                    size: 96
                    server: root.server
                }
            }
        }
    }
    headerExtra: Component {
        Row {
            objectName: "requiredPlanName"
            spacing: 12

            PlanName {
                objectName: "requiredPlanPremium"
                visible: !root.isLegend
                anchors.verticalCenter: parent.verticalCenter
                type: ModelEnums.PlanCallbackType.premium
                textStyle: TextNumberStyle.H3
                useHintColor: true
            }

            TextApp {
                objectName: "requiredPlanOr"
                visible: !root.isLegend
                anchors.verticalCenter: parent.verticalCenter
                text: AppLocalizations.current.pick("or", "или")
                style: TextNumberStyle.Body
                isSecondary: true
            }

            PlanName {
                objectName: "requiredPlanLegend"
                anchors.verticalCenter: parent.verticalCenter
                type: ModelEnums.PlanCallbackType.legend
                textStyle: TextNumberStyle.H3
                useHintColor: true
            }
        }
    }
    // qmllint enable unqualified
    closeAction: () => root.closeRequested(undefined)
    mainText: AppLocalizations.current.pick("Select tariff", "Выбрать тариф")
    mainPressedAction: () => root.selectTariff()

    PlanAdvantageList {
        objectName: "serverExtendedAdvantages"
        width: parent.width
        type: root.planType
    }
}
