pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The questions and answers: a ring while there are none (also after a failed download), then
// one expandable entry per question; opening one closes the one that was open, tapping the
// open one closes it.
// Items: "faqHeader", "faqProgress", "faqList", "faqEntry".
Item {
    id: screen
    objectName: "faqScreen"

    property var routeArguments
    // Opened by its route (a link) rather than by the settings row, which loads the questions
    // itself: the page asks for them and its close icon closes the page.
    property bool shownAsPage: false
    signal closeRequested(var result)

    onShownAsPageChanged: if (shownAsPage) FAQCubit.startGetFaqList()
    // The open question's index; -1 for none.
    property int expandedIndex: -1
    readonly property var faqList: FAQCubit.state.faqList

    function toggle(index) {
        expandedIndex = expandedIndex === index ? -1 : index
    }

    ScreenHeader {
        id: header
        objectName: "faqHeader"
        width: parent.width
        title: "FAQ"
        closeAction: () => {
            if (screen.shownAsPage)
                screen.closeRequested(undefined)
            else
                AdaptiveScreenCubit.resetSettingsWidget()
        }
    }

    Item {
        objectName: "faqProgress"
        visible: screen.faqList.length === 0
        anchors.top: header.bottom
        anchors.topMargin: 32
        width: parent.width
        height: ring.height + 64

        CircularProgressLoader {
            id: ring
            y: 32
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    ListView {
        id: list
        objectName: "faqList"
        visible: screen.faqList.length > 0
        anchors.top: header.bottom
        anchors.topMargin: 32
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: 16
        boundsBehavior: Flickable.StopAtBounds
        model: screen.faqList
        ScrollBar.vertical: ScrollBarApp {}

        delegate: ExpansionTileApp {
            id: entry
            required property var modelData
            required property int index
            objectName: "faqEntry"
            width: list.width
            title: modelData.question.toUpperCase()
            isExpanded: index === screen.expandedIndex
            expansionChangedAction: () => screen.toggle(entry.index)

            TextApp {
                objectName: "faqAnswer"
                width: parent.width
                text: entry.modelData.answer
                style: TextNumberStyle.Body
                isSecondary: true
            }
        }
    }
}
