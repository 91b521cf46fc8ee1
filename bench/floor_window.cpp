// A minimal Qt Quick window of 800x652 with an empty root item: the least any Qt Quick program
// of this size pays to reach its first frame.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setTitle(QStringLiteral("floor"));
    view.resize(800, 652);
    view.setColor(QColor(0x17, 0x18, 0x1c));
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("host: first frame after %lld ms\n",
                    static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    view.show();
    return QGuiApplication::exec();
}
