#include "linebreaks.h"

namespace files {

QByteArray toEditorText(const QByteArray &fileBytes)
{
    const qsizetype nul = fileBytes.indexOf('\0');
    const char *const begin = fileBytes.constData();
    const char *const end = begin + (nul < 0 ? fileBytes.size() : nul);

    // Sized first and filled once: a 1 MiB file is one allocation and one pass.
    qsizetype size = end - begin;
    for (const char *p = begin; p < end; ++p)
        if ((*p == '\r' && (p + 1 == end || p[1] != '\n')) || (*p == '\n' && (p == begin || p[-1] != '\r')))
            ++size;

    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    for (const char *p = begin; p < end; ++p) {
        if (*p == '\r' || *p == '\n') {
            *out++ = '\r';
            *out++ = '\n';
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
        } else {
            *out++ = *p;
        }
    }
    return text;
}

} // namespace files
