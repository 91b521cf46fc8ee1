import QtQuick
import VoveZaz

// One sample on a sheet: a small caption (what state it shows) above the element.
Column {
    id: cell

    property string caption
    default property alias content: holder.data

    spacing: 2

    TextApp {
        text: cell.caption
        style: TextNumberStyle.Subtitle
        isSecondary: true
    }

    Item {
        id: holder
        width: childrenRect.width
        height: childrenRect.height
    }
}
