#include "data/datasource/local/prefs/json_file_preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/json/json_guard.h"

namespace {

// File layout: {"format": 1, "values": {"<key>": {"type": "...", "value": ...}}}. Integers and
// reals are written as text so that no JSON reader rounds them.
const QString kFormat = QStringLiteral("format");
const QString kValues = QStringLiteral("values");
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
const QString kBool = QStringLiteral("bool");
const QString kInt = QStringLiteral("int");
const QString kDouble = QStringLiteral("double");
const QString kString = QStringLiteral("string");
const QString kStringList = QStringLiteral("string_list");

void warn(const QString& message) {
    if (auto* logger = AppLogger::current()) logger->warning(message);
}

QJsonObject encode(const QVariant& value) {
    QJsonObject entry;
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            entry[kType] = kBool;
            entry[kValue] = value.toBool();
            break;
        case QMetaType::LongLong:
            entry[kType] = kInt;
            entry[kValue] = QString::number(value.toLongLong());
            break;
        case QMetaType::Double:
            entry[kType] = kDouble;
            entry[kValue] = QString::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QStringList:
            entry[kType] = kStringList;
            entry[kValue] = QJsonArray::fromStringList(value.toStringList());
            break;
        default:
            entry[kType] = kString;
            entry[kValue] = value.toString();
            break;
    }
    return entry;
}

std::optional<QVariant> decode(const QJsonValue& json) {
    const QJsonObject entry = json.toObject();
    const QString type = entry.value(kType).toString();
    const QJsonValue value = entry.value(kValue);
    if (type == kBool && value.isBool()) return QVariant(value.toBool());
    if (type == kInt && value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        if (ok) return QVariant::fromValue(number);
    }
    if (type == kDouble && value.isString()) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok) return QVariant(number);
    }
    if (type == kString && value.isString()) return QVariant(value.toString());
    if (type == kStringList && value.isArray()) {
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString()) return std::nullopt;
            list.append(item.toString());
        }
        return QVariant(list);
    }
    return std::nullopt;
}

// The whole file of `values`, as it is written.
QByteArray fileOf(const QHash<QString, QVariant>& values) {
    QJsonObject encoded;
    for (auto it = values.begin(); it != values.end(); ++it)
        encoded.insert(it.key(), encode(it.value()));
    QJsonObject root;
    root[kFormat] = 1;
    root[kValues] = encoded;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The bytes one value adds to the file: its member written alone, less that object's own
// braces, every line of it indented one level deeper (it sits under "values"), and the comma.
qint64 entryBytes(const QString& key, const QVariant& value) {
    const QByteArray alone =
        QJsonDocument(QJsonObject{{key, encode(value)}}).toJson(QJsonDocument::Indented);
    const qint64 lines = alone.count('\n') - 2;
    return alone.size() - 4 + 4 * lines + 1;
}

// "\"a\", \"b\"" for the first ten names, then how many more.
QString namedList(const QStringList& names) {
    const QStringList named = names.mid(0, 10);
    QString list = QStringLiteral("\"%1\"").arg(named.join(QStringLiteral("\", \"")));
    if (names.size() > named.size())
        list += QStringLiteral(" and %1 more").arg(names.size() - named.size());
    return list;
}

}  // namespace

JsonFilePreferenceStore::JsonFilePreferenceStore(QString filePath, QSet<QString> ownKeys)
    : m_filePath(std::move(filePath)), m_ownKeys(std::move(ownKeys)) {
    load();
}

QString JsonFilePreferenceStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

void JsonFilePreferenceStore::load() {
    QFile file(m_filePath);
    if (!file.exists()) return;
    QByteArray bytes;
    const bool opened = file.open(QIODevice::ReadOnly);
    // One byte past the bound, so a file that grew since its size was read is caught too.
    const qint64 readBound = file.size() <= kMaxFileBytes ? kMaxFileBytes : kMaxSalvageBytes;
    if (opened && file.size() <= kMaxSalvageBytes) bytes = file.read(readBound + 1);
    if (!opened || file.error() != QFileDevice::NoError) {
        // Nothing was learnt from the file, so nothing may replace it: a later start that can
        // read it finds every value again.
        m_heldInMemory = true;
        warn(QStringLiteral("preferences: cannot read %1: %2; running on defaults, the file is "
                            "left as it is and this run's changes are kept in memory only")
                 .arg(m_filePath, file.errorString()));
        return;
    }
    const bool tooLarge = file.size() > kMaxFileBytes || bytes.size() > kMaxFileBytes;
    file.close();
    const QString tooLargeWhy = QStringLiteral("is larger than %1 bytes").arg(kMaxFileBytes);
    if (bytes.size() > kMaxSalvageBytes || (tooLarge && bytes.isEmpty())) {
        setAside(QStringLiteral(".too_large"), tooLargeWhy);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = jsonguard::parseDocument(bytes, &error);
    bytes.clear();
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(kValues).isObject()) {
        setAside(tooLarge ? QStringLiteral(".too_large") : QStringLiteral(".corrupt"),
                 tooLarge ? tooLargeWhy : QStringLiteral("is not readable"));
        return;
    }
    if (!tooLarge) {
        readValues(document.object().value(kValues).toObject());
        return;
    }
    // Past the bound: what the program wrote is taken over, whatever made the file so large is
    // left in the copy kept aside.
    if (!setAside(QStringLiteral(".too_large"), tooLargeWhy,
                  QStringLiteral("taking over the values that fit"))) {
        return;
    }
    takeOverValues(document.object().value(kValues).toObject());
}

