/*
 * Turns the exception being handled into text by rethrowing it, and punctuates it.
 */
#include "error.h"

#include <new>

namespace message {

QString currentErrorText()
{
    try {
        // Outside a handler this calls std::terminate.
        throw;
    } catch (const std::bad_alloc &) {
        // Caught first: std::bad_alloc is a std::exception too.
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString withFullStop(const QString &text)
{
    if (text.isEmpty() || text.back().unicode() <= u'.')
        return text;
    return text + u'.';
}

} // namespace message
