#pragma once

#include "platform/media/CaptureDevice.h"

namespace lunavek::test {

// A camera whose device node is a plain file: it is listed, but its source
// cannot open it.
platform::CaptureDevicePtr unopenableCamera();

} // namespace lunavek::test
