// A minimal Qt Quick window of 800x652 with an empty root item: the least any Qt Quick program
// of this size pays to reach its first frame. With --idle it hides itself after that frame and
// stays (the floor of the idle benchmark) until it is ended. Built with FLOOR_ROOT (a compiled
// QML file), the same host shows that root instead (bench_splash_look).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QUrl>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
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
    view.show();
    return QGuiApplication::exec();
}
