/*
 * Turns bare extensions into the wildcard patterns the dialog filters by ("pdf" becomes "*.pdf")
 * and awaits the user's choice.
 */
#include "presentation/bloc/chat/attachment_picker.h"

#include "core/utils/services/quick_file_dialog.h"

QCoro::Task<std::optional<QString>> pickFileWithSystemDialog(QStringList extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    co_return co_await chooseFileWithQuickDialog(FileDialogMode::open, patterns);
}
