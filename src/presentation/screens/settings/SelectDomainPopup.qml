pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The developer menu's choice of the test API domain. Applying stores it and ends the app;
// "Отмена" puts the tick back on the domain in use.
CustomPopup {
    id: popup
    objectName: "selectDomainPopup"

    property var routeArguments

    implicitWidth: 432
    title: "Выбор домена"
    isScrollable: true

    // The tick starts on the domain in use now: the holder may have been made before the
    // domain was chosen.
    Component.onCompleted: TestDomainCubit.resetSelectedDomain()

    Repeater {
        model: TestDomainCubit.state.domains

        ListTileCheckbox {
            required property string modelData
            objectName: "domainEntry"
            width: popup.width - 32
            title: modelData
            value: modelData === TestDomainCubit.state.currentDomain
            changedAction: () => TestDomainCubit.selectTestDomain(modelData)
        }
    }

    TextApp {
        objectName: "selectDomainWarning"
        width: parent.width
        text: "Чтобы настройки вступили в силу, необходимо перезапустить приложение. Закрыть приложение?"
        style: TextNumberStyle.H3
        color: AppTheme.accentRed
    }

    ButtonMain {
        objectName: "selectDomainApply"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: "Применить и закрыть"
        pressedAction: () => TestDomainCubit.startSaveTestDomain()
    }
    ButtonMain {
        objectName: "selectDomainReset"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Color
        text: "Сбросить домен и закрыть"
        pressedAction: () => TestDomainCubit.startResetTestDomain()
    }
    ButtonMain {
        objectName: "selectDomainCancel"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Transparent
        text: "Отмена"
        pressedAction: () => {
            TestDomainCubit.resetSelectedDomain()
            popup.closeRequested(undefined)
        }
    }
}
