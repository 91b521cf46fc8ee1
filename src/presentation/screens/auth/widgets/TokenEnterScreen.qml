import QtQuick
import VoveZaz

// The code step: where the code went, the six boxes, the hint about spam folders, and BACK
// (to the e-mail step, where the puzzle is solved again).
Item {
    id: body
    objectName: "tokenEnterScreen"

    implicitHeight: top.implicitHeight + 16 + back.implicitHeight

    Column {
        id: top
        width: parent.width

        TextApp {
            objectName: "tokenEnterTitle"
            width: parent.width
            text: AppLocalizations.current.pick("Enter the code sent to ",
                                                "Введите код, отправленный на ")
                  + AuthCubit.state.email
            style: TextNumberStyle.Title
        }
        Item { width: 1; height: 24 }
        TokenFieldBlock {
            width: parent.width
        }
        Item { width: 1; height: 16 }
        TextApp {
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Check your Spam and Mailings folders. No message? Request a resend.\nIf your inbox is full, the message won't arrive. Delete any unnecessary messages and resend your request.",
                      "Проверьте «Спам» и «Рассылки». Нет письма? Запросите повторную отправку.\nЕсли ящик забит — письмо не дойдёт. Удалите лишнее и повторите запрос.")
            style: TextNumberStyle.Body
        }
    }

    ButtonMain {
        id: back
        objectName: "tokenBackButton"
        anchors.bottom: parent.bottom
        width: parent.width
        styleType: ButtonStyleType.Transparent
        text: AppLocalizations.current.pick("BACK", "НАЗАД")
        pressedAction: () => AuthCubit.setAuthStatus(AuthStatusEnum.AuthStatus.enterEmail)
    }
}
