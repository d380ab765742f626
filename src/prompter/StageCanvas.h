#pragma once

#include <QtWidgets/QWidget>

namespace lunavek {

class PrompterStage;

// The one painting surface of the stage, over the camera picture and under
// the controls. It takes no pointer input (the stage does) and offers the
// rows to assistive technology: one item per row, the current one selected.
class StageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit StageCanvas(PrompterStage& stage);

    PrompterStage& stage() const { return m_stage; }

    // Tell assistive technology what changed.
    void linesChanged();
    void currentLineChanged(int previous, int current);

    // The hint every row carries, in the interface language.
    static QString rowHint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrompterStage& m_stage;
};

} // namespace lunavek
