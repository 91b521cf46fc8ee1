import QtQuick
import VoveZaz

// When the plan renews or expires, lower-cased and at the right edge; nothing at all while that
// date is not known.
TextApp {
    id: root
    objectName: "subscriptionChangeDate"

    readonly property string dateText: AccountCardTexts.changeDateOf(
                                           SubscriptionInfoCubit.state,
                                           AppLocalizations.current.localeName)

    visible: dateText !== ""
    height: visible ? implicitHeight : 0
    text: dateText
    style: TextNumberStyle.Body
    color: "#FFFDFDFD"
    textAlign: Text.AlignRight
}
