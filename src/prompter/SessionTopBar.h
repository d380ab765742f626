#pragma once

#include "ui/VelmoraWidget.h"

namespace lunavek {

class PrompterSessionModel;
class SessionLabel;
class SessionRoundButton;

// The two status lines in the middle of the top bar: the reading time (or,
// in record mode, the camera's state with the time) and, while reading,
// the scrolling mode or the speech status sentence in mint.
class SessionStatusLines : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionStatusLines(PrompterSessionModel& model, QWidget* parent = nullptr);

    SessionLabel* firstLine() const { return m_first; }
    SessionLabel* secondLine() const { return m_second; }

protected:
    void retranslate() override;

private:
    void sync();

    PrompterSessionModel& m_model;
    SessionLabel* m_first;
    SessionLabel* m_second;
    // The reading time alone, and the labels of record mode (bold); both
    // with digits of equal width.
    QFont m_timeFont;
    QFont m_labelFont;
};

// The top bar of the session: the close button (asks for the end-session
// alert), the status lines, and the button of the display settings.
class SessionTopBar : public VelmoraWidget {
    Q_OBJECT
public:
    explicit SessionTopBar(PrompterSessionModel& model, QWidget* parent = nullptr);

    SessionRoundButton* closeButton() const { return m_close; }
    SessionRoundButton* displaySettingsButton() const { return m_settings; }
    SessionStatusLines* statusLines() const { return m_status; }

protected:
    void retranslate() override;

private:
    SessionRoundButton* m_close;
    SessionStatusLines* m_status;
    SessionRoundButton* m_settings;
};

} // namespace lunavek
