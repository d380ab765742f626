#include "platform/media/CaptureGst.h"

#include <mutex>

namespace lunavek::platform {

void ensureGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QString gstErrorText(const GError* error, const QString& fallback)
{
    if (error && error->message && *error->message)
        return QString::fromUtf8(error->message);
    return fallback;
}

} // namespace lunavek::platform
