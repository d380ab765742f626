#pragma once

namespace lunavek::platform {

// The program keeps no log: FFmpeg's own messages (about damaged files, the
// encoders' progress) would only reach a terminal nobody reads, and failures
// come back as values. Safe to call from any thread, any number of times.
void silenceFfmpegLog();

} // namespace lunavek::platform
