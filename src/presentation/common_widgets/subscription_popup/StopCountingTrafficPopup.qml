import QtQuick
import VoveZaz

// The offer with the reviews carousel and the plan's main advantages. Opened with no outer
// padding: the header, the carousel and the offer bring their own insets.
CustomPopup {
    id: root
    objectName: "stopCountingTrafficPopup"

    property var routeArguments

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    readonly property var reviews: [
        {
            "photo": "assets/images/review_stub_1.png",
            "store": "assets/icons/google_play.svg",
            "name": _isRussian ? "Алексей К." : "Alex K.",
            "text": _isRussian
                    ? "Это реально топовый VPN: стриминги и YouTube в 4K просто летают, без лагов и падений скорости, даже вечером в прайм‑тайм"
                    : "This is a truly top-notch VPN: streaming and YouTube in 4K are lightning fast, without lag or speed drops, even in the evening during prime time."
        },
        {
            "photo": "assets/images/review_stub_2.png",
            "store": "assets/icons/google_play.svg",
            "name": _isRussian ? "Марина С." : "Marina S.",
            "text": _isRussian
                    ? "Нашел идеальный вариант для сериалов и Twitch стабильный коннект, можно спокойно смотреть стримы и фильмы, как будто вообще без VPN."
                    : "I found the perfect option for TV shows and Twitch. The connection is stable, and I can watch streams and movies without a VPN."
        },
        {
            "photo": "assets/images/review_stub_3.png",
            "store": "assets/icons/windows.svg",
            "name": _isRussian ? "Дмитрий В." : "Dmitry V.",
            "text": _isRussian
                    ? "Очень мощный сервис: игры без задержек, видео не буферится, ни одного обрыва за всё время — теперь это мой главный VPN на всех устройствах."
                    : "A very powerful service: games run smoothly, video doesn't buffer, and I haven't had a single interruption the entire time—it's now my main VPN on all my devices."
        }
    ]

    function subscribe() {
        root.closeRequested(undefined)
        Platform.goToSubscription(false)
    }

    shownAsDialog: true
    isScrollable: false
    spacing: 0
    crossAxisAlignment: Qt.AlignHCenter
    closeRoute: () => root.closeRequested(undefined)

    component Condition: Row {
        property string iconPath
        property string text

        spacing: 8

        SvgIconApp {
            anchors.verticalCenter: parent.verticalCenter
            path: parent.iconPath
        }

        TextApp {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            style: TextNumberStyle.Body
        }
    }

    component ReviewBlock: Item {
        id: review

        property var entry

        ContainerApp {
            x: 16
            width: parent.width - 32
            height: parent.height
            isPrimary: true
            hasBorder: true
            hasShadow: true
            radius: 8
            padding: PaddingApp.symmetric({horizontal: 28, vertical: 20})

            // Qt 6.4: a Loader cannot create a bound component, so this file is not bound: its
            // loaded card and its pages reach its ids through their context.
            // qmllint disable unqualified
            child: Component {
                Column {
                    spacing: 24

                    Row {
                        spacing: 8

                        Item {
                            width: 56
                            height: 56

                            Image {
                                objectName: "reviewPhoto"
                                anchors.fill: parent
                                sourceSize.width: 112
                                sourceSize.height: 112
                                fillMode: Image.PreserveAspectCrop
                                source: "qrc:/" + review.entry.photo
                            }

                            // Rounds the photo off: a ring in the card's colour covers the
                            // corners (rounded clipping needs a shader).
                            Rectangle {
                                anchors.centerIn: parent
                                width: 80
                                height: 80
                                radius: 40
                                color: "transparent"
                                border.width: 12
                                border.color: AppTheme.theme.primaryColor
                            }
                        }

                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8

                            TextApp {
                                objectName: "reviewName"
                                text: review.entry.name
                                style: TextNumberStyle.Body
                            }

                            Row {
                                spacing: 8

                                Repeater {
                                    model: 5

                                    SvgIconApp {
                                        path: "assets/icons/star_white.svg"
                                        color: "#FFFBBF24"
                                    }
                                }
                            }
                        }

                        SvgIconApp {
                            anchors.verticalCenter: parent.verticalCenter
                            path: review.entry.store
                        }
                    }

                    TextApp {
                        objectName: "reviewText"
                        width: parent.width
                        text: review.entry.text
                        style: TextNumberStyle.Body
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    Item {
        objectName: "stopCountingHeader"
        width: parent.width
        implicitHeight: heading.implicitHeight + 16

        TextApp {
            id: heading
            objectName: "stopCountingHeading"
            x: 16
            y: 16
            width: parent.width - 32
            text: AppLocalizations.current.pick("More than 7 thousand\n5-star ratings",
                                                "Более 7 тысяч\n5-звездочных оценок")
            style: TextNumberStyle.H2
            // Two heading lines set close: the offer fills the window's height, in Russian too.
            lineHeight: 0.75
            textAlign: Text.AlignHCenter
        }

        IconButtonApp {
            objectName: "stopCountingClose"
            anchors.right: heading.right
            anchors.top: heading.top
            isFilled: false
            iconPath: "assets/icons/close.svg"
            pressedAction: () => root.closeRequested(undefined)
        }
    }

    Item {
        id: slides
        objectName: "reviewSlides"

        // The review shown; the arrows and swipes both keep it equal to the visible page.
        property int index: 0
        // The pages' box in the layout. The pager reaches below it by the depth of the cards'
        // drop shadow, so its clip does not slice the shadow off.
        readonly property real boxHeight: 188
        readonly property real shadowDepth: 5

        function moveTo(next) {
            index = Math.max(0, Math.min(root.reviews.length - 1, next))
            turn.stop()
            turn.from = pages.contentX
            turn.to = index * pages.width
            turn.start()
        }

        width: parent.width
        implicitHeight: 20 + boxHeight + 8 + pagination.implicitHeight + 24

        ListView {
            id: pages
            objectName: "reviewPages"
            y: 20
            width: parent.width
            height: slides.boxHeight + slides.shadowDepth
            clip: true
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            model: root.reviews
            // The file is not bound (its loaded card above), so the pages reach its ids through
            // their context.
            // qmllint disable unqualified
            delegate: ReviewBlock {
                required property var modelData

                width: pages.width
                height: slides.boxHeight
                entry: modelData
            }
            // qmllint enable unqualified
            onMovementEnded: slides.index = Math.round(contentX / Math.max(1, width))
        }

        NumberAnimation {
            id: turn
            target: pages
            property: "contentX"
            duration: 400
            easing.type: Easing.InOutQuad
        }

        IconButtonApp {
            objectName: "reviewBack"
            x: 4
            y: pages.y + (slides.boxHeight - height) / 2
            visible: slides.index > 0
            isFilled: true
            iconPath: "assets/icons/chevron_left.svg"
            pressedAction: () => slides.moveTo(slides.index - 1)
        }

        IconButtonApp {
            objectName: "reviewForward"
            anchors.right: parent.right
            anchors.rightMargin: 4
            y: pages.y + (slides.boxHeight - height) / 2
            visible: slides.index + 1 !== root.reviews.length
            isFilled: true
            iconPath: "assets/icons/chevron_left.svg"
            rotation: 180
            pressedAction: () => slides.moveTo(slides.index + 1)
        }

        SlidesPagination {
            id: pagination
            objectName: "reviewPagination"
            anchors.horizontalCenter: parent.horizontalCenter
            y: pages.y + slides.boxHeight + 8
            count: 3
            currentIndex: slides.index
        }
    }

    Column {
        objectName: "stopCountingOffer"
        x: 16
        width: parent.width - 32
        bottomPadding: 16

        TextApp {
            width: parent.width
            text: AppLocalizations.current.pick("Stop counting gigabytes!",
                                                "Хватит считать гигабайты!").toUpperCase()
            style: TextNumberStyle.H3
            textAlign: Text.AlignHCenter
        }

        // The plan's main advantages.
        Column {
            objectName: "stopCountingConditions"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 16
            bottomPadding: 16
            spacing: 4

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16

                Condition {
                    iconPath: "assets/icons/devices.svg"
                    text: AppLocalizations.current.pick("Up to 10 devices", "До 10 устройств")
                }

                Condition {
                    iconPath: "assets/icons/globe.svg"
                    text: AppLocalizations.current.pick("100+ servers", "100+ серверов")
                }
            }

            Condition {
                anchors.horizontalCenter: parent.horizontalCenter
                iconPath: "assets/icons/block.svg"
                text: AppLocalizations.current.pick("Ad Blocker", "Блокировка рекламы")
            }
        }

        TextApp {
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Subscribe to access an expanded list of servers and unlimited traffic",
                      "Оформи подписку для доступа к расширенному списку серверов и безлимитному трафику")
            style: TextNumberStyle.Body
            textAlign: Text.AlignHCenter
        }

        Item {
            width: 1
            height: 24
        }

        ButtonMain {
            objectName: "stopCountingSubscribeButton"
            width: parent.width
            isExpanded: true
            styleType: ButtonStyleType.Accent
            text: AppLocalizations.current.pick("Unlimited subscription", "Безлимитная подписка")
            pressedAction: () => root.subscribe()
        }
    }
}
