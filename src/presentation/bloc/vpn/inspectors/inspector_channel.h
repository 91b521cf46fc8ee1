#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <stdexcept>
#include <string>

#include "engine/encodable_value.h"

namespace engine {
class BinaryMessenger;
}

// A failure of an inspector operation; its text is the whole message (no "Exception: ").
class InspectorCallError : public std::runtime_error {
public:
    explicit InspectorCallError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// One method call without arguments on a channel of a native inspector, with the standard
// method codec. Answers the reply's value; throws InspectorCallError for an error reply and for
// a channel nobody answers (no messenger, no plug-in, unknown method).
QCoro::Task<engine::EncodableValue> invokeInspectorMethod(engine::BinaryMessenger* messenger,
                                                          std::string channel, std::string method);

// A reply value as Qt sees it: texts, numbers, bools, bytes, lists and text-keyed maps (a map
// with another kind of key throws TypeError). Null becomes an invalid QVariant.
QVariant inspectorValueToVariant(const engine::EncodableValue& value);

// The kind of a reply value, for failure texts ("a list", "a bool", ...).
QString inspectorValueKind(const engine::EncodableValue& value);
