import QtQuick
import VoveZaz

// The banner under the connect button, chosen from the account, the update offer and the launch
// count (HomeNotices.bannerFor); no space at all while none is chosen.
Item {
    id: root
    objectName: "bannerBelowMainButton"

    // (qmllint 6.4 has no description of qint64, which QML reads as a number.)
    readonly property int banner: HomeNotices.bannerFor(
                                      SubscriptionInfoCubit.state, UpdateAppCubit.state,
                                      AppLaunchCubit.state.launchCount) // qmllint disable type

    visible: banner !== HomeNotices.NoBanner
    implicitWidth: 0
    implicitHeight: visible ? 56 : 0

    Loader {
        objectName: "bannerLoader"
        anchors.fill: parent
        sourceComponent: {
            switch (root.banner) {
            case HomeNotices.UpdateApp:
                return updateBanner
            case HomeNotices.Auth:
                return authBanner
            case HomeNotices.Recommend:
                return recommendBanner
            case HomeNotices.BuyNow:
                return buyNowBanner
            case HomeNotices.LoadFailed:
                return loadFailedBanner
            default:
                return null
            }
        }
    }

    Component {
        id: updateBanner
        UpdateAppBanner {}
    }
    Component {
        id: authBanner
        AuthBanner {}
    }
    Component {
        id: recommendBanner
        RecommendBanner {}
    }
    Component {
        id: buyNowBanner
        BuyNowBanner {}
    }
    Component {
        id: loadFailedBanner
        LoadFailedBanner {}
    }
}
