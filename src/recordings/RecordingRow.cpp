/*
 * Lays out one recording as a row: thumbnail with a duration badge, title, date and a badge for a
 * missing file. All the text comes from refresh(), which reads the recording and the disk again;
 * the constructor, title changes, file monitor revisions, locale changes and language changes all
 * lead there. The monitor is optional, and without it the thumbnail gets no revision. The
 * recording must not be null, since it is used unchecked from the constructor on.
 */
#include "recordings/RecordingRow.h"

#include "model/RecordingItem.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingDuration.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/VideoThumbnailView.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraFonts.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// The length over the thumbnail's corner: bold white digits on a dark capsule.
class DurationBadge : public QLabel {
public:
    explicit DurationBadge(QWidget* parent) : QLabel(parent)
    {
        QFont font = velmoraFont(VelmoraTextStyle::caption2, QFont::Bold);
        setFont(font);
        setAlignment(Qt::AlignCenter);
        // Lets clicks on the badge through to the thumbnail beneath it, which passes them on in
        // turn.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        // Adds 6 pixels at each side and 3 above and below, room for the rounded ends drawn in
        // paintEvent().
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.68 * 255)));
        // A radius of half the height turns the rectangle into a capsule.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, text());
    }
};

const VelmoraColor& systemOrange()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const VelmoraColor orange = VelmoraColor::fixed(QColor(255, 149, 0));
    return orange;
}
} // namespace

RecordingRow::RecordingRow(std::shared_ptr<RecordingItem> recording, QLocale locale,
                           RecordingFileMonitor* recordingFiles, QWidget* parent)
    : QWidget(parent), m_recording(std::move(recording)), m_locale(std::move(locale)), m_recordingFiles(recordingFiles)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 7, 0, 7);
    row->setSpacing(14);

    m_thumbnail = new VideoThumbnailView(m_recording->fileURL(), this);
    m_thumbnail->setFixedSize(kThumbnailSize);
    m_thumbnail->setCornerRadius(14);
    if (m_recordingFiles)
        m_thumbnail->setRevision(m_recordingFiles->revision());
    // A child of the thumbnail but in no layout, so refresh() has to size and place it by hand.
    m_duration = new DurationBadge(m_thumbnail);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addStretch(1);
    m_title = new QLabel(this);
    m_title->setFont(velmoraFont(VelmoraTextStyle::body, QFont::DemiBold));
    m_title->setWordWrap(true);
    // Titles are user text: markup typed into one is shown as typed, not interpreted.
    m_title->setTextFormat(Qt::PlainText);
    column->addWidget(m_title);
    m_date = new QLabel(this);
    m_date->setFont(velmoraFont(VelmoraTextStyle::caption));
    m_date->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_date);
    m_missing = new VelmoraBadge(QStringLiteral(LUNAVEK_KEY("文件缺失")), QStringLiteral("exclamationmark.triangle"),
                                 systemOrange(), this);
    column->addWidget(m_missing, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);

    // A click anywhere in the row, also in its empty space, is the row's.
    setAttribute(Qt::WA_StyledBackground, false);
    for (QWidget* child : {static_cast<QWidget*>(m_thumbnail), static_cast<QWidget*>(m_title),
                           static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_missing)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The row is the context object, so the connection ends with it even if the shared recording
    // lives on.
    connect(m_recording.get(), &RecordingItem::titleChanged, this, &RecordingRow::refresh);
    if (m_recordingFiles) {
        connect(m_recordingFiles, &RecordingFileMonitor::revisionChanged, this, [this](int revision) {
            // The thumbnail is given the new revision first, then refresh() checks whether the
            // file exists.
            m_thumbnail->setRevision(revision);
            refresh();
        });
    }
    refresh();
}

void RecordingRow::setLocale(const QLocale& locale)
{
    m_locale = locale;
    refresh();
}

// Safe to repeat at any time, but it touches the disk for the existence check on each call.
void RecordingRow::refresh()
{
    m_title->setText(wrappableTitle(shownRecordingTitle(recordingDisplayTitle(*m_recording, m_locale), kRowTitleCharacters)));
    // At most two lines of title.
    const QFontMetrics metrics(m_title->font());
    // The label wraps, so its height is capped: with a line spacing of 18 the limit is 38 pixels.
    m_title->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    m_date->setText(relativeText(m_recording->createdAt().toLocalTime(), m_locale));
    m_duration->setText(formatRecordingDuration(m_recording->duration()));
    // Must follow setText(), because the size depends on the text, and precede move(), which uses
    // the new width.
    m_duration->resize(m_duration->sizeHint());
    // Keeps 5 pixels from the lower right corner: a 40 × 20 badge on the 88 × 64 thumbnail lands
    // at (43, 39).
    m_duration->move(kThumbnailSize.width() - m_duration->width() - 5, kThumbnailSize.height() - m_duration->height() - 5);
    const QString path = m_recording->filePath();
    // A recording without a path counts as missing too.
    m_missing->setVisible(path.isEmpty() || !QFileInfo::exists(path));
}

// Gives the full display title; the label holds a version passed through shownRecordingTitle() and
// wrappableTitle().
QString RecordingRow::titleText() const
{
    return recordingDisplayTitle(*m_recording, m_locale);
}

QString RecordingRow::dateText() const
{
    return m_date->text();
}

QString RecordingRow::durationText() const
{
    return m_duration->text();
}

bool RecordingRow::isShowingMissingBadge() const
{
    // isHidden() reports the badge's own flag, so the answer is right even while the row itself is
    // not on screen.
    return !m_missing->isHidden();
}

void RecordingRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace lunavek
