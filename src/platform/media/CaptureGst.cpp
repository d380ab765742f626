/*
 * Picks the text shown for a GStreamer error; an empty message also gives the fallback.
 */
#include "platform/media/CaptureGst.h"

namespace lunavek::platform {

QString gstErrorText(const GError* error, const QString& fallback)
{
    if (error && error->message && *error->message)
        return QString::fromUtf8(error->message);
    return fallback;
}

} // namespace lunavek::platform