void JsonFilePreferenceStore::readValues(const QJsonObject& values) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto value = decode(it.value()))
            m_values.insert(it.key(), *value);
        else
            warn(
                QStringLiteral("preferences: unreadable value under \"%1\" skipped").arg(it.key()));
    }
}

void JsonFilePreferenceStore::takeOverValues(const QJsonObject& values) {
    // Weighed by what each adds to the encoded file; the smallest first, so the most values fit.
    struct Entry {
        QString key;
        QVariant value;
        qint64 bytes;
    };
    std::vector<Entry> own;
    std::vector<Entry> others;
    qint64 unreadable = 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::optional<QVariant> value = decode(it.value());
        if (!value) {
            ++unreadable;
            continue;
        }
        const bool isOwn = m_ownKeys.contains(it.key());
        // A value of another too long to keep is left out before it is written out to be
        // weighed.
        const qint64 length = value->typeId() == QMetaType::QStringList
                                  ? value->toStringList().join(QString()).size()
                                  : value->toString().size();
        const qint64 bytes =
            !isOwn && length > kMaxValueBytes ? length : entryBytes(it.key(), *value);
        (isOwn ? own : others).push_back({it.key(), *value, bytes});
    }
    const auto smallestFirst = [](const Entry& a, const Entry& b) { return a.bytes < b.bytes; };
    std::stable_sort(own.begin(), own.end(), smallestFirst);
    std::stable_sort(others.begin(), others.end(), smallestFirst);
    qint64 size = fileOf({}).size();
    QStringList leftOut;
    // The program's own up to the bound; the others only within the take-over's share of it,
    // so the program's values have room to change and grow.
    const auto take = [&](std::vector<Entry>& entries, qint64 bound, qint64 largest) {
        for (Entry& entry : entries) {
            if (entry.bytes > largest || size + entry.bytes > bound) {
                leftOut << entry.key;
                continue;
            }
            size += entry.bytes;
            m_values.insert(entry.key, std::move(entry.value));
        }
    };
    take(own, kMaxFileBytes, kMaxFileBytes);
    take(others, kMaxTakenOverBytes, kMaxValueBytes);
    if (!leftOut.isEmpty() || unreadable > 0) {
        warn(QStringLiteral("preferences: left out of the new file: %1 value(s) too large to "
                            "keep (%2), %3 unreadable")
                 .arg(leftOut.size())
                 .arg(leftOut.isEmpty() ? QStringLiteral("none") : namedList(leftOut))
                 .arg(unreadable));
    }
    if (m_values.isEmpty() || save(m_values)) return;
    // The new file could not be written (a full disk): the original goes back where it was, so
    // the next start finds every value again; this run keeps the values in memory only.
    m_heldInMemory = true;
    const QString aside = m_filePath + QStringLiteral(".too_large");
    if (!QFile::exists(m_filePath) && QFile::rename(aside, m_filePath))
        warn(QStringLiteral("preferences: the new %1 could not be written; the original is put "
                            "back and this run's changes are kept in memory only")
                 .arg(m_filePath));
}

bool JsonFilePreferenceStore::setAside(const QString& suffix, const QString& why,
                                       const QString& next) {
    // Kept aside, not overwritten: the next write would otherwise replace it for good.
    const QString aside = m_filePath + suffix;
    QFile::remove(aside);
    QFile moved(m_filePath);
    if (!moved.rename(aside)) {
        m_heldInMemory = true;
        warn(QStringLiteral("preferences: %1 %2 and cannot be kept aside (%3); running on "
                            "defaults, the file is left as it is and this run's changes are kept "
                            "in memory only")
                 .arg(m_filePath, why, moved.errorString()));
        return false;
    }
    warn(QStringLiteral("preferences: %1 %2, kept as %3; %4").arg(m_filePath, why, aside, next));
    return true;
}

