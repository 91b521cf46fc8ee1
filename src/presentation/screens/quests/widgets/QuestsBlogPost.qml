import QtQuick
import VoveZaz

// The blog-post award card: always available; "More details" opens the rules page.
Rectangle {
    id: card
    objectName: "questsBlogPost"

    implicitHeight: content.implicitHeight + 16
    color: AppTheme.theme.hintColor
    border.width: 1
    border.color: AppTheme.theme.primaryColor
    radius: 8

    Column {
        id: content
        x: 16
        width: parent.width - 32
        spacing: 0

        QuestStatusBadge {
            isAvailable: true
        }

        Item {
            width: 1
            height: 8
        }

        TextApp {
            objectName: "questsBlogPostTitle"
            width: parent.width
            text: AppLocalizations.current.pick("Tell us about Zodo", "Расскажи о Zodo").toUpperCase()
            style: TextNumberStyle.Button
            isPrimary: true
        }

        TextApp {
            objectName: "questsBlogPostText"
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Just write a post or article about us on a major channel or on your social media page with a link to us.\nSend us a link to the post or article, and we'll give you 15 to 90\u00a0days of free VPN! The wider your reach, the longer the gift!",
                      "Просто напиши пост/статью о нас в крупном канале или на своей странице в соцсетях со ссылкой на нас.\nПришли ссылку на пост/статью — и мы начислим тебе от 15 до 90\u00a0дней VPN бесплатно! Чем больше охват, тем длиннее подарок!")
            style: TextNumberStyle.Body
            isPrimary: true
        }

        Item {
            width: 1
            height: 16
        }

        ButtonMain {
            objectName: "questsBlogPostMore"
            styleType: ButtonStyleType.Accent
            hasShadow: true
            text: AppLocalizations.current.pick("More details", "Подробнее")
            pressedAction: () => AppRouter.push("/ziraza_davud_azir")
        }
    }
}
