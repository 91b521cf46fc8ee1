#pragma once

#include <QStringList>

namespace AppFonts {
// Registers every bundled face (qrc:/assets/fonts/*.ttf) with the application's font database,
// once per process; answers the families that are then known ("KellySlab", "AlumniSans").
QStringList registerAll();
}  // namespace AppFonts
