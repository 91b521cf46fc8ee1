/*
 * Capitalises a text and lowers the rest, so "aBC" becomes "Abc".
 */
#include "core/utils/extensions/text_extensions.h"

QString toUpperFirst(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}
