import QtQuick
import VoveZaz

// The problem report's switch for attaching the logs. It shows CrashreportCubit's flag and
// flips it unless the form passes its own `value` and `changedAction`.
ListTileSwitch {
    id: toggle
    objectName: "addLogsToggle"

    title: AppLocalizations.current.pick("Add logs", "Добавить логи")
    subtitle: AppLocalizations.current.pick(
                  "Add your logs",
                  "Информация о запущенных процессах, установленных приложениях, памяти, ЦП, "
                  + "состоянии батареи и логи ")
    value: CrashreportCubit.state.isAddLogs
    changedAction: () => CrashreportCubit.toggleAddLogs()
}
