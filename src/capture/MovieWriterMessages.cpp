/*
 * Builds the writer's failure messages in two steps: the locale is picked up first, on the main
 * thread, then handed to the error makers, which can therefore run on another thread.
 */
#include "capture/MovieWriterMessages.h"

#include "platform/async/ErrorKind.h"
#include "platform/async/SerialQueue.h"
#include "platform/i18n/Localization.h"

namespace lunavek {

namespace {

// The tables are safe to read from any thread once the locale is known.
QString localized(const QString& key, const std::optional<QLocale>& locale)
{
    // With no locale the key itself becomes the message, so the tables are not consulted.
    return locale ? appLocalizedString(key, locale) : key;
}

} // namespace

std::optional<QLocale> movieWriterMessageLocale()
{
    if (!platform::isMainThread())
        return std::nullopt;
    return interfaceLocale();
}

platform::Error movieNotCompletedError(const std::optional<QLocale>& locale)
{
    return { platform::ErrorKind::io, localized(QString::fromUtf8(LUNAVEK_KEY("视频文件未能完整写入。")), locale) };
}

platform::Error movieFileOccupiedError(const std::optional<QLocale>& locale)
{
    return { platform::ErrorKind::io,
        localized(QString::fromUtf8(LUNAVEK_KEY("视频无法写入：它的位置上已有一个不是普通文件的项目。")), locale) };
}

} // namespace lunavek
