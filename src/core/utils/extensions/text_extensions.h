#pragma once

#include <QString>

// The empty text unchanged; otherwise the first character in upper case and the rest in lower
// case ("CONNECT" -> "Connect").
QString toUpperFirst(const QString& text);
