/*
 * Sets FFmpeg's process-wide log level once; concurrent first callers wait until it is set.
 */
#include "platform/media/FfmpegLog.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace lunavek::platform {

void silenceFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace lunavek::platform
