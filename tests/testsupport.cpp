/*
 * Lets widget tests run unattended and sets up their files, drops, carets and texts. MessageLog,
 * QuestionAnswer and DialogAnswer each put a hook in place when built and an empty one, not the
 * earlier one, when destroyed, so two of a kind must not overlap. The hooks write into the object
 * that set them, which has to outlive the code under test.
 */
#include "testsupport.h"

#include "vcl/classes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

const QByteArray kStartText = "TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE\r\n";

MessageLog::MessageLog()
{
    SetMessageBoxHook([this](const MessageBoxRequest &box) { boxes << box; });
}

MessageLog::~MessageLog()
{
    SetMessageBoxHook({});
}

QStringList MessageLog::texts() const
{
    QStringList out;
    for (const auto &box : boxes)
        out << box.text;
    return out;
}

QuestionAnswer::QuestionAnswer(bool yes)
{
    SetQuestionBoxHook([this, yes](const MessageBoxRequest &question) {
        asked << question;
        return yes;
    });
}

QuestionAnswer::~QuestionAnswer()
{
    SetQuestionBoxHook({});
}

DialogAnswer::DialogAnswer(const QString &typed)
{
    TFileDialog::SetExecHook([this, typed](QFileDialog &dialog) {
        ++shown;
        title = dialog.windowTitle();
        nameFilters = dialog.nameFilters();
        defaultSuffix = dialog.defaultSuffix();
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field)
            return false;
        offeredName = field->text();
        if (typed.isEmpty())
            return false;
        // Typing into the focused field deselects the files of the list;
        // the field of a dialog that is not shown has no focus, so do it here.
        for (auto *view : dialog.findChildren<QAbstractItemView *>())
            view->clearSelection();
        field->setText(typed);
        // The overwrite question comes up modally inside accept(): answer Yes.
        QTimer::singleShot(0, &dialog, [this] {
            // accept() blocks while the question is up, and the question's own event loop runs
            // this. If no message box is modal, the cast gives null and nothing is clicked.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                overwriteQuestion = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        // accept() is protected in QFileDialog but public in QDialog; the virtual call still
        // reaches the override.
        static_cast<QDialog &>(dialog).accept(); // QFileDialog::accept, with its checks
        return dialog.result() == QDialog::Accepted;
    });
}

DialogAnswer::~DialogAnswer()
{
    TFileDialog::SetExecHook({});
}

bool AsNobody::possible()
{
    return ::geteuid() != 0 || ::getpwnam("nobody") != nullptr;
}

AsNobody::AsNobody()
{
    if (::geteuid() != 0)
        return; // already unprivileged
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return;
    const gid_t none[] = {nobody->pw_gid};
    // Groups go first and the user id last: once the effective user is not root, changing groups
    // is refused.
    if (::setgroups(1, none) == 0 && ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0)
        switched_ = true;
}

AsNobody::~AsNobody()
{
    if (!switched_)
        return;
    // Root's user id must return before the groups may change. The supplementary list ends up
    // empty, and a failure aborts because later tests would run with the wrong rights.
    if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(0, nullptr) != 0)
        qFatal("could not get root back");
}

QByteArray everyCodeButLineBreaks()
{
    QByteArray codes;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n')
            codes += char(c);
    return codes;
}

QByteArray twoRowParagraph()
{
    QByteArray paragraph;
    // Whole phrases of 18 bytes are added: 144 is still short of 150, so the result has 162.
    while (paragraph.size() < 150)
        paragraph += "SCROLLING MESSAGE ";
    return paragraph;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + path.toUtf8() + '>';
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check leaves only this function; the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void dropOn(QWidget *target, QMimeData &data)
{
    // Qt delivers a drop to the widget that accepted the drag, so the enter event has to go first.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void showAt(QWidget &widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

QByteArray markerWrapsOnto(TStrings &lines, const QByteArray &head, char fill, const QByteArray &tail)
{
    QByteArray body = head + fill;
    // Each round compares the rows without and with the marker: 2 against 3, say, ends the search.
    // Otherwise one more `fill` is tried, up to 2000.
    for (int tries = 0; tries < 2000; ++tries, body += fill) {
        lines.SetText(body + tail);
        const int rows = lines.Count();
        lines.SetText(body + tail + '1');
        if (lines.Count() > rows) {
            // Takes the marker out again, so `lines` holds exactly what is returned.
            lines.SetText(body + tail);
            return body + tail;
        }
    }
    qFatal("no text found on which the marker wraps");
}

void setCaret(QPlainTextEdit &edit, int anchor, int position)
{
    // textCursor() gives a copy, so nothing moves until it is set back. Anchor 5 with position 2
    // selects backwards.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}
