import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// Route "/ziraza_davud_azir": how the blog-post award works, in three numbered cards; the
// second one sends the links. The header with its close icon stays above the scrolling cards:
// the page covers the navigation bar, so that icon (or Escape) is the only way back.
Item {
    id: root
    objectName: "aboutZodoScreen"

    property var routeArguments

    // Escape over the page (RouterView) leaves it as the close icon does.
    function escapeDismissal() {
        return header.closeAction
    }

    component IconTitle: Row {
        property string iconPath
        property string title
        spacing: 8

        SvgIconApp {
            anchors.verticalCenter: parent.verticalCenter
            path: parent.iconPath
            keepColors: true
        }

        TextApp {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.title
            style: TextNumberStyle.Title
        }
    }

    ScreenHeader {
        id: header
        objectName: "aboutZodoHeader"
        x: 16
        y: 20
        width: root.width - 32
        title: AppLocalizations.current.pick("How to get a gift", "Как получить подарок")
        closeAction: () => AppRouter.pop()
    }

    // 32 from the header to the first card; scrolled, the cards pass under the header's edge
    // 16 below it.
    Flickable {
        id: scroller
        objectName: "aboutZodoScroll"
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 16 + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBarApp {}

        Column {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            AboutZodoSection {
                objectName: "aboutZodoFirst"
                width: parent.width
                number: 1
                title: AppLocalizations.current.pick("Publish content with a link to Vove ZAZ",
                                                     "Опубликуйте материал со ссылкой на Vove ZAZ")

                IconTitle {
                    iconPath: "assets/icons/plus_green.svg"
                    title: AppLocalizations.current.pick("Suitable:", "Подходят:")
                }
                BulletText {
                    text: AppLocalizations.current.pick(
                              "VKontakte wall post (public profile or public page)",
                              "Пост ВКонтакте на стене (открытый профиль или паблик)")
                }
                BulletText {
                    text: AppLocalizations.current.pick("Tweet on X/Twitter (public account)",
                                                        "Твит в X/Twitter (открытый аккаунт)")
                }
                BulletText {
                    text: AppLocalizations.current.pick("Public post on Facebook*",
                                                        "Публичный пост в Facebook*")
                }
                BulletText {
                    text: AppLocalizations.current.pick(
                              "Article on a blog platform or a business news site with a visible view counter",
                              "Статья на блог-платформе или деловом новостном сайте с видимым счётчиком просмотров")
                }
                BulletText {
                    text: AppLocalizations.current.pick(
                              "Instagram post* (business account with a visible like count)",
                              "Пост в Instagram* (бизнес-аккаунт с видимым количеством лайков)")
                }
                IconTitle {
                    iconPath: "assets/icons/minus_red.svg"
                    title: AppLocalizations.current.pick("Not suitable:", "Не подходят:")
                }
                BulletText {
                    text: AppLocalizations.current.pick("Closed/Private Profiles",
                                                        "Закрытые/приватные профили")
                }
                BulletText {
                    text: AppLocalizations.current.pick("Statistics Screenshots",
                                                        "Скриншоты статистики")
                }
                BulletText {
                    text: AppLocalizations.current.pick(
                              "Messengers without public metrics (Telegram channels - only if it's a public channel, but there are no likes, but there are views, please check)",
                              "Мессенджеры без публичных метрик (Telegram-каналы — только если это открытый канал, но лайков там нет, зато есть просмотры, уточните)")
                }
            }

            AboutZodoSection {
                objectName: "aboutZodoSecond"
                width: parent.width
                number: 2
                title: AppLocalizations.current.pick("Send a direct link to your post",
                                                     "Пришлите прямую ссылку на ваш пост")

                ButtonMain {
                    objectName: "aboutZodoSendLinks"
                    styleType: ButtonStyleType.Accent
                    text: AppLocalizations.current.pick("Send links", "Отправить ссылки")
                    pressedAction: () => Platform.startOpenPopup(PopupNames.sendBlogLinksPopup, {})
                }
            }

            AboutZodoSection {
                objectName: "aboutZodoThird"
                width: parent.width
                number: 3
                title: AppLocalizations.current.pick(
                           "We check reach based on public metrics within 48 hours and award a bonus",
                           "Мы проверяем охват по публичным метрикам в течение 48 часов и начисляем бонус")

                BulletText {
                    text: AppLocalizations.current.pick("15 days — 200 to 500 likes/views;",
                                                        "15 дней — от 200 до 500 лайков/просмотров;")
                }
                BulletText {
                    text: AppLocalizations.current.pick("30 days — 500–2,000;", "30 дней — 500–2000;")
                }
                BulletText {
                    text: AppLocalizations.current.pick("60 days — 2,000–10,000;",
                                                        "60 дней — 2000–10 000;")
                }
                BulletText {
                    text: AppLocalizations.current.pick("90 days — over 10,000.",
                                                        "90 дней — свыше 10 000.")
                }
            }
        }
    }
}
