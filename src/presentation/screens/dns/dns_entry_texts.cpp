/*
 * Chooses the text shown for a DNS entry, in Russian or English. Custom entries supply their own
 * title and address, while other types are looked up by title in a fixed table and read as empty
 * when it has no match. The QVariant methods unwrap their argument through entryOf and pass it to
 * the typed ones, so views and C++ callers get the same texts.
 */
#include "presentation/screens/dns/dns_entry_texts.h"

#include <optional>

namespace {

struct BuiltInTexts {
    // The lookup key, compared with the entry's title and not itself displayed.
    const char16_t* title;
    const char16_t* nameEn;
    const char16_t* nameRu;
    const char16_t* descriptionEn;
    const char16_t* descriptionRu;
};

constexpr BuiltInTexts kBuiltIn[] = {
    {u"base", u"Default", u"По умолчанию", u"DNS server from VoveZAZ", u"DNS-сервер от VoveZAZ"},
    {u"google", u"Google DNS", u"Google DNS", u"DNS server from Google", u"DNS-сервер от Google"},
    {u"cloudflare", u"Cloudflare DNS", u"Cloudflare DNS", u"Public DNS from Cloudflare",
     u"Общедоступный DNS от Cloudflare"},
    {u"cisco", u"OpenDNS", u"OpenDNS", u"Public DNS from Cisco", u"Общедоступный DNS от Cisco"},
    {u"quad9", u"Quad9", u"Quad9", u"Public DNS server", u"Общедоступный DNS-сервер"},
};

// The match is exact and case-sensitive: "google" is found, "Google" is not. The pointer leads
// into the static table, so it stays valid and must not be freed.
const BuiltInTexts* builtIn(const QString& title) {
    for (const BuiltInTexts& texts : kBuiltIn)
        if (title == QStringView(texts.title)) return &texts;
    return nullptr;
}

std::optional<DnsInfoModel> entryOf(const QVariant& value) {
    // Without this test value() would turn a null or foreign variant into a default-constructed
    // model, which would then pass for a real entry.
    if (!value.isValid() || value.isNull() || !value.canConvert<DnsInfoModel>())
        return std::nullopt;
    return value.value<DnsInfoModel>();
}

}  // namespace

QString DnsEntryTexts::name(const DnsInfoModel& entry, bool russian) {
    if (entry.type == DnsServerType::custom) return entry.title;
    const BuiltInTexts* texts = builtIn(entry.title);
    if (!texts) return {};
    return QString::fromUtf16(russian ? texts->nameRu : texts->nameEn);
}

QString DnsEntryTexts::description(const DnsInfoModel& entry, bool russian) {
    // value(0) yields an empty string when the list has no address, where indexing would be out of
    // range.
    if (entry.type == DnsServerType::custom) return entry.serverList.value(0);
    const BuiltInTexts* texts = builtIn(entry.title);
    if (!texts) return {};
    return QString::fromUtf16(russian ? texts->descriptionRu : texts->descriptionEn);
}

QString DnsEntryTexts::buttonSubtitle(const std::optional<DnsInfoModel>& selected,
                                      bool isAdsBlockEnabled, bool russian) {
    // Tested first, so the ad blocker shows even when no entry is selected.
    if (isAdsBlockEnabled)
        return russian ? QStringLiteral("Блокировка рекламы") : QStringLiteral("Ad Blocker");
    if (!selected) return {};
    if (selected->type == DnsServerType::custom) return selected->title;
    return description(*selected, russian);
}

QString DnsEntryTexts::nameOf(const QVariant& entry, bool russian) const {
    const std::optional<DnsInfoModel> model = entryOf(entry);
    return model ? name(*model, russian) : QString();
}

QString DnsEntryTexts::descriptionOf(const QVariant& entry, bool russian) const {
    const std::optional<DnsInfoModel> model = entryOf(entry);
    return model ? description(*model, russian) : QString();
}

QString DnsEntryTexts::buttonSubtitleOf(const QVariant& selected, bool isAdsBlockEnabled,
                                        bool russian) const {
    return buttonSubtitle(entryOf(selected), isAdsBlockEnabled, russian);
}

bool DnsEntryTexts::isSelected(const QVariant& entry, const QVariant& selected) const {
    const std::optional<DnsInfoModel> a = entryOf(entry);
    const std::optional<DnsInfoModel> b = entryOf(selected);
    // Both must hold a model, so two nulls do not count as selected.
    return a && b && *a == *b;
}

#include "moc_dns_entry_texts.cpp"
