import QtQuick
import VoveZaz

// Invites a guest to sign in.
HomeBannerBlock {
    objectName: "authBanner"
    image: Component {
        SvgIconApp {
            size: 76
            keepColors: true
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
