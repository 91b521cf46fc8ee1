import QtQuick
import VoveZaz

// The developer menu's proxy address. It is only stored (and shown here again); applying ends
// the app, clearing removes it and keeps the app running.
CustomPopup {
    id: popup
    objectName: "charlesParamsPopup"

    property var routeArguments
    property string address
    property var _life: ({ "alive": true })

    implicitWidth: 432
    title: "Адрес прокси Charles"

    Component.onCompleted: {
        const life = _life
        DeveloperMenu.startGetCharlesProxy().then(text => {
            if (life.alive)
                popup.address = text
        })
    }
    Component.onDestruction: _life.alive = false

    function apply() {
        const life = popup._life
        DeveloperMenu.startSaveCharlesProxy(popup.address).then(() => {
            if (life.alive)
                popup.closeRequested(undefined)
            DeveloperMenu.exitApp()
        })
    }

    TextFieldApp {
        objectName: "charlesAddressField"
        width: parent.width
        hintText: "192.168.1.50:8888"
        text: popup.address
        autofocus: true
        changedAction: value => popup.address = value
        submittedAction: () => popup.apply()
    }

    TextApp {
        width: parent.width
        text: "Чтобы настройки вступили в силу, необходимо перезапустить приложение. Закрыть приложение?"
        style: TextNumberStyle.H3
        color: AppTheme.accentRed
    }

    ButtonMain {
        objectName: "charlesApply"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: "Применить и закрыть"
        pressedAction: () => popup.apply()
    }
    ButtonMain {
        objectName: "charlesReset"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Color
        text: "Очистить адрес"
        pressedAction: () => {
            const life = popup._life
            DeveloperMenu.startResetCharlesProxy().then(() => {
                if (life.alive)
                    popup.closeRequested(undefined)
            })
        }
    }
    ButtonMain {
        objectName: "charlesCancel"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Transparent
        text: "Отмена"
        pressedAction: () => popup.closeRequested(undefined)
    }
}
