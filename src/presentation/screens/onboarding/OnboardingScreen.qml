import QtQuick
import VoveZaz

// Four illustrated hints, one at a time, each continued by one button; the last one leads to
// sign-in in its onboarding mode. The slide index lives in OnboardingCubit for the whole run, so
// the page opens again where it was left.
Item {
    id: screen
    objectName: "onboardingScreen"

    property var routeArguments

    // Built once, when the page first has a window: later window or language changes keep them.
    property real pictureHeight: 0
    property var slideList: []
    readonly property int slideCount: slideList.length
    readonly property int slideIndex: Math.max(0, Math.min(OnboardingCubit.state.slideIndex,
                                                           slideCount - 1))
    readonly property var slide: slideCount > 0 ? slideList[slideIndex] : null

    function build() {
        const window = screen.Window.window
        if (slideCount > 0 || !window || window.height <= 0)
            return
        pictureHeight = window.height * 0.65
        slideList = flow.slides(AppLocalizations.current.isRussian)
    }

    OnboardingScreenFlow {
        id: flow
    }

    Component.onCompleted: build()
    Window.onWindowChanged: build()

    Item {
        id: pictureBox
        objectName: "onboardingPictureBox"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: screen.pictureHeight

        Image {
            id: picture
            objectName: "onboardingPicture"
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            sourceSize.height: screen.pictureHeight > 0 ? screen.pictureHeight : undefined
            source: screen.slide === null ? ""
                  : "qrc:/" + (AppTheme.isDark ? screen.slide.picture : screen.slide.pictureLight)
        }
    }

    TextApp {
        id: slideText
        objectName: "onboardingText"
        anchors.top: pictureBox.bottom
        anchors.topMargin: ScaleFactor.scaled(32)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: ScaleFactor.scaled(24)
        anchors.rightMargin: ScaleFactor.scaled(24)
        text: screen.slide === null ? "" : screen.slide.text
        style: TextNumberStyle.Title
        textAlign: Text.AlignHCenter
    }

    SlidesPagination {
        id: dots
        objectName: "onboardingDots"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: continueButton.top
        anchors.bottomMargin: ScaleFactor.scaled(8)
        count: screen.slideCount
        currentIndex: screen.slideIndex
    }

    ButtonMain {
        id: continueButton
        objectName: "onboardingContinue"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: ScaleFactor.scaled(24)
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Continue", "Продолжить")
        pressedAction: () => flow.continuePressed(screen.slideIndex, screen.slideCount)
    }
}
