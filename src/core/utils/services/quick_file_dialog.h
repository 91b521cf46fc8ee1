#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

// What the file dialog asks for: an existing file to open, or a name to save under.
enum class FileDialogMode { open, save };

// Qt Quick's file dialog over the app's window: the platform's own dialog where there is one
// (Windows), else Qt Quick's inside the window. Only files matching one of `patterns` ("*.png")
// are offered, when there are any; `proposedName` fills the save dialog's name, in the working
// folder as the system dialogs start. Opened without blocking the event loop; gives the chosen
// file's local path, or none when the user cancels, the window goes or there is no app window at
// all (a tool without views).
QCoro::Task<std::optional<QString>> chooseFileWithQuickDialog(FileDialogMode mode,
                                                              QStringList patterns,
                                                              QString proposedName = QString());
