#include "checks.h"

namespace sign {

const std::vector<MemorySize> &memorySizes()
{
    static const std::vector<MemorySize> sizes{{65536, "64 KiB (27512)"}};
    return sizes;
}

QString gaugeText(qsizetype neededBytes, qsizetype memoryBytes)
{
    return QStringLiteral("%1 / %2 bytes").arg(neededBytes).arg(memoryBytes);
}

bool overMemory(qsizetype neededBytes, qsizetype memoryBytes)
{
    return neededBytes > memoryBytes;
}

QString saveQuestion(qsizetype neededBytes, qsizetype memoryBytes)
{
    return QStringLiteral("The message needs %1 bytes, but the chosen memory holds %2. Save anyway?")
        .arg(neededBytes)
        .arg(memoryBytes);
}

QStringList messageChecks(const QByteArray &, qsizetype)
{
    return {};
}

} // namespace sign
