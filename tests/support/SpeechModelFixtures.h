#pragma once

#include <QByteArray>
#include <QString>

namespace lunavek::test {

// Installs Debian's packaged English model files as the user's model for
// locale (the recogniser cannot tell them apart), with or without the
// language model, and with one acoustic-model file overwritten by damage
// when damagedFile is given.
void installEnglishAsUserModel(const QString& locale, bool withLanguageModel, const QString& damagedFile = {},
    const QByteArray& damage = "damaged\n");

} // namespace lunavek::test
