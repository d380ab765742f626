/*
 * Builds a card for one recording and keeps its texts current. The constructor creates the widgets
 * once; refresh() then rewrites what depends on the title, the interface language or the palette,
 * and runs at the end of construction and again for each of those changes. A change in the
 * recordings folder takes another path and reaches just the thumbnail, as a new revision number.
 * The recording must not be null, while the file monitor may be.
 */
#include "recordings/CompactRecordingCard.h"

#include "model/RecordingItem.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingDuration.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingSymbols.h"
#include "recordings/VideoThumbnailView.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraCardModifier.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QEvent>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

CompactRecordingCard::CompactRecordingCard(
    std::shared_ptr<RecordingItem> recording, RecordingFileMonitor* recordingFiles, QWidget* parent)
    : QWidget(parent), m_recording(std::move(recording)), m_recordingFiles(recordingFiles)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    m_thumbnail = new VideoThumbnailView(m_recording->fileURL(), content);
    m_thumbnail->setFixedSize(kThumbnailSize);
    m_thumbnail->setCornerRadius(14);
    // The signal connected below reports later changes only, so the revision at hand is passed on
    // here.
    if (m_recordingFiles)
        m_thumbnail->setRevision(m_recordingFiles->revision());
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(new VelmoraBadge(QStringLiteral(LUNAVEK_KEY("已保存")), QStringLiteral("checkmark.circle.fill"),
                          VelmoraPalette::accent(), content),
        0, Qt::AlignLeft);
    m_title = new QLabel(content);
    m_title->setFont(velmoraFont(VelmoraTextStyle::headline, QFont::DemiBold));
    m_title->setWordWrap(true);
    // QLabel would otherwise guess the format and could read a title holding tags as rich text.
    m_title->setTextFormat(Qt::PlainText);
    column->addWidget(m_title);
    m_detail = new QLabel(content);
    m_detail->setFont(velmoraFont(VelmoraTextStyle::caption));
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_detail);
    row->addLayout(column, 1);

    m_chevron = new QLabel(content);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    auto* card = new VelmoraCardModifier(content, 14, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // Neither the thumbnail nor a label may take a click, so that it goes on to the widgets around
    // content.
    for (QWidget* child : content->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_recording.get(), &RecordingItem::titleChanged, this, &CompactRecordingCard::refresh);
    if (m_recordingFiles) {
        connect(m_recordingFiles, &RecordingFileMonitor::revisionChanged, this,
            [this](int revision) { m_thumbnail->setRevision(revision); });
    }
    // Light and dark follow the desktop; stylesheets are set again then.
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this,
        &CompactRecordingCard::refresh);
    refresh();
}

void CompactRecordingCard::refresh()
{
    const QLocale locale = interfaceLocale();
    m_title->setText(
        wrappableTitle(shownRecordingTitle(recordingDisplayTitle(*m_recording, locale), kRowTitleCharacters)));
    const QFontMetrics metrics(m_title->font());
    // Two lines of text and 2 pixels to spare: with a line spacing of 20 the title gets at most
    // 42, and a third line is cut off.
    m_title->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    m_detail->setText(appLocalizedString("%@ · %@",
        { relativeText(m_recording->createdAt().toLocalTime(), locale),
            formatRecordingDuration(m_recording->duration()) },
        locale));
    // The pixmap has its colour and pixel density drawn in, so unlike the labels it must be made
    // again when the palette changes.
    const QColor tertiary = palette().color(QPalette::PlaceholderText);
    m_chevron->setPixmap(recordingSymbolPixmap(QStringLiteral("chevron.right"), 11, tertiary, devicePixelRatioF()));
}

// The display title itself, without the two steps refresh() adds for the label, so the two texts
// can differ.
QString CompactRecordingCard::titleText() const
{
    return recordingDisplayTitle(*m_recording, interfaceLocale());
}

QString CompactRecordingCard::detailText() const
{
    return m_detail->text();
}

void CompactRecordingCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace lunavek
