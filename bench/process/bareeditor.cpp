// The baseline of the export: a bare offscreen Qt program that reads the text,
// gives it to a plain text editor of the same width and font as the main
// window's (wrapping the same way, no scroll bars), lays out and walks every
// row, and exits.
//
//   bare-editor FILE EDITOR_WIDTH
#include <QApplication>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare-editor FILE EDITOR_WIDTH\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;

    QPlainTextEdit edit;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    edit.setFont(font);
    edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setAttribute(Qt::WA_DontShowOnScreen);
    edit.resize(QString::fromLatin1(argv[2]).toInt(), 480);
    edit.show();
    edit.setPlainText(QString::fromLatin1(file.readAll()));

    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(edit.document()->documentLayout());
    qsizetype bytes = 0;
    int rows = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i, ++rows)
            bytes += block.layout()->lineAt(i).textLength();
    }
    std::printf("%d rows, %lld bytes\n", rows, static_cast<long long>(bytes));
    return 0;
}
