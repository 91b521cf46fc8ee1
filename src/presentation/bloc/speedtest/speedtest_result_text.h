#pragma once

#include <QString>
#include <optional>

#include "data/models/config_model.h"

// The texts of the result files handed to support.
QString speedtestResultText(const QString& address, const QString& server, const QString& contact,
                            double downloadSpeed, int downloadTimeMs);
// `contact` empty: the user id up to its first "_" names the user.
QString configCheckResultText(const QString& address, const QString& server, const QString& contact,
                              const QString& userId, std::optional<double> bestSpeed,
                              const std::optional<ConfigModel>& bestConfig);
// The one-line form written to the log: line feeds, tabs and carriage returns become blanks.
QString resultLogLine(const QString& text);
