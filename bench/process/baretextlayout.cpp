// The least any Qt program can do to lay the text out: no editor, no document,
// one QTextLayout per paragraph in the same font and width as scrollhex
// --export, the rows walked; for comparison, without a target.
//
//   bare-textlayout FILE TEXT_WIDTH
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare-textlayout FILE TEXT_WIDTH\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromLatin1(file.readAll());

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal width = QString::fromLatin1(argv[2]).toInt();

    // One layout per paragraph, as a plain text editor makes them.
    qsizetype bytes = 0;
    int rows = 0;
    for (const QString &paragraph : text.split(QStringLiteral("\r\n"))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++rows) {
            line.setLineWidth(width);
            bytes += line.textLength();
        }
        layout.endLayout();
    }
    std::printf("%d rows, %lld bytes\n", rows, static_cast<long long>(bytes));
    return 0;
}
