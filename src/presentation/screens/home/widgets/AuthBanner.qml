import QtQuick
import VoveZaz

// Invites a guest to sign in.
HomeBannerBlock {
    objectName: "authBanner"
    image: Component {
        SvgIconApp {
            size: 76
            keepColors: true
            // The update banner takes this one's place as the start's update check answers.
            cached: false
            path: "assets/images/svg/girl_key.svg"
        }
    }
    title: AppLocalizations.current.pick("Email is a single login key", "E-mail один ключ входа")
    subtitle: AppLocalizations.current.pick("across all devices.", "на всех устройствах.")
    buttonText: AppLocalizations.current.pick("Log in", "Войти")
    pressedAction: () => {
        AuthCubit.setAuthScreenMode(AuthStatusEnum.AuthScreenMode.base)
        AppRouter.push("/auth")
    }
}
