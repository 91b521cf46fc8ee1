#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// A value read from decoded JSON (settings, backend replies, stored rows) that is missing,
// null or of another type than required.
class TypeError : public std::runtime_error {
public:
    explicit TypeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A plain failure whose text form is "Exception: <message>".
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};

// A write that failed because the disk, or the user's quota on it, is full: trying it again
// cannot succeed until space is freed.
class DiskFullException : public AppException {
public:
    using AppException::AppException;
};

// Text of any escaped exception, for log lines.
QString describeException(const std::exception& e);
QString describeCurrentException();
// The same for a failure kept to be looked at later (after its catch block).
QString describeException(const std::exception_ptr& failure);
