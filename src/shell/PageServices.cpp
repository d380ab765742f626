/*
 * Fills a PageServices with the desktop implementations. The scheduler, clocks, permissions and
 * file reveal are plain pointers to shared objects, which the struct does not own.
 */
#include "shell/PageServices.h"

#include "model/DateClock.h"
#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "platform/desktop/CaptureSystem.h"
#include "platform/desktop/FileReveal.h"
#include "platform/desktop/SystemDevicePermissions.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"

namespace lunavek {

PageServices PageServices::desktop()
{
    PageServices services;
    // Each call makes a new recogniser, which copies of the returned struct then share.
    services.recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
    services.captureSystem = platform::CaptureSystem::machine();
    services.scheduler = &platform::QtScheduler::shared();
    services.clock = &platform::SystemClock::shared();
    services.dateClock = &SystemDateClock::shared();
    services.permissions = &platform::SystemDevicePermissions::shared();
    services.fileReveal = &platform::FileReveal::shared();
    return services;
}

} // namespace lunavek
