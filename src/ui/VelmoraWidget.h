#pragma once

#include <QtWidgets/QWidget>

namespace lunavek {

// Base of the Velmora widgets: re-reads its texts when the interface language
// changes and its colours when the application palette (light or dark)
// changes. Subclasses call refresh() at the end of their constructor.
class VelmoraWidget : public QWidget {
    Q_OBJECT
public:
    explicit VelmoraWidget(QWidget* parent = nullptr);

protected:
    // Sets every text from its key.
    virtual void retranslate() { }
    // Sets every colour from the palette.
    virtual void applyColors() { }
    void refresh();
    void changeEvent(QEvent* event) override;
};

} // namespace lunavek
