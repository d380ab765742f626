/*
 * Rewords a full-disk error for the user, keeping its kind so callers can still test for it.
 */
#include "model/LibraryErrors.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

platform::Error wordedLibraryError(const platform::Error& error)
{
    if (error.kind != platform::ErrorKind::diskFull)
        return error;
    return {error.kind, appLocalizedString(QStringLiteral("磁盘已满，未能存储。内容都还在：请腾出一些空间后再试。")),
            error.logText()};
}

} // namespace lunavek
