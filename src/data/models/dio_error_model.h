#pragma once

#include <QString>
#include <stdexcept>

// The one error value of the data layer: a transport failure or an error reply of the backend or
// the support chat. Only DioService::handleException builds it. It is thrown as an exception.
class DioErrorModel : public std::runtime_error {
public:
    DioErrorModel(QString detail, int status)
        : std::runtime_error(detail.toStdString()), detail(std::move(detail)), status(status) {}

    QString detail;
    int status = 0;
};
