import QtQuick
import VoveZaz

// The hidden developer menu, the last row of the appearance section: nothing until the log
// screen is unlocked, then switches for test builds. Russian texts only, in both languages.
Column {
    id: menu
    objectName: "developerDebugButtons"

    property var _life: ({ "alive": true })
    readonly property bool isUnlocked: LoggingScreenCubit.state.isLogging

    spacing: 20
    visible: isUnlocked
    height: isUnlocked ? implicitHeight : 0

    Component.onDestruction: _life.alive = false

    function showSnackBar(text, ms) {
        if (!menu._life.alive || text === "")
            return
        FloatingNotices.show(menu, text, ms === undefined ? 2000 : ms)
    }

    // Date, then time; `done` gets the picked moment in whole seconds, or null when either
    // picker was dismissed.
    function pickDateTimeInSeconds(done) {
        const life = menu._life
        Platform.startOpenPopup(PopupNames.dateTimePickerPopup, { "mode": "date" }).then(date => {
            if (!date || !life.alive) {
                done(null)
                return
            }
            Platform.startOpenPopup(PopupNames.dateTimePickerPopup, { "mode": "time" }).then(time => {
                if (!time) {
                    done(null)
                    return
                }
                done(DeveloperMenu.localSeconds(date.year, date.month, date.day,
                                                time.hour, time.minute))
            })
        })
    }

    component Rule: Rectangle {
        objectName: "developerRule"
        width: parent ? parent.width : 0
        height: 1
        color: AppTheme.theme.focusColor
    }

    Rule {}

    Row {
        objectName: "developerBuildStamp"
        spacing: 8
        TextApp {
            text: "Номер сборки:"
            style: TextNumberStyle.H3
        }
        TextApp {
            objectName: "developerBuildStampValue"
            text: DeveloperMenu.buildStamp
            style: TextNumberStyle.H3
        }
    }

    Rule {}

    ButtonRedirect {
        objectName: "developerLogScreen"
        width: menu.width
        title: "Экран логирования"
        tapAction: () => AppRouter.push("/talker")
    }
    ButtonRedirect {
        objectName: "developerCharles"
        width: menu.width
        title: "Настройка Charles"
        tapAction: () => Platform.startOpenPopup(PopupNames.charlesParamsPopup, {})
    }

    Rule {}

    ButtonRedirect {
        objectName: "developerDomain"
        width: menu.width
        title: "Выбор домена"
        subtitle: TestDomainCubit.state.currentDomain || ""
        tapAction: () => Platform.startOpenPopup(PopupNames.selectDomainPopup, {})
    }
    ButtonRedirect {
        objectName: "developerServerTime"
        width: menu.width
        title: "Установка времени сервера"
        // (qmllint 6.4 has no description of qint64, which QML reads as a number.)
        subtitle: DeveloperMenu.serverTimeText(
                      SubscriptionInfoCubit.state.serverTime) // qmllint disable type
        tapAction: () => menu.pickDateTimeInSeconds(
                       seconds => DeveloperMenu.saveTestServerTime(seconds))
    }
    ButtonRedirect {
        objectName: "developerResetServerTime"
        width: menu.width
        title: "Сброс серверного времени"
        tapAction: () => {
            DeveloperMenu.saveTestServerTime(null)
            menu.showSnackBar("Необходим перезапуск приложения", 2000)
        }
    }
    ButtonRedirect {
        objectName: "developerAppVersion"
        width: menu.width
        title: "Переключение номера версии приложения"
        tapAction: () => {
            const life = menu._life
            UpdateAppCubit.startSaveTestAppVersion().then(() => {
                if (life.alive)
                    menu.showSnackBar("Необходим перезапуск приложения", 4000)
            })
        }
    }
    ButtonRedirect {
        objectName: "developerPaymentMethods"
        width: menu.width
        title: "Показывать все методы оплаты"
        tapAction: () => {
            PurchaseCubit.showAllPaymentMethods()
            menu.showSnackBar("Все методы оплаты включены")
        }
    }

    Rule {}

    ButtonRedirect {
        objectName: "developerConfigLogs"
        width: menu.width
        title: "Включить логи конфига"
        tapAction: () => menu.showSnackBar(
                       DeveloperMenu.configLoggingText(VpnCubit.toggleConfigLogging()))
    }

    Rule {}

    ButtonRedirect {
        objectName: "developerXrayDebugOn"
        width: menu.width
        title: "Включить расширенное логирование Xray"
        tapAction: () => {
            VpnCubit.setDebugLogEnabled(true)
            menu.showSnackBar("Логи включены")
        }
    }
    ButtonRedirect {
        objectName: "developerXrayDebugOff"
        width: menu.width
        title: "Отключить расширенное логирование Xray"
        tapAction: () => {
            VpnCubit.setDebugLogEnabled(false)
            menu.showSnackBar("Логи отключены")
        }
    }
    ButtonRedirect {
        objectName: "developerXraySend"
        width: menu.width
        title: "Отправить логи Xray"
        tapAction: () => {
            const life = menu._life
            DeveloperMenu.startSendXrayCoreLogs().then(text => {
                if (life.alive)
                    menu.showSnackBar(text)
            })
        }
    }
    ButtonRedirect {
        objectName: "developerXrayDelete"
        width: menu.width
        title: "Очистить логи Xray"
        tapAction: () => {
            const life = menu._life
            DeveloperMenu.startDeleteXrayCoreLogFile().then(text => {
                if (life.alive)
                    menu.showSnackBar(text)
            })
        }
    }

    Rule {}

    ButtonRedirect {
        objectName: "developerImitateError"
        width: menu.width
        title: "Имитация ошибки подключения"
        tapAction: () => VpnCubit.imitateConnectionError()
    }
}
