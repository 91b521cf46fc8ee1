/*
 * Applies dynamicHeight to the window's current height; a null window gives 0.
 */
#include "core/utils/services/screen_size.h"

#include <QWindow>

double ScreenSize::getDynamicHeight() const {
    return dynamicHeight(m_window ? m_window->height() : 0.0);
}
