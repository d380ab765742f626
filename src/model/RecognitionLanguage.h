#pragma once

#include <QString>
#include <QStringView>

namespace lunavek {

// The speech-recognition locale for a script: a language beginning with "zh"
// gives "zh-CN", one beginning with "en" gives "en-US" (in any case); any
// other value ("auto" and the empty string among them) is decided from text.
QString recognitionLocaleIdentifier(const QString& language, QStringView text);

// "zh-CN" or "en-US" from the letters of text: CJK ideographs against ASCII
// letters, Chinese unless there are more than five times as many letters as
// ideographs. A text with neither is Chinese.
QString detectRecognitionLocale(QStringView text);

// The name of a recognition locale in the interface language: "English" for
// a code beginning with "en" (in any case), Mandarin Chinese for any other.
QString recognitionLanguageDisplayName(const QString& language);

} // namespace lunavek
