/*
 * Marks widgets as forced dark through a dynamic property and gives them a palette built from the
 * dark variants of the named colours. forceDarkAppearance sets both and adds a follower, which
 * calls it again for windows opened over the widget. appearanceFor reads the property back, so
 * code that paints with named colours agrees with the palette.
 */
#include "ui/VelmoraDarkAppearance.h"

#include <QEvent>
#include <QObject>

#include <QtWidgets/QWidget>

namespace lunavek {

namespace {

const char* const kForcedDark = "velmoraForcedDark";

// Gives the dialogs opened over a forced-dark widget its palette as they
// are first polished: a window does not inherit its parent's palette.
class DarkWindowFollower final : public QObject {
public:
    // The follower is a child of the widget it watches and is deleted with it.
    explicit DarkWindowFollower(QWidget* owner) : QObject(owner) { owner->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // By the time of ChildPolished the child is fully constructed, so the cast to QWidget
        // works; at ChildAdded it may still be a bare QObject.
        if (event->type() == QEvent::ChildPolished) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (auto* window = qobject_cast<QWidget*>(child);
                window && window->isWindow() && !window->property(kForcedDark).toBool())
                forceDarkAppearance(window);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPalette velmoraDarkPalette()
{
    const auto dark = [](const VelmoraColor& color) { return color.resolve(VelmoraAppearance::dark); };
    const QColor window = dark(VelmoraPalette::background());
    const QColor surface = dark(VelmoraPalette::surface());
    const QColor raised = dark(VelmoraPalette::raisedSurface());
    const QColor text(242, 246, 244);
    const QColor accent = dark(VelmoraPalette::accent());
    // The order is window text, button, light, dark, mid, text, bright text, base, window. This
    // fills all three colour groups; the calls below then replace single roles.
    QPalette p(text, raised, raised.lighter(130), window.darker(130), raised.darker(120), text, text, surface, window);
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::AlternateBase, raised);
        p.setColor(group, QPalette::ToolTipBase, surface);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, QColor(255, 255, 255, 110));
        p.setColor(group, QPalette::Highlight, accent);
        p.setColor(group, QPalette::HighlightedText, window);
        p.setColor(group, QPalette::Link, accent);
        p.setColor(group, QPalette::BrightText, QColor(Qt::white));
    }
    const QColor disabled(255, 255, 255, 100);
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText })
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, raised);
    return p;
}

void forceDarkAppearance(QWidget* widget)
{
    if (!widget)
        return;
    widget->setPalette(velmoraDarkPalette());
    // A repeated call only renews the palette; without this check each call would add another
    // follower.
    if (!widget->property(kForcedDark).toBool()) {
        widget->setProperty(kForcedDark, true);
        new DarkWindowFollower(widget);
    }
}

VelmoraAppearance appearanceFor(const QWidget* widget)
{
    // parentWidget() also leads from a dialog to the widget it was opened over, so the dialog
    // counts as dark even before it carries the mark itself.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kForcedDark).toBool())
            return VelmoraAppearance::dark;
    }
    return currentAppearance();
}

} // namespace lunavek
