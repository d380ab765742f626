/*
 * Starts from the palette Qt derives from two dark greys, then overrides single roles.
 */
#include "support/DesktopPalettes.h"

namespace lunavek::test {

QPalette darkDesktopPalette()
{
    QPalette p(QColor(53, 53, 53), QColor(36, 36, 36));
    const QColor text(242, 242, 242);
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText })
        p.setColor(role, text);
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    p.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    // Must follow the calls above, which name no colour group and so set these roles for Disabled
    // too; run earlier, this would be overwritten.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor(255, 255, 255, 100));
    return p;
}

} // namespace lunavek::test
