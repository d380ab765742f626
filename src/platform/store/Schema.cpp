/*
 * Looks up attributes and entities by position and defines what the values in a record mean: how
 * they start, which form they take, when two are equal and how they sort. An invalid QVariant
 * stands for "no value" throughout. Normalization comes before ordering, because the comparison
 * reads some variants in place and relies on their exact type.
 */
#include "platform/store/Schema.h"

#include <QDateTime>
#include <QUuid>

namespace lunavek::platform {

int EntityDescription::attributeIndex(QStringView attributeName) const
{
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].name == attributeName)
            return int(i);
    }
    return -1;
}

// Matches by address, not by name or content: a copy of a listed description gives -1.
int Schema::indexOf(const EntityDescription& entity) const
{
    for (size_t i = 0; i < m_entities.size(); ++i) {
        if (m_entities[i] == &entity)
            return int(i);
    }
    return -1;
}

QVariant initialAttributeValue(const AttributeDescription& attribute)
{
    // A declared default wins even for an optional attribute, which starts empty only without one.
    if (attribute.declaredDefault.isValid())
        return normalizedAttributeValue(attribute.type, attribute.declaredDefault);
    if (attribute.isOptional)
        return {};
    switch (attribute.type) {
    case AttributeType::uuid:
        return QVariant::fromValue(QUuid());
    case AttributeType::string:
        // A null QString still makes a valid variant, so this is an empty text and not a missing
        // value.
        return QString();
    case AttributeType::date:
        return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    case AttributeType::real:
        return 0.0;
    case AttributeType::boolean:
        return false;
    }
    return {};
}

QVariant normalizedAttributeValue(AttributeType type, const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (type) {
    case AttributeType::uuid:
        return QVariant::fromValue(value.value<QUuid>());
    case AttributeType::string:
        return value.toString();
    case AttributeType::date: {
        const QDateTime date = value.toDateTime();
        // A date that can't be read becomes "no value", even if the attribute isn't optional.
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    case AttributeType::real:
        return value.toDouble();
    case AttributeType::boolean:
        return value.toBool();
    }
    return {};
}

bool attributeValuesEqual(AttributeType type, const QVariant& a, const QVariant& b)
{
    // A missing value differs from every present one, so no value and 0.0 are unequal.
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    switch (type) {
    case AttributeType::uuid:
        return a.value<QUuid>() == b.value<QUuid>();
    case AttributeType::string:
        return a.toString() == b.toString();
    case AttributeType::date:
        return a.toDateTime() == b.toDateTime();
    case AttributeType::real:
        return a.toDouble() == b.toDouble();
    case AttributeType::boolean:
        return a.toBool() == b.toBool();
    }
    return false;
}

int compareAttributeValues(AttributeType type, const QVariant& a, const QVariant& b)
{
    // With only b present this gives 0 - 1 = -1, putting the missing value first; with both
    // missing, 0.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    auto order = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case AttributeType::uuid:
        return order(a.value<QUuid>(), b.value<QUuid>());
    case AttributeType::string: {
        // Both QStrings live inside the variants; compare them in place.
        const auto* x = static_cast<const QString*>(a.constData());
        // The cast does no conversion: both variants must already hold a QString, as normalized
        // values do.
        const auto* y = static_cast<const QString*>(b.constData());
        return QString::compare(*x, *y, Qt::CaseSensitive);
    }
    case AttributeType::date:
        // Compares instants in milliseconds, read directly from variants that must hold a
        // QDateTime.
        return order(static_cast<const QDateTime*>(a.constData())->toMSecsSinceEpoch(),
            static_cast<const QDateTime*>(b.constData())->toMSecsSinceEpoch());
    case AttributeType::real:
        return order(a.toDouble(), b.toDouble());
    case AttributeType::boolean:
        return order(a.toBool(), b.toBool());
    }
    return 0;
}

} // namespace lunavek::platform
