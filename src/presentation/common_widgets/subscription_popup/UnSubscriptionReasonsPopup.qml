import QtQuick
import VoveZaz

// First step of cancelling the renewal: asks why (reasons, then a free description), sends the
// answer to support and hands over to the plan offer that carries the real cancel button.
// Closing it sends nothing and cancels nothing.
ImagePopup {
    id: root
    objectName: "unSubscriptionReasonsPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    // True while the reasons are shown, false once the description is asked for.
    property bool isReasonsStep: true
    property var ticked: [false, false, false, false, false]
    property string description: ""
    // One answer per popup: a second press while it is on its way sends nothing more.
    property bool _isSending: false
    // Outlives the view, so an answer arriving after it closed finds it gone.
    property var _life: ({ "alive": true })

    Component.onDestruction: _life.alive = false

    function setTicked(index, value) {
        const next = ticked.slice()
        next[index] = value === true
        ticked = next
    }

    function submit() {
        if (isReasonsStep) {
            isReasonsStep = false
            return
        }
        if (_isSending)
            return
        _isSending = true
        const life = _life
        const answer = SubscriptionPopupTexts.answer(ticked, description, _isRussian)
        // A failed send is kept by the chat holder; the path goes on all the same.
        ChatCubit.startSendErrorWithLogs(answer).then(function() {
            if (!life.alive)
                return
            root.closeRequested(undefined)
            PlanPopupOpener.startOpen(PopupNames.maximumProtectionPlanPopup, { "showUnsubscribe": true })
        })
    }

    isStacked: true
    title: AppLocalizations.current.pick("Are you sure you want to unsubscribe?",
                                         "Вы уверены, что хотите отписаться?").toUpperCase()
    image: Component {
        GirlWithSphere {
            implicitWidth: height
            alignmentX: -0.004
            child: Component {
                SvgIconApp {
                    size: 96
                    keepColors: true
                    path: "assets/images/svg/error.svg"
                }
            }
        }
    }
    text: isReasonsStep
          ? AppLocalizations.current.pick("Why did you decide to cancel Vove ZAZ subscription?",
                                          "Почему вы решили отменить подписку на Vove ZAZ?")
          : AppLocalizations.current.pick("Please describe the reason in more detail",
                                          "Опишите подробнее причину")
    spacing: 16
    closeAction: () => root.closeRequested(undefined)
    secondaryText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    secondaryStyleType: ButtonStyleType.Color
    secondaryPressedAction: () => root.submit()

    ContainerApp {
        objectName: "unSubscriptionReasons"
        visible: root.isReasonsStep
        width: parent.width
        isPrimary: true
        hasBorder: true
        isBorderFocus: true
        radius: 8

        // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
        // reach its ids through their context.
        // qmllint disable unqualified
        child: Component {
            Column {
                Repeater {
                    model: 5

                    Column {
                        id: reasonRow

                        required property int index

                        width: parent.width

                        Rectangle {
                            visible: reasonRow.index > 0
                            width: parent.width
                            height: 1
                            color: AppTheme.theme.focusColor
                        }

                        ListTileCheckbox {
                            objectName: "unSubscriptionReason_" + reasonRow.index
                            width: parent.width
                            title: SubscriptionPopupTexts.reason(String(reasonRow.index),
                                                                 root._isRussian)
                            value: root.ticked[reasonRow.index] === true
                            isRound: false
                            leftPadding: 16
                            rightPadding: 16
                            changedAction: value => root.setTicked(reasonRow.index, value)
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }

    TextFieldApp {
        objectName: "unSubscriptionDescription"
        visible: !root.isReasonsStep
        width: parent.width
        hintText: AppLocalizations.current.pick("Help us become better",
                                                "Помогите нам стать лучше")
        text: root.description
        changedAction: value => root.description = value
        maxLines: 4
        // Once the description is asked for, it takes the keyboard and Enter continues.
        autofocus: !root.isReasonsStep
        textInputAction: "send"
        submittedAction: () => root.submit()
    }
}
