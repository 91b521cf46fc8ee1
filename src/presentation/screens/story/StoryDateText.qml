import QtQuick
import VoveZaz

// "Vove ZAZ" over today's date, with Russian month names whatever the app language.
Column {
    objectName: "storyDateText"

    TextApp {
        text: "Vove ZAZ"
        style: TextNumberStyle.Body
    }

    TextApp {
        objectName: "storyDate"
        text: QuestsTexts.storyToday()
        style: TextNumberStyle.Subtitle
    }
}
