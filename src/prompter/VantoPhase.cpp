/*
 * Maps each phase to a fixed, untranslated name; the switch has no default, so compilers can warn
 * about an unhandled new phase, and a value outside the enum gives a null string.
 */
#include "prompter/VantoPhase.h"

namespace lunavek {

QString phaseName(VantoPhase phase)
{
    switch (phase) {
    case VantoPhase::preparing:
        return QStringLiteral("preparing");
    case VantoPhase::countdown:
        return QStringLiteral("countdown");
    case VantoPhase::reading:
        return QStringLiteral("reading");
    case VantoPhase::paused:
        return QStringLiteral("paused");
    case VantoPhase::saving:
        return QStringLiteral("saving");
    case VantoPhase::completed:
        return QStringLiteral("completed");
    case VantoPhase::failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace lunavek
