#include "presentation/bloc/chat/attachment_picker.h"

#include <qcoro/qcorosignal.h>

#include <QFileDialog>
#include <QPointer>

QCoro::Task<std::optional<QString>> pickFileWithSystemDialog(QStringList extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    // Opened without blocking the event loop, like the save dialog.
    QPointer<QFileDialog> dialog = new QFileDialog();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    std::optional<QString> chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().first();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}
