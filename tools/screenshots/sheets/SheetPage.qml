import QtQuick
import VoveZaz

// The ground of a sheet: the theme's background over the whole window, 16 pixels of margin,
// the content laid out by the sheet itself.
Rectangle {
    id: page

    default property alias content: body.data

    color: AppTheme.theme.primaryColor

    Item {
        id: body
        x: 16
        y: 12
        width: page.width - 32
        height: page.height - 24
    }
}
