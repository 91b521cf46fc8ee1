// A minimal Qt Quick window of 800x652 with an empty root item: the least any Qt Quick program
// of this size pays to reach its first frame. With --idle it hides itself after that frame and
// stays (the floor of the idle benchmark) until it is ended. With --turn it stays shown with one
// item turning as the connect button's ring turns while connected (a circle of the ring's size,
// once in 4 s), until it is ended (the floor of a window that shows the turning ring). Built
// with FLOOR_ROOT (a compiled QML file), the same host shows that root instead
// (bench_splash_look). Built with FLOOR_PRESS (bench_floor_press), --press BASE CORE CONFIG "METHOD
// PATH"... it stays shown with a round button where the connect button stands, whose colour a click
// turns (a frame to draw, as the connect button's press draws one); a click (on its release, as a
// button's) makes the given requests to BASE one after the other, writes CONFIG next to CORE and
// starts CORE, as the app's connect does (the floor of bench/press_bench.py); a later click ends
// that core and does it again.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#ifdef FLOOR_PRESS
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>
#endif
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef FLOOR_PRESS
namespace {

// The app's connect made plainly: the requests in turn, then the configuration and the core.
class PlainConnect : public QObject {
public:
    PlainConnect(QString base, QString core, QByteArray config, QStringList requests)
        : m_base(std::move(base)),
          m_core(std::move(core)),
          m_config(std::move(config)),
          m_requests(std::move(requests)) {}

    void press() {
        if (m_process) {
            m_process->kill();
            m_process->waitForFinished();
            delete m_process;
            m_process = nullptr;
            return;
        }
        request(0);
    }

private:
    void request(qsizetype index) {
        if (index == m_requests.size()) {
            start();
            return;
        }
        const QString method = m_requests.at(index).section(u' ', 0, 0);
        const QString path = m_requests.at(index).section(u' ', 1);
        QNetworkReply* reply =
            m_network.sendCustomRequest(QNetworkRequest(QUrl(m_base + path)), method.toLatin1());
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, index] {
            reply->readAll();
            reply->deleteLater();
            request(index + 1);
        });
    }

    void start() {
        const QDir folder = QFileInfo(m_core).dir();
        const QString path = folder.filePath(QStringLiteral("config.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        file.write(m_config);
        file.close();
        m_process = new QProcess(this);
        m_process->setWorkingDirectory(folder.path());
        m_process->start(m_core, {QStringLiteral("run"), QStringLiteral("-c"), path,
                                  QStringLiteral("--disable-color")});
    }

    QNetworkAccessManager m_network;
    QString m_base, m_core;
    QByteArray m_config;
    QStringList m_requests;
    QProcess* m_process = nullptr;
};

}  // namespace
#endif

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    const bool turn = argc > 1 && std::strcmp(argv[1], "--turn") == 0;
    const bool press = argc > 4 && std::strcmp(argv[1], "--press") == 0;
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
        if (turn || press) {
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
#ifdef FLOOR_PRESS
    std::unique_ptr<PlainConnect> plainConnect;
    if (press) {
        QFile config(QString::fromLocal8Bit(argv[4]));
        if (!config.open(QIODevice::ReadOnly)) return 1;
        QStringList requests;
        for (int i = 5; i < argc; ++i) requests << QString::fromLocal8Bit(argv[i]);
        plainConnect = std::make_unique<PlainConnect>(QString::fromLocal8Bit(argv[2]),
                                                      QString::fromLocal8Bit(argv[3]),
                                                      config.readAll(), requests);
        auto* button = new QQmlComponent(view.engine(), &view);
        button->setData(
            "import QtQuick\n"
            "Rectangle {\n"
            "  id: button\n"
            "  signal pressed\n"
            "  property bool on: false\n"
            "  width: 343; height: 343; radius: 171.5; x: 228.5; y: 154.5\n"
            "  color: on ? '#2e3139' : '#23252b'\n"
            "  MouseArea { anchors.fill: parent; onClicked: { button.on = !button.on; "
            "button.pressed() } }\n"
            "}\n",
            QUrl());
        auto* item = qobject_cast<QQuickItem*>(button->create());
        if (!item) return 1;
        item->setParent(&view);
        item->setParentItem(view.contentItem());
        // A QML signal reaches plain C++ through a slot: a zero timer's start.
        auto* relay = new QTimer(&view);
        relay->setSingleShot(true);
        relay->setInterval(0);
        QObject::connect(item, SIGNAL(pressed()), relay, SLOT(start()));
        QObject::connect(relay, &QTimer::timeout, &app, [&] { plainConnect->press(); });
    }
#endif
    view.show();
    return QGuiApplication::exec();
}
