#pragma once

#include "platform/desktop/SystemSettingsLauncher.h"

namespace lunavek::test {

// A settings launcher that counts how often it was asked to open the
// privacy page, and says it opened it.
class FakeSystemSettingsLauncher final : public platform::SystemSettingsLauncher {
public:
    bool openPrivacySettings() override
    {
        ++opened;
        return true;
    }
    int opened = 0;
};

} // namespace lunavek::test
