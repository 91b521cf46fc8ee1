pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// The two outbound buttons, direct then proxy; the selected one is filled.
Row {
    id: row
    objectName: "exceptionOutboundTypeSelectRow"
    spacing: 8

    readonly property int selected: ExceptionsCubit.state.selectedOutbound

    Repeater {
        model: [
            {
                "value": ModelEnums.ExceptionOutboundType.direct,
                "name": "direct",
                "en": "Always without VPN",
                "ru": "Всегда без VPN"
            },
            {
                "value": ModelEnums.ExceptionOutboundType.proxy,
                "name": "proxy",
                "en": "Always with VPN",
                "ru": "Всегда с VPN"
            }
        ]

        ButtonMain {
            required property var modelData
            objectName: "outboundButton_" + modelData.name
            styleType: row.selected === modelData.value ? ButtonStyleType.Color
                                                        : ButtonStyleType.Transparent
            keepCase: true
            textStyle: TextNumberStyle.Title
            radius: 8
            text: AppLocalizations.current.pick(modelData.en, modelData.ru)
            pressedAction: () => ExceptionsCubit.changeOutboundType(modelData.value)
        }
    }
}
