/*
 * Keeps the programmer's settings and the chosen part's memory in one group of the user's
 * configuration file. Callers open it with openUserSettings and hand it to the other functions;
 * the load functions check isUsable themselves and return defaults, or nothing for the part, where
 * values are bad. Saving and loading have to agree on the key names and on how values are spelled.
 */
#include "store.h"

#include "avrdudeoutput.h"

#include <QFile>
#include <QFileInfo>

namespace programmer {
namespace {

const QString kGroup = QStringLiteral("programmer");

} // namespace

std::unique_ptr<QSettings> openUserSettings()
{
    const QString name = QStringLiteral("scrollhex");
    auto file = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, name, name);
    // Earlier versions wrote scrollhex.ini beside it: its choices carry over once.
    const QString earlier = QSettings(QSettings::IniFormat, QSettings::UserScope, name, name).fileName();
    // The tests run in order, so the copy is tried only while the new file is missing and the old
    // one exists. The file is then opened anew, to read the copied values.
    if (!QFileInfo::exists(file->fileName()) && QFileInfo::exists(earlier) && QFile::copy(earlier, file->fileName()))
        file = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, name, name);
    return file;
}

bool isUsable(const QSettings &file)
{
    return file.status() == QSettings::NoError;
}

bool hasSettings(QSettings &file)
{
    // saveSettings always writes kind, so it marks a choice; a file holding only the part's memory
    // does not count.
    return isUsable(file) && file.contains(kGroup + QStringLiteral("/kind"));
}

std::optional<PartMemory> loadPartMemory(QSettings &file)
{
    if (!isUsable(file))
        return std::nullopt;
    const QString name = file.value(kGroup + QStringLiteral("/partName")).toString();
    const qsizetype bytes = file.value(kGroup + QStringLiteral("/partBytes")).toString().toLongLong();
    // toLongLong gives 0 for missing or unreadable text. The empty name and 0 that savePartMemory
    // writes for no part end here too.
    if (name.isEmpty() || bytes <= 0)
        return std::nullopt;
    return PartMemory{name, bytes};
}

void savePartMemory(QSettings &file, const std::optional<PartMemory> &part)
{
    file.setValue(kGroup + QStringLiteral("/partName"), part ? part->partName : QString());
    file.setValue(kGroup + QStringLiteral("/partBytes"), part ? part->bytes : 0);
}

Settings loadSettings(QSettings &file)
{
    Settings settings;
    if (!isUsable(file))
        return settings;
    file.beginGroup(kGroup);
    const auto text = [&](const char *key, const QString &fallback) {
        const QVariant value = file.value(QLatin1String(key));
        // QSettings returns a list for an unquoted comma in a hand-edited file, and an invalid
        // value for a missing key; neither is a QString, so the fallback stands.
        return value.typeId() == QMetaType::QString ? value.toString() : fallback;
    };
    settings.custom = text("kind", QString()) == QLatin1String("command");
    settings.programmer = text("programmer", settings.programmer);
    settings.part = text("part", settings.part);
    settings.port = text("port", settings.port);
    settings.baud = text("baud", settings.baud);
    const QString memory = text("memory", settings.memory);
    if (memories().contains(memory))
        settings.memory = memory;
    settings.command = text("command", settings.command);
    // An address or size that is no number is no choice.
    if (const std::optional<qint64> address = parseNumber(text("flashAddress", QString())))
        settings.flashAddress = *address;
    if (const std::optional<qint64> boot = parseNumber(text("bootSection", QString())))
        settings.bootBytes = *boot;
    file.endGroup();
    // A programmer or part that is no word is no choice.
    if (settings.programmer.trimmed().isEmpty() || settings.programmer.contains(QLatin1Char(' ')))
        settings.programmer = Settings().programmer;
    // A fresh Settings supplies the default, since the field itself was overwritten above.
    if (settings.part.trimmed().isEmpty() || settings.part.contains(QLatin1Char(' ')))
        settings.part = Settings().part;
    return settings;
}

void saveSettings(QSettings &file, const Settings &settings)
{
    file.beginGroup(kGroup);
    file.setValue(QStringLiteral("kind"), settings.custom ? QStringLiteral("command") : QStringLiteral("avrdude"));
    file.setValue(QStringLiteral("programmer"), settings.programmer);
    file.setValue(QStringLiteral("part"), settings.part);
    file.setValue(QStringLiteral("port"), settings.port);
    file.setValue(QStringLiteral("baud"), settings.baud);
    file.setValue(QStringLiteral("memory"), settings.memory);
    file.setValue(QStringLiteral("command"), settings.command);
    // Saved as text such as 0x7000, because loadSettings accepts only strings; parseNumber reads
    // this and the decimal boot size back.
    file.setValue(QStringLiteral("flashAddress"), addressText(settings.flashAddress));
    file.setValue(QStringLiteral("bootSection"), QString::number(settings.bootBytes));
    file.endGroup();
}

} // namespace programmer
