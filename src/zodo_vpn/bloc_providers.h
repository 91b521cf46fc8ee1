#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include <QtQml/qqmlregistration.h>

// The state holders the app root hands to every view, in their fixed order. Views reach a holder
// through its QML singleton, which takes the locator's instance: a lazy holder is built (and its
// first work started by its locator builder) the first time a view reads it; the others are
// built when the root mounts.
class ClipboardCubit;

struct BlocProvider {
    QString name;
    bool lazy = true;
    std::function<void()> create;  // takes (and so builds) the locator's instance
};

class BlocProviders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The 38 providers, outermost first; `arguments` reach the deep-link handling only.
    static QList<BlocProvider> getProviderList(const QStringList& arguments);

    // The root's entrypoint arguments, as the deep-link holder sees them when it is first built.
    static QStringList entrypointArguments();

    // The root has mounted: the eager holders are built, in list order.
    Q_INVOKABLE static void mount(const QStringList& arguments);

    // The root's clipboard holder. The locator makes a new one on every request, so the root
    // asks once and every view (its QML singleton, the code boxes) shares the one it got.
    static ClipboardCubit& clipboardCubit();
};
