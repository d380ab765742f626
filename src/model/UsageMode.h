#pragma once

#include "platform/i18n/Localization.h"

#include <QString>

#include <array>

namespace lunavek {

// The two ways of using a session, as the preparation screen and the
// settings offer them: reading only, or filming while reading. The value is
// a script's (or the default's) recordVideo flag.
struct UsageModeOption {
    const char* titleKey;
    bool recordVideo;
};

inline constexpr std::array<UsageModeOption, 2> usageModeOptions { {
    { LUNAVEK_KEY("只提词"), false },
    { LUNAVEK_KEY("边录边读"), true },
} };

// The untranslated title of the mode of this recordVideo flag.
inline QString usageModeTitleKey(bool recordVideo)
{
    for (const UsageModeOption& option : usageModeOptions)
        if (option.recordVideo == recordVideo)
            return QString::fromUtf8(option.titleKey);
    return {};
}

} // namespace lunavek
