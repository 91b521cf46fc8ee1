#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

// Where the scanner's frames come from: the camera in the program, picture files in tests and
// on machines without a camera.
class QrFrameSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Whether the torch could be switched to `on`.
    virtual bool setTorch(bool on) = 0;

    // The source the scan page uses: picture files named by VOVE_QR_CAMERA_FRAMES (paths joined
    // by ":"), else the system's default camera; none without either.
    static std::unique_ptr<QrFrameSource> createDefault(QObject* parent = nullptr);

Q_SIGNALS:
    void frameReady(const QImage& frame);
};

// Shows picture files one after another, every `interval`, over and over.
class FileFrameSource : public QrFrameSource {
    Q_OBJECT

public:
    explicit FileFrameSource(QStringList paths, int intervalMs = 200, QObject* parent = nullptr);
    void start() override;
    void stop() override;
    bool setTorch(bool) override { return false; }

private:
    void showNext();

    QStringList m_paths;
    qsizetype m_next = 0;
    QTimer m_timer;
};
