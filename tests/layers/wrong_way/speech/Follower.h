#pragma once

// Speech that includes capture: sideways.
#include "capture/Recorder.h"