QStringList JsonFilePreferenceStore::makeRoom(QHash<QString, QVariant>& values,
                                              QByteArray& file) const {
    if (file.size() <= kMaxFileBytes) return {};
    std::vector<std::pair<qint64, QString>> others;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!m_ownKeys.contains(it.key()))
            others.emplace_back(entryBytes(it.key(), it.value()), it.key());
    std::stable_sort(others.begin(), others.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList leftOut;
    auto next = others.cbegin();
    while (file.size() > kMaxFileBytes && next != others.cend()) {
        for (qint64 excess = file.size() - kMaxFileBytes; excess > 0 && next != others.cend();
             ++next) {
            values.remove(next->second);
            leftOut << next->second;
            excess -= next->first;
        }
        file = fileOf(values);
    }
    return leftOut;
}

bool JsonFilePreferenceStore::save(const QHash<QString, QVariant>& values) const {
    return write(fileOf(values));
}

bool JsonFilePreferenceStore::write(const QByteArray& file) const {
    // A file the next start would refuse is not written.
    if (file.size() > kMaxFileBytes) {
        warn(QStringLiteral("preferences: not saved: %1 would be larger than %2 bytes")
                 .arg(m_filePath)
                 .arg(kMaxFileBytes));
        return false;
    }

    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // A failure is logged with its reason by the writer; the old file stays.
    return writeFileAtomically(m_filePath, file);
}

bool JsonFilePreferenceStore::put(const QString& key, const QVariant& value) {
    if (m_heldInMemory) {
        m_values.insert(key, value);
        return true;
    }
    QHash<QString, QVariant> next = m_values;
    next.insert(key, value);
    QByteArray file = fileOf(next);
    // One of the program's own values is never refused for values it does not use.
    const QStringList leftOut = m_ownKeys.contains(key) ? makeRoom(next, file) : QStringList();
    // The in-memory view changes only once the file holds the value, so what is read is what
    // a restart would read.
    if (!write(file)) return false;
    if (!leftOut.isEmpty())
        warn(QStringLiteral("preferences: to keep \"%1\", left out %2 value(s) the program does "
                            "not use: %3")
                 .arg(key)
                 .arg(leftOut.size())
                 .arg(namedList(leftOut)));
    m_values = std::move(next);
    return true;
}

template <typename T>
std::optional<T> JsonFilePreferenceStore::typed(const QString& key, QMetaType::Type type) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->metaType().id() != type) return std::nullopt;
    return it->value<T>();
}

std::optional<bool> JsonFilePreferenceStore::getBool(const QString& key) const {
    return typed<bool>(key, QMetaType::Bool);
}
std::optional<qint64> JsonFilePreferenceStore::getInt(const QString& key) const {
    return typed<qint64>(key, QMetaType::LongLong);
}
std::optional<double> JsonFilePreferenceStore::getDouble(const QString& key) const {
    return typed<double>(key, QMetaType::Double);
}
std::optional<QString> JsonFilePreferenceStore::getString(const QString& key) const {
    return typed<QString>(key, QMetaType::QString);
}
std::optional<QStringList> JsonFilePreferenceStore::getStringList(const QString& key) const {
    return typed<QStringList>(key, QMetaType::QStringList);
}
bool JsonFilePreferenceStore::containsKey(const QString& key) const {
    return m_values.contains(key);
}

bool JsonFilePreferenceStore::setBool(const QString& key, bool value) {
    return put(key, QVariant(value));
}
bool JsonFilePreferenceStore::setInt(const QString& key, qint64 value) {
    return put(key, QVariant::fromValue(value));
}
bool JsonFilePreferenceStore::setDouble(const QString& key, double value) {
    return put(key, QVariant(value));
}
bool JsonFilePreferenceStore::setString(const QString& key, const QString& value) {
    return put(key, QVariant(value));
}
bool JsonFilePreferenceStore::setStringList(const QString& key, const QStringList& value) {
    return put(key, QVariant(value));
}

bool JsonFilePreferenceStore::remove(const QString& key) {
    if (!m_values.contains(key)) return true;
    if (m_heldInMemory) {
        m_values.remove(key);
        return true;
    }
    QHash<QString, QVariant> next = m_values;
    next.remove(key);
    if (!save(next)) return false;
    m_values = std::move(next);
    return true;
}
