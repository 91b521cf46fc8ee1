/*
 * Turns a plan kind into a text key, and looks that key up in one constant table for the English
 * or Russian name and the icon path. A value from QML passes through typeFrom first, then key,
 * then name or icon. An absent kind becomes an empty key, which matches no row, so the lookups
 * answer with empty text.
 */
#include "presentation/common_widgets/product_card/plan_name_table.h"

namespace {

struct PlanNameRow {
    const char16_t* key;
    const char16_t* english;
    const char16_t* russian;
    const char16_t* icon;
};

constexpr PlanNameRow kRows[] = {
    {u"legend", u"Legend", u"Легенда", u"assets/icons/crown.svg"},
    {u"premium", u"Premium", u"Премиум", u"assets/icons/premium.svg"},
    {u"simple", u"Base", u"Обычная", u""},
    {u"demo", u"Trial", u"Пробная", u""},
    {u"free", u"Free", u"Бесплатная", u""},
};

// Exact, case-sensitive match. The pointer leads into the static table, so it stays valid and is
// not to be freed; null means no such key.
const PlanNameRow* rowOf(const QString& key) {
    for (const PlanNameRow& row : kRows)
        if (key == QStringView(row.key)) return &row;
    return nullptr;
}

}  // namespace

QString PlanNameTable::key(std::optional<PlanCallbackType> type, bool showFreePlan,
                           bool isFreePlan) {
    // Checked before the kind, so premium with both flags true gives "free".
    if (showFreePlan && isFreePlan) return kFreeKey;
    return type ? enumName(*type) : QString();
}

QString PlanNameTable::name(const QString& key, bool russian) {
    const PlanNameRow* row = rowOf(key);
    if (!row) return {};
    return QString::fromUtf16(russian ? row->russian : row->english);
}

QString PlanNameTable::name(PlanCallbackType type, bool russian) {
    return name(enumName(type), russian);
}

QString PlanNameTable::icon(const QString& key) {
    const PlanNameRow* row = rowOf(key);
    return row ? QString::fromUtf16(row->icon) : QString();
}

std::optional<PlanCallbackType> PlanNameTable::typeFrom(const QVariant& type) {
    if (!type.isValid() || type.isNull()) return std::nullopt;
    if (type.metaType() == QMetaType::fromType<PlanCallbackType>())
        return type.value<PlanCallbackType>();
    // Text is matched by enumerator name and never reaches the number conversion below.
    if (type.metaType() == QMetaType::fromType<QString>())
        return enumFromName<PlanCallbackType>(type.toString());
    bool ok = false;
    const int value = type.toInt(&ok);
    const QMetaEnum meta = QMetaEnum::fromType<PlanCallbackType>();
    // A number with no enumerator counts as absent, so the cast below only sees known values.
    if (!ok || !meta.valueToKey(value)) return std::nullopt;
    return static_cast<PlanCallbackType>(value);
}

#include "moc_plan_name_table.cpp"
