import QtQuick
import VoveZaz

// One sentence on what the selected outbound's lists do.
TextApp {
    objectName: "exceptionHintText"
    style: TextNumberStyle.Body
    isSecondary: true
    textAlign: Text.AlignHCenter
    text: ExceptionsCubit.state.selectedOutbound === ModelEnums.ExceptionOutboundType.direct
          ? AppLocalizations.current.pick(
                "Vove ZAZ will not work on websites and in apps from this list",
                "Vove ZAZ не будет работать на сайтах и в приложениях из этого списка")
          : AppLocalizations.current.pick(
                "Vove ZAZ will work on websites and in apps from this list",
                "Vove ZAZ будет работать на сайтах и в приложениях из этого списка")
}
