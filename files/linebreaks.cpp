/*
 * Makes editor text of file bytes and reports where a NUL cut them short. toEditorText and nulEnd
 * both look for the first NUL, so they agree on where the text ends.
 */
#include "linebreaks.h"

namespace files {

QByteArray toEditorText(const QByteArray &fileBytes)
{
    const qsizetype nul = fileBytes.indexOf('\0');
    const char *const begin = fileBytes.constData();
    const char *const end = begin + (nul < 0 ? fileBytes.size() : nul);

    // Sized first and filled once: a 1 MiB file is one allocation and one pass.
    qsizetype size = end - begin;
    // Each lone CR or LF needs one byte more. "a\rb\r\nc\n" has 7 bytes and two lone breaks, so 9
    // are allocated; this test must match what the second loop writes, or the buffer is over- or
    // underfilled.
    for (const char *p = begin; p < end; ++p)
        if ((*p == '\r' && (p + 1 == end || p[1] != '\n')) || (*p == '\n' && (p == begin || p[-1] != '\r')))
            ++size;

    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    for (const char *p = begin; p < end; ++p) {
        if (*p == '\r' || *p == '\n') {
            *out++ = '\r';
            *out++ = '\n';
            // The LF of a pair is skipped, as it has just been written.
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
        } else {
            *out++ = *p;
        }
    }
    return text;
}

NulEnd nulEnd(const QByteArray &fileBytes)
{
    const qsizetype nul = fileBytes.indexOf('\0');
    if (nul < 0)
        return {};
    // For "ab\0cd" the index is 2, so the NUL is byte 3 and 2 bytes are left out.
    return {nul + 1, fileBytes.size() - nul - 1};
}

QString nulEndText(const NulEnd &end)
{
    return QStringLiteral("the text ends at a NUL byte (byte %1); %2 after it %3 left out")
        .arg(end.nulByte)
        .arg(end.leftOut == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(end.leftOut))
        .arg(end.leftOut == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

} // namespace files
