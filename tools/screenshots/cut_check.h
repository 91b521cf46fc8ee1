#pragma once

#include <QStringList>

class QQuickItem;

namespace screenshots {

// Items a window shows sliced by an edge: every visible item that draws something and whose top
// is inside the nearest box that bounds it from below, while its bottom lies outside, where that
// box is the window or a clipping ancestor that cannot scroll to show the rest. Content of a
// Flickable that scrolls or of a wheel the user turns is not cut (the user reaches it); neither
// is anything under an ancestor that declares `property bool clipsOnPurpose: true` (a picture
// shown in part on purpose). An item cut off is listed once, not its children. Each entry names
// the item, its text when it has one, the edge and by how many pixels it is cut. An item that
// declares `property bool coversWindow: true` (a full-screen popup's frame) is listed too when
// neither it nor an opaque rectangle inside it hides its whole area.
QStringList cutOffItems(QQuickItem* root);

}  // namespace screenshots
