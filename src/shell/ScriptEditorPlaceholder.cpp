#include "shell/ScriptEditorPlaceholder.h"

#include "shell/FocusedValues.h"
#include "shell/Localization.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

ScriptEditorPlaceholder::ScriptEditorPlaceholder(ScriptItem* script, bool deleteIfEmptyOnExit, QWidget* parent)
    : PlaceholderPage(QStringLiteral(LUNAVEK_KEY("新建文稿")), parent), m_script(script),
      m_deleteIfEmptyOnExit(deleteIfEmptyOnExit), m_text(new QPlainTextEdit(this))
{
    m_text->setFrameShape(QFrame::NoFrame);
    contentLayout()->insertWidget(1, m_text, 1);
    contentLayout()->setStretch(contentLayout()->count() - 1, 0);
    FocusedValues::instance().publishSaveAction(this, [this] { save(); });
}

void ScriptEditorPlaceholder::save()
{
    ++m_saveCount;
}

} // namespace lunavek
