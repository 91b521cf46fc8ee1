import QtQuick
import VoveZaz

// The settings row of the FAQ: each tap reloads the questions (not waited for) and shows the
// FAQ page in the settings pane.
ButtonRedirect {
    objectName: "faqButton"

    title: "FAQ"
    subtitle: AppLocalizations.current.pick("Frequently asked questions",
                                            "Часто задаваемые вопросы")
    tapAction: () => {
        FAQCubit.startGetFaqList()
        AdaptiveScreenCubit.setSettingsWidget(PopupNames.faqScreen, {})
    }
}
