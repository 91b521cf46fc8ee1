// A minimal Qt Quick window of 800x652 with an empty root item: the least any Qt Quick program
// of this size pays to reach its first frame. With --idle it hides itself after that frame and
// stays (the floor of the idle benchmark) until it is ended. With --turn it stays shown with one
// item turning as the connect button's ring turns while connected (a circle of the ring's size,
// once in 4 s), until it is ended (the floor of a window that shows the turning ring). Built
// with FLOOR_ROOT (a compiled QML file), the same host shows that root instead
// (bench_splash_look).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    const bool turn = argc > 1 && std::strcmp(argv[1], "--turn") == 0;
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setTitle(QStringLiteral("floor"));
    view.resize(800, 652);
    view.setColor(QColor(0x17, 0x18, 0x1c));
    QMetaObject::Connection firstFrame;
    firstFrame = QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("host: first frame after %lld ms\n",
                    static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
        if (turn) {
            QObject::disconnect(firstFrame);
            return;
        }
        if (!idle) {
            QCoreApplication::exit(0);
            return;
        }
        QObject::disconnect(firstFrame);
        QMetaObject::invokeMethod(&view, &QWindow::hide, Qt::QueuedConnection);
    });
#ifdef FLOOR_ROOT
    view.setSource(QUrl(QStringLiteral(FLOOR_ROOT)));
#endif
    // The ring's picture on home stands 0.55 of the window's height across, with 32 px of glow.
    if (turn) {
        auto* ring = new QQmlComponent(view.engine(), &view);
        ring->setData(
            "import QtQuick\n"
            "Rectangle {\n"
            "  width: 391; height: 391; radius: 195.5; x: 204.5; y: 130.5\n"
            "  color: 'transparent'; border.width: 8; border.color: '#ff0633'\n"
            "  NumberAnimation on rotation {\n"
            "    from: 0; to: 360; duration: 4000; loops: Animation.Infinite\n"
            "  }\n"
            "}\n",
            QUrl());
        auto* item = qobject_cast<QQuickItem*>(ring->create());
        if (!item) return 1;
        item->setParent(&view);
        item->setParentItem(view.contentItem());
    }
    view.show();
    return QGuiApplication::exec();
}
