#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace lunavek::test {

// Grabs widget (after the event loop has settled) to
// <build>/grabs/<folder>/<name>.png, failing the test when it cannot.
void saveScreenGrab(QWidget& widget, const QString& folder, const QString& name);

// Every single-line label shown inside screen has room for its whole text.
void expectNoClippedLabels(QWidget& screen, const QString& grab);

// The look a grab is taken in: the desktop's icon theme with its fallback,
// a 10-point interface font, and the light or a dark desktop palette; the
// application's own font and palette come back when it goes.
class GrabAppearance {
public:
    explicit GrabAppearance(bool dark);
    ~GrabAppearance();
    GrabAppearance(const GrabAppearance&) = delete;
    GrabAppearance& operator=(const GrabAppearance&) = delete;

private:
    QPalette m_palette;
    QFont m_font;
};

} // namespace lunavek::test
