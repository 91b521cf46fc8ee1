import QtQuick
import VoveZaz

// The problem-report row: empties the report's fields, then puts the report into the pane.
ButtonRedirect {
    objectName: "crashreportButton"
    title: AppLocalizations.current.pick("Export logs and system information",
                                         "Сообщите об ошибке")
    subtitle: AppLocalizations.current.pick("Save logs to files or share them",
                                            "Отправьте логи в случае ошибки")
    tapAction: () => {
        CrashreportCubit.clear()
        AdaptiveScreenCubit.setSettingsWidget(PopupNames.crashreportPopup, {})
    }
}
