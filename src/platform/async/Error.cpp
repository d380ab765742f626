#include "platform/async/Error.h"

#include "platform/async/ErrorKind.h"

namespace lunavek::platform {

Error::Error() : kind(ErrorKind::other) { }

Error Error::cancelled()
{
    return { ErrorKind::cancelled, QStringLiteral("cancelled") };
}

bool Error::isCancellation() const
{
    return kind == ErrorKind::cancelled;
}

} // namespace lunavek::platform
