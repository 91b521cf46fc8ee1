/*
 * Builds the list of payment methods for the choice popup, with titles and notes in Russian or
 * English. The static offered() decides which methods appear and in what order, taking its wording
 * and icon paths from the small helpers above it. offeredOf() runs the same selection and turns
 * each entry into a map for QML, so a change in offered() reaches both callers. Nothing is kept
 * between calls: the region, the show-all flag and the language come in as arguments each time.
 */
#include "presentation/screens/subscription/widgets/payment_methods.h"

#include <QVariantMap>

namespace {

// The English text comes first although the flag asks for Russian; both are QString, so swapped
// arguments would still compile.
QString pick(bool russian, const QString& english, const QString& russianText) {
    return russian ? russianText : english;
}

QStringList brands(std::initializer_list<const char*> names) {
    QStringList icons;
    // Each name is a bare file name in plain Latin characters: "visa" becomes
    // "assets/icons/visa.svg".
    for (const char* name : names)
        icons << QStringLiteral("assets/icons/") + QLatin1String(name) + QStringLiteral(".svg");
    return icons;
}

// Methods that cannot renew by themselves say so while they are selected.
QString noRecurringNote(const QString& title, bool russian) {
    return title + pick(russian,
                        QStringLiteral(" does not support recurring payments, so your "
                                       "subscription will not automatically renew at the end of "
                                       "the billing period."),
                        QStringLiteral(" не поддерживает рекуррентные платежи – поэтому ваша "
                                       "подписка не продлится автоматически в конце расчетного "
                                       "периода."));
}

}  // namespace

QList<PaymentMethod> PaymentMethods::offered(bool haveRussianPaymentMethods, bool showAll,
                                             bool russian) {
    QList<PaymentMethod> methods;
    const QString card = QStringLiteral("assets/icons/credit_card.svg");
    // Either flag is enough: with one set the list has five entries, with neither it has the last
    // two.
    if (haveRussianPaymentMethods || showAll) {
        // The values follow the field order of PaymentMethod; title and icon are both strings, so
        // swapping them would go unnoticed by the compiler.
        methods.append(
            {PaymentService::russianCard,
             pick(russian, QStringLiteral("Russian card"), QStringLiteral("Российская карта")),
             card, brands({"mir", "visa", "mastercard"}), QString()});
        methods.append({PaymentService::sberpay, QStringLiteral("Sberpay"),
                        QStringLiteral("assets/icons/sberpay.svg"), brands({"sberbank"}),
                        QString()});
        methods.append(
            {PaymentService::sbp,
             pick(russian, QStringLiteral("Fast payment system"), QStringLiteral("СБП")),
             QStringLiteral("assets/icons/sbp.svg"), brands({"qr_code"}),
             pick(russian,
                  QStringLiteral("+10 percent commission for fast payment system payments"),
                  QStringLiteral("+10 процентов комиссия при СБП оплате"))});
    }
    // Kept in a variable because the title also opens the note: "Foreign card does not support
    // recurring payments...".
    const QString foreign =
        pick(russian, QStringLiteral("Foreign card"), QStringLiteral("Зарубежная карта"));
    methods.append({PaymentService::stripe, foreign, card,
                    brands({"visa", "mastercard", "apple_pay"}),
                    noRecurringNote(foreign, russian)});
    const QString crypto =
        pick(russian, QStringLiteral("Cryptocurrency"), QStringLiteral("Криптовалюта"));
    methods.append({PaymentService::cryptomus, crypto, QStringLiteral("assets/icons/tether.svg"),
                    brands({"bitcoin", "ethereum", "usdc"}), noRecurringNote(crypto, russian)});
    return methods;
}

QVariantList PaymentMethods::offeredOf(bool haveRussianPaymentMethods, bool showAll,
                                       bool russian) const {
    QVariantList list;
    for (const PaymentMethod& method : offered(haveRussianPaymentMethods, showAll, russian))
        list.append(QVariantMap{
            {QStringLiteral("provider"), static_cast<int>(method.provider)},
            {QStringLiteral("title"), method.title},
            {QStringLiteral("icon"), method.icon},
            {QStringLiteral("brandIcons"), method.brandIcons},
            {QStringLiteral("note"), method.note},
        });
    return list;
}

// Compares the whole path, so it must stay equal to what brands() builds from "qr_code".
bool PaymentMethods::isOneColourMark(const QString& icon) {
    return icon == QStringLiteral("assets/icons/qr_code.svg");
}

#include "moc_payment_methods.cpp"
