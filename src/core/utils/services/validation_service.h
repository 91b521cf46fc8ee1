#pragma once

#include <QString>

class ValidationService {
public:
    // A trimmed text of the form local@domain.tld (tld of two or more letters).
    static bool isEmailValid(const QString& text);
};
