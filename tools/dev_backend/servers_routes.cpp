/*
 * Serves the connection side of the backend: connectivity tests, sing-box configurations, DNS
 * servers, mirrors and each user's website rules. The rules live in the shared state, where the
 * routing routes add, list and remove them. A later credentials request reads them again and
 * merges them into the generated configuration, so a change shows up at the next fetch. Handlers
 * that need the state hold a shared pointer to it, which keeps it alive as long as they are
 * registered.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backend_data.h"
#include "backend_routes.h"

namespace devbackend::routes {

namespace {

QJsonObject domainRuleJson(const DomainRule& rule) {
    return {{QStringLiteral("id"), rule.id},
            {QStringLiteral("domain"), rule.domain},
            {QStringLiteral("outbound"), rule.outbound}};
}

// These are the same two names that withDomainRules loops over. A rule stored with another
// outbound would never reach a configuration, so the routes check the name first.
bool isOutbound(const QString& text) {
    return text == u"direct" || text == u"proxy";
}

// One "domain_suffix" rule per outbound that has website rules, after the sniff and DNS rules.
QJsonObject withDomainRules(QJsonObject config, const QList<DomainRule>& rules) {
    // The JSON getters return copies, so route and list are changed apart from config and have to
    // be put back at the end.
    QJsonObject route = config.value(u"route").toObject();
    QJsonArray list = route.value(u"rules").toArray();
    // The new rules go behind the first two entries. A shorter list lowers the index to its size,
    // so with one entry they start at 1 and the insert stays in range.
    qsizetype at = qMin<qsizetype>(2, list.size());
    for (const QString& outbound : {QStringLiteral("direct"), QStringLiteral("proxy")}) {
        QJsonArray domains;
        for (const DomainRule& rule : rules)
            if (rule.outbound == outbound) domains.append(rule.domain);
        // An outbound without domains gets no rule, rather than one with an empty domain list.
        if (domains.isEmpty()) continue;
        // Moving the index on keeps direct ahead of proxy: with both present and a full start they
        // land at 2 and 3, and the entries once at 2 and later shift back by two.
        list.insert(at++, QJsonObject{{QStringLiteral("domain_suffix"), domains},
                                      {QStringLiteral("outbound"), outbound}});
    }
    route.insert(QStringLiteral("rules"), list);
    config.insert(QStringLiteral("route"), route);
    return config;
}

}  // namespace

void addServerRoutes(DevBackend& backend, const std::shared_ptr<State>& state) {
    const auto route = routeAdder(backend);

    route("GET", "/connectivity-check/available-tests", [](const Request&) {
        QJsonArray list;
        for (const TestVariant& v : testVariants())
            list.append(QJsonObject{{QStringLiteral("test_name"), v.testName},
                                    {QStringLiteral("lb_location"), v.lbLocation},
                                    {QStringLiteral("protocol"), v.protocol},
                                    {QStringLiteral("sni"), v.sni},
                                    {QStringLiteral("port"), v.port}});
        return Reply::json(QJsonObject{{QStringLiteral("singbox"), list}});
    });

    route("GET", "/connectivity-check/test-config/{test}/{user}", [](const Request& r) {
        // The path names a test by its test_name from the list of available tests. The first match
        // is answered, and running out of variants leads to the 404.
        for (const TestVariant& v : testVariants()) {
            if (v.testName != r.params.value(QStringLiteral("test"))) continue;
            // The location is left out here because it goes to singboxConfig as an argument of its
            // own.
            const QJsonObject variant{{QStringLiteral("protocol"), v.protocol},
                                      {QStringLiteral("sni"), v.sni},
                                      {QStringLiteral("port"), v.port}};
            return Reply::json(
                fake::singboxConfig(r.params.value(QStringLiteral("user")), v.lbLocation, variant));
        }
        return detailReply(404, QStringLiteral("Test not found"), QStringLiteral("Тест не найден"));
    });

    route("GET", "/credentials/{user}/{location}", [state](const Request& r) {
        // A missing format reads as an empty string and is refused like a wrong one.
        if (r.query.queryItemValue(QStringLiteral("format")) != u"singbox-json-v3")
            return detailReply(400, QStringLiteral("Unsupported format"),
                               QStringLiteral("Формат не поддерживается"));
        const QString location = r.params.value(QStringLiteral("location"));
        // The location is checked before a configuration is built, so an unknown one gives 404 and
        // not a configuration for a server that is not in the list.
        if (!serverAt(location))
            return detailReply(404, QStringLiteral("Location not found"),
                               QStringLiteral("Локация не найдена"));
        QJsonObject variant;
        // Only parameters present in the query become keys, so an absent one stays absent instead
        // of turning into an empty value. FullyDecoded also undoes escapes that the default
        // decoding keeps, such as %25.
        for (const char* key : {"lb_location", "protocol", "sni"})
            if (r.query.hasQueryItem(QLatin1String(key)))
                variant.insert(QLatin1String(key),
                               r.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded));
        // The port goes in as a number, unlike the text values above. Text that is not a number
        // becomes 0.
        if (r.query.hasQueryItem(QStringLiteral("port")))
            variant.insert(QStringLiteral("port"),
                           r.query.queryItemValue(QStringLiteral("port")).toInt());
        // The account's website rules travel in its configuration, as the real service
        // builds it.
        const QString user = r.params.value(QStringLiteral("user"));
        // The rules are read while the request is handled, so the reply holds those that exist at
        // that moment, under both outbounds.
        return Reply::json(
            withDomainRules(fake::singboxConfig(user, location, variant), state->rulesOf(user)));
    });

    route("GET", "/xray-subscription/{user}", [](const Request& r) {
        if (r.query.queryItemValue(QStringLiteral("format")) != u"singbox-json-v3")
            return detailReply(400, QStringLiteral("Unsupported format"),
                               QStringLiteral("Формат не поддерживается"));
        QJsonArray list;
        // One configuration per server, in the order of the server list, without a variant and
        // without the user's website rules.
        for (const ServerInfo& server : servers())
            list.append(
                fake::singboxConfig(r.params.value(QStringLiteral("user")), server.location));
        return Reply::json(list);
    });

    route("GET", "/my_ip", [](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("countryCode"), QStringLiteral("NL")},
                                       {QStringLiteral("country"), QStringLiteral("Netherlands")},
                                       {QStringLiteral("query"), QStringLiteral("127.0.0.1")}});
    });

    route("GET", "/app/get-dns", [](const Request&) {
        return Reply::json(QJsonObject{
            {QStringLiteral("default"),
             QJsonArray{QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")}},
            {QStringLiteral("ad_free"),
             QJsonArray{QStringLiteral("94.140.14.14"), QStringLiteral("94.140.15.15")}},
        });
    });

    route("GET", "/app/get-website-mirrors", [](const Request&) {
        return Reply::json(QJsonObject{
            {QStringLiteral("link"), QJsonArray{QStringLiteral("https://mirror-a.vovezaz.test"),
                                                QStringLiteral("https://mirror-b.vovezaz.test")}}});
    });

    route("GET", "/app/routing/domains/{user}/{outbound}", [state](const Request& r) {
        const QString outbound = r.params.value(QStringLiteral("outbound"));
        if (!isOutbound(outbound))
            return detailReply(400, QStringLiteral("Unknown outbound"),
                               QStringLiteral("Неизвестный выход"));
        QJsonArray list;
        // Both outbounds share one list per user, so the rules are filtered here and keep the
        // order in which they were added.
        for (const DomainRule& rule : state->rulesOf(r.params.value(QStringLiteral("user"))))
            if (rule.outbound == outbound) list.append(domainRuleJson(rule));
        return Reply::json(list);
    });

    route("POST", "/app/routing/domains/{user}", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        // Trimming and lower-casing come before the duplicate check, so " Example.COM " is stored
        // as "example.com" and a second spelling of it is found.
        const QString domain = body.value(u"domain").toString().trimmed().toLower();
        const QString outbound = body.value(u"outbound").toString();
        if (domain.isEmpty() || !isOutbound(outbound))
            return detailReply(400, QStringLiteral("Invalid domain"),
                               QStringLiteral("Неверный домен"));
        // This has to be a reference: the append below must change the stored list, not a copy.
        QList<DomainRule>& rules = state->rulesOf(r.params.value(QStringLiteral("user")));
        for (const DomainRule& rule : rules)
            if (rule.domain == domain)
                return detailReply(400, QStringLiteral("Domain already exists in user rules"),
                                   QStringLiteral("Домен уже есть в правилах пользователя"));
        // The counter is shared by all users, and only an accepted rule uses up a number. With the
        // counter at 5 the new rule gets 5 and the next one 6, whoever adds it.
        const qint64 id = state->nextRuleId++;
        rules.append({id, domain, outbound});
        return Reply::json(QJsonObject{{QStringLiteral("id"), id}});
    });

    route("DELETE", "/app/routing/domains/{user}/{id}", [state](const Request& r) {
        bool ok = false;
        const qint64 id = r.params.value(QStringLiteral("id")).toLongLong(&ok);
        QList<DomainRule>& rules = state->rulesOf(r.params.value(QStringLiteral("user")));
        // An id that is not a number stops at the first test and removes nothing. Otherwise
        // removeIf gives the number of removed rules, and 0 means this user has no such rule, even
        // if another user has.
        if (!ok || rules.removeIf([&](const DomainRule& rule) { return rule.id == id; }) == 0)
            return detailReply(404, QStringLiteral("Rule not found"),
                               QStringLiteral("Правило не найдено"));
        return okReply();
    });

    route("DELETE", "/app/routing/domains/{user}/{outbound}/clear", [state](const Request& r) {
        const QString outbound = r.params.value(QStringLiteral("outbound"));
        if (!isOutbound(outbound))
            return detailReply(400, QStringLiteral("Unknown outbound"),
                               QStringLiteral("Неизвестный выход"));
        // Rules of the other outbound stay. Unlike deletion by id, clearing a list with nothing to
        // remove still answers with success.
        state->rulesOf(r.params.value(QStringLiteral("user")))
            .removeIf([&](const DomainRule& rule) { return rule.outbound == outbound; });
        return okReply();
    });
}

}  // namespace devbackend::routes
