// The file dialog that the chat's attachment, the QR picture and "save a copy" open: Qt Quick's
// own dialog (offscreen there is no platform one) over a window of the app's engine, worked as
// a user would: what it offers, what it proposes, and what each way of leaving it answers.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QQuickItem>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/services/platform_service.h"
#include "core/utils/services/quick_file_dialog.h"
#include "presentation/bloc/chat/attachment_picker.h"
#include "task_outcome.h"

#include "kit_fixture.h"

namespace {

using testsupport::KitFixture;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

class FileDialogTest : public KitFixture {
protected:
    FileDialogTest() {
        for (const char* name : {"photo.png", "scan.jpg", "notes.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // The app's window with a view of the engine in it, as the program has it.
    void showAppWindow() {
        place("import QtQuick\nItem {}\n");
        appWindow.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&appWindow));
    }

    // The dialog once it shows, or null.
    QObject* shownDialog() {
        QObject* dialog = nullptr;
        const bool shown = pumpUntil([&] {
            dialog = appWindow.findChild<QObject*>(QStringLiteral("quickFileDialog"));
            return dialog && ViewDriver::find(QStringLiteral("fileDialogListView"));
        });
        EXPECT_TRUE(shown) << "the dialog never showed";
        return shown ? dialog : nullptr;
    }

    // Goes to the test's folder as a user would by the folder bar; the names it then lists.
    QSet<QString> enterFolder(QObject* dialog) {
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
        QSet<QString> names;
        pumpUntil([&] {
            names = listedNames();
            return names.contains(QStringLiteral("photo.png"));
        });
        return names;
    }

    QSet<QString> listedNames() {
        QSet<QString> names;
        for (QQuickItem* item : allDelegates()) names << item->property("fileName").toString();
        return names;
    }

    QList<QQuickItem*> allDelegates() {
        QList<QQuickItem*> found;
        QQuickItem* list = ViewDriver::find(QStringLiteral("fileDialogListView"));
        if (!list) return found;
        collect(list, found);
        return found;
    }
    static void collect(QQuickItem* item, QList<QQuickItem*>& found) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName().startsWith(QStringLiteral("fileDialogDelegate")) &&
                child->isVisible())
                found << child;
            else
                collect(child, found);
        }
    }
    QQuickItem* delegateFor(const QString& name) {
        for (QQuickItem* item : allDelegates())
            if (item->property("fileName").toString() == name) return item;
        ADD_FAILURE() << "no file " << name.toStdString() << " listed";
        return nullptr;
    }

    // The dialog's button with `text` ("Open", "Save", "Cancel").
    QQuickItem* button(const QString& text) {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (found) return;
                if (child->isVisible() && child->inherits("QQuickAbstractButton") &&
                    child->property("text").toString() == text)
                    found = child;
                else
                    look(child);
            }
        };
        look(appWindow.contentItem());
        EXPECT_NE(found, nullptr) << "no button " << text.toStdString();
        return found;
    }

    // The dialog went away with the answer: nothing of it is left in the window, not even
    // hidden (every dialog opened would stay there until the window goes).
    bool dialogGone() {
        return pumpUntil([&] {
            const QObjectList children = appWindow.children();
            return std::none_of(children.begin(), children.end(), [](QObject* child) {
                return child->objectName() == QStringLiteral("quickFileDialog") ||
                       child->inherits("QQuickFileDialogImpl");
            });
        });
    }

    QTemporaryDir folder;
};

TEST_F(FileDialogTest, OffersOnlyTheGivenKindsAndGivesTheChosenFile) {
    showAppWindow();
    auto outcome = testsupport::startTask(
        pickFileWithSystemDialog({QStringLiteral("png"), QStringLiteral("jpg")}));
    QObject* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("fileMode").toInt(), 0) << "an existing file to open";
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"(*.png *.jpg)"});
    EXPECT_EQ(dialog->property("parentWindow").value<QWindow*>(), &appWindow);

    EXPECT_EQ(enterFolder(dialog), (QSet<QString>{"photo.png", "scan.jpg"}))
        << "only pictures of the given kinds are offered";
    click(delegateFor(QStringLiteral("scan.jpg")));
    click(button(QStringLiteral("Open")));

    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->value.value(), std::optional(folder.filePath(QStringLiteral("scan.jpg"))));
    EXPECT_TRUE(dialogGone());
}

TEST_F(FileDialogTest, CancelEscapeAndAGoneWindowAnswerNone) {
    showAppWindow();
    // Gone: the window that holds it goes (the program ends meanwhile).
    enum class Leave { cancel, escape, gone };
    for (const Leave leave : {Leave::cancel, Leave::escape, Leave::gone}) {
        SCOPED_TRACE(static_cast<int>(leave));
        auto outcome = testsupport::startTask(pickFileWithSystemDialog({QStringLiteral("png")}));
        QObject* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        // A file is chosen first: leaving still gives none.
        enterFolder(dialog);
        click(delegateFor(QStringLiteral("photo.png")));
        runUntilIdle();

        switch (leave) {
            case Leave::cancel:
                click(button(QStringLiteral("Cancel")));
                break;
            case Leave::escape:
                QTest::keyClick(&appWindow, Qt::Key_Escape);
                break;
            case Leave::gone:
                delete dialog;
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
        EXPECT_EQ(outcome->value.value(), std::nullopt);
        EXPECT_TRUE(dialogGone());
    }
}

TEST_F(FileDialogTest, SaveProposesTheNameAndGivesTheChosenPath) {
    showAppWindow();
    QuickSaveFileDialog saveDialog;
    // Kept as proposed, in the folder where it starts; renamed there; typed anew in another
    // folder (where Qt Quick's dialog takes a typed name on Enter).
    enum class Way { asProposed, renamed, elsewhere };
    for (const Way way : {Way::asProposed, Way::renamed, Way::elsewhere}) {
        SCOPED_TRACE(static_cast<int>(way));
        auto outcome =
            testsupport::startTask(saveDialog.chooseSavePath(QStringLiteral("vove.log")));
        QObject* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->property("fileMode").toInt(), 2) << "a name to save under";
        QQuickItem* name = ViewDriver::find(QStringLiteral("fileNameTextField"));
        ASSERT_NE(name, nullptr) << "the save dialog has a name field";
        EXPECT_EQ(name->property("text").toString(), QStringLiteral("vove.log"));
        // As the system dialogs start.
        EXPECT_EQ(dialog->property("currentFolder").toUrl(),
                  QUrl::fromLocalFile(QDir::currentPath()));

        QString expected = QDir::current().filePath(QStringLiteral("vove.log"));
        if (way == Way::elsewhere) enterFolder(dialog);
        if (way != Way::asProposed) {
            click(name);
            QTest::keySequence(&appWindow, QKeySequence::SelectAll);
            typeText(QStringLiteral("copy.log"));
            if (way == Way::elsewhere) QTest::keyClick(&appWindow, Qt::Key_Return);
            expected = (way == Way::elsewhere ? QDir(folder.path()) : QDir::current())
                           .filePath(QStringLiteral("copy.log"));
        }
        click(button(QStringLiteral("Save")));

        ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
        EXPECT_EQ(outcome->value.value(), std::optional(expected));
        EXPECT_TRUE(dialogGone());
    }
}

// A window without views of an engine (a tool's, or none at all): nothing is shown.
TEST_F(FileDialogTest, WithoutTheAppsViewsAnswersNoneAtOnce) {
    auto outcome = testsupport::startTask(pickFileWithSystemDialog({QStringLiteral("png")}));
    runUntilIdle();
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->value.value(), std::nullopt);
}

}  // namespace
