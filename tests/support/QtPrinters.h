#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show Qt strings (and lists of them) as text in failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
