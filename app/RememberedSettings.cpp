/*
 * Reads and writes single flags in an INI file, through a QSettings object that lives for one
 * call.
 */
#include "app/RememberedSettings.h"

#include <QDir>
#include <QSettings>

namespace oszibel {

namespace {

QString settingsFile()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is not absolute either.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/oszibel/oszibel.conf");
}

} // namespace

bool rememberedFlag(const QString &key, bool fallback)
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(key, fallback).toBool();
}

void rememberFlag(const QString &key, bool value)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // The destructor of settings writes the change out on return.
    settings.setValue(key, value);
}

} // namespace oszibel
