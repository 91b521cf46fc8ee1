pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The home screen's banners and the no-internet notice at the width of the home screen's left
// half, and the banner chosen from the seeded account; server rows in their forms.
SheetPage {
    id: sheet

    readonly property real bannerWidth: 364

    // The rows show the local backend's servers; ask for them once.
    Component.onCompleted: {
        if (ServerCubit.state.servers.length === 0)
            ServerCubit.startGetServers()
    }

    Row {
        spacing: 24

        Column {
            width: sheet.bannerWidth
            spacing: 20

            Cell {
                caption: "AuthBanner"
                AuthBanner { width: sheet.bannerWidth; height: 56 }
            }
            Cell {
                caption: "BuyNowBanner"
                BuyNowBanner { width: sheet.bannerWidth; height: 56 }
            }
            Cell {
                caption: "RecommendBanner"
                RecommendBanner { width: sheet.bannerWidth; height: 56 }
            }
            Cell {
                caption: "UpdateAppBanner"
                UpdateAppBanner { width: sheet.bannerWidth; height: 56 }
            }
            Cell {
                caption: "NoInternetConnection"
                NoInternetConnection { width: sheet.bannerWidth }
            }
        }

        Column {
            width: sheet.bannerWidth
            spacing: 20

            Cell {
                caption: "ServerListTile: quick connect, selected"
                ServerListTile {
                    width: sheet.bannerWidth
                    server: ServerCubit.state.bestServer
                    isSelected: true
                    isBest: true
                    isQuickConnect: true
                }
            }
            Repeater {
                // The first four (the best one, some in the plan and some not) are all the
                // column holds above the shimmer row; the sheet does not scroll.
                model: Math.min(4, ServerCubit.state.servers.length)

                Cell {
                    id: tileCell
                    required property int index
                    readonly property var modelData: ServerCubit.state.servers[index]
                    caption: "ServerListTile: " + (modelData.isAvailable ? "available"
                                                                         : "not in the plan")
                             + (index === 0 ? ", best" : "")
                    ServerListTile {
                        width: sheet.bannerWidth
                        server: tileCell.modelData
                        isBest: tileCell.index === 0
                    }
                }
            }
            Cell {
                caption: "ShimmerListItem"
                ShimmerListItem { width: sheet.bannerWidth; height: 68 }
            }
        }
    }
}
