#pragma once

#include <gst/gst.h>

#include <QString>

#include <memory>

namespace lunavek::platform {

struct GstObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            gst_object_unref(object);
    }
};

// Owns one reference to a GstObject (element, bus, pad, device, monitor).
template <typename T> using GstObjectPtr = std::unique_ptr<T, GstObjectUnref>;

// The message of a GError, or fallback when there is none.
QString gstErrorText(const GError* error, const QString& fallback = {});

} // namespace lunavek::platform
