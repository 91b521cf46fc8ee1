/*
 * Declares the Qt Quick item that shows a ScanQrFlow's frames without owning that controller.
 */
#pragma once

#include <QPointer>
#include <QQuickPaintedItem>

#include <QtQml/qqmlregistration.h>

#include "presentation/screens/scan_qr/scan_qr_flow.h"

// The scanner's live picture: the controller's latest frame, scaled to cover the item.
class QrPreviewItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScanQrFlow* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit QrPreviewItem(QQuickItem* parent = nullptr);
    ScanQrFlow* controller() const { return m_controller; }
    void setController(ScanQrFlow* controller);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void controllerChanged();

private:
    // Turns null when the controller is destroyed, which paint() tests before it reads a frame.
    QPointer<ScanQrFlow> m_controller;
    // Kept so that setController can cut exactly this connection.
    QMetaObject::Connection m_frames;
};
