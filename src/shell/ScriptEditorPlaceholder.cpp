/*
 * Edits one script in place: typing goes straight into the record, and changes to the record come
 * back through showRecord(), with comparisons that stop the two from echoing each other. The save
 * action and leaving the page both go through save(), which hands m_snapshot the script and the
 * outcome of the previous attempt; a blank new draft is removed on leaving instead. Once the
 * context is gone, saving and removal are skipped.
 */
#include "shell/ScriptEditorPlaceholder.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/store/ModelContext.h"
#include "shell/FocusedValues.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

// script must not be null, since m_snapshot is built from *m_script. That also relies on m_script
// being declared before m_snapshot in the class.
ScriptEditorPlaceholder::ScriptEditorPlaceholder(
    std::shared_ptr<ScriptItem> script, bool deleteIfEmptyOnExit, platform::ModelContext& context, QWidget* parent)
    : PlaceholderPage(QStringLiteral(LUNAVEK_KEY("新建文稿")), parent), m_script(std::move(script)),
      m_deleteIfEmptyOnExit(deleteIfEmptyOnExit), m_context(&context), m_snapshot(*m_script),
      m_title(new QLineEdit(this)), m_text(new QPlainTextEdit(this)), m_error(new QLabel(this))
{
    m_title->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::DemiBold));
    m_title->setFrame(false);
    m_text->setFont(velmoraFont(VelmoraTextStyle::body));
    m_error->setWordWrap(true);
    m_error->hide();
    setTextColor(m_error, VelmoraPalette::coral().resolved());
    contentLayout()->insertWidget(1, m_title);
    contentLayout()->insertWidget(2, m_text, 1);
    contentLayout()->insertWidget(3, m_error);
    // With the title label at 0 and the three widgets at 1 to 3, the base's spacer is now last.
    // Dropping its factor to 0 gives the spare height to the text area.
    contentLayout()->setStretch(contentLayout()->count() - 1, 0);
    showRecord();

    // The fields write straight into the record; the record's own changes
    // (made elsewhere) come back into the fields.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_script->setTitle(text); });
    // Unlike textEdited above, textChanged also fires when showRecord() sets the text, hence the
    // comparison before writing back.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_text->toPlainText() != m_script->body())
            m_script->setBody(m_text->toPlainText());
    });
    connect(m_script.get(), &ScriptItem::titleChanged, this, &ScriptEditorPlaceholder::showRecord);
    connect(m_script.get(), &ScriptItem::bodyChanged, this, &ScriptEditorPlaceholder::showRecord);
    // Published under the page itself, so the lookup finds it from focus in either field by
    // climbing the parents. FocusedValues drops the entry when the page is destroyed.
    FocusedValues::instance().publishSaveAction(this, [this] { save(); });
    refresh();
}

void ScriptEditorPlaceholder::retranslate()
{
    PlaceholderPage::retranslate();
    m_title->setPlaceholderText(appLocalizedString(QStringLiteral("未命名文稿")));
}

void ScriptEditorPlaceholder::applyColors()
{
    PlaceholderPage::applyColors();
    // The text lies on the editor surface inside a hairline edge.
    auto css = [](const QColor& c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    };
    const QColor text = primaryForeground();
    m_text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 12px; padding: 10px; }")
            .arg(css(VelmoraPalette::surface().resolved()), css(text), css(VelmoraPalette::hairline().resolved())));
    QPalette title = m_title->palette();
    title.setColor(QPalette::Base, VelmoraPalette::background().resolved());
    title.setColor(QPalette::Text, text);
    m_title->setPalette(title);
}

void ScriptEditorPlaceholder::showRecord()
{
    // Setting even an equal text would move the cursor to the end, so a field that already matches
    // the record is left alone while the user types.
    if (m_title->text() != m_script->title())
        m_title->setText(m_script->title());
    if (m_text->toPlainText() != m_script->body())
        m_text->setPlainText(m_script->body());
}

void ScriptEditorPlaceholder::save()
{
    if (!m_context)
        return;
    const auto saved = m_snapshot.saveIfNeeded(m_script, *m_context, m_lastSaveFailed);
    m_lastSaveFailed = !saved;
    setSaveError(saved ? std::nullopt : std::optional<QString>(saved.error().message));
}

void ScriptEditorPlaceholder::pageAboutToHide()
{
    if (!m_context)
        return;
    // A blank draft that is neither inserted nor persisted has nothing to remove; either way the
    // return below skips save(), so leaving does not store it.
    if (m_deleteIfEmptyOnExit && m_script->isBlank()) {
        const auto state = m_script->persistenceState();
        if (state == platform::PersistentObject::State::inserted
            || state == platform::PersistentObject::State::persisted) {
            m_context->remove(m_script);
            if (const auto saved = m_context->save(); !saved)
                setSaveError(saved.error().message);
        }
        return;
    }
    save();
}

void ScriptEditorPlaceholder::setSaveError(std::optional<QString> error)
{
    m_saveError = std::move(error);
    m_error->setVisible(m_saveError.has_value());
    m_error->setText(m_saveError.value_or(QString()));
}

} // namespace lunavek
