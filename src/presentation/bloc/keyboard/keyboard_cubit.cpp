/*
 * Turns the geometry of Qt's input panel into a keyboard state, read anew at each rectangle change
 * until the cubit closes.
 */
#include "presentation/bloc/keyboard/keyboard_cubit.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWindow>

#include "core/utils/logger/app_logger.h"

KeyboardCubit::KeyboardCubit(AppLogger& logger, QObject* parent)
    : Cubit(QStringLiteral("KeyboardCubit"), KeyboardState{}, parent), m_logger(logger) {
    // Without a GUI application (tools, tests) there is no input panel to follow.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QInputMethod* inputMethod = QGuiApplication::inputMethod())
        m_observer = connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this,
                             &KeyboardCubit::readInputPanel);
}

void KeyboardCubit::readInputPanel() {
    const QInputMethod* inputMethod = QGuiApplication::inputMethod();
    const QWindow* window = QGuiApplication::focusWindow();
    // The panel's rectangle is in device-independent pixels, so its height is scaled: 300 at a
    // ratio of 1.5 gives 450. With no focused window the application's ratio stands in.
    const double ratio = window ? window->devicePixelRatio() : qApp->devicePixelRatio();
    const double inset = inputMethod->isVisible() ? inputMethod->keyboardRectangle().height() : 0;
    didChangeMetrics(inset * ratio);
}

void KeyboardCubit::didChangeMetrics(double bottomInset) {
    // The fraction is cut off first, so an inset of 0.6 becomes 0 and counts as hidden.
    const int inset = static_cast<int>(bottomInset);
    emit(KeyboardState{inset > 0, inset});
}

void KeyboardCubit::onClose() {
    disconnect(m_observer);
}

#include "moc_keyboard_cubit.cpp"
