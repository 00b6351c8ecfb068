// The baseline of start-up: a bare Qt window with the same menu, a plain text
// editor holding the same start-up line, at the same place and size.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Scrolling message HEX file creator"));
    auto *edit = new QPlainTextEdit(&window);
    edit->setPlainText(QStringLiteral("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE"));
    window.setCentralWidget(edit);
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Open txt File"), QKeySequence(QStringLiteral("Ctrl+O")));
    file->addAction(QStringLiteral("Save to HEX file"), QKeySequence(QStringLiteral("Ctrl+S")));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));
    window.setGeometry(192, 107, 696, 480);
    window.show();
    return app.exec();
}
