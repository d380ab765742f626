#pragma once

#include "ui/VelmoraWidget.h"

namespace lunavek {

class PrompterSessionModel;
class SessionLabel;
class SessionPanel;
class SessionRoundButton;

// The bar at the bottom of a reading session: an information row (the
// recording badge in record mode, the recognition language, the scrolling
// mode, the line counter) over five round buttons: back to the start,
// slower or smaller, pause or resume, faster or larger, finish. The − and +
// buttons change the speed in fixed-speed scrolling and the text size in
// voice following, and their faces and names say which. No button takes
// the keyboard focus, so Space still pauses after a click.
class SessionControlBar : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionControlBar(PrompterSessionModel& model, QWidget* parent = nullptr);

    SessionLabel* recordingBadge() const { return m_badge; }
    SessionLabel* languageLabel() const { return m_language; }
    SessionLabel* modeLabel() const { return m_mode; }
    SessionLabel* lineCounter() const { return m_counter; }
    SessionRoundButton* backToStartButton() const { return m_backToStart; }
    SessionRoundButton* decreaseButton() const { return m_decrease; }
    SessionRoundButton* playPauseButton() const { return m_playPause; }
    SessionRoundButton* increaseButton() const { return m_increase; }
    SessionRoundButton* finishButton() const { return m_finish; }

    static constexpr int maximumWidth = 520;

protected:
    void retranslate() override;

private:
    void sync();

    PrompterSessionModel& m_model;
    SessionPanel* m_panel;
    SessionLabel* m_badge;
    SessionLabel* m_badgeSeparator;
    SessionLabel* m_language;
    SessionLabel* m_mode;
    SessionLabel* m_counter;
    SessionRoundButton* m_backToStart;
    SessionRoundButton* m_decrease;
    SessionRoundButton* m_playPause;
    SessionRoundButton* m_increase;
    SessionRoundButton* m_finish;
};

} // namespace lunavek
